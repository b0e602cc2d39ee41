// The runner renders the demo's sound through the loopback device, one frame slot per frame.
#include "Sound_Test.h"

#include <array>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace sndtest;

namespace {

int Shell(const std::string& command, std::string& output) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
    int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
}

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
    fs::path dir = fs::temp_directory_path() / ("zv_sound_e2e_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path bin = fs::path(ZV_BINARY_DIR) / "bin";
    std::string out;
    ASSERT_EQ(Shell((bin / "zvpack").string() + " build " + ZV_SOURCE_DIR + "/examples/demo -o " +
                        (dir / "demo").string(),
                    out),
              0)
        << out;
    std::vector<std::vector<float>> runs;
    for (int run = 0; run < 2; ++run) {
        fs::path wav = dir / ("mix" + std::to_string(run) + ".wav");
        out.clear();
        ASSERT_EQ(Shell("SDL_VIDEODRIVER=offscreen ZV_NO_WAIT=1 ZV_SEED=1 ZV_MAX_FRAMES=60 ZV_AUDIO_OUT=" +
                            wav.string() + " " + (dir / "demo").string(),
                        out),
                  0)
            << out;
        runs.push_back(LeftOf(wav));
    }
    // The title room runs at 30 frames a second: 60 frames are two seconds of audio, and silent.
    EXPECT_EQ(runs[0].size(), size_t(2 * 44100));
    EXPECT_EQ(Peak(runs[0], 0, runs[0].size()), 0);
    EXPECT_EQ(runs[0], runs[1]);

    // Enter starts the game; the music of the play room and the first bounces sound, the same each run.
    std::ofstream(dir / "input.txt") << "frame 2\nkey press enter\nframe 10\nkey press space\n";
    for (int run = 0; run < 2; ++run) {
        fs::path wav = dir / ("play" + std::to_string(run) + ".wav");
        out.clear();
        ASSERT_EQ(Shell("SDL_VIDEODRIVER=offscreen ZV_NO_WAIT=1 ZV_SEED=1 ZV_MAX_FRAMES=180 ZV_INPUT=" +
                            (dir / "input.txt").string() + " ZV_AUDIO_OUT=" + wav.string() + " " +
                            (dir / "demo").string(),
                        out),
                  0)
            << out;
        runs[size_t(run)] = LeftOf(wav);
    }
    EXPECT_GT(Rms(runs[0], runs[0].size() - 44100, runs[0].size()), 0.005);
    EXPECT_EQ(runs[0], runs[1]);

    // Without a sound device the game plays on, silent, and says so once.
    out.clear();
    ASSERT_EQ(
        Shell("ALSOFT_DRIVERS=none-here SDL_VIDEODRIVER=offscreen ZV_NO_WAIT=1 ZV_MAX_FRAMES=180 ZV_INPUT=" +
                  (dir / "input.txt").string() + " " + (dir / "demo").string(),
              out),
        0)
        << out;
    const std::string line = "No sound device detected. Sounds might not play.";
    size_t at = out.find(line);
    EXPECT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(line, at + 1), std::string::npos) << out;
    EXPECT_NE(out.find("play: "), std::string::npos) << out;
    fs::remove_all(dir);
}

} // namespace
