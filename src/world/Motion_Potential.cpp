#include "world/Motion_Potential.h"

#include "script/Variable_Class.h"
#include "world/Instance_Class.h"
#include "world/Motion_Grid.h"
#include "world/Object_Main.h"
#include "world/Path_Class.h"
#include "world/World_State.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// How one step ended; the path searches need more than arrived or not to know when to give up.
enum class Step {
    Arrived,
    Moved,
    Turned,       // turned on the spot
    Stuck,        // neither moved nor turned: the next step would be the same
    BlockedAtGoal // within reach of the goal, but the goal is taken
};

double AtLeastOne(double v) {
    return v >= 1 ? v : 1; // also for a value that is no number
}

Step Linear(CInstance* inst, double x, double y, double stepsize, const RPlanBlockers& b) {
    const double ix = inst->i_x, iy = inst->i_y;
    if (ix == x && iy == y) return Step::Arrived;
    if (!std::isfinite(x) || !std::isfinite(y) || std::isnan(stepsize)) return Step::Stuck;
    const double dx = x - ix, dy = y - iy, d = std::hypot(dx, dy);
    const bool final = !(d > stepsize);
    const double tx = final ? x : ix + dx / d * stepsize, ty = final ? y : iy + dy / d * stepsize;
    if (!PlanFree(inst, b, tx, ty)) return final ? Step::BlockedAtGoal : Step::Stuck;
    inst->SetDirection(PointDirection(ix, iy, tx, ty));
    inst->SetPosition(tx, ty);
    return final ? Step::Arrived : Step::Moved;
}

Step Potential(CInstance* inst, double x, double y, double stepsize, const RPlanBlockers& b) {
    const double ix = inst->i_x, iy = inst->i_y;
    if (ix == x && iy == y) return Step::Arrived;
    if (!std::isfinite(x) || !std::isfinite(y) || std::isnan(stepsize)) return Step::Stuck;
    const double d = std::hypot(x - ix, y - iy);
    if (!(d > stepsize)) {
        if (!PlanFree(inst, b, x, y)) return Step::BlockedAtGoal;
        inst->SetDirection(PointDirection(ix, iy, x, y));
        inst->SetPosition(x, y);
        return Step::Arrived;
    }
    const RPotentialSettings& st = Potential_Settings();
    const double g = PointDirection(ix, iy, x, y);
    // Directions ever further from the goal's, first on the one side, then on the other; only those
    // within maxrot of where the instance faces, and only where the way ahead is free as well.
    for (int k = 0;; ++k) {
        const double s = k == 0 ? 0.0 : k * st.rotstep; // 0 first even for an endless increment
        if (!(s < 180)) break;
        for (int side = k == 0 ? 1 : 0; side < 2; ++side) {
            const double a = side == 0 ? g - s : g + s;
            if (AngleDifference(a, inst->i_direction) > st.maxrot) continue;
            const double c = std::cos(a * kDeg), sn = std::sin(a * kDeg);
            if (!PlanFree(inst, b, ix + c * stepsize * st.ahead, iy - sn * stepsize * st.ahead)) continue;
            const double sx = ix + c * stepsize, sy = iy - sn * stepsize;
            if (!PlanFree(inst, b, sx, sy)) continue;
            inst->SetDirection(a);
            inst->SetPosition(sx, sy);
            return Step::Moved;
        }
    }
    if (!st.onspot) return Step::Stuck;
    inst->SetDirection(inst->i_direction + st.maxrot);
    return Step::Turned;
}

// The instance's place and heading, put back after a search on trial.
struct Saved {
    explicit Saved(const CInstance* i)
        : x(i->i_x), y(i->i_y), direction(i->i_direction), speed(i->i_speed), hspeed(i->i_hspeed),
          vspeed(i->i_vspeed) {}
    void Restore(CInstance* i) const {
        i->SetPosition(x, y);
        i->i_direction = direction;
        i->i_speed = speed;
        i->i_hspeed = hspeed;
        i->i_vspeed = vspeed;
    }
    double x, y, direction, speed, hspeed, vspeed;
};

} // namespace

