// The particle tables, making particles and emitting them, and one step of a system.
#include "particles/Particle_Main.h"

#include "graphics/GR_Draw.h"
#include "graphics/GR_Texture.h"
#include "core/Run_Random.h"
#include "core/Run_State.h"
#include "script/Variable_Value.h"

#include <algorithm>
#include <cmath>

namespace {

// Directions and angles are in degrees throughout; this converts them for the trigonometry.
constexpr double kRadians = 3.14159265358979323846 / 180;
// Rejection loops (the gaussian draw, points inside an ellipse or a diamond) end after this many tries
// even with a pathological generator; the last draw is then taken as it is.
constexpr int kMaxTries = 1000;

// A random integer 0 .. n - 1.
int32_t RandomInt(int32_t n) {
    return int32_t(Random_Below(uint32_t(n)));
}

// A script colour from a parameter: rounded, only its colour bits.
int32_t ColorOf(double v) {
    // The value is rounded, then only the low 24 bits are kept; -1 becomes 0xFFFFFF.
    return int32_t(uint64_t(Value_Round(v)) & 0xFFFFFF);
}

int32_t Channel(double v) {
    // NaN and values at or below 0 give 0, values of 255 and above give 255, and the rest round to
    // nearest.
    if (!(v > 0)) return 0;
    return v >= 255 ? 255 : int32_t(std::nearbyint(v));
}

// Hue, saturation and value on 0..255, as make_color_hsv takes them.
int32_t ColorHsv(double h, double s, double v) {
    // Hue is turned into 0 .. 6 sectors, and fmod wraps a full turn: 255 becomes 6 and then 0. A
    // negative hue is lifted by 6; for example, -42.5 gives -1 and then 5. A NaN hue becomes 0.
    h = std::fmod(h / 255 * 6, 6.0);
    if (!(h >= 0)) h = h == h ? h + 6 : 0;
    s = std::clamp(s / 255, 0.0, 1.0);
    v = std::clamp(v / 255, 0.0, 1.0);
    // std::clamp passes NaN through, so these checks catch it.
    if (s != s) s = 0;
    if (v != v) v = 0;
    // A tiny negative hue lifted by 6 can round to exactly 6.0; the min keeps it in sector 5 with
    // f = 1.
    int sector = std::min(int(h), 5);
    double f = h - sector, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    const double rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    // Red goes in the low byte, green in the next and blue in the third.
    return Channel(rgb[sector][0] * 255) | Channel(rgb[sector][1] * 255) << 8 |
           Channel(rgb[sector][2] * 255) << 16;
}

int32_t ColorAtCreation(const RParticleType& t) {
    const double* c = t.colpar;
    switch (t.colmode) {
    // colmode 3 draws each channel from its own pair: red from c[0] .. c[1], green from c[2] ..
    // c[3], blue from c[4] .. c[5]. colmode 4 draws hue, saturation and value the same way.
    // colmode 5 mixes c[0] and c[1] at a random fraction. Modes 1 and 2 start at c[0] and are
    // changed by Appear.
    case 3:
        return Channel(std::nearbyint(Particle_Random(c[0], c[1], kDistrLinear))) |
               Channel(std::nearbyint(Particle_Random(c[2], c[3], kDistrLinear))) << 8 |
               Channel(std::nearbyint(Particle_Random(c[4], c[5], kDistrLinear))) << 16;
    case 4: {
        double h = std::nearbyint(Particle_Random(c[0], c[1], kDistrLinear));
        double s = std::nearbyint(Particle_Random(c[2], c[3], kDistrLinear));
        return ColorHsv(h, s, std::nearbyint(Particle_Random(c[4], c[5], kDistrLinear)));
    }
    case 5:
        return GR_MergeColor(ColorOf(c[0]), ColorOf(c[1]), Random_Real());
    default:
        return ColorOf(c[0]);
    }
}

// A particle of the type at a point, not yet in any system.
RParticle MakeParticle(const RParticleType& t, int32_t type, double x, double y) {
    RParticle p;
    p.parttype = type;
    p.x = p.xold = x;
    p.y = p.yold = y;
    p.speed = Particle_Random(t.spmin, t.spmax, kDistrLinear);
    p.dir = Particle_Random(t.dirmin, t.dirmax, kDistrLinear);
    p.ang = Particle_Random(t.angmin, t.angmax, kDistrLinear);
    // Every ranged field is drawn uniformly between its minimum and maximum. A pair with max not
    // above min always gives the minimum, since Particle_Random returns lo.
    p.lifetime = int32_t(std::nearbyint(Particle_Random(t.lifemin, t.lifemax, kDistrLinear)));
    p.age = 0;
    p.color = ColorAtCreation(t);
    p.alpha = t.alphastart;
    p.size = Particle_Random(t.sizemin, t.sizemax, kDistrLinear);
    p.spritestart = t.spriterandom ? RandomInt(10000) : 0;
    // ran fixes each particle's phase in the wobble formulas of Move and DrawParticle.
    p.ran = RandomInt(100000);
    return p;
}

// How many particles a count asks for: below 0 one with probability 1 / |count|; the system's room
// left bounds it, so a huge count ends at once when the system is full.
int64_t Wanted(const RParticleSystem& ps, double number) {
    // NaN and 0 give none.
    if (!(number == number) || number == 0) return 0;
    // For example, -4 gives one particle with probability 1 / 4; this path does not look at the
    // cap.
    if (number < 0) return Random_Real() * -number < 1 ? 1 : 0;
    int64_t room = int64_t(kParticleCap) - int64_t(ps.particles.size());
    if (room <= 0) return 0;
    // A positive count rounds halves to even, so 2.5 gives 2. With 10 places left under
    // kParticleCap, a count of 1e9 gives 10.
    return number >= double(room) ? room : Value_Round(number);
}

void CreateAt(RParticleSystem& ps, double x, double y, int32_t type, double number, const int32_t* color) {
    // Hidden types are allowed only in hidden systems, so script systems cannot use the effects'
    // types.
    const RParticleType* t = ParticleType_Get(type, ps.hidden);
    if (!t) return;
    int64_t n = Wanted(ps, number);
    if (n <= 0) return;
    // When bulk creation overflows the capacity, the reservation at least doubles it, so repeated
    // bursts still grow geometrically.
    if (ps.particles.capacity() < ps.particles.size() + size_t(n))
        ps.particles.reserve(std::max(ps.particles.size() + size_t(n), ps.particles.capacity() * 2));
    for (int64_t i = 0; i < n; ++i) {
        ps.particles.push_back(MakeParticle(*t, type, x, y));
        // The override comes after MakeParticle, so the random colour draws still use up random
        // numbers.
        if (color) ps.particles.back().color = *color;
    }
}

// Whether a point lies in a region of a shape (bounds inclusive).
bool Inside(double x, double y, double xmin, double xmax, double ymin, double ymax, int32_t shape) {
    // The bounding rectangle is tested first. Ellipse and diamond are then mapped to -1 .. 1 about
    // the centre. For example, in 0..10 by 0..20 the point (10, 10) gives dx = 1, dy = 0, which
    // lies on the ellipse edge and counts as inside.
    if (!(x >= xmin && x <= xmax && y >= ymin && y <= ymax)) return false;
    if (shape != kShapeEllipse && shape != kShapeDiamond) return true;
    double w = xmax - xmin, h = ymax - ymin;
    if (w <= 0 || h <= 0) return true; // a region without area holds only its own edge points
    double dx = (x - (xmin + xmax) / 2) * 2 / w, dy = (y - (ymin + ymax) / 2) * 2 / h;
    if (shape == kShapeEllipse) return dx * dx + dy * dy <= 1;
    return std::fabs(dx) + std::fabs(dy) <= 1;
}

// Removes the dead particles keeping the order; returns how many of the first n stayed.
size_t Compact(std::vector<RParticle>& v, size_t n) {
    // The order is kept so that drawing order and the split at n survive. For example, with 5
    // entries, n = 3 and entries 1 and 4 dead, this returns 2 and leaves 3 entries.
    size_t w = 0, kept = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].alive) continue;
        if (i < n) ++kept;
        if (w != i) v[w] = v[i];
        ++w;
    }
    v.resize(w);
    return kept;
}

