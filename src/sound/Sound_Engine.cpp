/*
 * Binds sound records to slots over the platform's audio layer and plays them through those slots.
 * A record counts as loaded when its s_soundid names an in-use slot. Sound_Restore makes that link
 * on demand, and most setters reach it through Loaded; Sound_Discard frees the slot and sets
 * s_soundid back to -1. Kind 3 sounds play on one shared player path from a temporary file written
 * from their bytes. The device opens in Sound_EngineStart when a sound first needs it.
 */
#include "sound/Sound_Engine.h"

#include "platform/Platform_Audio.h"
#include "core/Run_Global.h"
#include "core/Run_Clock.h"
#include "sound/Sound_State.h"
#include "sound/Sound_Texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

SoundEngineState& Engine() {
    return g_Run->Get<SoundState>().engine;
}

int32_t RoundInt(double v) {
    if (!std::isfinite(v)) return 0;
    return int32_t(std::nearbyint(std::clamp(v, -2e9, 2e9)));
}

// Returns null when the sound is missing, not loaded, or its id is past the slots or names a freed
// slot. It never loads anything.
RSoundSlot* SlotOf(int32_t index) {
    CSound* s = Sound_Table().Get(index);
    if (!s || s->s_soundid < 0) return nullptr;
    auto& slots = Engine().slots;
    if (size_t(s->s_soundid) >= slots.size() || !slots[size_t(s->s_soundid)].inUse) return nullptr;
    return &slots[size_t(s->s_soundid)];
}

// The slot of a sound, loading it first when it is not loaded.
RSoundSlot* Loaded(int32_t index) {
    if (!Sound_Restore(index)) return nullptr;
    return SlotOf(index);
}

// The first free slot is reused, and a new slot is appended only when all slots are in use.
int32_t NewSlot(int32_t kind) {
    SoundEngineState& e = Engine();
    size_t i = 0;
    while (i < e.slots.size() && e.slots[i].inUse) ++i;
    if (i == e.slots.size()) e.slots.emplace_back();
    RSoundSlot& s = e.slots[i];
    // A reused slot is reset so nothing from its last sound remains.
    s = RSoundSlot{};
    s.inUse = true;
    s.kind = kind;
    // Kinds 0 to 2 get their own path, with 3D handling for kind 2. A path that cannot be made
    // turns the slot into kind 3.
    if (kind >= 0 && kind <= 2) {
        s.path = Platform_AudioPathCreate(kind == 2);
        if (!s.path) s.kind = 3;
    }
    return int32_t(i);
}

// For kind 3, Sound_PlayerStop stops the shared player only when it holds this slot's file.
void FreeSlot(RSoundSlot& s) {
    if (s.kind == 3) Sound_PlayerStop(s.file);
    Platform_AudioPathFree(s.path);
    Platform_AudioSampleFree(s.sample);
    s = RSoundSlot{};
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f);
}

// This runs after s_soundid is set, so these setters find the slot through Loaded instead of
// loading again. The effects call is skipped when no bits are set.
void ApplySettings(int32_t index, const CSound& snd) {
    if (snd.s_effects != 0) Sound_EffectSet(index, snd.s_effects);
    Sound_Volume(index, snd.s_volume, 0);
    Sound_Pan(index, snd.s_pan);
}

} // namespace

SoundState::~SoundState() {
    if (!Platform_AudioReady()) return;
    for (RSoundSlot& s : engine.slots)
        if (s.inUse) FreeSlot(s);
    Platform_AudioPathFree(engine.playerPath);
    Platform_AudioSampleFree(engine.playerSample);
}

// Volume 1 gives 0, 0.5 gives -4800 and 0 gives -9600. Nothing is clamped here.
int32_t Sound_VolumeCentibels(double value) {
    return RoundInt(value * 9600) - 9600;
}
// Pan 0.25 gives 2500, and -1 gives -10000.
int32_t Sound_PanCentibels(double value) {
    return RoundInt(value * 10000);
}
// Volume 1 gives 1000, 0 gives -10000, and anything above 1 stays at 1000.
int32_t Sound_GlobalCentibels(double value) {
    return std::clamp(RoundInt(value * 11000 - 10000), -10000, 1000);
}

