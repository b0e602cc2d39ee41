// Built-in functions of sounds: playing, volume and pan, effects, 3D places, and the sound records
// themselves (reading their fields, adding, replacing, deleting, loading and unloading).
#include "core/Run_Error.h"
#include "script/Function_Args.h"
#include "sound/Sound_Engine.h"
#include "sound/Sound_State.h"
#include "sound/Sound_Texts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// The sound of argument i, or null after reporting that it does not exist.
CSound* Snd(const CArgs& a, int i = 0) {
    // Argument i is rounded to an int32 index. Callers still test the result and skip their work
    // on null, since the error report does not hand back a record.
    CSound* s = Sound_Table().Get(a.Int32(i));
    if (!s) ShowErrorInContext(SoundText::NotExisting, false);
    return s;
}

// Collects the arguments from index from up to the last as reals, in order, and is empty when from
// is at or past the count. For example, echo's 6 arguments in kSoundFunctions give 5 parameters
// after the sound.
std::vector<double> Rest(const CArgs& a, int from) {
    std::vector<double> v;
    for (int i = from; i < a.n; ++i) v.push_back(a.Real(i));
    return v;
}

// Snd only checks that the record exists. Sound_Play loads the sound into the engine itself when
// it is not loaded.
ZV_FUNCTION(f_sound_play) {
    CArgs a{args, argc};
    if (Snd(a)) Sound_Play(a.Int32(0), false);
}
ZV_FUNCTION(f_sound_loop) {
    CArgs a{args, argc};
    if (Snd(a)) Sound_Play(a.Int32(0), true);
}
ZV_FUNCTION(f_sound_stop) {
    CArgs a{args, argc};
    if (Snd(a)) Sound_Stop(a.Int32(0));
}
ZV_FUNCTION(f_sound_stop_all) {
    Sound_StopAll();
}
// This gives 1 or 0. A sound that is not loaded into the engine reads as 0, and so does an index
// with no sound.
ZV_FUNCTION(f_sound_isplaying) {
    CArgs a{args, argc};
    result.SetReal(Sound_IsPlaying(a.Int32(0)) ? 1 : 0);
}
ZV_FUNCTION(f_sound_volume) {
    CArgs a{args, argc};
    if (Snd(a)) Sound_Volume(a.Int32(0), a.Real(1), 0);
}
// The third argument goes through Count and becomes the fade time in milliseconds. sound_volume
// passes 0 instead, for an immediate change.
ZV_FUNCTION(f_sound_fade) {
    CArgs a{args, argc};
    if (Snd(a)) Sound_Volume(a.Int32(0), a.Real(1), a.Count(2));
}
ZV_FUNCTION(f_sound_pan) {
    CArgs a{args, argc};
    if (Snd(a)) Sound_Pan(a.Int32(0), a.Real(1));
}
ZV_FUNCTION(f_sound_background_tempo) {
    Sound_Tempo(CArgs{args, argc}.Real(0));
}
ZV_FUNCTION(f_sound_global_volume) {
    Sound_GlobalVolume(CArgs{args, argc}.Real(0));
}
ZV_FUNCTION(f_sound_set_search_directory) {
    Sound_SearchDirectory(CArgs{args, argc}.StdStr(0));
}
ZV_FUNCTION(f_sound_effect_set) {
    CArgs a{args, argc};
    // The second argument is a bit set of the se_ constants. Sound_EffectSet builds the path's
    // chain from these bits alone.
    if (Snd(a)) Sound_EffectSet(a.Int32(0), int32_t(a.Bits(1)));
}

// One body serves all seven effect entries. Bit picks the effect, and every argument after the
// sound is its parameter list in order.
template <int32_t Bit> ZV_FUNCTION(f_sound_effect) {
    CArgs a{args, argc};
    if (Snd(a)) Sound_EffectParams(a.Int32(0), Bit, Rest(a, 1));
}

