// Videos made by FFmpeg's encoders (red, green and blue for a second each at 10 pictures a second, and
// a 440 Hz tone), played by a clock of 30 frame slots a second with their sound rendered through the
// loopback device; damaged and foreign files; the audio streams that carry a video's sound.
#include "platform/Platform_Audio.h"
#include "platform/Platform_Video.h"

#include "Sound_Test.h"
#include "Test_Support.h"
#include "Test_Video.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace sndtest;

namespace {

constexpr double kSlot = 1.0 / 30;
constexpr uint32_t kColours[] = {0xFF0000, 0x00FF00, 0x0000FF};

std::string Make(const zvtest::TempDir& dir, const zvtest::VideoPlan& plan, const std::string& name = "v") {
    std::string path = dir.File(name + (plan.container == "avi" ? ".avi" : ".mkv"));
    std::string error;
    EXPECT_TRUE(zvtest::MakeVideo(path, plan, error)) << error;
    return path;
}

// Makes the video and opens it; 0 (the test failed) when either fails.
int32_t OpenMade(const zvtest::TempDir& dir, const zvtest::VideoPlan& plan = {}) {
    std::string error;
    int32_t v = Platform_VideoOpen(Make(dir, plan), error);
    EXPECT_NE(v, 0) << error;
    return v;
}

// The colour of the picture's centre as 0xRRGGBB.
uint32_t Centre(int32_t video) {
    int32_t w = 0, h = 0;
    const uint8_t* p = Platform_VideoPicture(video, w, h);
    if (!p) return 0xFFFFFFFF;
    const uint8_t* px = p + (size_t(h / 2) * size_t(w) + size_t(w / 2)) * 4;
    return uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
}

// Every channel within what lossy encoding of a solid colour leaves.
bool Near(uint32_t got, uint32_t want) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((got >> shift) & 255) - int((want >> shift) & 255)) > 16) return false;
    return true;
}

