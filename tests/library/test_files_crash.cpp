// A runner killed at random moments while it writes text files, INI files and the registry leaves
// every file with its old contents or its new ones, and a registry store that opens clean.
#include "Test_Support.h"

#include "platform/Platform_Registry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <thread>

using namespace zvtest;

namespace {

const fs::path kPack = BinDir() / "zvpack";
constexpr int kLines = 2000;
constexpr int kKills = 40;

// Each round rewrites the text file whole, changes the INI file twice and the registry twice.
const char* const kWriter = R"(
n = registry_read_real('round');
for (i = n + 1; true; i += 1) {
    f = file_text_open_write('stream.txt');
    for (j = 0; j < 2000; j += 1) { file_text_write_string(f, string(i)); file_text_writeln(f) }
    file_text_write_string(f, 'end');
    file_text_close(f);
    ini_open('stream.ini');
    ini_write_real('s', 'a', i);
    ini_write_real('s', 'b', i);
    ini_close();
    registry_write_string('text', string(i));
    registry_write_real('round', i);
}
)";

ino_t Inode(const fs::path& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The text file is whole when all its lines name one round and the end mark follows.
bool TextWhole(const std::string& s, long& round) {
    if (s.empty()) return round == 0; // made at opening, before its first close
    std::string first = s.substr(0, s.find("\r\n"));
    round = std::stol(first);
    std::string expect;
    for (int j = 0; j < kLines; ++j) expect += first + "\r\n";
    return s == expect + "end";
}

bool IniWhole(const std::string& s) {
    if (s.empty()) return true;
    std::smatch m;
    static const std::regex one(R"(\[s\]\r\na=(\d+)\r\n)");
    static const std::regex two(R"(\[s\]\r\na=(\d+)\r\nb=(\d+)\r\n)");
    if (std::regex_match(s, m, one)) return true;
    if (!std::regex_match(s, m, two)) return false;
    long a = std::stol(m[1]), b = std::stol(m[2]);
    return b == a || b == a - 1;
}

} // namespace

TEST(CrashSafety, KilledWritersLeaveOldOrNewContents) {
    TempDir temp;
    const fs::path& dir = temp.path;
    std::ofstream(dir / "writer.gml") << kWriter;
    std::string data = (dir / "data").string();
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    Platform_RegistryClose();

    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delay(0, 150000);
    long lastRound = 0, textRound = 0;
    ino_t textInode = 0;
    for (int k = 0; k < kKills; ++k) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execl(kPack.c_str(), "zvpack", "eval", "--file", "writer.gml", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Once it has replaced the text file (so it is writing, however loaded the machine), let it
        // go on a random while and kill it wherever it is.
        for (int wait = 0; wait < 5000 && Inode(dir / "stream.txt") == textInode; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own: " << status;

        long round = textRound;
        ASSERT_TRUE(TextWhole(Slurp(dir / "stream.txt"), round)) << "kill " << k;
        EXPECT_GE(round, textRound);
        textRound = round;
        textInode = Inode(dir / "stream.txt");
        ASSERT_TRUE(IniWhole(Slurp(dir / "stream.ini"))) << "kill " << k << ": " << Slurp(dir / "stream.ini");
        // Before the first round is committed there may be no store yet.
        if (lastRound == 0 && !fs::exists(Platform_RegistryPath())) continue;
        ASSERT_TRUE(Platform_RegistryCheck(Platform_RegistryPath())) << "kill " << k;
        RRegistryValue v;
        bool found = Platform_RegistryRead(kRegistryCurrentUser, "Software\\Zorvane\\0", "round", v);
        Platform_RegistryClose();
        ASSERT_TRUE(found || lastRound == 0) << "kill " << k;
        EXPECT_GE(long(v.real), lastRound); // what was committed stays
        lastRound = long(v.real);
    }
    // The writers got somewhere over all the runs.
    EXPECT_GT(textRound, 0);
    EXPECT_GT(lastRound, 0);
}
