// Stepping an instance towards a goal around obstacles (mp_linear_*, mp_potential_*): straight-line
// steps, and a local steering search that tries directions ever further from the goal's. The path
// forms take the same steps on trial, record where the instance went and put it back.
#pragma once

#include <cstdint>

class CInstance;
class CPath;

// The steering search's settings, one set for the whole game.
struct RPotentialSettings {
    double maxrot = 30;  // largest change of direction per step, degrees
    double rotstep = 10; // angle increment of the direction search, degrees
    double ahead = 3;    // look-ahead distance, in steps
    bool onspot = true;  // turn on the spot (by maxrot) when no direction is possible
};
RPotentialSettings& Potential_Settings();
// Values below 1, or no number at all, become 1.
void Potential_Set(double maxrot, double rotstep, double ahead, bool onspot);

// What a step may not move into. With obj kOwnerAll: a solid instance, or any instance when checkall.
// Otherwise an instance of obj (an object with its descendants, or an id; self and other are given
// as ids).
struct RPlanBlockers {
    int32_t obj;
    bool checkall;
};
bool PlanFree(CInstance* inst, const RPlanBlockers& b, double x, double y);

// Direction in degrees (counter-clockwise, y down) from one point to another; 0 for the same point.
double PointDirection(double x1, double y1, double x2, double y2);
// The smaller angle between two directions, 0 to 180.
double AngleDifference(double a, double b);

// The most steps a path search takes before it gives up with failure.
constexpr int32_t kPlanMaxSteps = 100000;

// One step towards (x, y); true when the instance stands at the goal afterwards. A final step that
// is blocked leaves the instance where it is and answers false: it has not arrived.
bool LinearStep(CInstance* inst, double x, double y, double stepsize, const RPlanBlockers& b);
bool PotentialStep(CInstance* inst, double x, double y, double stepsize, const RPlanBlockers& b);
// Steps on trial and records the positions into the path (cleared, straight and open), the goal last
// on success. The instance ends where it began, facing as it did. True only when the steps reached
// the goal; false too when stepsize is not above 0 (or factor below 1), with the path untouched.
bool LinearPath(CInstance* inst, CPath& path, double xg, double yg, double stepsize, const RPlanBlockers& b);
bool PotentialPath(CInstance* inst, CPath& path, double xg, double yg, double stepsize, double factor,
                   const RPlanBlockers& b);