// The body runs once; later calls only report whether a device was found.
bool Sound_EngineStart() {
    SoundEngineState& e = Engine();
    if (e.started) return !e.noSound;
    e.started = true;
    // An audio layer that is already open is used but not owned, so Sound_Shutdown leaves it open.
    if (!Platform_AudioReady()) {
        std::string error;
        if (!Platform_AudioOpen(Run_Modes().AudioOut, error)) {
            // The game goes on without sound; one line tells a player who started it from a terminal.
            std::fprintf(stderr, "%s\n", SoundText::NoDevice);
            e.noSound = true;
            return false;
        }
        e.ownsOutput = true;
    }
    e.playerPath = Platform_AudioPathCreate(false);
    return true;
}

// The extension comes from the leading bytes, not from s_extension. A RIFF header with WAVE at
// offset 8 gives .wav, and an ID3 tag or frame sync gives .mp3.
std::string Sound_TempFileName(int32_t index, const std::vector<uint8_t>& b) {
    auto starts = [&](const char* magic, size_t at = 0) {
        size_t n = std::strlen(magic);
        return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
    };
    const char* ext = ".snd";
    if (starts("RIFF") && starts("WAVE", 8))
        ext = ".wav";
    else if (starts("OggS"))
        ext = ".ogg";
    else if (starts("fLaC"))
        ext = ".flac";
    else if (starts("MThd"))
        ext = ".mid";
    else if (starts("ID3") || (b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0))
        ext = ".mp3";
    std::string dir = Run_Global().TempDirectory;
    if (dir.empty()) dir = std::filesystem::temp_directory_path().string();
    // The running tempCount keeps names unique, for example sound4_1 and then sound4_2.
    return (std::filesystem::path(dir) /
            ("sound" + std::to_string(index) + "_" + std::to_string(++Engine().tempCount) + ext))
        .string();
}

bool Sound_Restore(int32_t index) {
    CSound* snd = Sound_Table().Get(index);
    if (!snd) return false;
    // An already loaded sound returns at once, which keeps restoring before every action cheap.
    if (SlotOf(index)) return true;
    if (!Sound_EngineStart()) return false;
    // Out-of-range kinds play as normal sounds without changing the record.
    int32_t kind = snd->s_kind < 0 || snd->s_kind > 3 ? 0 : snd->s_kind;
    int32_t sample = 0;
    if (kind <= 2 && snd->s_sound) {
        const auto& bytes = snd->s_sound->Data();
        sample = Platform_AudioSampleFromMemory(bytes.data(), bytes.size());
        // What the mixer cannot decode goes to the multimedia player from now on.
        if (!sample) kind = snd->s_kind = 3;
    }
    // The bytes are dropped from memory only when the write succeeds. A record without bytes keeps
    // its earlier s_fname.
    if (kind == 3 && snd->s_sound) {
        std::string file = Sound_TempFileName(index, snd->s_sound->Data());
        if (WriteFile(file, snd->s_sound->Data())) {
            snd->s_fname = file;
            snd->s_sound.reset();
        }
    }
    int32_t slot = NewSlot(kind);
    RSoundSlot& s = Engine().slots[size_t(slot)];
    s.sample = sample;
    // Kind 3 here also covers a decoded sample whose path failed. The sample is freed because the
    // player loads from the file instead.
    if (s.kind == 3) {
        // A path could not be made: the sound plays from its file.
        if (sample && snd->s_sound) {
            std::string file = Sound_TempFileName(index, snd->s_sound->Data());
            if (WriteFile(file, snd->s_sound->Data())) snd->s_fname = file;
        }
        Platform_AudioSampleFree(s.sample);
        s.sample = 0;
        s.file = snd->s_fname;
    }
    // s_soundid must be set before ApplySettings, whose setters look the slot up through it.
    snd->s_soundid = slot;
    ApplySettings(index, *snd);
    return true;
}

void Sound_Discard(int32_t index) {
    CSound* snd = Sound_Table().Get(index);
    if (!snd) return;
    if (RSoundSlot* s = SlotOf(index)) FreeSlot(*s);
    snd->s_soundid = -1;
}

