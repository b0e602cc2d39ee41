// Built-in functions of the elements of a particle system (emitters, attractors, destroyers,
// deflectors, changers) and of the simple effects. Each element kind has the same five functions for
// its life; a missing system or element makes a call do nothing.
#include "particles/Particle_Main.h"

#include "script/Function_Args.h"

#include <cstdint>

namespace {

// The element ind of a system's list, or null.
template <class T> T* Element(const CArgs& a, std::vector<T> RParticleSystem::*list) {
    // Argument 0 names the system and argument 1 the index. Destroyed slots stay in the list with
    // created false, so looking one up gives null while the other elements keep their indices.
    RParticleSystem* ps = ParticleSystem_Get(a.Int32(0));
    if (!ps) return nullptr;
    int32_t ind = a.Int32(1);
    std::vector<T>& v = ps->*list;
    if (ind < 0 || size_t(ind) >= v.size() || !v[size_t(ind)].created) return nullptr;
    return &v[size_t(ind)];
}

// The five functions every element kind has: create (lowest free slot; -1 without the system),
// destroy, destroy all, exists, clear (back to the defaults).
template <class T, std::vector<T> RParticleSystem::*list> struct ElementLife {
    // Reuses the lowest slot whose created flag is false and appends a slot only when all are in
    // use. For example, slots [in use, destroyed, in use] give 1, while three slots all in use
    // give a new slot 3.
    static ZV_FUNCTION(Create) {
        CArgs a{args, argc};
        RParticleSystem* ps = ParticleSystem_Get(a.Int32(0));
        if (!ps) {
            result.SetReal(-1);
            return;
        }
        std::vector<T>& v = ps->*list;
        size_t i = 0;
        while (i < v.size() && v[i].created) ++i;
        if (i == v.size()) v.emplace_back();
        // Resetting to the defaults keeps a reused slot from carrying the settings of the element
        // destroyed there.
        v[i] = T{};
        v[i].created = true;
        result.SetReal(double(i));
    }
    static ZV_FUNCTION(Destroy) {
        // Only the flag is cleared; the slot is kept, so the other elements keep their indices.
        if (T* e = Element({args, argc}, list)) e->created = false;
    }
    static ZV_FUNCTION(DestroyAll) {
        CArgs a{args, argc};
        // Clearing the list makes the next create answer 0.
        if (RParticleSystem* ps = ParticleSystem_Get(a.Int32(0))) (ps->*list).clear();
    }
    // Answers 1 only for an index that is in range and created.
    static ZV_FUNCTION(Exists) { result.SetReal(Element({args, argc}, list) ? 1 : 0); }
    static ZV_FUNCTION(Clear) {
        if (T* e = Element({args, argc}, list)) {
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
template <class T> void SetRegion(T& e, const CArgs& a) {
    // Arguments 2 to 5 are taken in the order xmin, xmax, ymin, ymax.
    e.xmin = a.Real(2), e.xmax = a.Real(3), e.ymin = a.Real(4), e.ymax = a.Real(5);
}

ZV_FUNCTION(f_part_emitter_region) {
    CArgs a{args, argc};
    if (REmitter* e = Element(a, &RParticleSystem::emitters)) {
        SetRegion(*e, a);
        // The shape and distribution codes from arguments 6 and 7 are stored without checking.
        e->shape = a.Int32(6);
        e->posdistr = a.Int32(7);
    }
}
ZV_FUNCTION(f_part_emitter_burst) {
    CArgs a{args, argc};
    RParticleSystem* ps = ParticleSystem_Get(a.Int32(0));
    // The system is looked up again because Emitter_Emit needs it. It is non-null whenever Element
    // finds the emitter, since Element gives null for a missing system.
    if (REmitter* e = Element(a, &RParticleSystem::emitters)) Emitter_Emit(*ps, *e, a.Int32(2), a.Real(3));
}
ZV_FUNCTION(f_part_emitter_stream) {
    CArgs a{args, argc};
    // Only stores the type and count on the emitter. Unlike part_emitter_burst, nothing is emitted
    // here.
    if (REmitter* e = Element(a, &RParticleSystem::emitters))
        e->parttype = a.Int32(2), e->number = a.Int32(3);
}

ZV_FUNCTION(f_part_attractor_position) {
    CArgs a{args, argc};
    // The attractor's position, from arguments 2 and 3.
    if (RAttractor* e = Element(a, &RParticleSystem::attractors)) e->x = a.Real(2), e->y = a.Real(3);
}
ZV_FUNCTION(f_part_attractor_force) {
    CArgs a{args, argc};
    if (RAttractor* e = Element(a, &RParticleSystem::attractors)) {
        // Force and distance are reals. The kind in argument 4 is an integer code and argument 5 a
        // flag.
        e->force = a.Real(2), e->dist = a.Real(3);
        e->kind = a.Int32(4);
        e->additive = a.Bool(5);
    }
}

ZV_FUNCTION(f_part_destroyer_region) {
    CArgs a{args, argc};
    if (RDestroyer* e = Element(a, &RParticleSystem::destroyers)) {
        SetRegion(*e, a);
        // The shape code is stored without checking, as for emitters.
        e->shape = a.Int32(6);
    }
}

ZV_FUNCTION(f_part_deflector_region) {
    CArgs a{args, argc};
    // A deflector takes only a region; it has no shape argument.
    if (RDeflector* e = Element(a, &RParticleSystem::deflectors)) SetRegion(*e, a);
}
ZV_FUNCTION(f_part_deflector_kind) {
    CArgs a{args, argc};
    // The kind code is stored without checking.
    if (RDeflector* e = Element(a, &RParticleSystem::deflectors)) e->kind = a.Int32(2);
}
ZV_FUNCTION(f_part_deflector_friction) {
    CArgs a{args, argc};
    // Friction is a real from argument 2.
    if (RDeflector* e = Element(a, &RParticleSystem::deflectors)) e->friction = a.Real(2);
}

ZV_FUNCTION(f_part_changer_region) {
    CArgs a{args, argc};
    if (RChanger* e = Element(a, &RParticleSystem::changers)) {
        SetRegion(*e, a);
        // The region and shape, set the same way as for destroyers.
        e->shape = a.Int32(6);
    }
}
ZV_FUNCTION(f_part_changer_types) {
    CArgs a{args, argc};
    // Two particle type ids, stored without checking that they exist.
    if (RChanger* e = Element(a, &RParticleSystem::changers)) e->part1 = a.Int32(2), e->part2 = a.Int32(3);
}
ZV_FUNCTION(f_part_changer_kind) {
    CArgs a{args, argc};
    // The kind code is stored without checking.
    if (RChanger* e = Element(a, &RParticleSystem::changers)) e->kind = a.Int32(2);
}

ZV_FUNCTION(f_effect_create_below) {
    CArgs a{args, argc};
    // Effects take no system argument, so their arguments start at 0. Only the first flag differs
    // from effect_create_above.
    Effect_Create(false, a.Int32(0), a.Real(1), a.Real(2), a.Int32(3), a.Color(4));
}
ZV_FUNCTION(f_effect_create_above) {
    CArgs a{args, argc};
    Effect_Create(true, a.Int32(0), a.Real(1), a.Real(2), a.Int32(3), a.Color(4));
}
ZV_FUNCTION(f_effect_clear) {
    // Effect_Clear takes no argument.
    Effect_Clear();
}

// Counts include the system and index arguments. For example, part_emitter_region takes 8: system,
// index, four bounds, shape and distribution.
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
