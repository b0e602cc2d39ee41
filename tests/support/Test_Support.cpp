/*
 * Gives each test a private temporary folder, whole-file reads, and shell runs of the built zvpack
 * and game programs as a developer would run them. Shell runs a command line through popen with
 * standard error folded into the output, and every program run goes through it. Game ties the
 * helpers together: its TempDir is made first, the game file is placed inside it, and zvpack
 * builds the project there during construction. Play starts from the Headless prefix, while
 * Capture and Frame agree on one "cap" subfolder, so a test passes Capture's settings to Play and
 * then reads the files that Frame names.
 */
#include "Test_Support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace zvtest {

fs::path SourceDir() {
    return ZV_SOURCE_DIR;
}

fs::path BinDir() {
    return fs::path(ZV_BINARY_DIR) / "bin";
}

TempDir::TempDir() {
    // Shared by every TempDir in the process, so two folders made within one test still get
    // different names.
    static int count = 0;
    std::string name = "zv_";
    // Outside a running test there is no test info, and the name then holds only the process id
    // and the count.
    if (const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info()) {
        name.append(t->test_suite_name()).append(".").append(t->name()).append("_");
    }
    name.append(std::to_string(::getpid())).append("_").append(std::to_string(++count));
    // Parameterised tests have a slash in their names.
    for (char& c : name)
        if (c == '/') c = '_';
    path = fs::temp_directory_path() / name;
    // A folder of the same name may be left over from an earlier killed run with the same process
    // id; clearing it keeps the folder fresh.
    fs::remove_all(path);
    fs::create_directories(path);
}

TempDir::~TempDir() {
    // The error_code overload reports failure instead of throwing, which a destructor must not do.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::string Slurp(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    // The extra parentheses keep this from parsing as a function declaration; a file that cannot
    // be opened yields no characters, so the result is empty.
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::string Quoted(const std::string& text) {
    // Appended rather than joined with +: GCC 12 takes a literal + a temporary string for an
    // overlapping copy and warns (-Wrestrict) where it is inlined.
    std::string quoted = "\"";
    quoted.append(text).append("\"");
    return quoted;
}

ShellResult Shell(const std::string& command) {
    ShellResult r;
    std::string line = command;
    line.append(" 2>&1");
    FILE* p = popen(line.c_str(), "r");
    // If popen fails, the result keeps status -1 and empty output.
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    int st = pclose(p);
    // A command ended by a signal has no exit code, so it reports 128.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
    return r;
}

std::string PackCommand(const std::string& args) {
    std::string line = (BinDir() / "zvpack").string();
    line.append(" ").append(args);
    return line;
}

ShellResult BuildGame(const fs::path& project, const fs::path& game) {
    std::string args = "build ";
    args.append(project.string()).append(" -o ").append(game.string());
    return Shell(PackCommand(args));
}

std::string Headless(const std::string& env) {
    std::string line = "SDL_VIDEODRIVER=offscreen ZV_NO_WAIT=1 ";
    // For example, Headless("ZV_SEED=1") gives "SDL_VIDEODRIVER=offscreen ZV_NO_WAIT=1 ZV_SEED=1
    // "; an empty env adds nothing after the two fixed settings.
    if (!env.empty()) line.append(env).append(" ");
    return line;
}

// m_game is built from m_dir, which works only because m_dir is declared before m_game; the build
// then runs before the body checks its status.
Game::Game(const fs::path& project) : m_game(m_dir / "game"), m_build(BuildGame(project, m_game)) {
    EXPECT_EQ(m_build.status, 0) << "building " << project << ":\n" << m_build.output;
}

ShellResult Game::Play(const std::string& env, const std::string& args) const {
    std::string line = Headless(env);
    line.append(m_game.string());
    if (!args.empty()) line.append(" ").append(args);
    return Shell(line);
}

std::string Game::Capture(const std::string& frames) const {
    std::string env = "ZV_CAPTURE=";
    // For example, Capture("3") gives "ZV_CAPTURE=<dir>/cap ZV_CAPTURE_FRAMES=3", and the cap
    // folder matches the one Frame looks in.
    env.append((m_dir / "cap").string()).append(" ZV_CAPTURE_FRAMES=").append(frames);
    return env;
}

std::string Game::Frame(const std::string& name) const {
    std::string file = "frame_";
    file.append(name).append(".png");
    // For example, Frame("1_2") names <dir>/cap/frame_1_2.png.
    return (m_dir / "cap" / file).string();
}

} // namespace zvtest