// Direction in degrees of a screen vector (y downwards), 0 .. 360 measured with y upwards.
double Direction(double vx, double vy) {
    // The screen y is negated, so the screen-up vector (0, -1) gives 90.
    double d = std::atan2(-vy, vx) / kRadians;
    return d < 0 ? d + 360 : d;
}

void Move(RParticleSystem& ps, size_t n) {
    const std::vector<RParticleType>& types = Particle_State().types;
    bool attract = false;
    // Attractors are considered only if one is created with both force and distance nonzero.
    for (const RAttractor& a : ps.attractors) attract |= a.created && a.force != 0 && a.dist != 0;
    for (size_t i = 0; i < n; ++i) {
        RParticle& p = ps.particles[i];
        const RParticleType& t = types[size_t(p.parttype)];
        p.xold = p.x;
        p.yold = p.y;
        p.speed = std::max(0.0, p.speed + t.spincr);
        p.dir += t.dirincr;
        p.ang += t.angincr;
        double ox = 0, oy = 0;
        // Only under gravity or attraction is the motion rebuilt from a velocity vector, with dir
        // and speed taken back from it.
        if (t.grav != 0 || attract) {
            double vx = std::cos(p.dir * kRadians) * p.speed, vy = -std::sin(p.dir * kRadians) * p.speed;
            vx += std::cos(t.gravdir * kRadians) * t.grav;
            // With gravdir 270, sin gives -1, so vy grows by grav, which is downwards on screen.
            vy -= std::sin(t.gravdir * kRadians) * t.grav;
            if (attract) {
                for (const RAttractor& a : ps.attractors) {
                    if (!a.created || a.force == 0 || a.dist == 0) continue;
                    double dx = a.x - p.x, dy = a.y - p.y, e = std::hypot(dx, dy);
                    if (!(e > 0 && e <= a.dist)) continue;
                    // dx * k is the force along the unit vector towards the attractor. Linear
                    // falls off with distance, and quadratic with its square. For example, force
                    // 2, distance limit 100 and a particle 50 away under linear give a pull of 1
                    // pixel per step.
                    double k = a.force / e;
                    if (a.kind == kForceLinear) k *= (a.dist - e) / a.dist;
                    if (a.kind == kForceQuadratic) k *= ((a.dist - e) / a.dist) * ((a.dist - e) / a.dist);
                    // Additive attractors change the velocity for good. The others only shift this
                    // step's position through ox and oy.
                    if (a.additive) {
                        vx += dx * k;
                        vy += dy * k;
                    } else {
                        ox += dx * k;
                        oy += dy * k;
                    }
                }
            }
            p.dir = Direction(vx, vy);
            p.speed = std::hypot(vx, vy);
        }
        double sp = p.speed, dir = p.dir;
        // The speed and direction wobbles act on copies, so they move the particle this step but
        // leave its stored speed and dir alone. Their phases repeat every 20 and 24 steps.
        if (t.sprand != 0)
            sp += t.sprand * Particle_Tri(double((int64_t(p.age) + 4 * int64_t(p.ran)) % 20) / 5);
        if (t.dirrand != 0)
            dir += t.dirrand * Particle_Tri(double((int64_t(p.age) + 3 * int64_t(p.ran)) % 24) / 6);
        p.x += std::cos(dir * kRadians) * sp + ox;
        p.y += -std::sin(dir * kRadians) * sp + oy;
    }
}

