// Built-in functions of particle types, particle systems and their particles. A missing type or
// system (or one of the simple effects' own) makes a call do nothing.
#include "particles/Particle_Main.h"

#include "script/Function_Args.h"

#include <cstdint>
#include <iterator>

namespace {

// Argument 0 is always the type id. A null result is what every setter below checks.
RParticleType* TypeArg(const CArgs& a) {
    return ParticleType_Get(a.Int32(0));
}
RParticleSystem* SystemArg(const CArgs& a) {
    return ParticleSystem_Get(a.Int32(0));
}

// --- types ---

ZV_FUNCTION(f_part_type_create) {
    // Answers the new type's id.
    result.SetReal(ParticleType_Create());
}
ZV_FUNCTION(f_part_type_destroy) {
    CArgs a{args, argc};
    // The id is passed to ParticleType_Destroy only when the lookup finds a type.
    if (TypeArg(a)) ParticleType_Destroy(a.Int32(0));
}
ZV_FUNCTION(f_part_type_exists) {
    result.SetReal(TypeArg({args, argc}) ? 1 : 0);
}
ZV_FUNCTION(f_part_type_clear) {
    CArgs a{args, argc};
    // Like destroy, the type is cleared only when the lookup finds it.
    if (TypeArg(a)) ParticleType_Clear(a.Int32(0));
}
ZV_FUNCTION(f_part_type_shape) {
    CArgs a{args, argc};
    // Choosing a shape sets sprite to -1, so it replaces any earlier part_type_sprite. The reverse
    // does not hold: part_type_sprite leaves shape unchanged.
    if (RParticleType* t = TypeArg(a)) t->shape = a.Int32(1), t->sprite = -1;
}
ZV_FUNCTION(f_part_type_sprite) {
    CArgs a{args, argc};
    if (RParticleType* t = TypeArg(a)) {
        // The sprite id is stored without checking. The three flags come from arguments 2 to 4.
        t->sprite = a.Int32(1);
        t->spriteanim = a.Bool(2);
        t->spritestretch = a.Bool(3);
        t->spriterandom = a.Bool(4);
    }
}
ZV_FUNCTION(f_part_type_size) {
    CArgs a{args, argc};
    if (RParticleType* t = TypeArg(a)) {
        // Four reals in argument order: sizemin, sizemax, sizeincr, sizerand. Speed, direction and
        // orientation below follow the same min, max, incr, rand order.
        t->sizemin = a.Real(1), t->sizemax = a.Real(2);
        t->sizeincr = a.Real(3), t->sizerand = a.Real(4);
    }
}
ZV_FUNCTION(f_part_type_scale) {
    CArgs a{args, argc};
    if (RParticleType* t = TypeArg(a)) t->xscale = a.Real(1), t->yscale = a.Real(2);
}
ZV_FUNCTION(f_part_type_life) {
    CArgs a{args, argc};
    // Both life bounds are read as integers and stored without checking their order.
    if (RParticleType* t = TypeArg(a)) t->lifemin = a.Int32(1), t->lifemax = a.Int32(2);
}
ZV_FUNCTION(f_part_type_step) {
    CArgs a{args, argc};
    // A count and a type id, stored as given. The type id is not looked up here, so it may name no
    // type.
    if (RParticleType* t = TypeArg(a)) t->stepnumber = a.Int32(1), t->steptype = a.Int32(2);
}
ZV_FUNCTION(f_part_type_death) {
    CArgs a{args, argc};
    // Same as the step settings: a count and an unchecked type id.
    if (RParticleType* t = TypeArg(a)) t->deathnumber = a.Int32(1), t->deathtype = a.Int32(2);
}
ZV_FUNCTION(f_part_type_speed) {
    CArgs a{args, argc};
    if (RParticleType* t = TypeArg(a)) {
        t->spmin = a.Real(1), t->spmax = a.Real(2);
        // The speed's minimum, maximum, increment and random amount.
        t->spincr = a.Real(3), t->sprand = a.Real(4);
    }
}
ZV_FUNCTION(f_part_type_direction) {
    CArgs a{args, argc};
    if (RParticleType* t = TypeArg(a)) {
        t->dirmin = a.Real(1), t->dirmax = a.Real(2);
        // The direction's four values, in the same order as speed.
        t->dirincr = a.Real(3), t->dirrand = a.Real(4);
    }
}
ZV_FUNCTION(f_part_type_orientation) {
    CArgs a{args, argc};
    if (RParticleType* t = TypeArg(a)) {
        t->angmin = a.Real(1), t->angmax = a.Real(2);
        t->angincr = a.Real(3), t->angrand = a.Real(4);
        // Orientation has a sixth argument, read as a flag, after the four angle values.
        t->angdir = a.Bool(5);
    }
}
ZV_FUNCTION(f_part_type_gravity) {
    CArgs a{args, argc};
    // Gravity amount from argument 1 and its direction from argument 2.
    if (RParticleType* t = TypeArg(a)) t->grav = a.Real(1), t->gravdir = a.Real(2);
}

// Sets the colour mode and its first n parameters from the arguments after the type.
void SetColors(const CArgs& a, int32_t mode, int n) {
    RParticleType* t = TypeArg(a);
    if (!t) return;
    t->colmode = mode;
    for (int i = 0; i < n; ++i) t->colpar[i] = a.Real(i + 1);
}
ZV_FUNCTION(f_part_type_color1) {
    SetColors({args, argc}, 0, 1);
}
ZV_FUNCTION(f_part_type_color2) {
    SetColors({args, argc}, 1, 2);
}
ZV_FUNCTION(f_part_type_color3) {
    SetColors({args, argc}, 2, 3);
}
ZV_FUNCTION(f_part_type_color_mix) {
    SetColors({args, argc}, 5, 2);
}
ZV_FUNCTION(f_part_type_color_rgb) {
    SetColors({args, argc}, 3, 6);
}
ZV_FUNCTION(f_part_type_color_hsv) {
    SetColors({args, argc}, 4, 6);
}
void SetAlphas(const CArgs& a, double start, double middle, double end) {
    // Every alpha function ends here. A missing type makes it do nothing.
    if (RParticleType* t = TypeArg(a)) t->alphastart = start, t->alphamiddle = middle, t->alphaend = end;
}
ZV_FUNCTION(f_part_type_alpha1) {
    CArgs a{args, argc};
    // One value serves as start, middle and end.
    SetAlphas(a, a.Real(1), a.Real(1), a.Real(1));
}
ZV_FUNCTION(f_part_type_alpha2) {
    CArgs a{args, argc};
    // The middle is the mean of the two values, so start 1 and end 0 give a middle of 0.5.
    SetAlphas(a, a.Real(1), (a.Real(1) + a.Real(2)) / 2, a.Real(2));
}
ZV_FUNCTION(f_part_type_alpha3) {
    CArgs a{args, argc};
    // Three separate values, for start, middle and end.
    SetAlphas(a, a.Real(1), a.Real(2), a.Real(3));
}
ZV_FUNCTION(f_part_type_blend) {
    CArgs a{args, argc};
    // The blend flag from argument 1.
    if (RParticleType* t = TypeArg(a)) t->additiveblend = a.Bool(1);
}

// --- systems ---

ZV_FUNCTION(f_part_system_create) {
    // Answers the new system's id.
    result.SetReal(ParticleSystem_Create());
}
ZV_FUNCTION(f_part_system_destroy) {
    CArgs a{args, argc};
    // As with types, only an existing system is destroyed.
    if (SystemArg(a)) ParticleSystem_Destroy(a.Int32(0));
}
ZV_FUNCTION(f_part_system_exists) {
    result.SetReal(SystemArg({args, argc}) ? 1 : 0);
}
ZV_FUNCTION(f_part_system_clear) {
    CArgs a{args, argc};
    // Only an existing system is cleared.
    if (SystemArg(a)) ParticleSystem_Clear(a.Int32(0));
}
ZV_FUNCTION(f_part_system_draw_order) {
    CArgs a{args, argc};
    // The draw-order flag is read from argument 1.
    if (RParticleSystem* ps = SystemArg(a)) ps->oldtonew = a.Bool(1);
}
ZV_FUNCTION(f_part_system_depth) {
    CArgs a{args, argc};
    if (RParticleSystem* ps = SystemArg(a)) ps->depth = a.Real(1);
}
ZV_FUNCTION(f_part_system_position) {
    CArgs a{args, argc};
    // The drawing position, from arguments 1 and 2.
    if (RParticleSystem* ps = SystemArg(a)) ps->xdraw = a.Real(1), ps->ydraw = a.Real(2);
}
ZV_FUNCTION(f_part_system_automatic_update) {
    CArgs a{args, argc};
    if (RParticleSystem* ps = SystemArg(a)) ps->automaticupdate = a.Bool(1);
}
ZV_FUNCTION(f_part_system_automatic_draw) {
    CArgs a{args, argc};
    if (RParticleSystem* ps = SystemArg(a)) ps->automaticdraw = a.Bool(1);
}
ZV_FUNCTION(f_part_system_update) {
    // Runs ParticleSystem_Update on this system at the moment of the call.
    if (RParticleSystem* ps = SystemArg({args, argc})) ParticleSystem_Update(*ps);
}
ZV_FUNCTION(f_part_system_drawit) {
    // Draws the system at the moment of the call.
    if (RParticleSystem* ps = SystemArg({args, argc})) ParticleSystem_Draw(*ps);
}

// --- particles ---

ZV_FUNCTION(f_part_particles_create) {
    CArgs a{args, argc};
    // Argument 3 is read as an integer type id and argument 4 as a real.
    if (RParticleSystem* ps = SystemArg(a))
        Particles_Create(*ps, a.Real(1), a.Real(2), a.Int32(3), a.Real(4));
}
ZV_FUNCTION(f_part_particles_create_color) {
    CArgs a{args, argc};
    // Same as part_particles_create, with a colour inserted as argument 4, so the last real moves
    // to argument 5.
    if (RParticleSystem* ps = SystemArg(a))
        Particles_CreateColor(*ps, a.Real(1), a.Real(2), a.Int32(3), a.Color(4), a.Real(5));
}
ZV_FUNCTION(f_part_particles_clear) {
    // Empties the particle list directly. The system's elements and settings are kept.
    if (RParticleSystem* ps = SystemArg({args, argc})) ps->particles.clear();
}
ZV_FUNCTION(f_part_particles_count) {
    RParticleSystem* ps = SystemArg({args, argc});
    // A missing system and an empty one both answer 0.
    result.SetReal(ps ? double(ps->particles.size()) : 0);
}

// part_type_color shares color3's handler, and part_type_alpha shares alpha3's, each with four
// arguments.
const RFunctionEntry kParticleTypeFunctions[] = {
    {"part_type_create", 0, f_part_type_create},       {"part_type_destroy", 1, f_part_type_destroy},
    {"part_type_exists", 1, f_part_type_exists},       {"part_type_clear", 1, f_part_type_clear},
    {"part_type_shape", 2, f_part_type_shape},         {"part_type_sprite", 5, f_part_type_sprite},
    {"part_type_size", 5, f_part_type_size},           {"part_type_scale", 3, f_part_type_scale},
    {"part_type_life", 3, f_part_type_life},           {"part_type_step", 3, f_part_type_step},
    {"part_type_death", 3, f_part_type_death},         {"part_type_speed", 5, f_part_type_speed},
    {"part_type_direction", 5, f_part_type_direction}, {"part_type_orientation", 6, f_part_type_orientation},
    {"part_type_gravity", 3, f_part_type_gravity},     {"part_type_color1", 2, f_part_type_color1},
    {"part_type_color2", 3, f_part_type_color2},       {"part_type_color3", 4, f_part_type_color3},
    {"part_type_color", 4, f_part_type_color3},        {"part_type_color_mix", 3, f_part_type_color_mix},
    {"part_type_color_rgb", 7, f_part_type_color_rgb}, {"part_type_color_hsv", 7, f_part_type_color_hsv},
    {"part_type_alpha1", 2, f_part_type_alpha1},       {"part_type_alpha2", 3, f_part_type_alpha2},
    {"part_type_alpha3", 4, f_part_type_alpha3},       {"part_type_alpha", 4, f_part_type_alpha3},
    {"part_type_blend", 2, f_part_type_blend},
};

// Argument counts include the system id, which is argument 0 of every function except create.
const RFunctionEntry kParticleSystemFunctions[] = {
    {"part_system_create", 0, f_part_system_create},
    {"part_system_destroy", 1, f_part_system_destroy},
    {"part_system_exists", 1, f_part_system_exists},
    {"part_system_clear", 1, f_part_system_clear},
    {"part_system_draw_order", 2, f_part_system_draw_order},
    {"part_system_depth", 2, f_part_system_depth},
    {"part_system_position", 3, f_part_system_position},
    {"part_system_automatic_update", 2, f_part_system_automatic_update},
    {"part_system_automatic_draw", 2, f_part_system_automatic_draw},
    {"part_system_update", 1, f_part_system_update},
    {"part_system_drawit", 1, f_part_system_drawit},
    {"part_particles_create", 5, f_part_particles_create},
    {"part_particles_create_color", 6, f_part_particles_create_color},
    {"part_particles_clear", 1, f_part_particles_clear},
    {"part_particles_count", 1, f_part_particles_count},
};

// The shapes of part_type_shape, in the order their textures are made.
const RConstantEntry kShapeConstants[] = {
    {"pt_shape_pixel", 0},  {"pt_shape_disk", 1},   {"pt_shape_square", 2},     {"pt_shape_line", 3},
    {"pt_shape_star", 4},   {"pt_shape_circle", 5}, {"pt_shape_ring", 6},       {"pt_shape_sphere", 7},
    {"pt_shape_flare", 8},  {"pt_shape_spark", 9},  {"pt_shape_explosion", 10}, {"pt_shape_cloud", 11},
    {"pt_shape_smoke", 12}, {"pt_shape_snow", 13},
};
// Only the number of constants is checked against kParticleShapeCount, not their values. Adding a
// shape without a constant fails to compile.
static_assert(std::size(kShapeConstants) == kParticleShapeCount, "every particle shape has its constant");

} // namespace

ZV_FUNCTION_FAMILY(ParticleTypes, kParticleTypeFunctions);
ZV_FUNCTION_FAMILY(ParticleSystems, kParticleSystemFunctions);
// The shape constants are registered under the same family name as the type functions.
ZV_CONSTANT_FAMILY(ParticleTypes, kShapeConstants);
