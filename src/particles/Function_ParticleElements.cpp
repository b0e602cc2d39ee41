// Built-in functions of the elements of a particle system (emitters, attractors, destroyers,
// deflectors, changers) and of the simple effects. Each element kind has the same five functions for
// its life; a missing system or element makes a call do nothing.
#include "particles/Particle_Args.h"
#include "particles/Particle_Main.h"

#include "script/Function_Args.h"

#include <cstdint>

namespace {

int32_t Int(const RValue* a, int i) {
    return Particle_IntArg(a, i);
}

// The element ind of a system's list, or null.
template <class T> T* Element(const RValue* a, std::vector<T> RParticleSystem::*list) {
    RParticleSystem* ps = ParticleSystem_Get(Int(a, 0));
    if (!ps) return nullptr;
    int32_t ind = Int(a, 1);
    std::vector<T>& v = ps->*list;
    if (ind < 0 || size_t(ind) >= v.size() || !v[size_t(ind)].created) return nullptr;
    return &v[size_t(ind)];
}

// The five functions every element kind has: create (lowest free slot; -1 without the system),
// destroy, destroy all, exists, clear (back to the defaults).
template <class T, std::vector<T> RParticleSystem::*list> struct ElementLife {
    static ZV_FUNCTION(Create) {
        RParticleSystem* ps = ParticleSystem_Get(Int(args, 0));
        if (!ps) {
            result.SetReal(-1);
            return;
        }
        std::vector<T>& v = ps->*list;
        size_t i = 0;
        while (i < v.size() && v[i].created) ++i;
        if (i == v.size()) v.emplace_back();
        v[i] = T{};
        v[i].created = true;
        result.SetReal(double(i));
    }
    static ZV_FUNCTION(Destroy) {
        if (T* e = Element(args, list)) e->created = false;
    }
    static ZV_FUNCTION(DestroyAll) {
        if (RParticleSystem* ps = ParticleSystem_Get(Int(args, 0))) (ps->*list).clear();
    }
    static ZV_FUNCTION(Exists) { result.SetReal(Element(args, list) ? 1 : 0); }
    static ZV_FUNCTION(Clear) {
        if (T* e = Element(args, list)) {
            *e = T{};
            e->created = true;
        }
    }
};

using Emitters = ElementLife<REmitter, &RParticleSystem::emitters>;
using Attractors = ElementLife<RAttractor, &RParticleSystem::attractors>;
using Destroyers = ElementLife<RDestroyer, &RParticleSystem::destroyers>;
using Deflectors = ElementLife<RDeflector, &RParticleSystem::deflectors>;
using Changers = ElementLife<RChanger, &RParticleSystem::changers>;

// A region's four bounds from arguments 2 to 5.
template <class T> void SetRegion(T& e, const RValue* a) {
    e.xmin = a[2].val, e.xmax = a[3].val, e.ymin = a[4].val, e.ymax = a[5].val;
}

ZV_FUNCTION(f_part_emitter_region) {
    if (REmitter* e = Element(args, &RParticleSystem::emitters)) {
        SetRegion(*e, args);
        e->shape = Int(args, 6);
        e->posdistr = Int(args, 7);
    }
}
ZV_FUNCTION(f_part_emitter_burst) {
    RParticleSystem* ps = ParticleSystem_Get(Int(args, 0));
    if (REmitter* e = Element(args, &RParticleSystem::emitters))
        Emitter_Emit(*ps, *e, Int(args, 2), args[3].val);
}
ZV_FUNCTION(f_part_emitter_stream) {
    if (REmitter* e = Element(args, &RParticleSystem::emitters))
        e->parttype = Int(args, 2), e->number = Int(args, 3);
}

ZV_FUNCTION(f_part_attractor_position) {
    if (RAttractor* e = Element(args, &RParticleSystem::attractors)) e->x = args[2].val, e->y = args[3].val;
}
ZV_FUNCTION(f_part_attractor_force) {
    if (RAttractor* e = Element(args, &RParticleSystem::attractors)) {
        e->force = args[2].val, e->dist = args[3].val;
        e->kind = Int(args, 4);
        e->additive = Value_IsTrue(args[5].val);
    }
}

ZV_FUNCTION(f_part_destroyer_region) {
    if (RDestroyer* e = Element(args, &RParticleSystem::destroyers)) {
        SetRegion(*e, args);
        e->shape = Int(args, 6);
    }
}

ZV_FUNCTION(f_part_deflector_region) {
    if (RDeflector* e = Element(args, &RParticleSystem::deflectors)) SetRegion(*e, args);
}
ZV_FUNCTION(f_part_deflector_kind) {
    if (RDeflector* e = Element(args, &RParticleSystem::deflectors)) e->kind = Int(args, 2);
}
ZV_FUNCTION(f_part_deflector_friction) {
    if (RDeflector* e = Element(args, &RParticleSystem::deflectors)) e->friction = args[2].val;
}

ZV_FUNCTION(f_part_changer_region) {
    if (RChanger* e = Element(args, &RParticleSystem::changers)) {
        SetRegion(*e, args);
        e->shape = Int(args, 6);
    }
}
ZV_FUNCTION(f_part_changer_types) {
    if (RChanger* e = Element(args, &RParticleSystem::changers))
        e->part1 = Int(args, 2), e->part2 = Int(args, 3);
}
ZV_FUNCTION(f_part_changer_kind) {
    if (RChanger* e = Element(args, &RParticleSystem::changers)) e->kind = Int(args, 2);
}

ZV_FUNCTION(f_effect_create_below) {
    Effect_Create(false, Int(args, 0), args[1].val, args[2].val, Int(args, 3),
                  int32_t(Value_Round(args[4].val) & 0xFFFFFF));
}
ZV_FUNCTION(f_effect_create_above) {
    Effect_Create(true, Int(args, 0), args[1].val, args[2].val, Int(args, 3),
                  int32_t(Value_Round(args[4].val) & 0xFFFFFF));
}
ZV_FUNCTION(f_effect_clear) {
    Effect_Clear();
}

const RFunctionEntry kParticleElementFunctions[] = {
    {"part_emitter_create", 1, Emitters::Create},
    {"part_emitter_destroy", 2, Emitters::Destroy},
    {"part_emitter_destroy_all", 1, Emitters::DestroyAll},
    {"part_emitter_exists", 2, Emitters::Exists},
    {"part_emitter_clear", 2, Emitters::Clear},
    {"part_emitter_region", 8, f_part_emitter_region},
    {"part_emitter_burst", 4, f_part_emitter_burst},
    {"part_emitter_stream", 4, f_part_emitter_stream},
    {"part_attractor_create", 1, Attractors::Create},
    {"part_attractor_destroy", 2, Attractors::Destroy},
    {"part_attractor_destroy_all", 1, Attractors::DestroyAll},
    {"part_attractor_exists", 2, Attractors::Exists},
    {"part_attractor_clear", 2, Attractors::Clear},
    {"part_attractor_position", 4, f_part_attractor_position},
    {"part_attractor_force", 6, f_part_attractor_force},
    {"part_destroyer_create", 1, Destroyers::Create},
    {"part_destroyer_destroy", 2, Destroyers::Destroy},
    {"part_destroyer_destroy_all", 1, Destroyers::DestroyAll},
    {"part_destroyer_exists", 2, Destroyers::Exists},
    {"part_destroyer_clear", 2, Destroyers::Clear},
    {"part_destroyer_region", 7, f_part_destroyer_region},
    {"part_deflector_create", 1, Deflectors::Create},
    {"part_deflector_destroy", 2, Deflectors::Destroy},
    {"part_deflector_destroy_all", 1, Deflectors::DestroyAll},
    {"part_deflector_exists", 2, Deflectors::Exists},
    {"part_deflector_clear", 2, Deflectors::Clear},
    {"part_deflector_region", 6, f_part_deflector_region},
    {"part_deflector_kind", 3, f_part_deflector_kind},
    {"part_deflector_friction", 3, f_part_deflector_friction},
    {"part_changer_create", 1, Changers::Create},
    {"part_changer_destroy", 2, Changers::Destroy},
    {"part_changer_destroy_all", 1, Changers::DestroyAll},
    {"part_changer_exists", 2, Changers::Exists},
    {"part_changer_clear", 2, Changers::Clear},
    {"part_changer_region", 7, f_part_changer_region},
    {"part_changer_types", 4, f_part_changer_types},
    {"part_changer_kind", 3, f_part_changer_kind},
    {"effect_create_below", 5, f_effect_create_below},
    {"effect_create_above", 5, f_effect_create_above},
    {"effect_clear", 0, f_effect_clear},
};

// The emitters' shapes and distributions, the attractors' forces, the deflectors' and the changers'
// kinds.
const RConstantEntry kElementConstants[] = {
    {"ps_distr_linear", kDistrLinear},
    {"ps_distr_gaussian", kDistrGaussian},
    {"ps_distr_invgaussian", kDistrInvGaussian},
    {"ps_shape_rectangle", kShapeRectangle},
    {"ps_shape_ellipse", kShapeEllipse},
    {"ps_shape_diamond", kShapeDiamond},
    {"ps_shape_line", kShapeLine},
    {"ps_force_constant", kForceConstant},
    {"ps_force_linear", kForceLinear},
    {"ps_force_quadratic", kForceQuadratic},
    {"ps_deflect_vertical", kDeflectVertical},
    {"ps_deflect_horizontal", kDeflectHorizontal},
    {"ps_change_all", kChangeAll},
    {"ps_change_shape", kChangeShape},
    {"ps_change_motion", kChangeMotion},
};

} // namespace

ZV_FUNCTION_FAMILY(ParticleElements, kParticleElementFunctions);
ZV_CONSTANT_FAMILY(ParticleElements, kElementConstants);