void Sound_Play(int32_t index, bool loop) {
    RSoundSlot* s = Loaded(index);
    if (!s) return;
    if (s->kind == 3) {
        Sound_PlayerPlay(s->file, loop);
        return;
    }
    // Every background path stops first, this one included, so only one background sound plays.
    if (s->kind == 1) {
        // Background music replaces the music that plays.
        for (RSoundSlot& o : Engine().slots)
            if (o.inUse && o.kind == 1) Platform_AudioPathStop(o.path);
    }
    Platform_AudioPlay(s->path, s->sample, loop);
}

void Sound_Stop(int32_t index) {
    RSoundSlot* s = SlotOf(index);
    if (!s) return;
    if (s->kind == 3)
        Sound_PlayerStop(s->file);
    else
        Platform_AudioPathStop(s->path);
}

// Only paths stop here; slots stay loaded.
void Sound_StopAll() {
    SoundEngineState& e = Engine();
    for (RSoundSlot& s : e.slots)
        if (s.inUse) Platform_AudioPathStop(s.path);
    Platform_AudioPathStop(e.playerPath);
}

// This never loads the sound, so an unloaded sound reads as not playing.
bool Sound_IsPlaying(int32_t index) {
    RSoundSlot* s = SlotOf(index);
    if (!s) return false;
    if (s->kind == 3) return Sound_PlayerPlaying(s->file);
    return Platform_AudioPathPlaying(s->path);
}

void Sound_Volume(int32_t index, double value, int32_t fadeMs) {
    if (RSoundSlot* s = Loaded(index))
        Platform_AudioPathVolume(s->path, Sound_VolumeCentibels(value), fadeMs);
}

void Sound_Pan(int32_t index, double value) {
    if (RSoundSlot* s = Loaded(index)) Platform_AudioPathPan(s->path, Sound_PanCentibels(value));
}

void Sound_GlobalVolume(double value) {
    if (Sound_EngineStart()) Platform_AudioMasterVolume(Sound_GlobalCentibels(value));
}

// NaN and infinities are ignored; other factors are held between 0.01 and 100.
void Sound_Tempo(double factor) {
    if (!std::isfinite(factor)) return;
    if (Sound_EngineStart()) Platform_AudioMusicTempo(std::clamp(factor, 0.01, 100.0));
}

void Sound_EffectSet(int32_t index, int32_t bits) {
    RSoundSlot* s = Loaded(index);
    if (!s) return;
    // The chain in its fixed order; the equalizer stands twice, around the reverb and compressor.
    std::vector<AudioEffect> chain;
    const std::pair<int32_t, AudioEffect> order[] = {
        {kEffectChorus, AudioEffect::Chorus},         {kEffectEcho, AudioEffect::Echo},
        {kEffectFlanger, AudioEffect::Flanger},       {kEffectGargle, AudioEffect::Gargle},
        {kEffectEqualizer, AudioEffect::Equalizer},   {kEffectReverb, AudioEffect::Reverb},
        {kEffectCompressor, AudioEffect::Compressor}, {kEffectEqualizer, AudioEffect::Equalizer},
        {kEffectDistortion, AudioEffect::Distortion}, {kEffectRoomReverb, AudioEffect::RoomReverb},
    };
    // Bits 80 (64 and 16) give Equalizer, Reverb, Equalizer.
    for (const auto& [bit, effect] : order)
        if (bits & bit) chain.push_back(effect);
    Platform_AudioPathEffects(s->path, chain);
}

void Sound_EffectParams(int32_t index, int32_t kindBit, const std::vector<double>& params) {
    RSoundSlot* s = Loaded(index);
    if (!s) return;
    // Unmatched bits fall back to the chorus.
    AudioEffect kind = AudioEffect::Chorus;
    switch (kindBit) {
    case kEffectEcho:
        kind = AudioEffect::Echo;
        break;
    case kEffectFlanger:
        kind = AudioEffect::Flanger;
        break;
    case kEffectGargle:
        kind = AudioEffect::Gargle;
        break;
    case kEffectReverb:
        kind = AudioEffect::Reverb;
        break;
    case kEffectCompressor:
        kind = AudioEffect::Compressor;
        break;
    case kEffectEqualizer:
        kind = AudioEffect::Equalizer;
        break;
    default:
        break;
    }
    Platform_AudioPathEffectParams(s->path, kind, params);
}

