// The system functions: sleeping on the virtual clock, the clipboard, the title, the priority and the
// platform queries.
#include "Script_Test.h"

#include "platform/Platform_Process.h"
#include "platform/Platform_System.h"
#include "driver/Run_Main.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace {

// Runs body in a child process, so that a priority it sets (which an ordinary user cannot take back)
// stays there; the child's exit status is body's answer.
int InChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

int NiceNow() {
    errno = 0;
    return getpriority(PRIO_PROCESS, 0);
}

} // namespace

using LibrarySystem = ScriptTest;

TEST_F(LibrarySystem, SleepMovesTheVirtualClockOnly) {
    Run_Modes().NoWait = true;
    const struct {
        const char* code;
        int64_t micro;
    } cases[] = {
        {"sleep(0)", 0},        {"sleep(-20)", 0},    {"sleep(1500)", 1500000}, {"sleep(0.0625)", 62},
        {"sleep(0.1875)", 188}, {"sleep(2.5)", 2500}, {"sleep('10')", 0},
    };
    for (const auto& c : cases) {
        const int64_t before = Run_Time();
        Run(c.code);
        EXPECT_EQ(Run_Time() - before, c.micro) << c.code;
    }
    // Dates follow the same clock.
    EXPECT_EQ(
        Run("t = date_current_datetime(); sleep(60000); return round((date_current_datetime() - t) * 1440)"),
        "1");
}

TEST_F(LibrarySystem, SleepWaitsRealTimeWithoutTheVirtualClock) {
    const int64_t before = Run_Time();
    Run("sleep(30)");
    EXPECT_GE(Run_Time() - before, 30000);
}

TEST_F(LibrarySystem, ClipboardRoundTrip) {
    RunCases({
        {"clipboard_set_text('first ☺ line')", "0"},
        {"clipboard_has_text()", "1"},
        {"clipboard_get_text()", "\"first ☺ line\""},
        {"clipboard_set_text('')", "0"},
        {"clipboard_has_text()", "0"},
        {"clipboard_get_text()", "\"\""},
    });
}

TEST_F(LibrarySystem, PlatformQueriesAnswerForLinux) {
    RunCases({
        {"Wexa_GetPlatform()", "6"},
        {"Wexa_GetPlatform() == os_type && os_type == os_linux", "1"},
        {"Wexa_GetDevice() == os_device && os_device == device_ios_unknown", "1"},
        {"Wexa_GetDomain()", "\"unknown\""},
        {"Wexa_OpenURL('http://localhost/')", "0"},
        {"Wexa_OpenURL_ext('a', 'b')", "0"},
        {"Wexa_OpenURL_full('a', 'b', 'c')", "0"},
        {"Wexa_GetTimer()", "0"},
        {"Wexa_AddVirtualKey(1, 2, 3, 4, 5)", "0"},
        {"Wexa_DeleteVirtualKey(1)", "0"},
        {"Wexa_ShowVirtualKey(1)", "0"},
        {"Wexa_HideVirtualKey(1)", "0"},
        {"Wexa_EnableAlphaBlend(0)", "0"},
        {"window_handle()", "0"}, // no window in this process
    });
    Run("set_application_title('Dungeon')");
    Run("set_application_title(12)"); // only a string is taken
    EXPECT_EQ(Platform_ApplicationTitle(), "Dungeon");
}

TEST(LibraryPriority, LevelsMapToNiceValuesNeverRealTime) {
    const struct {
        int level, nice;
    } table[] = {{-3, 19}, {-2, 10}, {-1, 5}, {0, 0}, {1, -5}, {2, -10}, {3, -15}, {4, 0}, {-4, 0}, {99, 0}};
    for (const auto& t : table) EXPECT_EQ(Platform_NiceForPriority(t.level), t.nice) << t.level;

    // Each level in a fresh child: the policy stays the ordinary one, the nice value within its range,
    // and it is the table's, unless raising was not permitted (then it is unchanged).
    const int base = NiceNow();
    for (int level = -3; level <= 3; ++level) {
        int code = InChild([&] {
            Platform_SetPriority(level);
            const int nice = NiceNow();
            if (sched_getscheduler(0) != SCHED_OTHER) return 1;
            if (nice < -20 || nice > 19) return 2;
            const int wanted = Platform_NiceForPriority(level);
            if (nice != wanted && !(wanted < base && nice == base)) return 3;
            return 0;
        });
        EXPECT_EQ(code, 0) << "level " << level;
    }
}

TEST_F(LibrarySystem, ProgramPriorityFromGameCodeRounds) {
    const int base = NiceNow();
    // 2.5 rounds to 2 (halves to even), so high; 3 is as high as it goes, still time-sharing.
    const struct {
        const char* code;
        int level;
    } cases[] = {{"set_program_priority(2.5)", 2},
                 {"set_program_priority(-2.6)", -3},
                 {"set_program_priority(3)", 3},
                 {"set_program_priority('3')", 0}};
    for (const auto& c : cases) {
        int code = InChild([&] {
            Run(c.code);
            const int wanted = Platform_NiceForPriority(c.level);
            const int nice = NiceNow();
            if (sched_getscheduler(0) != SCHED_OTHER) return 1;
            return nice == wanted || (wanted < base && nice == base) ? 0 : 2;
        });
        EXPECT_EQ(code, 0) << c.code;
    }
}
