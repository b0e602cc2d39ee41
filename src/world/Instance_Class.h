// A live instance of an object in the running room: position, motion, sprite and image state, its
// box, alarms, path and time line state and its own variables. The interpreter reads and writes it
// through the built-in instance variables; the room owns it.
#pragma once

#include "script/Script_Instances.h"
#include "script/Variable_Class.h"
#include "graphics/Sprite_Mask.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CStream;
class CollisionGrid;

constexpr int kAlarmCount = 12;
// The box of an instance without a shape sprite.
constexpr int32_t kNoBox = -100000;

class CInstance {
  public:
    CInstance() { i_timer.fill(-1); }
    // A bare instance: defaults only, no object fields applied (temporary instances of code runs).
    CInstance(int32_t id, int32_t objectIndex) : i_id(id), i_objectindex(objectIndex) { i_timer.fill(-1); }
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    // A new instance at (xx, yy) with the defaults and the fields of its object.
    void Create(double xx, double yy, int32_t id, int32_t objectind);
    // Copies every field, the id included, except the path start point; the variables are copied.
    void Assign(const CInstance& inst);
    void SaveToStream(CStream& s) const;
    void LoadFromStream(CStream& s);

    bool IsLive() const { return !i_marked && !i_deactivated; }

    void SetPosition(double nx, double ny);
    void SetSpriteIndex(int32_t s);
    void SetMaskIndex(int32_t m);
    void SetObjectIndex(int32_t o);
    void SetImageScaleX(double v);
    void SetImageScaleY(double v);
    void SetImageAngle(double v);
    void SetDirection(double v);
    void SetSpeed(double v);
    void SetHSpeed(double v);
    void SetVSpeed(double v);
    void SetPathPosition(double v);
    void SetPathPositionPrevious(double v);
    void SetPathSpeed(double v) { i_pathspeed = v; }
    int32_t Alarm(int i) const { return i >= 0 && i < kAlarmCount ? i_timer[size_t(i)] : -1; }
    int32_t ImageCount() const;
    void AddTo_Speed(double dir, double amount);
    void Adapt_Speed();
    // Sets the instance on path ind (negative: off its path); relative keeps it where it is, else it
    // jumps onto the path. A path that cannot be followed leaves it off any path.
    void Assign_Path(int32_t ind, double speed, double scale, double orient, bool relative, int32_t endact);
    // Advances along the path by one step and places the instance there; true when an end of the
    // path was reached in this step.
    bool Adapt_Path();
    void ComputeBoundingBox();
    void SpeedFromComponents();
    void ComponentsFromSpeed();
    // The sprite giving the instance its shape: the mask sprite when set, else the sprite; -1 none.
    int32_t ShapeIndex() const { return i_maskindex >= 0 ? i_maskindex : i_spriteindex; }
    bool HasShape() const;

    bool Collision_Point(double x, double y, bool prec) const;
    bool Collision_Rectangle(double x1, double y1, double x2, double y2, bool prec) const;
    bool Collision_Ellipse(double x1, double y1, double x2, double y2, bool prec) const;
    bool Collision_Line(double x1, double y1, double x2, double y2, bool prec) const;
    bool Collision_Instance(const CInstance& inst, bool prec) const;

    int32_t i_id = 0;
    int32_t i_spriteindex = -1;
    double i_imageindex = 0;
    double i_imagespeed = 1;
    double i_imagescalex = 1;
    double i_imagescaley = 1;
    double i_imageangle = 0;
    double i_imagealpha = 1;
    int32_t i_imageblend = 16777215;
    int32_t i_maskindex = -1;
    double i_depth = 0;
    double i_x = 0, i_y = 0;
    double i_xstart = 0, i_ystart = 0;
    double i_xprevious = 0, i_yprevious = 0;
    double i_direction = 0;
    double i_speed = 0;
    double i_friction = 0;
    double i_gravitydir = 270;
    double i_gravity = 0;
    double i_hspeed = 0, i_vspeed = 0;
    RRect i_bbox{kNoBox, kNoBox, kNoBox, kNoBox};
    bool i_visible = true;
    bool i_solid = false;
    bool i_persistent = false;
    // The object by index only: objects can be deleted while instances of them live on.
    int32_t i_objectindex = 0;
    std::array<int32_t, kAlarmCount> i_timer;
    CVariableList i_vars;
    bool i_marked = false;      // destroyed this frame; skipped everywhere, freed at the end of the frame
    bool i_deactivated = false; // taken out of play until activated again
    int32_t i_pathindex = -1;
    double i_pathposition = 0;
    double i_pathpositionprevious = 0;
    double i_pathspeed = 0;
    double i_pathscale = 1;
    double i_pathorientation = 0;
    int32_t i_pathend = 0;
    double i_pathxstart = 0, i_pathystart = 0;
    int32_t i_timelineindex = -1;
    double i_timelineposition = 0;
    double i_timelinespeed = 1;
    bool i_timelinerunning = false;
    bool i_timelineloop = false;
    std::string i_initcode;

    // Bookkeeping of the room (not part of the instance's state): the position in its object's list
    // and the cells of the collision phase's grid.
    int32_t i_objpos = 0;
    int32_t i_gridcells[5] = {0, 0, -1, -1, -1}; // cell range and layer it is entered in; layer -1: not
};

// The instances of a room: the active ones in room order, the deactivated ones, and per object index
// the active instances of exactly that object and of it or a descendant, in room order. Owns them.
struct CInstanceTable {
    CInstanceTable() = default;
    ~CInstanceTable();
    CInstanceTable(const CInstanceTable&) = delete;
    CInstanceTable& operator=(const CInstanceTable&) = delete;

    std::vector<CInstance*> list;
    std::vector<CInstance*> deact;
    std::vector<std::vector<CInstance*>> byObject;
    std::vector<std::vector<CInstance*>> byObjectRecursive;
    int32_t lastFound[2] = {-1, -1}; // positions of the last two instances found by id
    // Changes whenever the per-object lists are rebuilt (removal, (de)activation), so a walk over
    // them by position can tell that positions moved.
    uint32_t generation = 0;
    // The spatial index of the collision phase while it runs (owned), kept up to date by box changes.
    CollisionGrid* grid = nullptr;

    // Appends an instance (taking ownership) to the room order and its object's lists.
    void Add(CInstance* inst);
    void RebuildLists();
    // Frees the marked instances; true when any was removed.
    bool RemoveMarked();
    // Moves instances whose deactivated flag changed between the two arrays.
    void UpdateActive();
    // Stable sort by depth, highest first.
    void SortByDepth();
    void Clear();
    // Copies every instance, active and deactivated (same ids).
    void AssignFrom(const CInstanceTable& src);
    const std::vector<CInstance*>& OfObject(int32_t obj) const;
    const std::vector<CInstance*>& OfObjectRecursive(int32_t obj) const;
};

// The instance table of the running room (a free-standing one when no room runs: tools and tests).
CInstanceTable& Instance_Table();
// Makes the table current (the room code when a room starts); null returns to the free-standing one.
void Instance_SetTable(CInstanceTable* table);

// The world's side of the interpreter's view of instances (Instance_Count, Instance_Find and the rest of
// script/Script_Instances.h), installed when the program starts.
const RInstanceSeam& World_InstanceSeam();
// Appends a bare new instance to the room (used by tests and tools).
CInstance* Instance_Add(int32_t id, int32_t objectIndex);
void Instance_ClearAll();
// Whether object o is anc or has it on its parent chain (exact match when objects do not exist).
bool Object_IsA(int32_t o, int32_t anc);
