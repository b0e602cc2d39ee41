// Renders 60 s of a busy mix through the loopback device and reports the processor time it took per
// second of audio. Eight looping stereo sounds play eight voices each: four sounds on stereo paths
// that pan back and forth, four on positional paths that circle the listener; half of the sounds
// (32 voices) go through an echo and a reverb.
#include "platform/Platform_Audio.h"
#include "core/Run_State.h"
#include "core/Support_Stream.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Engine.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Appends the low n bytes of v, least significant first, as the little-endian WAV fields require.
void Put(std::vector<uint8_t>& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// Two seconds of a stereo chord, 16-bit.
std::vector<uint8_t> StereoWav(double hz) {
    // 88200 frames of 4 bytes each, two 16-bit channels.
    const int frames = 2 * 44100;
    std::vector<uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size is the 36 header bytes after this field plus the data: 36 + 352800.
    Put(b, 36 + frames * 4, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The fmt chunk: 16 bytes, PCM format 1, 2 channels, 44100 Hz, 176400 bytes per second, 4
    // bytes per frame, 16 bits per sample.
    Put(b, 16, 4);
    Put(b, 1, 2);
    Put(b, 2, 2);
    Put(b, 44100, 4);
    Put(b, 44100 * 4, 4);
    Put(b, 4, 2);
    Put(b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put(b, frames * 4, 4);
    for (int i = 0; i < frames; ++i) {
        double t = double(i) / 44100;
        // The left channel plays at hz and the right at 1.5 times hz, with amplitude 3000 out of
        // 32767.
        Put(b, uint16_t(int16_t(3000 * std::sin(2 * M_PI * hz * t))), 2);
        Put(b, uint16_t(int16_t(3000 * std::sin(2 * M_PI * hz * 1.5 * t))), 2);
    }
    return b;
}

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
    // atof gives 0 for text that is not a number, and then no frames are rendered.
    double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    std::string out = (std::filesystem::temp_directory_path() / "zv_bench_sound.wav").string();
    std::string error;
    if (!Platform_AudioOpen(out, error)) {
        std::fprintf(stderr, "bench_sound: %s\n", error.c_str());
        return 1;
    }
    double total = 0, setupCpu = 0;
    {
        CRunStateScope scope;
        const int sounds = 8, voicesEach = 8;
        for (int i = 0; i < sounds; ++i) {
            auto s = std::make_unique<CSound>();
            // Odd indices are positional sounds and even indices stereo ones.
            s->s_kind = i % 2 ? kSound3D : kSoundNormal;
            s->s_extension = ".wav";
            s->s_sound = std::make_unique<CStream>(StereoWav(220 + 37 * i));
            // Sounds 0 to 3 carry echo and reverb: two stereo and two positional.
            s->s_effects = i < sounds / 2 ? kEffectEcho | kEffectReverb : 0;
            Sound_Table().Add(std::move(s), std::string("s").append(std::to_string(i)));
        }
        double t0 = CpuSeconds();
        for (int i = 0; i < sounds; ++i) {
            // Each sound is restored, then played eight times looping. This set-up is timed apart
            // from the mix.
            Sound_Restore(i);
            for (int v = 0; v < voicesEach; ++v) Sound_Play(i, true);
        }
        setupCpu = CpuSeconds() - t0;
        AudioCounts c = Platform_AudioCounts();
        const int fps = 60;
        int frames = int(seconds * fps);
        double start = CpuSeconds();
        for (int f = 0; f < frames; ++f) {
            double t = double(f) / fps;
            for (int i = 0; i < sounds; ++i) {
                // Each sound is offset by i radians and advances 0.5 radian per audio second.
                double phase = t * 0.5 + i;
                if (i % 2)
                    Sound_3DPosition(i, 10 * std::cos(phase), 0, 10 * std::sin(phase));
                else
                    Sound_Pan(i, std::sin(phase));
            }
            // Each frame advances the device by 1/60 s, so the loop renders frames/60 seconds of
            // audio.
            Platform_AudioAdvance(1.0 / fps);
        }
        total = CpuSeconds() - start;
        std::printf("%-28s %10s\n", "what", "value");
        std::printf("%-28s %10zu\n", "voices", c.voices);
        std::printf("%-28s %10d\n", "voices with echo and reverb", sounds / 2 * voicesEach);
        std::printf("%-28s %10zu\n", "effect slots", c.effectSlots);
        std::printf("%-28s %10.1f\n", "audio seconds", double(frames) / fps);
        std::printf("%-28s %10.3f\n", "set-up cpu seconds", setupCpu);
        std::printf("%-28s %10.3f\n", "mix cpu seconds", total);
        std::printf("%-28s %10.2f\n", "cpu ms per audio second", total * 1000 / (double(frames) / fps));
        // Processor seconds per audio second; below 1 means the mix runs faster than real time.
        total /= double(frames) / fps;
    }
    Platform_AudioClose();
    std::filesystem::remove(out);
    std::printf("sound: realtime_fraction=%.4f\n", total);
    return 0;
}