ZV_FUNCTION(f_sound_3d_set_sound_position) {
    CArgs a{args, argc};
    if (Snd(a)) Sound_3DPosition(a.Int32(0), a.Real(1), a.Real(2), a.Real(3));
}
ZV_FUNCTION(f_sound_3d_set_sound_velocity) {
    CArgs a{args, argc};
    if (Snd(a)) Sound_3DVelocity(a.Int32(0), a.Real(1), a.Real(2), a.Real(3));
}
ZV_FUNCTION(f_sound_3d_set_sound_distance) {
    CArgs a{args, argc};
    if (Snd(a)) Sound_3DDistance(a.Int32(0), a.Real(1), a.Real(2));
}
ZV_FUNCTION(f_sound_3d_set_sound_cone) {
    CArgs a{args, argc};
    // Arguments 4 and 5 are the inner and outer angles in degrees. The last one, the volume
    // outside the cone, is rounded to an integer by the engine.
    if (Snd(a)) Sound_3DCone(a.Int32(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), a.Real(6));
}

// --- records -------------------------------------------------------------------------------------

ZV_FUNCTION(f_sound_exists) {
    // A missing sound gives 0 here without going through Snd.
    result.SetReal(Sound_Table().Get(CArgs{args, argc}.Int32(0)) ? 1 : 0);
}
ZV_FUNCTION(f_sound_get_name) {
    CArgs a{args, argc};
    // Snd runs first, so names is only indexed for a sound that exists. Any other index gives the
    // empty string.
    result.SetString(Snd(a) ? Sound_Table().names[size_t(a.Int32(0))] : "");
}
ZV_FUNCTION(f_sound_get_kind) {
    CArgs a{args, argc};
    CSound* s = Snd(a);
    // A missing sound gives -1, the same kind a cleared record holds.
    result.SetReal(s ? s->s_kind : -1);
}
ZV_FUNCTION(f_sound_get_preload) {
    CArgs a{args, argc};
    CSound* s = Snd(a);
    result.SetReal(s && s->s_preload ? 1 : 0);
}
ZV_FUNCTION(f_sound_discard) {
    CArgs a{args, argc};
    if (Snd(a)) Sound_Discard(a.Int32(0));
}
ZV_FUNCTION(f_sound_restore) {
    CArgs a{args, argc};
    if (Snd(a)) Sound_Restore(a.Int32(0));
}

// A record from a sound file; false when the file cannot be read.
bool FromFile(const std::string& fname, int32_t kind, bool preload, CSound& snd) {
    // The whole file is read before snd is touched, so a failed open or read leaves the record as
    // it was.
    std::ifstream f(fname, std::ios::binary);
    if (!f) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) return false;
    snd.Clear();
    // Kinds outside 0 to 3 are clamped: 7 becomes 3 and -2 becomes 0.
    snd.s_kind = std::clamp(kind, 0, 3);
    // The extension keeps its dot, so "music.ogg" gives ".ogg".
    snd.s_extension = std::filesystem::path(fname).extension().string();
    snd.s_origname = fname;
    snd.s_sound = std::make_unique<CStream>(std::move(bytes));
    snd.s_preload = preload;
    return true;
}

ZV_FUNCTION(f_sound_add) {
    CArgs a{args, argc};
    auto snd = std::make_unique<CSound>();
    // A file that cannot be read gives -1 and adds nothing to the table.
    if (!FromFile(a.StdStr(0), a.Int32(1), a.Bool(2), *snd)) return result.SetReal(-1);
    int32_t i = Sound_Table().AddGenerated(std::move(snd), SoundText::NewName);
    // A preloaded sound is loaded into the engine at once, which may open the sound device.
    if (Sound_Table().Get(i)->s_preload) Sound_Restore(i);
    result.SetReal(i);
}
ZV_FUNCTION(f_sound_replace) {
    CArgs a{args, argc};
    CSound* old = Snd(a);
    if (!old) return;
    CSound fresh;
    // The new file is read into a separate record first, so a failed read leaves the old sound
    // loaded and unchanged.
    if (!FromFile(a.StdStr(1), a.Int32(2), a.Bool(3), fresh)) return;
    // The engine slot is freed before the copy because Assign clears s_soundid. Without this step
    // the slot would stay in use with no record naming it.
    Sound_Discard(a.Int32(0));
    *old = fresh;
    if (old->s_preload) Sound_Restore(a.Int32(0));
    result.SetReal(1);
}
ZV_FUNCTION(f_sound_delete) {
    CArgs a{args, argc};
    CSound* s = Snd(a);
    if (!s) return;
    // The sound is unloaded before its temporary file is removed.
    Sound_Discard(a.Int32(0));
    // The file written for the player is the runner's own.
    std::error_code ec;
    // Errors from remove land in ec and are ignored, so a missing file does not throw.
    if (!s->s_fname.empty()) std::filesystem::remove(s->s_fname, ec);
    // Resetting the pointer empties this entry and leaves every other index where it was.
    Sound_Table().items[size_t(a.Int32(0))].reset();
}

