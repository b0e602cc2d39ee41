// How the precise collision tests visit the room. The pixel walk maps every room pixel of the area
// into the masks; the cell walk visits each distinct pair of mask cells once, so a test of instances
// scaled a million times costs no more than one of their masks. Both answer alike: the cell walk
// samples the same pixels by the same rule, only fewer of them.
#pragma once

#include <cstdint>

class TMask;

// Automatic takes the pixel walk for small areas and the cell walk for large ones; the other two force
// one walk (the pixel walk is kept for checking the other).
enum class CollisionWalk { Automatic, Pixels, Cells };
void Collision_SetWalk(CollisionWalk mode);

// One instance's mask placed in the room: maps room pixels to mask cells.
struct PlacedMask {
    const TMask* m = nullptr;
    int32_t X = 0, Y = 0, xo = 0, yo = 0;
    double sx = 1, sy = 1, c = 1, s = 0;
    int form = 1; // 1 plain, 2 scaled, 3 rotated

    bool Cell(double mx, double my) const;
    bool At(int32_t px, int32_t py) const;
    // A real point (line samples), always by the rotated form.
    bool AtReal(double px, double py) const;
};

// An inclusive rectangle of room pixels.
struct WalkArea {
    int32_t l = 0, t = 0, r = -1, b = -1;
};

// The pixels an ellipse test keeps: ((x - cx) / rx)^2 + ((y - cy) / ry)^2 <= 1.
struct WalkEllipse {
    double cx = 0, cy = 0, rx = 1, ry = 1;
    bool Inside(double px, double py) const {
        double u = (px - cx) / rx, v = (py - cy) / ry;
        return u * u + v * v <= 1;
    }
};

// Whether some pixel of the area is set in mask a and, when b is given, in mask b too, and lies in
// the ellipse when one is given. The two masks share one form, as the caller sets it.
bool Collision_WalkArea(const PlacedMask& a, const PlacedMask* b, WalkArea area, const WalkEllipse* e);

// Whether a sample of the line maps into a set cell: every integer x from `from` to `to` with y
// interpolated from (ix1, iy1) along (dx, dy), or when steep every integer y with x interpolated.
bool Collision_WalkLine(const PlacedMask& pm, bool steep, int64_t from, int64_t to, int32_t ix1, int32_t iy1,
                        double dx, double dy);
