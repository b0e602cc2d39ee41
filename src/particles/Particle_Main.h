// Particle systems: the particle types, the systems with their particles and elements (emitters,
// attractors, destroyers, deflectors, changers), one step of a system and its drawing. Ids are indexes
// into the tables of ParticleState; a freed slot is taken again by the next creation.
#pragma once

#include <cstdint>
#include <vector>

// A system never holds more particles than this. A type that spawns itself every step (or on death)
// doubles its count each step; the cap makes such a system stop growing instead of exhausting memory.
// At about 100 bytes a particle this bounds one system near 50 MB.
constexpr int32_t kParticleCap = 500000;
// The built-in shapes are square pictures of this side with their origin in the middle.
constexpr int32_t kParticleShapeSize = 64;
constexpr int32_t kParticleShapeCount = 14;
// The private systems of the simple effects lie below and above everything the game draws.
constexpr double kEffectDepthBelow = 100000, kEffectDepthAbove = -100000;

struct RParticleType {
    bool created = false;
    bool hidden = false; // owned by the simple effects: game code cannot reach it
    int32_t sprite = -1;
    bool spriteanim = true, spritestretch = false, spriterandom = false;
    int32_t shape = 0;
    double sizemin = 1, sizemax = 1, sizeincr = 0, sizerand = 0;
    double xscale = 1, yscale = 1;
    int32_t lifemin = 100, lifemax = 100;
    int32_t deathtype = 0, deathnumber = 0;
    int32_t steptype = 0, stepnumber = 0;
    double spmin = 0, spmax = 0, spincr = 0, sprand = 0;
    double dirmin = 0, dirmax = 0, dirincr = 0, dirrand = 0;
    double grav = 0, gravdir = 270;
    double angmin = 0, angmax = 0, angincr = 0, angrand = 0;
    bool angdir = false;
    int32_t colmode = 0;
    double colpar[6] = {16777215, 16777215, 16777215, 0, 0, 0};
    double alphastart = 1, alphamiddle = 1, alphaend = 1;
    bool additiveblend = false;
};

struct RParticle {
    bool alive = true;
    int32_t parttype = 0;
    int32_t age = 0, lifetime = 0;
    double x = 0, y = 0, xold = 0, yold = 0;
    double speed = 0, dir = 0, ang = 0;
    int32_t color = 16777215;
    double alpha = 1, size = 1;
    int32_t spritestart = 0;
    int32_t ran = 0; // 0..99999, drives the particle's wiggles without drawing random numbers each step
};

enum : int32_t { kDistrLinear = 0, kDistrGaussian = 1, kDistrInvGaussian = 2 };
enum : int32_t { kShapeRectangle = 0, kShapeEllipse = 1, kShapeDiamond = 2, kShapeLine = 3 };
enum : int32_t { kForceConstant = 0, kForceLinear = 1, kForceQuadratic = 2 };
enum : int32_t { kDeflectVertical = 0, kDeflectHorizontal = 1 };
enum : int32_t { kChangeAll = 0, kChangeShape = 1, kChangeMotion = 2 };

struct REmitter {
    bool created = false;
    int32_t number = 0; // streamed each step; 0 off
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t posdistr = kDistrLinear, shape = kShapeRectangle;
    int32_t parttype = 0;
};
struct RAttractor {
    bool created = false;
    double x = 0, y = 0, force = 0, dist = 0;
    int32_t kind = kForceConstant;
    bool additive = false;
};
struct RDestroyer {
    bool created = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t shape = kShapeRectangle;
};
struct RDeflector {
    bool created = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t kind = kDeflectVertical;
    double friction = 0;
};
struct RChanger {
    bool created = false;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int32_t shape = kShapeRectangle;
    int32_t part1 = 0, part2 = 0;
    int32_t kind = kChangeAll;
};

struct RParticleSystem {
    bool created = false;
    bool hidden = false; // one of the simple effects' systems
    // Live particles in creation order; the vector grows geometrically and is compacted in place.
    std::vector<RParticle> particles;
    std::vector<REmitter> emitters;
    std::vector<RAttractor> attractors;
    std::vector<RDestroyer> destroyers;
    std::vector<RDeflector> deflectors;
    std::vector<RChanger> changers;
    bool oldtonew = true;
    double depth = 0;
    double xdraw = 0, ydraw = 0;
    bool automaticupdate = true, automaticdraw = true;
};

struct ParticleState {
    std::vector<RParticleType> types;
    std::vector<RParticleSystem> systems;
    int32_t shapeTex[kParticleShapeCount];
    bool shapesMade = false;
    // The simple effects: their two systems and the types of each kind, made on first use (-1 none).
    int32_t effectBelow = -1, effectAbove = -1;
    std::vector<int32_t> effectTypes[12];
    ParticleState();
    ~ParticleState();
    ParticleState(const ParticleState&) = delete;
    ParticleState& operator=(const ParticleState&) = delete;
};

ParticleState& Particle_State();

// Types. Lookups give null for a missing id (and, unless hidden is allowed, for the effects' own).
int32_t ParticleType_Create(bool hidden = false);
RParticleType* ParticleType_Get(int32_t id, bool allowHidden = false);
void ParticleType_Destroy(int32_t id);
void ParticleType_Clear(int32_t id);

// Systems.
int32_t ParticleSystem_Create(bool hidden = false);
RParticleSystem* ParticleSystem_Get(int32_t id, bool allowHidden = false);
void ParticleSystem_Destroy(int32_t id);
// Removes every particle and element and restores the settings (keeps hidden).
void ParticleSystem_Clear(int32_t id);

// Particles of the simple effects' types are made only in the effects' own systems.
// Creating particles at a point: number of them (below 0: one with probability 1 / |number|). With a
// colour, that colour replaces the type's.
void Particles_Create(RParticleSystem& ps, double x, double y, int32_t type, double number);
void Particles_CreateColor(RParticleSystem& ps, double x, double y, int32_t type, int32_t color,
                           double number);
// An emitter emits number particles of a type from its region.
void Emitter_Emit(RParticleSystem& ps, const REmitter& e, int32_t type, double number);

// One step of a system.
void ParticleSystem_Update(RParticleSystem& ps);
// Draws a system with its offset, as room drawing does.
void ParticleSystem_Draw(const RParticleSystem& ps);

// The built-in shapes: their grey masks (64 x 64, one byte a pixel), and their textures, made once a
// device is there (the texture is -1 while it could not be made).
void ParticleShape_Mask(int32_t shape, uint8_t* out);
void ParticleShapes_Make();
int32_t ParticleShape_Texture(int32_t shape);

// Game end: every system and type goes, the effects' too, and the shapes' textures.
void Particles_FreeAll();

// Random helpers shared by creation and emitters: a value in [lo, hi] with a distribution (linear when
// hi <= lo gives lo), and the triangle wave of the wiggles (-1..1 over 0..4).
double Particle_Random(double lo, double hi, int32_t distr);
inline double Particle_Tri(double f) {
    return (f > 2 ? 4 - f : f) - 1;
}

// Simple effects.
void Effect_Create(bool above, int32_t kind, double x, double y, int32_t size, int32_t color);
void Effect_Clear();