size_t ZeroCrossings(const std::vector<float>& s, double fromS, double toS) {
    size_t n = 0;
    for (size_t i = size_t(fromS * kAudioRate) + 1; i < std::min(s.size(), size_t(toS * kAudioRate)); ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}
double RmsS(const std::vector<float>& s, double fromS, double toS) {
    return Rms(s, size_t(fromS * kAudioRate), size_t(toS * kAudioRate));
}

// Plays the video to its end as a frame loop does (the picture of each slot, then that slot's audio),
// checking the picture of every slot; returns the number of slots it lasted.
int PlayChecking(int32_t video, const std::string& what, double slot = kSlot) {
    int slots = 0, due = 0, changesDue = 0;
    uint64_t serial = Platform_VideoPictureSerial(video), changes = 0;
    do {
        int now = std::min(int(double(slots) * slot * 10 + 1e-6), 29);
        changesDue += now != due;
        due = now;
        EXPECT_TRUE(Near(Centre(video), kColours[due / 10]))
            << what << " slot " << slots << std::hex << " got " << Centre(video);
        if (Platform_VideoPictureSerial(video) != serial) ++changes;
        serial = Platform_VideoPictureSerial(video);
        Platform_AudioAdvance(slot);
    } while (Platform_VideoAdvance(video, slot) && ++slots < 1000);
    // The picture changed when a new one was due, not at every slot.
    EXPECT_EQ(changes, uint64_t(changesDue)) << what;
    return slots + 1;
}

// Each second of the rendered sound has the tone of the pictures of that second (in step to about 10
// ms), on both outputs at the level it was made with, starting with `from` seconds of the output.
void CheckTones(const std::vector<float>& l, const std::vector<float>& r, const std::string& what,
                double from = 0) {
    const double tones[] = {440, 660, 880}, level = 0.5 / std::sqrt(2);
    for (int k = 0; k < 3; ++k) {
        double a = from + k + 0.05, b = from + k + 0.95;
        EXPECT_NEAR(double(ZeroCrossings(l, a, b)) / 2 / 0.9, tones[k], 3) << what << " second " << k;
        EXPECT_NEAR(RmsS(l, a, b), level, 0.02) << what << " second " << k;
        EXPECT_NEAR(RmsS(r, a, b), level, 0.02) << what << " second " << k;
    }
}

zvtest::VideoPlan Plan(const char* container, const char* picture, const char* sound, int rate,
                       int channels) {
    zvtest::VideoPlan plan;
    plan.container = container;
    plan.pictureCodec = picture;
    plan.soundCodec = sound;
    plan.soundRate = rate;
    plan.soundChannels = channels;
    return plan;
}

TEST(Video, PlaysItsPicturesAtTheirTimesWithItsSoundInStepAndEndsAtItsDuration) {
    struct Case {
        const char* what;
        zvtest::VideoPlan plan;
        double slot;
    } cases[] = {
        {"MPEG-4 and PCM in AVI", Plan("avi", "mpeg4", "pcm_s16le", 44100, 1), kSlot},
        {"FFV1 and PCM at 22.05 kHz stereo in Matroska", Plan("matroska", "ffv1", "pcm_s16le", 22050, 2),
         kSlot},
        {"motion JPEG and FLAC at 48 kHz in Matroska", Plan("matroska", "mjpeg", "flac", 48000, 1), kSlot},
        // Slots longer than a picture: each shows the last picture due.
        {"four slots a second", Plan("avi", "mpeg4", "pcm_s16le", 44100, 1), 0.25},
    };
    for (const Case& c : cases) {
        zvtest::TempDir dir;
        Render out;
        int32_t v = OpenMade(dir, c.plan);
        ASSERT_NE(v, 0) << c.what;
        VideoInfo info;
        ASSERT_TRUE(Platform_VideoGetInfo(v, info));
        EXPECT_EQ(info.width, 64) << c.what;
        EXPECT_EQ(info.height, 48) << c.what;
        EXPECT_NEAR(info.frameRate, 10, 1e-9) << c.what;
        EXPECT_NEAR(info.duration, 3, 0.1) << c.what;
        EXPECT_TRUE(info.hasSound) << c.what;

        // It ends as the clock reaches 3 seconds; the last picture stays.
        EXPECT_EQ(PlayChecking(v, c.what, c.slot), int(std::lround(3 / c.slot))) << c.what;
        EXPECT_FALSE(Platform_VideoAdvance(v, c.slot)) << c.what;
        EXPECT_TRUE(Near(Centre(v), 0x0000FF)) << c.what;
        Platform_AudioAdvance(0.5);
        Platform_VideoClose(v);
        EXPECT_EQ(Platform_AudioCounts().streams, 0u) << c.what;

        std::vector<float> l, r;
        out.Finish(l, r);
        CheckTones(l, r, c.what);
        EXPECT_LT(RmsS(l, 3.01, 3.4), 0.001) << c.what;
    }
}

TEST(Video, RewindStartsAgainAndTheSoundLoopsWithoutAGap) {
    zvtest::TempDir dir;
    Render out;
    int32_t v = OpenMade(dir);
    ASSERT_NE(v, 0);
    // Two turns, as a looping splash plays them: rewound in the slot where the first one ended.
    for (const char* turn : {"first turn", "second turn"}) {
        EXPECT_EQ(PlayChecking(v, turn), 90);
        EXPECT_TRUE(Platform_VideoRewind(v));
        EXPECT_EQ(Platform_VideoTime(v), 0);
        EXPECT_TRUE(Near(Centre(v), 0xFF0000));
    }
    Platform_VideoClose(v);
    std::vector<float> l, r;
    out.Finish(l, r);
    CheckTones(l, r, "first turn");
    CheckTones(l, r, "second turn", 3);
    // Every 10 ms across the seam carries the tone at its level.
    for (double t = 2.9; t < 3.1; t += 0.01) EXPECT_NEAR(RmsS(l, t, t + 0.01), 0.5 / std::sqrt(2), 0.05) << t;
}

TEST(Video, AJumpOfTheClockShowsTheLastPictureDue) {
    zvtest::TempDir dir;
    Render out;
    int32_t v = OpenMade(dir);
    ASSERT_NE(v, 0);
    EXPECT_TRUE(Platform_VideoAdvance(v, 1.55));
    EXPECT_TRUE(Near(Centre(v), 0x00FF00));
    EXPECT_NEAR(Platform_VideoTime(v), 1.55, 1e-9);
    EXPECT_FALSE(Platform_VideoAdvance(v, 100));
    EXPECT_TRUE(Near(Centre(v), 0x0000FF));
    Platform_VideoClose(v);
}

TEST(Video, WithoutSoundOrWithoutAnOutputItPlaysSilentToTheEndOfItsPictures) {
    zvtest::TempDir dir;
    zvtest::VideoPlan silent;
    silent.soundCodec = "";
    for (bool output : {true, false}) {
        std::unique_ptr<Render> out;
        if (output) out = std::make_unique<Render>();
        int32_t v = OpenMade(dir, output ? silent : zvtest::VideoPlan{});
        ASSERT_NE(v, 0);
        VideoInfo info;
        Platform_VideoGetInfo(v, info);
        EXPECT_FALSE(info.hasSound);
        EXPECT_EQ(Platform_AudioCounts().streams, 0u);
        EXPECT_EQ(PlayChecking(v, output ? "no sound" : "no output"), 90);
        Platform_VideoClose(v);
    }
}

TEST(Video, MissingDamagedAndForeignFilesGiveAnErrorNamingTheFile) {
    zvtest::TempDir dir;
    std::string good = zvtest::Slurp(Make(dir, {}));
    ASSERT_GT(good.size(), 1000u);
    std::vector<uint8_t> wav = Wav(Tone(440, 0.5, 4410));
    struct Case {
        const char* what;
        std::string bytes;
        bool exists = true;
    } cases[] = {
        {"missing", "", false},
        {"empty", ""},
        {"text", "this is no video at all\n"},
        {"first 200 bytes of a video", good.substr(0, 200)},
        {"sound without pictures", std::string(wav.begin(), wav.end())},
    };
    for (const Case& c : cases) {
        std::string path = dir.File(std::string(c.what) + ".avi");
        if (c.exists) std::ofstream(path, std::ios::binary) << c.bytes;
        std::string error;
        EXPECT_EQ(Platform_VideoOpen(path, error), 0) << c.what;
        EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(Platform_VideoCount(), 0) << c.what;
    }
}

TEST(Video, ATruncatedOrScrambledVideoPlaysWhatItCanAndEnds) {
    zvtest::TempDir dir;
    std::string good = zvtest::Slurp(Make(dir, {}));
    Render out;
    std::string scrambled = good;
    for (size_t i = good.size() / 4; i < good.size(); i += 97) scrambled[i] = char(scrambled[i] ^ 0x5A);
    for (const std::string& bytes : {good.substr(0, good.size() / 2), scrambled}) {
        std::string path = dir.File("damaged.avi");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        std::string error;
        int32_t v = Platform_VideoOpen(path, error);
        if (!v) continue; // refusing is as good as playing
        int slots = 0;
        while (Platform_VideoAdvance(v, kSlot) && slots < 10000) {
            Platform_AudioAdvance(kSlot);
            ++slots;
        }
        EXPECT_LT(slots, 200);
        int32_t w = 0, h = 0;
        EXPECT_NE(Platform_VideoPicture(v, w, h), nullptr);
        EXPECT_EQ(w * h, 64 * 48);
        EXPECT_TRUE(Platform_VideoRewind(v));
        Platform_VideoClose(v);
    }
    EXPECT_EQ(Platform_VideoCount(), 0);
}

TEST(AudioStream, PlaysBlocksInOrderFallsSilentWhenDryAndGoesOnWithTheNext) {
    Render out;
    int32_t s = Platform_AudioStreamCreate();
    ASSERT_NE(s, 0);
    auto block = [](double amp, size_t frames) {
        std::vector<float> lr(frames * 2);
        for (size_t i = 0; i < frames; ++i)
            lr[i * 2] = lr[i * 2 + 1] = float(amp * std::sin(2 * M_PI * 441 * i / 44100.0));
        for (size_t i = 0; i < frames; ++i) lr[i * 2 + 1] *= 0.5f; // the right half as loud
        return lr;
    };
    auto a = block(0.5, 4410), b = block(0.25, 4410);
    Platform_AudioStreamQueue(s, a.data(), 4410);
    EXPECT_NEAR(Platform_AudioStreamPending(s), 0.1, 1e-9);
    Platform_AudioAdvance(0.2);
    EXPECT_EQ(Platform_AudioStreamPending(s), 0);
    Platform_AudioStreamQueue(s, b.data(), 4410);
    Platform_AudioStreamQueue(s, a.data(), 4410);
    Platform_AudioAdvance(0.1);
    Platform_AudioStreamClear(s); // the second block of a is dropped
    Platform_AudioAdvance(0.1);
    Platform_AudioStreamQueue(s, a.data(), 4410);
    EXPECT_EQ(Platform_AudioCounts().streams, 1u);
    Platform_AudioReleaseAll();
    EXPECT_EQ(Platform_AudioCounts().streams, 0u);
    Platform_AudioStreamQueue(s, a.data(), 4410); // a stale id is ignored
    Platform_AudioAdvance(0.1);
    std::vector<float> l, r;
    out.Finish(l, r);
    double full = 0.5 / std::sqrt(2);
    struct Window {
        double from, to, left;
    } windows[] = {{0.0, 0.1, full}, {0.1, 0.2, 0}, {0.2, 0.3, full / 2}, {0.3, 0.4, 0}, {0.4, 0.5, 0}};
    for (const Window& w : windows) {
        EXPECT_NEAR(RmsS(l, w.from, w.to), w.left, 0.005) << w.from;
        EXPECT_NEAR(RmsS(r, w.from, w.to), w.left / 2, 0.005) << w.from;
    }
}

} // namespace