void Deflect(RParticleSystem& ps, size_t n) {
    for (const RDeflector& d : ps.deflectors) {
        // Deflectors without positive width and height are skipped.
        if (!d.created || !(d.xmin < d.xmax && d.ymin < d.ymax)) continue;
        for (size_t i = 0; i < n; ++i) {
            RParticle& p = ps.particles[i];
            if (!(p.x >= d.xmin && p.x <= d.xmax && p.y >= d.ymin && p.y <= d.ymax)) continue;
            if (d.kind == kDeflectHorizontal) {
                // A horizontal bounce mirrors the direction about the vertical axis and puts x
                // back across xold: 30 becomes 150, and 200 becomes -20 and then 340. A vertical
                // bounce gives 360 - dir, so 30 becomes 330.
                p.dir = 180 - p.dir;
                if (p.dir < 0) p.dir += 360;
                p.x = p.xold - (p.x - p.xold);
            } else {
                p.dir = 360 - p.dir;
                p.y = p.yold - (p.y - p.yold);
            }
            // Each deflector the particle sits in applies its own bounce and friction, so
            // overlapping deflectors can flip a particle back.
            p.speed = std::max(0.0, p.speed - d.friction);
        }
    }
}

void Change(RParticleSystem& ps, size_t n) {
    for (const RChanger& c : ps.changers) {
        if (!c.created || !(c.xmin < c.xmax && c.ymin < c.ymax)) continue;
        const RParticleType* t2 = ParticleType_Get(c.part2, ps.hidden);
        // A target type the system may not use, or one that does not exist, makes the changer do
        // nothing.
        if (!t2) continue;
        for (size_t i = 0; i < n; ++i) {
            RParticle& p = ps.particles[i];
            if (p.parttype != c.part1 || !Inside(p.x, p.y, c.xmin, c.xmax, c.ymin, c.ymax, c.shape)) continue;
            // A fresh particle of the new type is made at the same spot. kChangeShape takes its
            // look, kChangeMotion its speed and direction, and any other kind takes all of it,
            // with age 0 and a new lifetime.
            RParticle q = MakeParticle(*t2, c.part2, p.x, p.y);
            if (c.kind == kChangeShape) {
                p.color = q.color;
                p.alpha = q.alpha;
                p.size = q.size;
                p.spritestart = q.spritestart;
                p.ang = q.ang;
            } else if (c.kind == kChangeMotion) {
                p.speed = q.speed;
                p.dir = q.dir;
            } else {
                p = q;
            }
            p.parttype = c.part2;
        }
    }
}

