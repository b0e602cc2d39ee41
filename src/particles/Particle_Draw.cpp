// Drawing particle systems, alone and among the room's instances, the frame's particle phase and the
// release of everything at game end.
#include "particles/Particle_Main.h"

#include "graphics/GR_Draw.h"
#include "graphics/GR_Texture.h"
#include "graphics/Graphics_Particles.h"
#include "graphics/Sprite_Class.h"
#include "platform/Platform_Gpu.h"
#include "core/Run_Hooks.h"

#include <algorithm>
#include <cmath>

namespace {

// Particle angles and directions are kept in degrees; this turns them into radians for the draw
// calls.
constexpr double kRadians = 3.14159265358979323846 / 180;
constexpr int32_t kBlendSrcAlpha = 5, kBlendOne = 2;

// The picture a particle of the type shows at its age: the sprite's subimage when the sprite exists,
// else the built-in shape; -1 draws nothing.
int32_t ParticleTexture(const RParticleType& t, const CSprite* s, const RParticle& p) {
    // A shape index outside 0 .. kParticleShapeCount - 1 gives -1, and DrawParticle then skips the
    // particle.
    if (!s) return t.shape >= 0 && t.shape < kParticleShapeCount ? Particle_State().shapeTex[t.shape] : -1;
    double sub = p.spritestart;
    // With spritestretch the subimages are spread over the lifetime: 8 subimages, age 5 and
    // lifetime 20 give floor(8 * 5 / 20) = 2 past spritestart. Without stretch the subimage moves
    // on one per step of age. Without spriteanim it stays at spritestart.
    if (t.spriteanim) {
        if (t.spritestretch)
            sub = std::floor(double(s->i_tex.size()) * p.age / p.lifetime) + p.spritestart;
        else
            sub = double(p.spritestart) + p.age;
    }
    return s->Texture(sub);
}

void DrawParticle(const RParticleSystem& ps, const RParticle& p, const RParticleType& t, bool& additive,
                  int32_t blendSrc, int32_t blendDest) {
    // A sprite index that finds no sprite, or a sprite with no textures, falls back to the
    // built-in shape.
    const CSprite* s = t.sprite >= 0 ? Sprite_Table().Get(t.sprite) : nullptr;
    if (s && s->i_tex.empty()) s = nullptr;
    int32_t tex = ParticleTexture(t, s, p);
    if (tex < 0) return;
    double angle = p.ang + (t.angdir ? p.dir : 0);
    // The phase (age + 2 * ran) mod 16, divided by 4, runs 0 .. 3.75 and repeats every 16 steps.
    // Because ran differs per particle, particles of one type do not turn in step.
    if (t.angrand != 0)
        angle += t.angrand * Particle_Tri(double((int64_t(p.age) + 2 * int64_t(p.ran)) % 16) / 4);
    double scale = p.size;
    // The size uses the same scheme with phase (age + ran) mod 16 over 4, so size and angle wobble
    // out of step.
    if (t.sizerand != 0) scale += t.sizerand * Particle_Tri(double((int64_t(p.age) + p.ran) % 16) / 4);
    // The blend mode changes only where a particle's kind differs from the one before, so a run of
    // particles of one kind stays one batch.
    if (t.additiveblend != additive) {
        // additive belongs to the caller and lasts across particles, so afterwards the caller
        // knows whether the game's blend must be put back.
        additive = t.additiveblend;
        if (additive)
            Platform_GpuSetBlend(kBlendSrcAlpha, kBlendOne);
        else
            Platform_GpuSetBlend(blendSrc, blendDest);
    }
    double xo = s ? s->i_xorig : kParticleShapeSize / 2, yo = s ? s->i_yorig : kParticleShapeSize / 2;
    const double xscale = scale * t.xscale, yscale = scale * t.yscale, turn = angle * kRadians;
    // Equal scales with no turn take the upright call; the system's xdraw and ydraw shift every
    // particle in both paths.
    if (xscale == yscale && turn == 0)
        GR_Draw_Upright(tex, p.color, p.alpha, xscale, p.x + ps.xdraw, p.y + ps.ydraw, xo, yo);
    else
        GR_Draw_Transformed(tex, p.color, p.alpha, turn, xscale, yscale, p.x + ps.xdraw, p.y + ps.ydraw, xo,
                            yo);
}

} // namespace

