// The mix as rendered through the loopback device: levels, pan, overlap, loops, stop, echo, 3D
// distance and MIDI, on generated tones.
#include "Sound_Test.h"
#include "core/Run_Hooks.h"

using namespace sndtest;

namespace {

constexpr double kAmp = 0.25;

// A mono 441 Hz tone of whole periods, so that looping it is seamless.
std::vector<uint8_t> ToneWav(size_t frames = 4410, double amp = kAmp) {
    return Wav(Tone(441, amp, frames));
}

size_t ZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

TEST(SoundRender, ToneComesOutAtItsFrequencyAndLevelOnBothOutputs) {
    CRunStateScope scope;
    Render out;
    int s = AddSound(ToneWav(44100), kSoundNormal);
    Sound_Play(s, false);
    out.Ms(1000);
    std::vector<float> l, r;
    out.Finish(l, r);
    ASSERT_EQ(l.size(), At(1000));
    // 441 Hz crosses zero 882 times a second.
    EXPECT_NEAR(double(ZeroCrossings(l, At(100), At(600))), 441.0, 3);
    EXPECT_NEAR(Rms(l, At(100), At(900)), kAmp / std::sqrt(2), 0.002);
    EXPECT_NEAR(Rms(r, At(100), At(900)), kAmp / std::sqrt(2), 0.002);
}

TEST(SoundRender, VolumeAndMasterVolumeFollowTheDecibelRules) {
    struct Case {
        double volume, master;
        double expectDb;
    } cases[] = {
        {1, 1, 0},                      // full; the master's +10 dB is held at unity so the mix never clips
        {0.5, 1, -48},                  // volume 0.5 is 4800 hundredths of a decibel down
        {0.75, 1, -24},  {1, 0.5, -45}, // master 0.5 is round(5500 - 10000) = -4500
        {0.5, 0.5, -93},                // below the 16-bit floor of the file
    };
    for (const Case& c : cases) {
        CRunStateScope scope;
        Render out;
        int s = AddSound(ToneWav(44100), kSoundNormal);
        Sound_GlobalVolume(c.master);
        Sound_Volume(s, c.volume, 0);
        Sound_Play(s, false);
        out.Ms(500);
        std::vector<float> l, r;
        out.Finish(l, r);
        double db = Db(Rms(l, At(100), At(400)) / (kAmp / std::sqrt(2)));
        if (c.expectDb < -80)
            EXPECT_LT(db, -80) << c.volume << " " << c.master;
        else
            EXPECT_NEAR(db, c.expectDb, 0.3) << c.volume << " " << c.master;
    }
}

TEST(SoundRender, PanLowersOnlyTheOppositeOutput) {
    struct Case {
        double pan;
        double leftDb, rightDb;
    } cases[] = {{0, 0, 0}, {0.5, -50, 0}, {-0.25, 0, -25}, {1, -100, 0}, {-1, 0, -100}};
    for (const Case& c : cases) {
        CRunStateScope scope;
        Render out;
        int s = AddSound(ToneWav(44100), kSoundNormal);
        Sound_Pan(s, c.pan);
        Sound_Play(s, false);
        out.Ms(500);
        std::vector<float> l, r;
        out.Finish(l, r);
        double full = kAmp / std::sqrt(2);
        auto check = [&](const std::vector<float>& ch, double want, const char* side) {
            double got = Db(Rms(ch, At(100), At(400)) / full);
            if (want <= -90)
                EXPECT_LT(got, -80) << side << " pan " << c.pan; // below the 16-bit floor
            else
                EXPECT_NEAR(got, want, 0.5) << side << " pan " << c.pan;
        };
        check(l, c.leftDb, "left");
        check(r, c.rightDb, "right");
    }
}

TEST(SoundRender, TwoPlaysOfOneSoundOverlapAndDoubleTheAmplitude) {
    CRunStateScope scope;
    Render out;
    int s = AddSound(ToneWav(44100), kSoundNormal);
    Sound_Play(s, false);
    Sound_Play(s, false);
    out.Ms(500);
    std::vector<float> l, r;
    out.Finish(l, r);
    EXPECT_NEAR(Peak(l, At(100), At(400)), 2 * kAmp, 0.01);
}

TEST(SoundRender, BackgroundMusicReplacesTheMusicThatPlays) {
    CRunStateScope scope;
    Render out;
    int a = AddSound(ToneWav(44100), kSoundBackground);
    int b = AddSound(ToneWav(44100), kSoundBackground);
    Sound_Play(a, true);
    out.Ms(100);
    Sound_Play(b, true);
    out.Ms(300);
    EXPECT_FALSE(Sound_IsPlaying(a));
    EXPECT_TRUE(Sound_IsPlaying(b));
    std::vector<float> l, r;
    out.Finish(l, r);
    EXPECT_NEAR(Peak(l, At(200), At(400)), kAmp, 0.01);
}

// A loop of 100 ms of whole periods (441 Hz has 100 samples a period), whole in memory, and one of 16 s that
// is decoded as it plays: both go on across the seam without a gap.
TEST(SoundRender, LoopingSoundsLoopWithoutAGap) {
    for (size_t frames : {size_t(4400), size_t(16 * 44100)}) {
        CRunStateScope scope;
        Render out;
        int s = AddSound(ToneWav(frames), kSoundNormal);
        Sound_Play(s, true);
        int total = int(frames * 1000 / 44100) * 2 + 300;
        out.Ms(total);
        EXPECT_TRUE(Sound_IsPlaying(s));
        std::vector<float> l, r;
        out.Finish(l, r);
        double worst = 1;
        for (size_t w = At(20); w + 100 < At(total); w += 100) worst = std::min(worst, Rms(l, w, w + 100));
        EXPECT_NEAR(worst, kAmp / std::sqrt(2), 0.005) << frames;
    }
}

TEST(SoundRender, StopSilencesByTheNextSlot) {
    CRunStateScope scope;
    Render out;
    int s = AddSound(ToneWav(44100), kSoundNormal);
    Sound_Play(s, true);
    out.Ms(100);
    Sound_Stop(s);
    EXPECT_FALSE(Sound_IsPlaying(s));
    out.Ms(100);
    std::vector<float> l, r;
    out.Finish(l, r);
    EXPECT_GT(Peak(l, At(50), At(100)), 0.2);
    EXPECT_EQ(Peak(l, At(100), At(200)), 0);
    EXPECT_EQ(Peak(r, At(100), At(200)), 0);
}

TEST(SoundRender, EchoPutsItsFirstRepeatAtTheSetDelay) {
    CRunStateScope scope;
    Render out;
    // A 10 ms burst, then silence.
    std::vector<float> burst = Tone(441, 0.5, At(10));
    burst.resize(At(500), 0);
    int s = AddSound(Wav(burst), kSoundNormal);
    Sound_EffectSet(s, kEffectEcho);
    Sound_EffectParams(s, kEffectEcho, {50, 0, 120, 120, 0}); // wet/dry, feedback, left ms, right ms, swap
    Sound_Play(s, false);
    out.Ms(400);
    std::vector<float> l, r;
    out.Finish(l, r);
    // Nothing between the burst and the repeat; the repeat starts at 120 ms.
    std::vector<float> both(l.size());
    for (size_t i = 0; i < l.size(); ++i) both[i] = std::max(std::abs(l[i]), std::abs(r[i]));
    EXPECT_LT(Peak(both, At(15), At(115)), 0.001);
    size_t first = At(15);
    while (first < both.size() && both[first] < 0.01) ++first;
    EXPECT_NEAR(double(first) * 1000 / 44100, 120, 2);
}

TEST(SoundRender, A3DSoundFallsWithDistanceByTheInverseRule) {
    std::vector<double> levels;
    for (double d : {1.0, 2.0, 8.0}) {
        CRunStateScope scope;
        Render out;
        int s = AddSound(ToneWav(44100), kSound3D);
        Sound_3DDistance(s, 1, 1000);
        Sound_3DPosition(s, 0, 0, d);
        Sound_Play(s, false);
        out.Ms(400);
        std::vector<float> l, r;
        out.Finish(l, r);
        levels.push_back(Rms(l, At(100), At(400)) + Rms(r, At(100), At(400)));
    }
    EXPECT_GT(levels[0], 0.05);
    EXPECT_NEAR(Db(levels[1] / levels[0]), Db(0.5), 0.3);
    EXPECT_NEAR(Db(levels[2] / levels[0]), Db(0.125), 0.3);
}

TEST(SoundRender, MidiRendersANonSilentRepeatableSignal) {
    std::vector<float> first;
    for (int run = 0; run < 2; ++run) {
        CRunStateScope scope;
        Render out;
        int s = AddSound(Midi(), kSoundNormal, ".mid");
        Sound_Play(s, false);
        out.Ms(700);
        std::vector<float> l, r;
        out.Finish(l, r);
        EXPECT_GT(Rms(l, At(50), At(500)), 0.001);
        if (run == 0)
            first = l;
        else
            EXPECT_EQ(first, l);
    }
}

// The tests run with ALSOFT_DRIVERS=null: the engine opens a device that plays into nothing, as a
// game does on a machine whose sound device takes no sound.
TEST(SoundRender, TheEngineOpensAndClosesItsOwnOutput) {
    NullDevice();
    CRunStateScope scope;
    ASSERT_FALSE(Platform_AudioReady());
    int s = AddSound(ToneWav(), kSoundNormal);
    Sound_Play(s, true);
    Sound_Volume(s, 0.3, 100);
    Sound_EffectSet(s, 0x1FF);
    Sound_Stop(s);
    EXPECT_FALSE(Sound_IsPlaying(s));
    Sound_Shutdown();
    EXPECT_FALSE(Platform_AudioReady());
}

} // namespace

