// Built-in functions of particle types, particle systems and their particles. A missing type or
// system (or one of the simple effects' own) makes a call do nothing.
#include "particles/Particle_Args.h"
#include "particles/Particle_Main.h"

#include "script/Function_Args.h"

#include <cstdint>
#include <iterator>

namespace {

int32_t Int(const RValue* a, int i) {
    return Particle_IntArg(a, i);
}
bool Flag(const RValue* a, int i) {
    return Value_IsTrue(a[i].val);
}
RParticleType* TypeArg(const RValue* a) {
    return ParticleType_Get(Int(a, 0));
}
RParticleSystem* SystemArg(const RValue* a) {
    return ParticleSystem_Get(Int(a, 0));
}

// --- types ---

ZV_FUNCTION(f_part_type_create) {
    result.SetReal(ParticleType_Create());
}
ZV_FUNCTION(f_part_type_destroy) {
    if (TypeArg(args)) ParticleType_Destroy(Int(args, 0));
}
ZV_FUNCTION(f_part_type_exists) {
    result.SetReal(TypeArg(args) ? 1 : 0);
}
ZV_FUNCTION(f_part_type_clear) {
    if (TypeArg(args)) ParticleType_Clear(Int(args, 0));
}
ZV_FUNCTION(f_part_type_shape) {
    if (RParticleType* t = TypeArg(args)) t->shape = Int(args, 1), t->sprite = -1;
}
ZV_FUNCTION(f_part_type_sprite) {
    if (RParticleType* t = TypeArg(args)) {
        t->sprite = Int(args, 1);
        t->spriteanim = Flag(args, 2);
        t->spritestretch = Flag(args, 3);
        t->spriterandom = Flag(args, 4);
    }
}
ZV_FUNCTION(f_part_type_size) {
    if (RParticleType* t = TypeArg(args)) {
        t->sizemin = args[1].val, t->sizemax = args[2].val;
        t->sizeincr = args[3].val, t->sizerand = args[4].val;
    }
}
ZV_FUNCTION(f_part_type_scale) {
    if (RParticleType* t = TypeArg(args)) t->xscale = args[1].val, t->yscale = args[2].val;
}
ZV_FUNCTION(f_part_type_life) {
    if (RParticleType* t = TypeArg(args)) t->lifemin = Int(args, 1), t->lifemax = Int(args, 2);
}
ZV_FUNCTION(f_part_type_step) {
    if (RParticleType* t = TypeArg(args)) t->stepnumber = Int(args, 1), t->steptype = Int(args, 2);
}
ZV_FUNCTION(f_part_type_death) {
    if (RParticleType* t = TypeArg(args)) t->deathnumber = Int(args, 1), t->deathtype = Int(args, 2);
}
ZV_FUNCTION(f_part_type_speed) {
    if (RParticleType* t = TypeArg(args)) {
        t->spmin = args[1].val, t->spmax = args[2].val;
        t->spincr = args[3].val, t->sprand = args[4].val;
    }
}
ZV_FUNCTION(f_part_type_direction) {
    if (RParticleType* t = TypeArg(args)) {
        t->dirmin = args[1].val, t->dirmax = args[2].val;
        t->dirincr = args[3].val, t->dirrand = args[4].val;
    }
}
ZV_FUNCTION(f_part_type_orientation) {
    if (RParticleType* t = TypeArg(args)) {
        t->angmin = args[1].val, t->angmax = args[2].val;
        t->angincr = args[3].val, t->angrand = args[4].val;
        t->angdir = Flag(args, 5);
    }
}
ZV_FUNCTION(f_part_type_gravity) {
    if (RParticleType* t = TypeArg(args)) t->grav = args[1].val, t->gravdir = args[2].val;
}

// Sets the colour mode and its first n parameters from the arguments after the type.
void SetColors(const RValue* a, int32_t mode, int n) {
    RParticleType* t = TypeArg(a);
    if (!t) return;
    t->colmode = mode;
    for (int i = 0; i < n; ++i) t->colpar[i] = a[i + 1].val;
}
ZV_FUNCTION(f_part_type_color1) {
    SetColors(args, 0, 1);
}
ZV_FUNCTION(f_part_type_color2) {
    SetColors(args, 1, 2);
}
ZV_FUNCTION(f_part_type_color3) {
    SetColors(args, 2, 3);
}
ZV_FUNCTION(f_part_type_color_mix) {
    SetColors(args, 5, 2);
}
ZV_FUNCTION(f_part_type_color_rgb) {
    SetColors(args, 3, 6);
}
ZV_FUNCTION(f_part_type_color_hsv) {
    SetColors(args, 4, 6);
}
void SetAlphas(const RValue* a, double start, double middle, double end) {
    if (RParticleType* t = TypeArg(a)) t->alphastart = start, t->alphamiddle = middle, t->alphaend = end;
}
ZV_FUNCTION(f_part_type_alpha1) {
    SetAlphas(args, args[1].val, args[1].val, args[1].val);
}
ZV_FUNCTION(f_part_type_alpha2) {
    SetAlphas(args, args[1].val, (args[1].val + args[2].val) / 2, args[2].val);
}
ZV_FUNCTION(f_part_type_alpha3) {
    SetAlphas(args, args[1].val, args[2].val, args[3].val);
}
ZV_FUNCTION(f_part_type_blend) {
    if (RParticleType* t = TypeArg(args)) t->additiveblend = Flag(args, 1);
}

// --- systems ---

ZV_FUNCTION(f_part_system_create) {
    result.SetReal(ParticleSystem_Create());
}
ZV_FUNCTION(f_part_system_destroy) {
    if (SystemArg(args)) ParticleSystem_Destroy(Int(args, 0));
}
ZV_FUNCTION(f_part_system_exists) {
    result.SetReal(SystemArg(args) ? 1 : 0);
}
ZV_FUNCTION(f_part_system_clear) {
    if (SystemArg(args)) ParticleSystem_Clear(Int(args, 0));
}
ZV_FUNCTION(f_part_system_draw_order) {
    if (RParticleSystem* ps = SystemArg(args)) ps->oldtonew = Flag(args, 1);
}
ZV_FUNCTION(f_part_system_depth) {
    if (RParticleSystem* ps = SystemArg(args)) ps->depth = args[1].val;
}
ZV_FUNCTION(f_part_system_position) {
    if (RParticleSystem* ps = SystemArg(args)) ps->xdraw = args[1].val, ps->ydraw = args[2].val;
}
ZV_FUNCTION(f_part_system_automatic_update) {
    if (RParticleSystem* ps = SystemArg(args)) ps->automaticupdate = Flag(args, 1);
}
ZV_FUNCTION(f_part_system_automatic_draw) {
    if (RParticleSystem* ps = SystemArg(args)) ps->automaticdraw = Flag(args, 1);
}
ZV_FUNCTION(f_part_system_update) {
    if (RParticleSystem* ps = SystemArg(args)) ParticleSystem_Update(*ps);
}
ZV_FUNCTION(f_part_system_drawit) {
    if (RParticleSystem* ps = SystemArg(args)) ParticleSystem_Draw(*ps);
}

// --- particles ---

ZV_FUNCTION(f_part_particles_create) {
    if (RParticleSystem* ps = SystemArg(args))
        Particles_Create(*ps, args[1].val, args[2].val, Int(args, 3), args[4].val);
}
ZV_FUNCTION(f_part_particles_create_color) {
    if (RParticleSystem* ps = SystemArg(args))
        Particles_CreateColor(*ps, args[1].val, args[2].val, Int(args, 3),
                              int32_t(Value_Round(args[4].val) & 0xFFFFFF), args[5].val);
}
ZV_FUNCTION(f_part_particles_clear) {
    if (RParticleSystem* ps = SystemArg(args)) ps->particles.clear();
}
ZV_FUNCTION(f_part_particles_count) {
    RParticleSystem* ps = SystemArg(args);
    result.SetReal(ps ? double(ps->particles.size()) : 0);
}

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
static_assert(std::size(kShapeConstants) == kParticleShapeCount, "every particle shape has its constant");

} // namespace

ZV_FUNCTION_FAMILY(ParticleTypes, kParticleTypeFunctions);
ZV_FUNCTION_FAMILY(ParticleSystems, kParticleSystemFunctions);
ZV_CONSTANT_FAMILY(ParticleTypes, kShapeConstants);
