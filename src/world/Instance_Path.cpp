// An instance following a path: setting it on a path, and each step advancing along it, applying the
// end action at either end and placing the instance on the path as scaled, turned and moved to where
// it was started.
#include "core/Resource_Table.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/Path_Class.h"
#include "world/Run_Handle.h"
#include "world/World_Run.h"

#include <cmath>

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

// A vector of the path as it lies in the room: turned by orient degrees and scaled.
void ToRoom(double dx, double dy, double orient, double scale, double& rx, double& ry) {
    const double a = orient * kDegree, c = std::cos(a), s = std::sin(a);
    rx = (c * dx + s * dy) * scale;
    ry = (c * dy - s * dx) * scale;
}

} // namespace

void CInstance::Assign_Path(int32_t ind, double speed, double scale, double orient, bool relative,
                            int32_t endact) {
    i_pathindex = ind;
    if (ind < 0) return;
    const CPath* path = Path_Table().Get(ind);
    if (path && path->PathLength() > 0) {
        i_pathspeed = speed;
        i_pathposition = i_pathpositionprevious = speed < 0 ? 1 : 0;
        if (scale >= 0) {
            i_pathscale = scale;
            i_pathorientation = orient;
            i_pathend = endact;
            double px, py, sp;
            path->GetPosition(i_pathposition, px, py, sp);
            if (!relative) SetPosition(px, py);
            // The start point is where the path's position 0 lies in the room. Going backwards the
            // instance stands at position 1, so the start is that far from it (for a closed path, or
            // going forwards, it is the instance's own position).
            double ox, oy;
            ToRoom(px - path->XPosition(0), py - path->YPosition(0), orient, scale, ox, oy);
            i_pathxstart = i_x - ox;
            i_pathystart = i_y - oy;
            return;
        }
    }
    i_pathindex = -1;
}

bool CInstance::Adapt_Path() {
    if (i_pathindex < 0) return false;
    const CPath* path = Path_Table().Get(i_pathindex);
    if (!path || !(path->PathLength() > 0) || i_pathspeed == 0) return false;
    // A path shrunk to nothing has no way to go along: the instance waits where it is instead of
    // dividing by the zero scale and running off to an infinite position.
    if (i_pathscale == 0 || !std::isfinite(i_pathscale)) return false;
    const double length = path->PathLength();
    const double factor = path->Speed(i_pathposition) / (i_pathscale * 100);
    i_pathposition += i_pathspeed * factor / length;

    bool ended = false;
    if (i_pathposition >= 1 || i_pathposition <= 0) {
        ended = true;
        // Which end: the far one from 1 up. Position 0 itself is the near end, so that arriving at
        // exactly 0 going backwards turns round there rather than jumping past the far end.
        const bool farEnd = i_pathposition >= 1;
        switch (i_pathend) {
        case 1: // restart
            i_pathposition += farEnd ? -1 : 1;
            break;
        case 2: { // continue: the path starts again where it ended
            double ex, ey;
            ToRoom(path->XPosition(1) - path->XPosition(0), path->YPosition(1) - path->YPosition(0),
                   i_pathorientation, i_pathscale, ex, ey);
            if (farEnd) {
                i_pathxstart += ex, i_pathystart += ey;
                i_pathposition -= 1;
            } else {
                i_pathxstart -= ex, i_pathystart -= ey;
                i_pathposition += 1;
            }
            break;
        }
        case 3: // reverse, reflecting the overshoot
            if (farEnd) {
                i_pathposition = 2 - i_pathposition;
                i_pathspeed = -std::fabs(i_pathspeed);
            } else {
                i_pathposition = -i_pathposition;
                i_pathspeed = std::fabs(i_pathspeed);
            }
            break;
        default: // stop, at the path's end whichever end was reached
            i_pathposition = 1;
            i_pathindex = -1;
            break;
        }
    }

    double px, py, sp;
    path->GetPosition(i_pathposition, px, py, sp);
    double rx, ry;
    ToRoom(px - path->XPosition(0), py - path->YPosition(0), i_pathorientation, i_pathscale, rx, ry);
    const double nx = rx + i_pathxstart, ny = ry + i_pathystart;
    // The step's motion gives the direction; the speed itself stays 0 so that nothing moves it on.
    SetHSpeed(nx - i_x);
    SetVSpeed(ny - i_y);
    SetSpeed(0);
    SetPosition(nx, ny);
    return ended;
}

void Instance_FollowPath(CInstance* inst) {
    if (!inst->Adapt_Path()) return;
    // A destroyed instance gets no more events, nor does anyone once the room is about to change.
    if (inst->i_marked || World_Pending()) return;
    PerformEvent(inst, inst, EV_OTHER, EV_OTHER_END_OF_PATH);
}
