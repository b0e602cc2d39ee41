// Plane geometry helpers in screen orientation: y grows downwards, directions count anticlockwise.
#include "script/Function_Args.h"

#include <cmath>

namespace {

constexpr double kPi = 3.1415926535897932385;

// Snaps results lying within 0.0001 of a whole number onto it. For example, the tiny residue of
// cos(90°) times a length becomes exactly 0.
double Snap(double v) {
    double r = std::nearbyint(v);
    return std::fabs(v - r) < 0.0001 ? r : v;
}

ZV_FUNCTION(f_point_distance) {
    CArgs a{args, argc};
    result.SetReal(std::sqrt(std::pow(a.Real(2) - a.Real(0), 2) + std::pow(a.Real(3) - a.Real(1), 2)));
}

ZV_FUNCTION(f_point_distance_3d) {
    CArgs a{args, argc};
    double dx = a.Real(3) - a.Real(0), dy = a.Real(4) - a.Real(1), dz = a.Real(5) - a.Real(2);
    result.SetReal(std::sqrt(dx * dx + dy * dy + dz * dz));
}

ZV_FUNCTION(f_point_direction) {
    CArgs a{args, argc};
    double dx = a.Real(2) - a.Real(0), dy = a.Real(3) - a.Real(1);
    // A purely vertical offset is decided without atan2.
    if (dx == 0) {
        // Screen y grows downwards, so dy > 0 means straight down, which is 270. dy < 0 is up,
        // which is 90, and the same point gives 0.
        result.SetReal(dy > 0 ? 270 : dy < 0 ? 90 : 0);
        return;
    }
    // atan2 measures with y upwards, so this angle has the opposite sign of the screen direction.
    double angle = std::atan2(dy, dx) * 180 / kPi;
    // Negating the angle and wrapping it into 0..360 gives the screen direction. dx 1, dy -1 gives
    // atan2 -45, hence 45, which is up-right. dx 1, dy 1 gives 45, hence 315.
    result.SetReal(angle > 0 ? 360 - angle : -angle);
}

ZV_FUNCTION(f_lengthdir_x) {
    CArgs a{args, argc};
    result.SetReal(Snap(a.Real(0) * std::cos(a.Real(1) * kPi / 180)));
}
ZV_FUNCTION(f_lengthdir_y) {
    CArgs a{args, argc};
    // The length is negated because screen y grows downwards, so lengthdir_y(10, 90) is -10.
    result.SetReal(Snap(-a.Real(0) * std::sin(a.Real(1) * kPi / 180)));
}

// The cosine of the angle between two vectors; 0 when either has no length.
double Cosine(double dot, double len1, double len2) {
    double d = len1 * len2;
    // A zero-length vector gives 0 rather than a division by zero.
    return d == 0 ? 0 : dot / d;
}

ZV_FUNCTION(f_dot_product) {
    CArgs a{args, argc};
    double x1 = a.Real(0), y1 = a.Real(1), x2 = a.Real(2), y2 = a.Real(3);
    // Despite the name, this returns the cosine and not the raw dot product. (1,0) with (0,1)
    // gives 0, and (2,0) with (3,0) gives 1.
    result.SetReal(Cosine(x1 * x2 + y1 * y2, std::hypot(x1, y1), std::hypot(x2, y2)));
}

ZV_FUNCTION(f_dot_product_3d) {
    CArgs a{args, argc};
    double x1 = a.Real(0), y1 = a.Real(1), z1 = a.Real(2);
    double x2 = a.Real(3), y2 = a.Real(4), z2 = a.Real(5);
    result.SetReal(Cosine(x1 * x2 + y1 * y2 + z1 * z2, std::sqrt(x1 * x1 + y1 * y1 + z1 * z1),
                          std::sqrt(x2 * x2 + y2 * y2 + z2 * z2)));
}

const RFunctionEntry kGeometryFunctions[] = {
    {"point_distance", 4, f_point_distance},   {"point_distance_3d", 6, f_point_distance_3d},
    {"point_direction", 4, f_point_direction}, {"lengthdir_x", 2, f_lengthdir_x},
    {"lengthdir_y", 2, f_lengthdir_y},         {"dot_product", 4, f_dot_product},
    {"dot_product_3d", 6, f_dot_product_3d},
};

} // namespace

ZV_FUNCTION_FAMILY(MathGeometry, kGeometryFunctions);