size_t Destroy(RParticleSystem& ps, size_t n) {
    bool any = false;
    for (const RDestroyer& d : ps.destroyers) {
        if (!d.created) continue;
        for (size_t i = 0; i < n; ++i) {
            RParticle& p = ps.particles[i];
            // Dead particles are only marked here and compacted once at the end. Zero-area regions
            // are not skipped here, unlike with deflectors and changers.
            if (p.alive && Inside(p.x, p.y, d.xmin, d.xmax, d.ymin, d.ymax, d.shape))
                p.alive = false, any = true;
        }
    }
    return any ? Compact(ps.particles, n) : n;
}

void Appear(RParticleSystem& ps, size_t n) {
    const std::vector<RParticleType>& types = Particle_State().types;
    for (size_t i = 0; i < n; ++i) {
        RParticle& p = ps.particles[i];
        const RParticleType& t = types[size_t(p.parttype)];
        p.size = std::max(0.0, p.size + t.sizeincr);
        // colmode 1 blends c[0] into c[1] over the life. colmode 2 uses three stops, reaching c[1]
        // at mid-life and c[2] at the end. For example, age 15 of 20 gives f = 1.5, halfway from
        // c[1] to c[2].
        if (p.age > 0 && p.lifetime > 0 && (t.colmode == 1 || t.colmode == 2)) {
            double f = double(p.age) / p.lifetime;
            if (t.colmode == 1) {
                p.color = GR_MergeColor(ColorOf(t.colpar[0]), ColorOf(t.colpar[1]), std::min(f, 1.0));
            } else {
                f = std::min(2 * f, 2.0);
                p.color = f >= 1 ? GR_MergeColor(ColorOf(t.colpar[1]), ColorOf(t.colpar[2]), f - 1)
                                 : GR_MergeColor(ColorOf(t.colpar[0]), ColorOf(t.colpar[1]), f);
            }
        }
        // Alpha goes from alphastart at birth, to alphamiddle at half life, to alphaend at the
        // end. For example, age 5 of 20 gives e = 0.5, halfway between start and middle. A
        // lifetime of 0 or less uses the middle value.
        double e = p.lifetime > 0 ? 2.0 * p.age / p.lifetime : 1;
        p.alpha = e >= 1 ? (2 - e) * t.alphamiddle + (e - 1) * t.alphaend
                         : (1 - e) * t.alphastart + e * t.alphamiddle;
    }
}

// The first slot whose created is false is reused, else one is appended, so ids come back after a
// destroy. The callers reset the entry themselves.
template <class T> int32_t TakeSlot(std::vector<T>& table) {
    size_t i = 0;
    while (i < table.size() && table[i].created) ++i;
    if (i == table.size()) table.emplace_back();
    return int32_t(i);
}

} // namespace