// Each entry gives a script name, its argument count and the function. An effect's count is one
// sound plus that effect's parameters.
const RFunctionEntry kSoundFunctions[] = {
    {"sound_play", 1, f_sound_play},
    {"sound_loop", 1, f_sound_loop},
    {"sound_stop", 1, f_sound_stop},
    {"sound_stop_all", 0, f_sound_stop_all},
    {"sound_isplaying", 1, f_sound_isplaying},
    {"sound_volume", 2, f_sound_volume},
    {"sound_fade", 3, f_sound_fade},
    {"sound_pan", 2, f_sound_pan},
    {"sound_background_tempo", 1, f_sound_background_tempo},
    {"sound_global_volume", 1, f_sound_global_volume},
    {"sound_set_search_directory", 1, f_sound_set_search_directory},
    {"sound_effect_set", 2, f_sound_effect_set},
    {"sound_effect_chorus", 8, f_sound_effect<kEffectChorus>},
    {"sound_effect_echo", 6, f_sound_effect<kEffectEcho>},
    {"sound_effect_flanger", 8, f_sound_effect<kEffectFlanger>},
    {"sound_effect_gargle", 3, f_sound_effect<kEffectGargle>},
    {"sound_effect_reverb", 5, f_sound_effect<kEffectReverb>},
    {"sound_effect_compressor", 7, f_sound_effect<kEffectCompressor>},
    {"sound_effect_equalizer", 4, f_sound_effect<kEffectEqualizer>},
    {"sound_3d_set_sound_position", 4, f_sound_3d_set_sound_position},
    {"sound_3d_set_sound_velocity", 4, f_sound_3d_set_sound_velocity},
    {"sound_3d_set_sound_distance", 3, f_sound_3d_set_sound_distance},
    {"sound_3d_set_sound_cone", 7, f_sound_3d_set_sound_cone},
};

// sound_name is a second name for sound_get_name.
const RFunctionEntry kSoundResourceFunctions[] = {
    {"sound_exists", 1, f_sound_exists},           {"sound_get_name", 1, f_sound_get_name},
    {"sound_name", 1, f_sound_get_name},           {"sound_get_kind", 1, f_sound_get_kind},
    {"sound_get_preload", 1, f_sound_get_preload}, {"sound_discard", 1, f_sound_discard},
    {"sound_restore", 1, f_sound_restore},         {"sound_add", 3, f_sound_add},
    {"sound_replace", 4, f_sound_replace},         {"sound_delete", 1, f_sound_delete},
};

// The effect bits of sound_effect_set (distortion and room reverb have none of their own).
const RConstantEntry kSoundConstants[] = {
    {"se_none", 0},
    {"se_chorus", kEffectChorus},
    {"se_echo", kEffectEcho},
    {"se_flanger", kEffectFlanger},
    {"se_gargle", kEffectGargle},
    {"se_reverb", kEffectReverb},
    {"se_compressor", kEffectCompressor},
    {"se_equalizer", kEffectEqualizer},
};

} // namespace

ZV_FUNCTION_FAMILY(Sounds, kSoundFunctions);
ZV_FUNCTION_FAMILY(SoundResources, kSoundResourceFunctions);
ZV_CONSTANT_FAMILY(Sounds, kSoundConstants);
