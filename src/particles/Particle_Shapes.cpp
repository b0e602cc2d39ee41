// The built-in particle shapes, drawn in code: each a grey mask whose brightness becomes the alpha of a
// white picture with its origin in the middle.
#include "particles/Particle_Main.h"

#include "graphics/GR_Texture.h"
#include "platform/Platform_Device.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Samples per pixel along each axis: the masks' edges are smoothed by averaging.
constexpr int kSamples = 4;

double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// Smooth value noise in 0..1 from a lattice of hashed values; fixed, so the shapes are the same on every
// run and the generator of the game is not touched.
double Lattice(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double(h ^ (h >> 16)) / 4294967295.0;
}
double Noise(double x, double y, int seed) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    double fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
    double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}
double Fbm(double x, double y, int seed) {
    return 0.5 * Noise(x, y, seed) + 0.3 * Noise(x * 2, y * 2, seed + 1) +
           0.2 * Noise(x * 4, y * 4, seed + 2);
}

// Distance from a point to the segment (0, 0)-(ex, ey).
double SegmentDistance(double px, double py, double ex, double ey) {
    double len2 = ex * ex + ey * ey;
    double t = len2 > 0 ? Clamp01((px * ex + py * ey) / len2) : 0;
    return std::hypot(px - t * ex, py - t * ey);
}

// Inside a five-pointed star of outer radius 1 and inner radius 0.4, one point upwards.
bool InStar(double u, double v) {
    double r = std::hypot(u, v);
    if (r > 1) return false;
    double a = std::atan2(u, -v); // 0 at the top, clockwise
    double sector = 2 * kPi / 5;
    double t = std::fmod(a + 2 * kPi, sector) / sector; // 0 at a point, 0.5 between points
    double k = std::fabs(t - 0.5) * 2;                  // 1 at a point, 0 between points
    // The edge runs straight from the inner corner to the point: radius along it by the angle.
    double inner = 0.4, phi = (1 - k) * sector / 2;
    double ax = 0, ay = 1, bx = inner * std::sin(sector / 2), by = inner * std::cos(sector / 2);
    // Where the ray at angle phi from the point's direction meets the edge from (ax, ay) to (bx, by).
    double dx = std::sin(phi), dy = std::cos(phi);
    double ex = bx - ax, ey = by - ay;
    double den = dx * ey - dy * ex;
    double edge = den != 0 ? (ax * ey - ay * ex) / den : 1;
    return r <= edge;
}

// The brightness 0..1 of a shape at (u, v), both -1..1 over the picture, y downwards.
double Sample(int32_t shape, double u, double v) {
    double r = std::hypot(u, v);
    switch (shape) {
    case 0: // pixel: a dot of a few pixels in the middle
        return std::fabs(u) <= 2.0 / 64 && std::fabs(v) <= 2.0 / 64 ? 1 : 0;
    case 1: // disk
        return r <= 0.94 ? 1 : 0;
    case 2: // square
        return std::fabs(u) <= 0.94 && std::fabs(v) <= 0.94 ? 1 : 0;
    case 3: // line: a horizontal bar across, soft at its sides
        return Clamp01((0.14 - std::fabs(v)) / 0.07) * Clamp01((1 - std::fabs(u)) / 0.1);
    case 4: // star
        return InStar(u / 0.96, v / 0.96) ? 1 : 0;
    case 5: // circle: a thin outline
        return std::fabs(r - 0.9) <= 0.05 ? 1 : 0;
    case 6: { // ring: a soft band
        double d = (r - 0.7) / 0.14;
        return r > 1 ? 0 : std::exp(-d * d);
    }
    case 7: // sphere: a ball lit from the front
        return r >= 0.95 ? 0 : std::sqrt(1 - (r / 0.95) * (r / 0.95));
    case 8: { // flare: a hot core in a wide glow
        double g = Clamp01(1 - r);
        return Clamp01(g * g * g * g + 0.8 * std::exp(-r * r / 0.01));
    }
    case 9: { // spark: four thin rays and a small glow
        double h = std::exp(-std::fabs(v) * 40) * Clamp01(1 - std::fabs(u));
        double w = std::exp(-std::fabs(u) * 40) * Clamp01(1 - std::fabs(v));
        return Clamp01(std::max(h, w) + std::exp(-r * r / 0.02) * 0.7);
    }
    case 10: { // explosion: a ragged ball of fire
        double edge = 0.7 + 0.25 * Fbm(u * 3 + 10, v * 3 + 10, 7);
        return Clamp01((edge - r) / 0.15) * (0.65 + 0.35 * Fbm(u * 5, v * 5, 3));
    }
    case 11: { // cloud: a soft, lumpy puff
        double fall = Clamp01(1 - r);
        return Clamp01(fall * fall * (3 - 2 * fall) * (0.4 + 0.9 * Fbm(u * 3 + 4, v * 3 + 4, 11)));
    }
    case 12: { // smoke: a faint round haze
        double g = std::exp(-r * r / 0.25);
        return r > 1 ? 0 : Clamp01(g * (0.7 + 0.3 * Fbm(u * 4 + 20, v * 4 + 20, 5)) * 0.8);
    }
    case 13: { // snow: six arms, each with two pairs of side branches
        if (r > 0.95) return 0;
        double best = 1e9;
        for (int k = 0; k < 6; ++k) {
            double a = k * kPi / 3, ca = std::cos(a), sa = std::sin(a);
            // Into the arm's frame: along the arm x, across y.
            double x = u * ca + v * sa, y = -u * sa + v * ca;
            best = std::min(best, SegmentDistance(x, y, 0.9, 0));
            for (double at : {0.45, 0.7}) {
                double len = at == 0.45 ? 0.3 : 0.2;
                best = std::min(best, SegmentDistance(x - at, y, len * 0.7, len * 0.7));
                best = std::min(best, SegmentDistance(x - at, y, len * 0.7, -len * 0.7));
            }
        }
        return best <= 0.05 ? 1 : 0;
    }
    default:
        return 0;
    }
}

} // namespace

void ParticleShape_Mask(int32_t shape, uint8_t* out) {
    constexpr int32_t n = kParticleShapeSize;
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x) {
            double sum = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    double u = (x + (sx + 0.5) / kSamples) / (n / 2.0) - 1;
                    double v = (y + (sy + 0.5) / kSamples) / (n / 2.0) - 1;
                    sum += Sample(shape, u, v);
                }
            out[size_t(y) * n + size_t(x)] = uint8_t(std::lround(Clamp01(sum / (kSamples * kSamples)) * 255));
        }
}

void ParticleShapes_Make() {
    ParticleState& st = Particle_State();
    if (st.shapesMade || !Platform_DeviceExists()) return;
    std::vector<uint8_t> mask(size_t(kParticleShapeSize) * kParticleShapeSize);
    bool all = true;
    for (int32_t s = 0; s < kParticleShapeCount; ++s) {
        if (GR_Texture_Exists(st.shapeTex[s])) continue;
        ParticleShape_Mask(s, mask.data());
        st.shapeTex[s] = GR_Texture_CreateFromAlpha(kParticleShapeSize, kParticleShapeSize, mask.data());
        all = all && st.shapeTex[s] >= 0;
    }
    // What could not be made is tried again when a system is drawn.
    st.shapesMade = all;
}

int32_t ParticleShape_Texture(int32_t shape) {
    if (shape < 0 || shape >= kParticleShapeCount) return -1;
    return Particle_State().shapeTex[shape];
}