RPotentialSettings& Potential_Settings() {
    return World_State().potential;
}

void Potential_Set(double maxrot, double rotstep, double ahead, bool onspot) {
    RPotentialSettings& st = Potential_Settings();
    st.maxrot = AtLeastOne(maxrot);
    st.rotstep = AtLeastOne(rotstep);
    st.ahead = AtLeastOne(ahead);
    st.onspot = onspot;
}

bool PlanFree(CInstance* inst, const RPlanBlockers& b, double x, double y) {
    if (b.obj == kOwnerAll) return b.checkall ? PlaceEmpty(inst, x, y) : PlaceFree(inst, x, y);
    return InstanceAtPlace(inst, b.obj, x, y) == nullptr;
}

double PointDirection(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1, dy = y2 - y1;
    if (dx == 0) return dy > 0 ? 270 : dy == 0 ? 0 : 90;
    const double a = std::atan2(dy, dx) / kDeg;
    return a > 0 ? 360 - a : -a;
}

double AngleDifference(double a, double b) {
    a -= std::floor(a / 360) * 360;
    b -= std::floor(b / 360) * 360;
    const double d = std::fabs(a - b);
    return d > 180 ? 360 - d : d;
}

bool LinearStep(CInstance* inst, double x, double y, double stepsize, const RPlanBlockers& b) {
    return Linear(inst, x, y, stepsize, b) == Step::Arrived;
}

bool PotentialStep(CInstance* inst, double x, double y, double stepsize, const RPlanBlockers& b) {
    return Potential(inst, x, y, stepsize, b) == Step::Arrived;
}

bool LinearPath(CInstance* inst, CPath& path, double xg, double yg, double stepsize, const RPlanBlockers& b) {
    if (!(stepsize > 0)) return false;
    const Saved saved(inst);
    std::vector<RWayPoint> points{{inst->i_x, inst->i_y, 100}};
    bool arrived = false;
    for (int32_t n = 0; n < kPlanMaxSteps; ++n) {
        const double ox = inst->i_x, oy = inst->i_y;
        points.push_back({ox, oy, 100});
        if (Linear(inst, xg, yg, stepsize, b) == Step::Arrived) {
            arrived = true;
            break;
        }
        // No way on, also when the goal itself is taken: stepping again would change nothing.
        if (inst->i_x == ox && inst->i_y == oy) break;
    }
    if (arrived) points.push_back({xg, yg, 100});
    saved.Restore(inst);
    Motion_SetPath(path, points);
    return arrived;
}

bool PotentialPath(CInstance* inst, CPath& path, double xg, double yg, double stepsize, double factor,
                   const RPlanBlockers& b) {
    if (!(stepsize > 0) || !(factor >= 1)) return false;
    const Saved saved(inst);
    std::vector<RWayPoint> points{{inst->i_x, inst->i_y, 100}};
    const double limit = factor * std::hypot(xg - inst->i_x, yg - inst->i_y);
    // Turning on the spot adds no length, so a boxed-in instance would turn for ever. Once it has
    // turned a full circle without moving, every direction the search can try has been open to it
    // and failed; nothing will change after that.
    const int32_t maxTurns = int32_t(std::ceil(360 / Potential_Settings().maxrot)) + 1;
    int32_t turns = 0;
    double length = 0;
    bool arrived = false;
    for (int32_t n = 0; n < kPlanMaxSteps; ++n) {
        const Step step = Potential(inst, xg, yg, stepsize, b);
        if (step == Step::Arrived) {
            arrived = true;
            break;
        }
        const RWayPoint& last = points.back();
        length += std::hypot(inst->i_x - last.x, inst->i_y - last.y);
        points.push_back({inst->i_x, inst->i_y, 100});
        if (length > limit || step == Step::Stuck || step == Step::BlockedAtGoal) break;
        turns = step == Step::Turned ? turns + 1 : 0;
        if (turns > maxTurns) break;
    }
    if (arrived) points.push_back({xg, yg, 100});
    saved.Restore(inst);
    Motion_SetPath(path, points);
    return arrived;
}