void Sound_3DPosition(int32_t index, double x, double y, double z) {
    if (RSoundSlot* s = Loaded(index)) Platform_AudioPathPosition(s->path, x, y, z);
}
void Sound_3DVelocity(int32_t index, double x, double y, double z) {
    if (RSoundSlot* s = Loaded(index)) Platform_AudioPathVelocity(s->path, x, y, z);
}
void Sound_3DDistance(int32_t index, double minDist, double maxDist) {
    if (RSoundSlot* s = Loaded(index)) Platform_AudioPathDistance(s->path, minDist, maxDist);
}
void Sound_3DCone(int32_t index, double x, double y, double z, double inDeg, double outDeg,
                  double volOutside) {
    if (RSoundSlot* s = Loaded(index))
        Platform_AudioPathCone(s->path, x, y, z, inDeg, outDeg, RoundInt(volOutside));
}

bool Sound_PlayerPlay(const std::string& file, bool loop) {
    if (!Sound_EngineStart() || file.empty()) return false;
    SoundEngineState& e = Engine();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    Platform_AudioPathStop(e.playerPath);
    // The sample is reloaded only when the file changes or the last load gave none.
    if (e.playerFile != file || !e.playerSample) {
        Platform_AudioSampleFree(e.playerSample);
        e.playerSample = Platform_AudioSampleFromFile(file);
        e.playerFile = file;
    }
    // The player's own failures are not reported.
    return Platform_AudioPlay(e.playerPath, e.playerSample, loop, true);
}

void Sound_PlayerStop(const std::string& file) {
    SoundEngineState& e = Engine();
    // Only the held file counts, so a file the player no longer holds is left alone.
    if (!file.empty() && e.playerFile == file) Platform_AudioPathStop(e.playerPath);
}

bool Sound_PlayerPlaying(const std::string& file) {
    SoundEngineState& e = Engine();
    return !file.empty() && e.playerFile == file && Platform_AudioPathPlaying(e.playerPath);
}

double Sound_PlayerLengthMs(const std::string& file) {
    SoundEngineState& e = Engine();
    if (file.empty() || !Sound_EngineStart()) return 0;
    if (e.playerFile == file && e.playerSample) return Platform_AudioSampleLengthMs(e.playerSample);
    // A file the player does not hold is loaded just to be measured and is then freed.
    int32_t sample = Platform_AudioSampleFromFile(file);
    double ms = Platform_AudioSampleLengthMs(sample);
    Platform_AudioSampleFree(sample);
    return ms;
}

// --- the runner's calls ---------------------------------------------------------------------------

bool Sound_PrepareAll() {
    // The device opens with the first sound that is loaded: a game without sounds never opens it.
    CResourceTable<CSound>& t = Sound_Table();
    // Restore failures are ignored, so the result is always true.
    for (int i = 0; i < t.Count(); ++i)
        if (t.items[size_t(i)] && t.items[size_t(i)]->s_preload) Sound_Restore(i);
    return true;
}

void Sound_Frame(double seconds) {
    if (Engine().started && !Engine().noSound) Platform_AudioAdvance(seconds);
}

void Sound_GameEnd() {
    SoundEngineState& e = Engine();
    CResourceTable<CSound>& t = Sound_Table();
    // Discarding every record frees all slots before the player is reset.
    for (int i = 0; i < t.Count(); ++i) Sound_Discard(i);
    if (!Platform_AudioReady()) return;
    Platform_AudioPathStop(e.playerPath);
    Platform_AudioSampleFree(e.playerSample);
    e.playerSample = 0;
    e.playerFile.clear();
    Platform_AudioMasterVolume(0);
    Platform_AudioMusicTempo(1);
}

void Sound_Shutdown() {
    // An output opened elsewhere is left as it is, loaded slots included.
    if (!Engine().ownsOutput) return;
    Sound_GameEnd();
    Platform_AudioPathFree(Engine().playerPath);
    Engine().playerPath = 0;
    Platform_AudioClose();
    // Resetting the state lets a later Sound_EngineStart open the device again.
    Engine() = SoundEngineState{};
}

void Sound_SearchDirectory(const std::string& dir) {
    Platform_AudioSetSearchDirectory(dir);
}
