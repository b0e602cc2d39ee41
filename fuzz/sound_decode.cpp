// Outside bytes as a sound: decoded (sound files through the file decoder, MIDI files through the
// synthesizer), played on a stereo and a positional path with effects, and mixed for a moment
// through the loopback device. Truncated and hostile files must decode to something or nothing.
//
// Input: byte 0 picks the path and whether the voice loops; the rest is the file.
#include "platform/Platform_Audio.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// libvorbis (under libsndfile) loses a small block on some broken Ogg streams; that leak is the
// library's, not ours, and would hide ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:vorbis_info_init\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool open = [] {
        std::string error;
        return Platform_AudioOpen("/dev/null", error);
    }();
    if (!open) std::abort();
    if (size < 2) return 0;
    const uint8_t mode = data[0];
    int32_t sample = Platform_AudioSampleFromMemory(data + 1, size - 1);
    if (sample) {
        int32_t path = Platform_AudioPathCreate(mode & 1);
        if (mode & 4) Platform_AudioPathEffects(path, {AudioEffect::Echo, AudioEffect::Reverb});
        Platform_AudioPlay(path, sample, mode & 2);
        Platform_AudioAdvance(0.03);
        Platform_AudioPathPlaying(path);
        Platform_AudioPathFree(path);
    }
    Platform_AudioSampleFree(sample);
    AudioCounts c = Platform_AudioCounts();
    if (c.voices || c.paths || c.samples) std::abort();
    return 0;
}