ParticleState::ParticleState() {
    // -1 marks a shape texture not yet made.
    std::fill(std::begin(shapeTex), std::end(shapeTex), -1);
}
ParticleState::~ParticleState() = default;

ParticleState& Particle_State() {
    return g_Run->Get<ParticleState>();
}

double Particle_Random(double lo, double hi, int32_t distr) {
    // A NaN bound, or a hi not above lo, returns lo.
    if (!(hi > lo)) return lo;
    if (distr != kDistrGaussian && distr != kDistrInvGaussian) return lo + (hi - lo) * Random_Real();
    double d = 0;
    // Rejection sampling draws d in -3 .. 3 and accepts it with probability exp(-d * d / 2), so
    // values near 0 are likeliest.
    for (int i = 0; i < kMaxTries; ++i) {
        d = (Random_Real() - 0.5) * 6;
        if (std::exp(-d * d / 2) > Random_Real()) break;
    }
    // Gaussian maps d = 0 to the middle of lo .. hi.
    if (distr == kDistrGaussian) return lo + (hi - lo) * (d + 3) / 6;
    // Inverse gaussian moves negative d up by 6, so the likeliest values sit at both ends: d = 0.1
    // lands 1.7% above lo, and d = -0.1 lands 98.3% of the way.
    return lo + (hi - lo) * (d >= 0 ? d : d + 6) / 6;
}

int32_t ParticleType_Create(bool hidden) {
    std::vector<RParticleType>& types = Particle_State().types;
    int32_t id = TakeSlot(types);
    // The slot is reset before marking, so a reused id carries nothing of the type that held it.
    types[size_t(id)] = RParticleType{};
    types[size_t(id)].created = true;
    types[size_t(id)].hidden = hidden;
    return id;
}

RParticleType* ParticleType_Get(int32_t id, bool allowHidden) {
    std::vector<RParticleType>& types = Particle_State().types;
    if (id < 0 || size_t(id) >= types.size() || !types[size_t(id)].created) return nullptr;
    if (types[size_t(id)].hidden && !allowHidden) return nullptr;
    return &types[size_t(id)];
}

void ParticleType_Destroy(int32_t id) {
    RParticleType* t = ParticleType_Get(id, true);
    if (!t) return;
    t->created = false;
    // Particles of a type that is gone would take on whatever type reuses the id: they go with it.
    for (RParticleSystem& ps : Particle_State().systems) {
        if (!ps.created) continue;
        // Hidden systems are included, so effect particles of a destroyed type go as well; Compact
        // with n = 0 only drops them.
        for (RParticle& p : ps.particles) p.alive = p.alive && p.parttype != id;
        Compact(ps.particles, 0);
    }
}

void ParticleType_Clear(int32_t id) {
    // The id, its hidden flag and the particles of the type stay; those particles now run with
    // default settings.
    RParticleType* t = ParticleType_Get(id, true);
    if (!t) return;
    bool hidden = t->hidden;
    *t = RParticleType{};
    t->created = true;
    t->hidden = hidden;
}

int32_t ParticleSystem_Create(bool hidden) {
    ParticleState& st = Particle_State();
    int32_t id = TakeSlot(st.systems);
    st.systems[size_t(id)] = RParticleSystem{};
    st.systems[size_t(id)].created = true;
    st.systems[size_t(id)].hidden = hidden;
    // Shape textures are made here as well, since the systems need them to draw.
    if (!st.shapesMade) ParticleShapes_Make();
    return id;
}

RParticleSystem* ParticleSystem_Get(int32_t id, bool allowHidden) {
    std::vector<RParticleSystem>& systems = Particle_State().systems;
    if (id < 0 || size_t(id) >= systems.size() || !systems[size_t(id)].created) return nullptr;
    if (systems[size_t(id)].hidden && !allowHidden) return nullptr;
    return &systems[size_t(id)];
}

void ParticleSystem_Destroy(int32_t id) {
    RParticleSystem* ps = ParticleSystem_Get(id, true);
    if (ps) *ps = RParticleSystem{}; // gives the particles' storage back too
}

