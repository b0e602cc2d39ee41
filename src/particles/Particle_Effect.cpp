// The simple effects: each kind owns a few particle types in two private systems, one below and one
// above everything, and sets them up again on each call for the size asked.
#include "particles/Particle_Main.h"

#include "graphics/Graphics_Room.h"
#include "core/Run_Random.h"
#include "world/Room_Class.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "script/Code_Function.h"

#include <cmath>
#include <iterator>

namespace {

// The effect kinds, matching the ef_ constants below. kKinds is their count; Effect_Create and the
// static_assert check against it.
enum : int32_t {
    kExplosion = 0,
    kRing,
    kEllipse,
    kFirework,
    kSmoke,
    kSmokeUp,
    kStar,
    kSpark,
    kFlare,
    kCloud,
    kRain,
    kSnow,
    kKinds
};
enum : int32_t {
    kPtPixel = 0,
    kPtLine = 3,
    kPtStar = 4,
    kPtRing = 6,
    kPtFlare = 8,
    kPtSpark = 9,
    kPtExplosion = 10
};
enum : int32_t { kPtSnow = 13 };
// Effects are tuned for this many steps a second; faster rooms slow them down to match.
constexpr double kTunedSpeed = 30;

// The factor that keeps an effect as fast in real time whatever the room speed.
double SpeedFactor() {
    const CRoom* room = DrawRoom_Current();
    // The room speed is floored at 1, and 30 is used when there is no room.
    double speed = room ? std::max(room->r_speed, 1) : 30, fps = Run_Global().FramesPerSecond;
    // If either the room speed or the measured frame rate is at most 30, effects run unscaled.
    if (speed <= kTunedSpeed || fps <= kTunedSpeed) return 1;
    // If the game falls 20% or more below its room speed, the real rate decides. For example, room
    // 60 at 60 fps gives 60 / 60 = 1 < 1.2, so the factor is 30 / 60 = 0.5. Room 60 at 45 fps
    // gives 1.33, so the factor is 30 / 45 ≈ 0.67. Rates are multiplied by the factor and
    // lifetimes divided by it.
    return speed / fps >= 1.2 ? kTunedSpeed / fps : kTunedSpeed / speed;
}

int32_t Life(double steps) {
    // Rounds to nearest in the default mode, halves to even: Life(12.5) is 12 and Life(15 / 0.5)
    // is 30.
    return int32_t(std::nearbyint(steps));
}

// The kind's types, made once and cleared for each call.
RParticleType& Type(int32_t kind, size_t i, int32_t& id) {
    ParticleState& st = Particle_State();
    std::vector<int32_t>& ids = st.effectTypes[kind];
    // On a kind's first use its list gets 6 hidden types for an explosion and 3 for any other
    // kind. They stay in effectTypes until Particles_FreeAll.
    if (ids.empty()) {
        size_t count = kind == kExplosion ? 6 : 3;
        for (size_t k = 0; k < count; ++k) ids.push_back(ParticleType_Create(true));
    }
    id = ids[i];
    // Each call resets the type to defaults before the caller fills it in, so a setting from an
    // earlier call for another size cannot linger. Particles still alive from that call read the
    // same type each step, so they take on the new settings too.
    ParticleType_Clear(id);
    return *ParticleType_Get(id, true);
}

RParticleSystem& System(bool above) {
    ParticleState& st = Particle_State();
    int32_t& id = above ? st.effectAbove : st.effectBelow;
    // The system is recreated when its id is -1 or no longer names a created system. The depth is
    // set only at creation.
    if (!ParticleSystem_Get(id, true)) {
        id = ParticleSystem_Create(true);
        ParticleSystem_Get(id, true)->depth = above ? kEffectDepthAbove : kEffectDepthBelow;
    }
    return *ParticleSystem_Get(id, true);
}

// Small, medium, large: 0, 1, 2; anything else counts as medium.
int32_t SizeIndex(int32_t size) {
    // For example, a size of 5 or -1 gives 1.
    return size == 0 || size == 2 ? size : 1;
}

void Explosion(RParticleSystem& ps, int32_t s, double f, double x, double y, int32_t color) {
    // Every table here is indexed by the size index s.
    const double size[] = {0.1, 0.3, 0.4}, growA[] = {0.05, 0.1, 0.2}, growB[] = {0.1, 0.2, 0.4};
    const double speed[] = {2, 4, 7}, slow[] = {0.1, 0.18, 0.2};
    const double lifeMin[] = {10, 12, 15}, lifeMax[] = {15, 17, 20};
    int32_t a = 0, b = 0;
    RParticleType& ta = Type(kExplosion, 0, a);
    ta.shape = kPtExplosion;
    ta.sizemin = ta.sizemax = size[s];
    ta.sizeincr = growA[s] * f;
    ta.angmax = ta.dirmax = 360;
    ta.spmin = ta.spmax = speed[s] * f;
    // A negative speed increment slows the puffs; Move keeps the speed from going below 0.
    ta.spincr = -slow[s] * f;
    ta.alphastart = 0.6, ta.alphamiddle = 0.3, ta.alphaend = 0;
    ta.lifemin = Life(lifeMin[s] / f), ta.lifemax = Life(lifeMax[s] / f);
    RParticleType& tb = Type(kExplosion, 1, b);
    tb.shape = kPtExplosion;
    tb.sizemin = tb.sizemax = size[s];
    tb.sizeincr = growB[s] * f;
    tb.angmax = 360;
    tb.alphastart = 0.8, tb.alphamiddle = 0.4, tb.alphaend = 0;
    tb.lifemin = tb.lifemax = Life(lifeMax[s] / f);
    // 20 puffs of type a fly out in the given colour, and one puff of type b in colour 0 sits at
    // the centre. For example, a large explosion at factor 1 has speed 7, slowing by 0.2 a step,
    // living 15 to 20 steps.
    Particles_CreateColor(ps, x, y, a, color, 20);
    Particles_CreateColor(ps, x, y, b, 0, 1);
}

void Ring(RParticleSystem& ps, int32_t kind, int32_t s, double f, double x, double y, int32_t color) {
    const double ringGrow[] = {0.15, 0.25, 0.4}, ellipseGrow[] = {0.2, 0.35, 0.6};
    const double lifeMin[] = {10, 13, 18}, lifeMax[] = {12, 15, 20};
    int32_t id = 0;
    RParticleType& t = Type(kind, 0, id);
    t.shape = kPtRing;
    t.sizemin = t.sizemax = 0;
    // The ring starts at size 0 and only grows. The ellipse is the same ring with half its height.
    t.sizeincr = (kind == kRing ? ringGrow[s] : ellipseGrow[s]) * f;
    if (kind == kEllipse) t.yscale = 0.5;
    t.alphastart = 1, t.alphamiddle = 0.5, t.alphaend = 0;
    t.lifemin = Life(lifeMin[s] / f), t.lifemax = Life(lifeMax[s] / f);
    Particles_CreateColor(ps, x, y, id, color, 1);
}

void Firework(RParticleSystem& ps, int32_t s, double f, double x, double y, int32_t color) {
    // The particle count does not scale with the factor; only speeds, gravity and lifetimes do.
    const double count[] = {75, 150, 250}, top[] = {3, 6, 8}, grav[] = {0.1, 0.15, 0.17};
    const double lifeMin[] = {15, 20, 30}, lifeMax[] = {25, 30, 40};
    int32_t id = 0;
    RParticleType& t = Type(kFirework, 0, id);
    t.shape = kPtFlare;
    t.sizemin = 0.1, t.sizemax = 0.2;
    t.spmin = 0.5 * f, t.spmax = top[s] * f;
    t.dirmax = 360;
    // Directions are measured with y upwards, so 270 pulls straight down on screen.
    t.grav = grav[s] * f, t.gravdir = 270;
    t.alphastart = 1, t.alphamiddle = 0.7, t.alphaend = 0.4;
    t.lifemin = Life(lifeMin[s] / f), t.lifemax = Life(lifeMax[s] / f);
    Particles_CreateColor(ps, x, y, id, color, count[s]);
}

void Smoke(RParticleSystem& ps, int32_t kind, int32_t s, double f, double x, double y, int32_t color) {
    const int32_t count[] = {6, 11, 16}, spread[] = {5, 15, 30};
    const double sizeMin[] = {0.2, 0.4, 0.4}, sizeMax[] = {0.4, 0.7, 1}, life[] = {25, 30, 50};
    const double speedMin[] = {3, 5, 6}, speedMax[] = {4, 6, 7};
    int32_t id = 0;
    RParticleType& t = Type(kind, 0, id);
    t.shape = kPtExplosion;
    t.sizemin = sizeMin[s], t.sizemax = sizeMax[s];
    t.sizeincr = -0.01 * f;
    t.alphastart = 0.4, t.alphamiddle = 0.2, t.alphaend = 0;
    // Plain smoke sets no speed; only kSmokeUp gives it one, straight up at 90 degrees.
    t.lifemin = t.lifemax = Life(life[s] / f);
    if (kind == kSmokeUp) {
        t.dirmin = t.dirmax = 90;
        t.spmin = speedMin[s] * f, t.spmax = speedMax[s] * f;
    }
    for (int32_t i = 0; i < count[s]; ++i) {
        // Each puff is offset by Random_Below(2 * spread) - spread on each axis; a small smoke
        // with spread 5 draws from Random_Below(10) and shifts it down by 5.
        double dx = int32_t(Random_Below(uint32_t(2 * spread[s]))) - spread[s];
        double dy = int32_t(Random_Below(uint32_t(2 * spread[s]))) - spread[s];
        Particles_CreateColor(ps, x + dx, y + dy, id, color, 1);
    }
}

void Single(RParticleSystem& ps, int32_t kind, int32_t s, double f, double x, double y, int32_t color) {
    const double size[] = {0.4, 0.75, 1.2}, shrink[] = {0.02, 0.03, 0.04}, life[] = {20, 25, 30};
    int32_t id = 0;
    RParticleType& t = Type(kind, 0, id);
    // kFlare is the remaining case of the three kinds Effect_Create sends here.
    t.shape = kind == kStar ? kPtStar : kind == kSpark ? kPtSpark : kPtFlare;
    t.sizemin = t.sizemax = size[s];
    t.sizeincr = -shrink[s] * f;
    t.angmax = 360;
    t.lifemin = t.lifemax = Life(life[s] / f);
    Particles_CreateColor(ps, x, y, id, color, 1);
}

void Cloud(RParticleSystem& ps, int32_t s, double f, double x, double y, int32_t color) {
    const double size[] = {2, 4, 8};
    int32_t id = 0;
    RParticleType& t = Type(kCloud, 0, id);
    t.shape = kPtExplosion;
    t.sizemin = t.sizemax = size[s];
    t.yscale = 0.5;
    // Alpha rises from 0 to 0.3 at mid-life and fades back, so the cloud fades in and out over 100
    // / f steps.
    t.alphastart = 0, t.alphamiddle = 0.3, t.alphaend = 0;
    t.lifemin = t.lifemax = Life(100 / f);
    Particles_CreateColor(ps, x, y, id, color, 1);
}

// Rain and snow fall over the whole room from just above it; the point of the call is not used.
void Weather(RParticleSystem& ps, int32_t kind, int32_t s, double f, int32_t color) {
    const CRoom* room = DrawRoom_Current();
    // Without a room the width and height are 0. The lifetime then rounds to 0, and the particles
    // die on their first update.
    double rw = room ? room->r_width : 0, rh = room ? room->r_height : 0;
    const int32_t rain[] = {2, 5, 9}, snow[] = {1, 3, 7};
    int32_t id = 0;
    RParticleType& t = Type(kind, 0, id);
    if (kind == kRain) {
        t.shape = kPtLine;
        t.sizemin = 0.2, t.sizemax = 0.3;
        // With angdir the line shape is drawn turned along its direction of fall.
        t.angdir = true;
        t.spmin = t.spmax = 7 * f;
        t.dirmin = t.dirmax = 260;
        t.alphastart = t.alphamiddle = t.alphaend = 0.4;
        // Rain lives for a fifth of the room height in steps, scaled by the factor; for example, a
        // 480-high room at factor 1 gives 96 steps.
        t.lifemin = t.lifemax = Life(rh * 0.2 / f);
    } else {
        t.shape = kPtSnow;
        t.sizemin = 0.1, t.sizemax = 0.25;
        t.alphastart = t.alphamiddle = t.alphaend = 0.6;
        t.angmax = 360;
        t.spmin = 2.5 * f, t.spmax = 3 * f;
        t.dirmin = 240, t.dirmax = 300;
        t.lifemin = t.lifemax = Life(rh * 0.5 / f);
    }
    int32_t n = kind == kRain ? rain[s] : snow[s];
    for (int32_t i = 0; i < n; ++i) {
        // x is a random fraction of 1.2 times the room width; snow is shifted 60 to the left,
        // because it drifts between 240 and 300 degrees. y starts 11 to 30 pixels above the room.
        double px = Random_Real() * 1.2 * rw - (kind == kSnow ? 60 : 0);
        double py = -30 + int32_t(Random_Below(20));
        Particles_CreateColor(ps, px, py, id, color, 1);
    }
}

} // namespace

