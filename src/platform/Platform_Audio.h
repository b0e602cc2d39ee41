// The audio engine: one output (a sound device, or a loopback device whose mix goes into a wave file
// as the caller moves time on), decoded samples, paths that carry what every voice played on them
// shares (volume, pan, effects, place in space), and the voices themselves.
//
// Ids are small integers; 0 is never an id and a stale or unknown id is ignored. Without an output
// every call does nothing and the makers return 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Rate of the mix and of the loopback file.
constexpr int32_t kAudioRate = 44100;

// Opens the output: with outFile empty the default sound device, else a loopback device whose mix
// is written to outFile (16-bit stereo wave at kAudioRate) by Platform_AudioAdvance alone. False with
// the reason in error when there is no output.
bool Platform_AudioOpen(const std::string& outFile, std::string& error);
// Frees everything still held, then the context and the device; the wave file is completed.
void Platform_AudioClose();
bool Platform_AudioReady();
// Moves audio time on by seconds: fades, refills of streamed voices, and with the loopback device the
// rendering of exactly that much audio (fractions of a sample frame carry over to the next call).
void Platform_AudioAdvance(double seconds);
// Stops and frees every voice, then the streams, then the paths with their effects, then the samples.
void Platform_AudioReleaseAll();
// Master volume in hundredths of a decibel; gains above unity are held at unity (see the docs).
void Platform_AudioMasterVolume(int32_t centibels);
// Speed factor of music from MIDI files (1 normal).
void Platform_AudioMusicTempo(double factor);
// Where the synthesizer looks first for the sound font of MIDI files ("" the installed one).
void Platform_AudioSetSearchDirectory(const std::string& dir);

// Samples from bytes in memory or from a file: WAV, OGG, FLAC, MP3 and other formats the decoder
// knows, and standard MIDI files through the synthesizer. Long sounds and MIDI files are decoded
// while they play rather than at once. 0 when the bytes are no sound this engine decodes.
int32_t Platform_AudioSampleFromMemory(const uint8_t* data, size_t size);
int32_t Platform_AudioSampleFromFile(const std::string& path);
void Platform_AudioSampleFree(int32_t sample);
// Length in milliseconds (0 when unknown).
double Platform_AudioSampleLengthMs(int32_t sample);

// Paths. A stereo path plays a sample's channels straight to the left and right outputs, a
// positional path plays it mixed to one channel at a place relative to the listener.
int32_t Platform_AudioPathCreate(bool positional);
void Platform_AudioPathFree(int32_t path);
// Starts a new voice of sample on path; several voices of one path overlap. With solo, the voices
// playing on the path stop first. False when it cannot play.
bool Platform_AudioPlay(int32_t path, int32_t sample, bool loop, bool solo = false);
void Platform_AudioPathStop(int32_t path);
bool Platform_AudioPathPlaying(int32_t path);
// Volume in hundredths of a decibel (0 full, -10000 silent), reached linearly in that scale over
// fadeMs milliseconds.
void Platform_AudioPathVolume(int32_t path, int32_t centibels, int32_t fadeMs);
// Pan in hundredths of a decibel: above 0 the left output is lowered by that much, below 0 the right
// one; the other output keeps its level.
void Platform_AudioPathPan(int32_t path, int32_t pan);

enum class AudioEffect : int32_t {
    Chorus,
    Echo,
    Flanger,
    Gargle,
    Equalizer,
    Reverb,
    Compressor,
    Distortion,
    RoomReverb
};
// Replaces the path's effects by these, in this order (an effect may come twice). Paths with the same
// effect and settings share its slot unless ZV_AUDIO_GENERAL=1 was set when the output opened.
void Platform_AudioPathEffects(int32_t path, const std::vector<AudioEffect>& effects);
// Sets every parameter of the path's effects of one kind at once, in the order of the classic
// parameter block of that effect (see docs/sound.md for the order and ranges).
void Platform_AudioPathEffectParams(int32_t path, AudioEffect kind, const std::vector<double>& params);

// Place of a positional path: position and velocity in the game's left-handed axes (z away from
// the listener), distances between which the inverse distance rule applies, and the cone (direction,
// inside and outside angles in degrees, volume outside in hundredths of a decibel).
void Platform_AudioPathPosition(int32_t path, double x, double y, double z);
void Platform_AudioPathVelocity(int32_t path, double x, double y, double z);
void Platform_AudioPathDistance(int32_t path, double minDist, double maxDist);
void Platform_AudioPathCone(int32_t path, double x, double y, double z, double insideDeg, double outsideDeg,
                            int32_t outsideCentibels);

// Streams: sound made while it plays (the sound track of a video), handed over in blocks of
// interleaved stereo float frames at kAudioRate and played in order, straight to the left and right
// outputs. A stream starts with its first block; when it runs dry it falls silent and goes on with
// the next block that comes.
int32_t Platform_AudioStreamCreate();
void Platform_AudioStreamQueue(int32_t stream, const float* frames, size_t count);
// Seconds handed over and not yet played.
double Platform_AudioStreamPending(int32_t stream);
// Drops everything not yet played.
void Platform_AudioStreamClear(int32_t stream);
void Platform_AudioStreamFree(int32_t stream);

// Counts for tests: voices playing, paths, samples, effect slots and streams held.
struct AudioCounts {
    size_t voices = 0, paths = 0, samples = 0, effectSlots = 0, streams = 0;
};
AudioCounts Platform_AudioCounts();