void ParticleSystem_Clear(int32_t id) {
    RParticleSystem* ps = ParticleSystem_Get(id, true);
    if (!ps) return;
    bool hidden = ps->hidden;
    *ps = RParticleSystem{};
    ps->created = true;
    ps->hidden = hidden;
}

void Particles_Create(RParticleSystem& ps, double x, double y, int32_t type, double number) {
    CreateAt(ps, x, y, type, number, nullptr);
}

void Particles_CreateColor(RParticleSystem& ps, double x, double y, int32_t type, int32_t color,
                           double number) {
    CreateAt(ps, x, y, type, number, &color);
}

void Emitter_Emit(RParticleSystem& ps, const REmitter& e, int32_t type, double number) {
    const RParticleType* t = ParticleType_Get(type, ps.hidden);
    if (!t) return;
    int64_t n = Wanted(ps, number);
    for (int64_t i = 0; i < n; ++i) {
        double fx = 0.5, fy = 0.5;
        // Positions are fractions of the emitter rectangle drawn with posdistr. Ellipse and
        // diamond reject points outside the inscribed shape. After kMaxTries the last point is
        // used even if it lies outside.
        for (int tries = 0; tries < kMaxTries; ++tries) {
            fx = Particle_Random(0, 1, e.posdistr);
            fy = Particle_Random(0, 1, e.posdistr);
            // With inverse gaussian on an area shape, one coordinate is made uniform. The points
            // then crowd along the edges instead of only the corners.
            if (e.posdistr == kDistrInvGaussian && e.shape != kShapeLine) {
                if (Random_Real() < 0.5)
                    fx = Random_Real();
                else
                    fy = Random_Real();
            }
            if (e.shape == kShapeEllipse && (fx - 0.5) * (fx - 0.5) + (fy - 0.5) * (fy - 0.5) > 0.25)
                continue;
            if (e.shape == kShapeDiamond && std::fabs(fx - 0.5) + std::fabs(fy - 0.5) > 0.5) continue;
            break;
        }
        // A line runs from (xmin, ymin) to (xmax, ymax), so one fraction serves both axes.
        if (e.shape == kShapeLine) fy = fx;
        // Unlike CreateAt, this neither reserves ahead nor overrides the colour.
        ps.particles.push_back(
            MakeParticle(*t, type, e.xmin + fx * (e.xmax - e.xmin), e.ymin + fy * (e.ymax - e.ymin)));
    }
}

void ParticleSystem_Update(RParticleSystem& ps) {
    const std::vector<RParticleType>& types = Particle_State().types;
    std::vector<RParticle>& v = ps.particles;
    // 1. Life. What the particles spawn is appended after them and waits for the next step.
    size_t n = v.size();
    bool died = false;
    for (size_t i = 0; i < n; ++i) {
        RParticle& p = v[i];
        // Age stops at INT32_MAX instead of overflowing.
        if (p.age < INT32_MAX) ++p.age;
        const RParticleType& t = types[size_t(p.parttype)];
        // The position is copied, and the particle marked dead, before Particles_Create. Its
        // push_back may move the vector and leave p dangling.
        double x = p.x, y = p.y;
        // A lifetime of 0 or 1 dies on the first update.
        if (p.age >= p.lifetime) {
            p.alive = false;
            died = true;
            if (t.deathnumber != 0) Particles_Create(ps, x, y, t.deathtype, t.deathnumber);
        } else if (t.stepnumber != 0) {
            Particles_Create(ps, x, y, t.steptype, t.stepnumber);
        }
    }
    // n becomes the count of surviving old particles; spawned ones stay after them, untouched
    // until the next step.
    if (died) n = Compact(v, n);
    // 2 to 6 act on the particles that were there before this step.
    Move(ps, n);
    if (!ps.deflectors.empty()) Deflect(ps, n);
    if (!ps.changers.empty()) Change(ps, n);
    if (!ps.destroyers.empty()) n = Destroy(ps, n);
    Appear(ps, n);
    // 7. Streams.
    for (size_t i = 0; i < ps.emitters.size(); ++i) {
        const REmitter e = ps.emitters[i];
        // Emitted particles are appended and get their first step on the next update.
        if (e.created && e.number != 0) Emitter_Emit(ps, e, e.parttype, e.number);
    }
}
