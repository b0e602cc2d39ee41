// Action functions of resources and media: sounds, replacing sprites, sounds and backgrounds from
// files, the particle actions and the CD.
#include "graphics/Sprite_Class.h"
#include "core/Run_State.h"
#include "world/Action_Library.h"
#include "world/Instance_Class.h"

#include <array>

namespace {

// --- sounds ---------------------------------------------------------------------------------------------

ZV_FUNCTION(f_action_sound) {
    CArgs a{args, argc};
    FunctionRoutine fn = a.Bool(1) ? ZV_ROUTINE("sound_loop") : ZV_ROUTINE("sound_play");
    Action_Forward(fn, self, other, {a.Value(0)});
}
ZV_FUNCTION(f_action_end_sound) {
    CArgs a{args, argc};
    Action_Forward(ZV_ROUTINE("sound_stop"), self, other, {a.Value(0)});
}
ZV_FUNCTION(f_action_if_sound) {
    CArgs a{args, argc};
    result = Action_Forward(ZV_ROUTINE("sound_isplaying"), self, other, {a.Value(0)});
}

// --- replacing resources from files ------------------------------------------------------------------------

// The new picture keeps the sprite's origin; no background removal or smoothing.
ZV_FUNCTION(f_action_replace_sprite) {
    CArgs a{args, argc};
    const CSprite* old = Sprite_Table().Get(a.Int32(0));
    double xorig = old ? old->i_xorig : 0, yorig = old ? old->i_yorig : 0;
    Action_Forward(ZV_ROUTINE("sprite_replace"), self, other,
                   {a.Value(0), a.Value(1), a.Value(2), 0.0, 0.0, xorig, yorig});
}
// The sound keeps its kind and is loaded at once.
ZV_FUNCTION(f_action_replace_sound) {
    CArgs a{args, argc};
    RValue kind = Action_Forward(ZV_ROUTINE("sound_get_kind"), self, other, {a.Value(0)});
    Action_Forward(ZV_ROUTINE("sound_replace"), self, other, {a.Value(0), a.Value(1), kind, 1.0});
}
ZV_FUNCTION(f_action_replace_background) {
    CArgs a{args, argc};
    Action_Forward(ZV_ROUTINE("background_replace"), self, other, {a.Value(0), a.Value(1), 0.0, 0.0});
}

// --- particles
// ----------------------------------------------------------------------------------------------

// The particle actions work on one system of their own, with sixteen particle types and eight
// emitters named by slot numbers; the ids behind the slots are made on first use.
constexpr int kActionTypes = 16;
constexpr int kActionEmitters = 8;

struct ActionParticleState {
    double system = -1;
    std::array<double, kActionTypes> types;
    std::array<double, kActionEmitters> emitters;
    ActionParticleState() {
        types.fill(-1);
        emitters.fill(-1);
    }
};

ActionParticleState& Parts() {
    return g_Run->Get<ActionParticleState>();
}

bool Exists(FunctionRoutine question, std::initializer_list<RValue> ids) {
    return Action_Forward(question, nullptr, nullptr, ids).val >= 0.5;
}

// The system, or -1 when the actions have made none (or it was destroyed by game code).
double System() {
    ActionParticleState& st = Parts();
    if (st.system >= 0 && !Exists(ZV_ROUTINE("part_system_exists"), {st.system})) {
        st.system = -1;
        st.emitters.fill(-1);
    }
    return st.system;
}
double SystemMade() {
    ActionParticleState& st = Parts();
    if (System() < 0) st.system = Action_Forward(ZV_ROUTINE("part_system_create"), nullptr, nullptr, {}).val;
    return st.system;
}

// The type in slot i (made when asked for), or -1.
double Type(int64_t i, bool make) {
    if (i < 0 || i >= kActionTypes) return -1;
    double& id = Parts().types[size_t(i)];
    if (id >= 0 && !Exists(ZV_ROUTINE("part_type_exists"), {id})) id = -1;
    if (id < 0 && make) id = Action_Forward(ZV_ROUTINE("part_type_create"), nullptr, nullptr, {}).val;
    return id;
}

// The emitter in slot i of the system (made when asked for), or -1.
double Emitter(int64_t i, bool make) {
    if (i < 0 || i >= kActionEmitters) return -1;
    double ps = make ? SystemMade() : System();
    if (ps < 0) return -1;
    double& id = Parts().emitters[size_t(i)];
    if (id >= 0 && !Exists(ZV_ROUTINE("part_emitter_exists"), {ps, id})) id = -1;
    if (id < 0 && make) id = Action_Forward(ZV_ROUTINE("part_emitter_create"), nullptr, nullptr, {ps}).val;
    return id;
}

ZV_FUNCTION(f_action_partsyst_create) {
    CArgs a{args, argc};
    Action_Forward(ZV_ROUTINE("part_system_depth"), self, other, {SystemMade(), a.Value(0)});
}
ZV_FUNCTION(f_action_partsyst_destroy) {
    double ps = System();
    if (ps < 0) return;
    Action_Forward(ZV_ROUTINE("part_system_destroy"), self, other, {ps});
    Parts().system = -1;
    Parts().emitters.fill(-1);
}
ZV_FUNCTION(f_action_partsyst_clear) {
    double ps = System();
    if (ps >= 0) Action_Forward(ZV_ROUTINE("part_particles_clear"), self, other, {ps});
}

// type, shape, sprite (-1 none), smallest and largest size, size change per step.
ZV_FUNCTION(f_action_parttype_create) {
    CArgs a{args, argc};
    double t = Type(a.Int(0), true);
    if (t < 0) return;
    Action_Forward(ZV_ROUTINE("part_type_shape"), self, other, {t, a.Value(1)});
    if (Sprite_Table().Exists(a.Int32(2))) {
        constexpr double kAnimate = 1, kStretch = 0, kRandomImage = 0;
        Action_Forward(ZV_ROUTINE("part_type_sprite"), self, other,
                       {t, a.Value(2), kAnimate, kStretch, kRandomImage});
    }
    Action_Forward(ZV_ROUTINE("part_type_size"), self, other, {t, a.Value(3), a.Value(4), a.Value(5), 0.0});
}

// type, colour kind (0 a mix of the two colours, 1 changing from the first to the second over the life),
// the two colours, and the alpha at the start and at the end of the life.
ZV_FUNCTION(f_action_parttype_color) {
    CArgs a{args, argc};
    double t = Type(a.Int(0), false);
    if (t < 0) return;
    FunctionRoutine colors =
        a.Int(1) == 0 ? ZV_ROUTINE("part_type_color_mix") : ZV_ROUTINE("part_type_color2");
    Action_Forward(colors, self, other, {t, a.Value(2), a.Value(3)});
    Action_Forward(ZV_ROUTINE("part_type_alpha2"), self, other, {t, a.Value(4), a.Value(5)});
}
ZV_FUNCTION(f_action_parttype_life) {
    CArgs a{args, argc};
    double t = Type(a.Int(0), false);
    if (t >= 0) Action_Forward(ZV_ROUTINE("part_type_life"), self, other, {t, a.Value(1), a.Value(2)});
}
// type, smallest and largest speed, smallest and largest direction, friction (taken off the speed
// each step).
ZV_FUNCTION(f_action_parttype_speed) {
    CArgs a{args, argc};
    double t = Type(a.Int(0), false);
    if (t < 0) return;
    Action_Forward(ZV_ROUTINE("part_type_speed"), self, other, {t, a.Value(1), a.Value(2), -a.Real(5), 0.0});
    Action_Forward(ZV_ROUTINE("part_type_direction"), self, other, {t, a.Value(3), a.Value(4), 0.0, 0.0});
}
ZV_FUNCTION(f_action_parttype_gravity) {
    CArgs a{args, argc};
    double t = Type(a.Int(0), false);
    if (t >= 0) Action_Forward(ZV_ROUTINE("part_type_gravity"), self, other, {t, a.Value(1), a.Value(2)});
}
// type, the type slot and number made each step, the type slot and number made at death.
ZV_FUNCTION(f_action_parttype_secondary) {
    CArgs a{args, argc};
    double t = Type(a.Int(0), false);
    if (t < 0) return;
    Action_Forward(ZV_ROUTINE("part_type_step"), self, other, {t, a.Value(2), Type(a.Int(1), false)});
    Action_Forward(ZV_ROUTINE("part_type_death"), self, other, {t, a.Value(4), Type(a.Int(3), false)});
}

// emitter, shape, left, right, top, bottom (from the instance when relative).
ZV_FUNCTION(f_action_partemit_create) {
    CArgs a{args, argc};
    double em = Emitter(a.Int(0), true);
    if (em < 0) return;
    RActionPoint lt = Action_Point(self, a.Real(2), a.Real(4));
    RActionPoint rb = Action_Point(self, a.Real(3), a.Real(5));
    constexpr double kLinear = 0;
    Action_Forward(ZV_ROUTINE("part_emitter_region"), self, other,
                   {System(), em, lt.x, rb.x, lt.y, rb.y, a.Value(1), kLinear});
}
ZV_FUNCTION(f_action_partemit_destroy) {
    CArgs a{args, argc};
    double em = Emitter(a.Int(0), false);
    if (em < 0) return;
    Action_Forward(ZV_ROUTINE("part_emitter_destroy"), self, other, {System(), em});
    Parts().emitters[size_t(a.Int(0))] = -1;
}
void Emit(CInstance* self, CInstance* other, const CArgs& a, FunctionRoutine fn) {
    double em = Emitter(a.Int(0), false);
    double t = Type(a.Int(1), false);
    if (em >= 0 && t >= 0) Action_Forward(fn, self, other, {System(), em, t, a.Value(2)});
}
ZV_FUNCTION(f_action_partemit_burst) {
    Emit(self, other, {args, argc}, ZV_ROUTINE("part_emitter_burst"));
}
ZV_FUNCTION(f_action_partemit_stream) {
    Emit(self, other, {args, argc}, ZV_ROUTINE("part_emitter_stream"));
}

// --- the CD
// ----------------------------------------------------------------------------------------------------

ZV_FUNCTION(f_action_cd_play) {
    CArgs a{args, argc};
    Action_Forward(ZV_ROUTINE("cd_play"), self, other, {a.Value(0), a.Value(1)});
}
ZV_FUNCTION(f_action_cd_stop) {
    Action_Forward(ZV_ROUTINE("cd_stop"), self, other, {});
}
ZV_FUNCTION(f_action_cd_pause) {
    Action_Forward(ZV_ROUTINE("cd_pause"), self, other, {});
}
ZV_FUNCTION(f_action_cd_resume) {
    Action_Forward(ZV_ROUTINE("cd_resume"), self, other, {});
}
ZV_FUNCTION(f_action_cd_present) {
    result = Action_Forward(ZV_ROUTINE("cd_present"), self, other, {});
}
ZV_FUNCTION(f_action_cd_playing) {
    result = Action_Forward(ZV_ROUTINE("cd_playing"), self, other, {});
}

const RFunctionEntry kActionResourceFunctions[] = {
    {"action_sound", 2, f_action_sound},
    {"action_end_sound", 1, f_action_end_sound},
    {"action_if_sound", 1, f_action_if_sound},
    {"action_replace_sprite", 3, f_action_replace_sprite},
    {"action_replace_sound", 2, f_action_replace_sound},
    {"action_replace_background", 2, f_action_replace_background},
    {"action_partsyst_create", 1, f_action_partsyst_create},
    {"action_partsyst_destroy", 0, f_action_partsyst_destroy},
    {"action_partsyst_clear", 0, f_action_partsyst_clear},
    {"action_parttype_create_old", 6, f_action_parttype_create},
    {"action_parttype_create", 6, f_action_parttype_create},
    {"action_parttype_color", 6, f_action_parttype_color},
    {"action_parttype_life", 3, f_action_parttype_life},
    {"action_parttype_speed", 6, f_action_parttype_speed},
    {"action_parttype_gravity", 3, f_action_parttype_gravity},
    {"action_parttype_secondary", 5, f_action_parttype_secondary},
    {"action_partemit_create", 6, f_action_partemit_create},
    {"action_partemit_destroy", 1, f_action_partemit_destroy},
    {"action_partemit_burst", 3, f_action_partemit_burst},
    {"action_partemit_stream", 3, f_action_partemit_stream},
    {"action_cd_play", 2, f_action_cd_play},
    {"action_cd_stop", 0, f_action_cd_stop},
    {"action_cd_pause", 0, f_action_cd_pause},
    {"action_cd_resume", 0, f_action_cd_resume},
    {"action_cd_present", 0, f_action_cd_present},
    {"action_cd_playing", 0, f_action_cd_playing},
};

} // namespace

void Action_ParticlesForget() {
    Parts() = ActionParticleState();
}

ZV_FUNCTION_FAMILY(ActionResources, kActionResourceFunctions);