void ParticleSystem_Draw(const RParticleSystem& ps) {
    if (ps.particles.empty()) return;
    ParticleState& st = Particle_State();
    // Shape textures are made on demand, because Particles_FreeAll frees them and resets
    // shapesMade.
    if (!st.shapesMade) ParticleShapes_Make();
    DrawState& d = Draw_State();
    // Particles are drawn smoothed whatever the game's setting, which comes back afterwards.
    Platform_GpuSetTextureFilter(true);
    bool additive = false;
    const std::vector<RParticleType>& types = st.types;
    size_t n = ps.particles.size();
    for (size_t k = 0; k < n; ++k) {
        // Particles are appended and compacted in order, so index 0 is the oldest. With oldtonew
        // it is drawn first and newer particles land on top; otherwise the order is reversed.
        const RParticle& p = ps.particles[ps.oldtonew ? k : n - 1 - k];
        if (p.lifetime <= 0) continue;
        // types is indexed without a check. ParticleType_Destroy removes a destroyed type's
        // particles from each created system, which keeps parttype on a created slot.
        DrawParticle(ps, p, types[size_t(p.parttype)], additive, d.blendSrc, d.blendDest);
    }
    // The game's blend needs restoring only when the last particle drawn left additive blending
    // on.
    if (additive) Platform_GpuSetBlend(d.blendSrc, d.blendDest);
    Platform_GpuSetTextureFilter(d.interpolate);
}

// out is cleared first so a caller can reuse it. The stable sort puts greater depths first and
// keeps id order among equal depths.
void DrawParticles_Systems(std::vector<RDrawParticleSystem>& out) {
    out.clear();
    const std::vector<RParticleSystem>& systems = Particle_State().systems;
    for (size_t i = 0; i < systems.size(); ++i)
        if (systems[i].created && systems[i].automaticdraw) out.push_back({int32_t(i), systems[i].depth});
    std::stable_sort(out.begin(), out.end(), [](const RDrawParticleSystem& a, const RDrawParticleSystem& b) {
        return a.depth > b.depth;
    });
}

void DrawParticles_Draw(int32_t system) {
    // Hidden systems are allowed here, so the effect systems are drawn through this path as well.
    const RParticleSystem* ps = ParticleSystem_Get(system, true);
    if (ps) ParticleSystem_Draw(*ps);
}

void Frame_Particles() {
    std::vector<RParticleSystem>& systems = Particle_State().systems;
    // Hidden systems are stepped too, so effects move without script calls.
    for (RParticleSystem& ps : systems)
        if (ps.created && ps.automaticupdate) ParticleSystem_Update(ps);
}

void Particles_FreeAll() {
    ParticleState& st = Particle_State();
    // shrink_to_fit hands the storage back, not just the elements.
    st.systems.clear();
    st.systems.shrink_to_fit();
    st.types.clear();
    st.types.shrink_to_fit();
    for (int32_t& tex : st.shapeTex) {
        GR_Texture_Free(tex);
        // Freed slots are marked -1 and shapesMade is reset, so the next draw or
        // ParticleSystem_Create rebuilds the shapes.
        tex = -1;
    }
    st.shapesMade = false;
    // With the effect ids at -1 and their type lists empty, System and Type create fresh ones on
    // the next effect.
    st.effectBelow = st.effectAbove = -1;
    for (std::vector<int32_t>& kind : st.effectTypes) kind.clear();
}

void Particles_GameEnd() {
    Particles_FreeAll();
}
