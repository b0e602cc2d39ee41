// Plane geometry helpers in screen orientation: y grows downwards, directions count anticlockwise.
#include "script/Function_Args.h"

#include <cmath>

namespace {

constexpr double kPi = 3.1415926535897932385;

double Snap(double v) {
    double r = std::nearbyint(v);
    return std::fabs(v - r) < 0.0001 ? r : v;
}

ZV_FUNCTION(f_point_distance) {
    result.SetReal(
        std::sqrt(std::pow(args[2].val - args[0].val, 2) + std::pow(args[3].val - args[1].val, 2)));
}

ZV_FUNCTION(f_point_distance_3d) {
    double dx = args[3].val - args[0].val, dy = args[4].val - args[1].val, dz = args[5].val - args[2].val;
    result.SetReal(std::sqrt(dx * dx + dy * dy + dz * dz));
}

ZV_FUNCTION(f_point_direction) {
    double dx = args[2].val - args[0].val, dy = args[3].val - args[1].val;
    if (dx == 0) {
        result.SetReal(dy > 0 ? 270 : dy < 0 ? 90 : 0);
        return;
    }
    double a = std::atan2(dy, dx) * 180 / kPi;
    result.SetReal(a > 0 ? 360 - a : -a);
}

ZV_FUNCTION(f_lengthdir_x) {
    result.SetReal(Snap(args[0].val * std::cos(args[1].val * kPi / 180)));
}
ZV_FUNCTION(f_lengthdir_y) {
    result.SetReal(Snap(-args[0].val * std::sin(args[1].val * kPi / 180)));
}

// The cosine of the angle between two vectors; 0 when either has no length.
double Cosine(double dot, double len1, double len2) {
    double d = len1 * len2;
    return d == 0 ? 0 : dot / d;
}

ZV_FUNCTION(f_dot_product) {
    double x1 = args[0].val, y1 = args[1].val, x2 = args[2].val, y2 = args[3].val;
    result.SetReal(Cosine(x1 * x2 + y1 * y2, std::hypot(x1, y1), std::hypot(x2, y2)));
}

ZV_FUNCTION(f_dot_product_3d) {
    double x1 = args[0].val, y1 = args[1].val, z1 = args[2].val;
    double x2 = args[3].val, y2 = args[4].val, z2 = args[5].val;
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
