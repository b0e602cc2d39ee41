// Sound tests render through the loopback device into a wave file and read it back.
#pragma once

#include "platform/Platform_Audio.h"
#include "core/Run_State.h"
#include "sound/Sound_Class.h"
#include "sound/Sound_Engine.h"
#include "core/Support_Stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sndtest {

// No test reaches a real sound device: the null back end stands in (set before the first device is
// opened), also for the runners the tests start. Set here as well as in the test properties, since
// of a list of several variables there only the first reaches the tests.
inline void NullDevice() {
    ::setenv("ALSOFT_DRIVERS", "null", 0);
}

inline void Put(std::vector<uint8_t>& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A 16-bit wave file of interleaved samples.
inline std::vector<uint8_t> Wav(const std::vector<float>& s, int channels = 1, int rate = 44100) {
    std::vector<uint8_t> b;
    uint32_t bytes = uint32_t(s.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    Put(b, 36 + bytes, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(b, 16, 4);
    Put(b, 1, 2);
    Put(b, uint32_t(channels), 2);
    Put(b, uint32_t(rate), 4);
    Put(b, uint32_t(rate * channels * 2), 4);
    Put(b, uint32_t(channels * 2), 2);
    Put(b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put(b, bytes, 4);
    for (float x : s) Put(b, uint32_t(uint16_t(int16_t(std::lround(std::clamp(x, -1.f, 1.f) * 32767)))), 2);
    return b;
}

inline std::vector<float> Tone(double hz, double amp, size_t frames, int rate = 44100) {
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i) s[i] = float(amp * std::sin(2 * M_PI * hz * double(i) / rate));
    return s;
}

// One note of a piano for half a second, as a standard MIDI file.
inline std::vector<uint8_t> Midi() {
    return {'M', 'T', 'h', 'd', 0,    0, 0, 6,    0,  0,   0,  1,    0,  96, 'M', 'T',  'r',  'k', 0,
            0,   0,   16,  0,   0xC0, 0, 0, 0x90, 60, 100, 96, 0x80, 60, 64, 0,   0xFF, 0x2F, 0,   0};
}

// Adds a sound record holding bytes; returns its index.
inline int AddSound(const std::vector<uint8_t>& bytes, int kind, const std::string& ext = ".wav") {
    auto s = std::make_unique<CSound>();
    s->s_kind = kind;
    s->s_extension = ext;
    s->s_sound = std::make_unique<CStream>(bytes);
    return Sound_Table().Add(std::move(s), "snd" + std::to_string(Sound_Table().Count()));
}

// The loopback output of one test: open in the constructor, read back by Finish.
class Render {
  public:
    Render() {
        NullDevice();
        path = (std::filesystem::temp_directory_path() /
                ("zv_sound_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + ".wav"))
                   .string();
        std::string error;
        ok = Platform_AudioOpen(path, error);
        EXPECT_TRUE(ok) << error;
    }
    ~Render() {
        Platform_AudioClose();
        std::filesystem::remove(path);
    }
    void Ms(int ms) { Platform_AudioAdvance(ms / 1000.0); }
    // Closes the output and gives the left and right channels.
    void Finish(std::vector<float>& l, std::vector<float>& r) {
        Platform_AudioClose();
        std::ifstream f(path, std::ios::binary);
        std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        l.clear();
        r.clear();
        for (size_t i = 44; i + 3 < b.size(); i += 4) {
            l.push_back(float(int16_t(uint16_t(uint8_t(b[i]) | uint8_t(b[i + 1]) << 8))) / 32767.f);
            r.push_back(float(int16_t(uint16_t(uint8_t(b[i + 2]) | uint8_t(b[i + 3]) << 8))) / 32767.f);
        }
    }
    bool ok = false;
    std::string path;
    static inline int serial = 0;
};

inline size_t At(int ms) {
    return size_t(ms) * 44100 / 1000;
}

inline double Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    to = std::min(to, s.size());
    if (to <= from) return 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}
inline double Peak(const std::vector<float>& s, size_t from, size_t to) {
    double p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, double(std::abs(s[i])));
    return p;
}
inline double Db(double ratio) {
    return 20 * std::log10(std::max(ratio, 1e-12));
}

} // namespace sndtest
