// Rooms as resources: size, speed, colour, eight background layers, eight views, the instances
// placed in the room, tiles and creation code. The running copy of a room is made from these.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CStream;

constexpr int kRoomLayers = 8;
constexpr int kRoomViews = 8;
constexpr int32_t kColorWhite = 16777215;

// One background layer.
struct CBack {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1; // background resource
    double x = 0, y = 0;
    bool htiled = true, vtiled = true;
    double hspeed = 0, vspeed = 0;
    double xscale = 1, yscale = 1;
    int32_t blend = kColorWhite;
    double alpha = 1;
    // The stored "stretch to the room" choice; the scales are derived from it when the room is read.
    bool stretch = false;
};

struct CView {
    bool visible = false;
    int32_t xview = 0, yview = 0, wview = 640, hview = 480; // the part of the room shown
    int32_t xport = 0, yport = 0, wport = 640, hport = 480; // where on the screen
    double angle = 0;
    int32_t hborder = 32, vborder = 32;
    int32_t hspeed = -1, vspeed = -1; // -1: no limit
    int32_t index = -1;               // object to follow, or an instance id
};

struct RTile {
    double x = 0, y = 0;
    int32_t index = -1; // background resource
    int32_t xo = 0, yo = 0, w = 0, h = 0;
    double depth = 0;
    int32_t id = 0;
    double xscale = 1, yscale = 1;
    int32_t blend = kColorWhite;
    double alpha = 1;
    bool visible = true;
};

// An instance as placed in the room resource. Room start creates the live instances from these.
struct RRoomInstance {
    double x = 0, y = 0;
    int32_t object = -1;
    int32_t id = 0;
    std::string code; // instance creation code
    double xscale = 1, yscale = 1;
    int32_t blend = kColorWhite;
    double alpha = 1;
    double angle = 0;
};

// The record versions a room may be stored in; scales, blend and alpha came with 810, the
// instance angle with 811.
constexpr int32_t kRoomVersion541 = 541;
constexpr int32_t kRoomVersion810 = 810;
constexpr int32_t kRoomVersion811 = 811;

class CRoom {
  public:
    CRoom() { Clear(); }

    void Clear();
    void Assign(const CRoom& src) { *this = src; }
    bool LoadFromStream(CStream& s);
    // Writes the record in r_version's layout.
    void SaveToStream(CStream& s) const;
    // Gives each stretched layer the scales that fit its background to the room (1 on an axis whose
    // background size is not positive); other layers keep theirs. Needs the backgrounds loaded.
    void UpdateStretch();

    std::string r_caption;
    int32_t r_speed;
    int32_t r_width, r_height;
    bool r_persistent;
    int32_t r_color;
    bool r_showcolor;
    std::array<CBack, kRoomLayers> r_background;
    bool r_enableviews;
    bool r_clearViewBackground;
    std::array<CView, kRoomViews> r_view;
    std::string r_code;
    // The instances placed in the room, in room order; the live instance arrays of a running room
    // come with the instances themselves.
    std::vector<RRoomInstance> r_startinstance;
    std::vector<RTile> r_tile;
    int32_t r_lasttile; // index of the last tile found or added
    // The record version read, so the room is written back in the same layout.
    int32_t r_version;
};
