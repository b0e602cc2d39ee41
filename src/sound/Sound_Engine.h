// The sound engine of the game: the sample table over the platform's audio layer, restoring and
// discarding sounds, playing them by kind, and the settings of their paths.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Effect bits of a sound.
enum : int32_t {
    kEffectChorus = 1,
    kEffectEcho = 2,
    kEffectFlanger = 4,
    kEffectGargle = 8,
    kEffectReverb = 16,
    kEffectCompressor = 32,
    kEffectEqualizer = 64,
    kEffectDistortion = 128,
    kEffectRoomReverb = 256,
};

// One of the game's sample slots: in use, kind, the platform's sample and path, the file of the
// multimedia kind.
struct RSoundSlot {
    bool inUse = false;
    int32_t kind = 0;
    int32_t sample = 0;
    int32_t path = 0;
    std::string file;
};

struct SoundEngineState {
    bool started = false;
    bool noSound = false;
    bool ownsOutput = false;
    std::vector<RSoundSlot> slots;
    // The shared player of multimedia sounds: its path, the file it holds and that file's sample.
    int32_t playerPath = 0;
    std::string playerFile;
    int32_t playerSample = 0;
    int64_t tempCount = 0;
    // Devices opened by command strings: alias (lower case) to file.
    std::map<std::string, std::string> mciDevices;
};

// Starts the engine once (the output as the run modes say); false when there is no sound device.
bool Sound_EngineStart();
// Loads sound index into the engine when it is not; false when it cannot (no device or no sound).
bool Sound_Restore(int32_t index);
void Sound_Discard(int32_t index);
void Sound_Play(int32_t index, bool loop);
void Sound_Stop(int32_t index);
void Sound_StopAll();
bool Sound_IsPlaying(int32_t index);
void Sound_Volume(int32_t index, double value, int32_t fadeMs);
void Sound_Pan(int32_t index, double value);
void Sound_GlobalVolume(double value);
void Sound_Tempo(double factor);
void Sound_EffectSet(int32_t index, int32_t bits);
// kindBit is one of the effect bits; params in the order of that effect's classic parameter block.
void Sound_EffectParams(int32_t index, int32_t kindBit, const std::vector<double>& params);
void Sound_3DPosition(int32_t index, double x, double y, double z);
void Sound_3DVelocity(int32_t index, double x, double y, double z);
void Sound_3DDistance(int32_t index, double minDist, double maxDist);
void Sound_3DCone(int32_t index, double x, double y, double z, double inDeg, double outDeg,
                  double volOutside);

// Volume and pan in hundredths of a decibel as game values give them.
int32_t Sound_VolumeCentibels(double value);
int32_t Sound_PanCentibels(double value);
int32_t Sound_GlobalCentibels(double value);

// The multimedia player, also used by MCI commands: plays file (looping or not), stops when it
// holds that file, whether it plays that file.
bool Sound_PlayerPlay(const std::string& file, bool loop);
void Sound_PlayerStop(const std::string& file);
bool Sound_PlayerPlaying(const std::string& file);
double Sound_PlayerLengthMs(const std::string& file);

// A file name in the temporary directory for a sound's bytes: chosen by the runner, with the
// extension the bytes show (".wav", ".ogg", ".flac", ".mid", ".mp3", else ".snd").
std::string Sound_TempFileName(int32_t index, const std::vector<uint8_t>& bytes);

// Where the synthesizer of MIDI files looks first for its sound font.
void Sound_SearchDirectory(const std::string& dir);