void Effect_Create(bool above, int32_t kind, double x, double y, int32_t size, int32_t color) {
    // Unknown kinds return before any system is made.
    if (kind < 0 || kind >= kKinds) return;
    RParticleSystem& ps = System(above);
    int32_t s = SizeIndex(size);
    double f = SpeedFactor();
    switch (kind) {
    case kExplosion:
        Explosion(ps, s, f, x, y, color);
        break;
    case kRing:
    case kEllipse:
        Ring(ps, kind, s, f, x, y, color);
        break;
    case kFirework:
        Firework(ps, s, f, x, y, color);
        break;
    case kSmoke:
    case kSmokeUp:
        Smoke(ps, kind, s, f, x, y, color);
        break;
    case kStar:
    case kSpark:
    case kFlare:
        Single(ps, kind, s, f, x, y, color);
        break;
    case kCloud:
        Cloud(ps, s, f, x, y, color);
        break;
    // Only kRain and kSnow reach here, since the bounds check rejects other values.
    default:
        Weather(ps, kind, s, f, color);
        break;
    }
}

void Effect_Clear() {
    ParticleState& st = Particle_State();
    // Only the particles go; the systems and the effect types stay for the next call.
    for (int32_t id : {st.effectBelow, st.effectAbove})
        if (RParticleSystem* ps = ParticleSystem_Get(id, true)) ps->particles.clear();
}

namespace {

// The kinds of effect_create_below and effect_create_above.
const RConstantEntry kEffectConstants[] = {
    {"ef_explosion", kExplosion}, {"ef_ring", kRing},   {"ef_ellipse", kEllipse},
    {"ef_firework", kFirework},   {"ef_smoke", kSmoke}, {"ef_smokeup", kSmokeUp},
    {"ef_star", kStar},           {"ef_spark", kSpark}, {"ef_flare", kFlare},
    {"ef_cloud", kCloud},         {"ef_rain", kRain},   {"ef_snow", kSnow},
};
// Adding a kind without its constant, or the reverse, stops the build.
static_assert(std::size(kEffectConstants) == kKinds, "every effect kind has its constant");

} // namespace

ZV_CONSTANT_FAMILY(ParticleEffects, kEffectConstants);
