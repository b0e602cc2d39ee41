// The runner renders the demo's sound through the loopback device, one frame slot per frame.
#include "Sound_Test.h"
#include "Test_Support.h"

using namespace sndtest;
using namespace zvtest;

namespace {

std::vector<float> LeftOf(const fs::path& wav) {
    std::ifstream f(wav, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<float> l;
    for (size_t i = 44; i + 3 < b.size(); i += 4)
        l.push_back(float(int16_t(uint16_t(uint8_t(b[i]) | uint8_t(b[i + 1]) << 8))) / 32767.f);
    return l;
}

TEST(SoundE2E, TheDemoWritesOneFrameSlotOfAudioPerFrameWithItsMusic) {
    NullDevice();
    Game demo(SourceDir() / "examples/demo");
    ASSERT_TRUE(demo.Built());
    std::vector<std::vector<float>> runs;
    for (int run = 0; run < 2; ++run) {
        fs::path wav = demo.Dir() / ("mix" + std::to_string(run) + ".wav");
        ShellResult r = demo.Play("ZV_SEED=1 ZV_MAX_FRAMES=60 ZV_AUDIO_OUT=" + wav.string());
        ASSERT_EQ(r.status, 0) << r.output;
        runs.push_back(LeftOf(wav));
    }
    // The title room runs at 30 frames a second: 60 frames are two seconds of audio, and silent.
    EXPECT_EQ(runs[0].size(), size_t(2 * 44100));
    EXPECT_EQ(Peak(runs[0], 0, runs[0].size()), 0);
    EXPECT_EQ(runs[0], runs[1]);

    // Enter starts the game; the music of the play room and the first bounces sound, the same each run.
    const std::string input = demo.Dir().File("input.txt");
    std::ofstream(input) << "frame 2\nkey press enter\nframe 10\nkey press space\n";
    for (int run = 0; run < 2; ++run) {
        fs::path wav = demo.Dir() / ("play" + std::to_string(run) + ".wav");
        ShellResult r =
            demo.Play("ZV_SEED=1 ZV_MAX_FRAMES=180 ZV_INPUT=" + input + " ZV_AUDIO_OUT=" + wav.string());
        ASSERT_EQ(r.status, 0) << r.output;
        runs[size_t(run)] = LeftOf(wav);
    }
    EXPECT_GT(Rms(runs[0], runs[0].size() - 44100, runs[0].size()), 0.005);
    EXPECT_EQ(runs[0], runs[1]);

    // Without a sound device the game plays on, silent, and says so once.
    ShellResult silent = demo.Play("ALSOFT_DRIVERS=none-here ZV_MAX_FRAMES=180 ZV_INPUT=" + input);
    ASSERT_EQ(silent.status, 0) << silent.output;
    const std::string& out = silent.output;
    const std::string line = "No sound device detected. Sounds might not play.";
    size_t at = out.find(line);
    EXPECT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(line, at + 1), std::string::npos) << out;
    EXPECT_NE(out.find("play: "), std::string::npos) << out;
}

} // namespace