namespace {

// Reverb settings over their whole ranges render without fault (some high-frequency decay times
// make the mixer library abort unless they are kept out of its way).
TEST(SoundRender, ReverbOverItsRangesRendersWithoutFault) {
    CRunStateScope scope;
    Render out;
    int s = AddSound(ToneWav(44100), kSound3D);
    Sound_EffectSet(s, kEffectReverb | kEffectEcho);
    Sound_3DPosition(s, 3, 0, 4);
    Sound_Play(s, true);
    for (double time : {1.0, 100.0, 500.0, 600.0, 700.0, 800.0, 950.0, 1000.0, 1050.0, 1500.0, 3000.0})
        for (double ratio : {0.001, 0.1, 0.12, 0.15, 0.5, 0.999}) {
            Sound_EffectParams(s, kEffectReverb, {0, 0, time, ratio});
            out.Ms(200);
        }
    std::vector<float> l, r;
    out.Finish(l, r);
    EXPECT_GT(Rms(l, 0, l.size()), 0.01);
}

} // namespace

namespace {

// Two sounds with the same echo may share its slot; a change to one sound's echo leaves the other
// as it was. Each plays a burst; their repeats must come at their own delays.
TEST(SoundRender, SoundsWithTheSameEffectKeepTheirOwnSettings) {
    CRunStateScope scope;
    Render out;
    std::vector<float> burst = Tone(441, 0.5, At(10));
    burst.resize(At(300), 0);
    int a = AddSound(Wav(burst), kSoundNormal);
    int b = AddSound(Wav(burst), kSoundNormal);
    const char* general = std::getenv("ZV_AUDIO_GENERAL");
    bool sharing = !(general && std::string(general) == "1");
    for (int s : {a, b}) {
        Sound_EffectParams(s, kEffectEcho, {50, 0, 60, 60, 0});
        Sound_EffectSet(s, kEffectEcho);
    }
    EXPECT_EQ(Platform_AudioCounts().effectSlots, sharing ? 1u : 2u);
    Sound_EffectParams(b, kEffectEcho, {50, 0, 150, 150, 0});
    EXPECT_EQ(Platform_AudioCounts().effectSlots, 2u);
    Sound_Pan(a, -1); // a only on the left output, b only on the right
    Sound_Pan(b, 1);
    Sound_Play(a, false);
    Sound_Play(b, false);
    out.Ms(300);
    AudioCounts c = Platform_AudioCounts();
    EXPECT_EQ(c.voices, 2u);
    std::vector<float> l, r;
    out.Finish(l, r);
    std::vector<float> both(l.size());
    for (size_t i = 0; i < l.size(); ++i) both[i] = std::abs(l[i]) + std::abs(r[i]);
    // The echo's output is spread over both sides: the repeats are told apart by their times.
    auto firstAfter = [&](int ms) {
        size_t i = At(ms);
        while (i < both.size() && both[i] < 0.01) ++i;
        return double(i) * 1000 / 44100;
    };
    EXPECT_NEAR(firstAfter(15), 60, 2);
    EXPECT_NEAR(firstAfter(75), 150, 2);
}

// Every effect bit at once, with the effects that replace the dry sound among them.
TEST(SoundRender, TheWholeEffectChainRendersWithoutFault) {
    CRunStateScope scope;
    Render out;
    int s = AddSound(ToneWav(44100), kSoundNormal);
    Sound_EffectSet(s, 0x1FF);
    Sound_Play(s, true);
    out.Ms(300);
    Sound_EffectSet(s, kEffectGargle | kEffectEqualizer);
    Sound_EffectParams(s, kEffectEqualizer, {1000, 12, 15});
    out.Ms(300);
    Sound_EffectSet(s, 0);
    out.Ms(300);
    std::vector<float> l, r;
    out.Finish(l, r);
    EXPECT_GT(Rms(l, At(350), At(600)), 0.01);
    EXPECT_NEAR(Rms(l, At(650), At(900)), kAmp / std::sqrt(2), 0.002);
}

} // namespace
