// A desktop for tests of the windows that only a desktop shows: a virtual X display of the test's own,
// xdotool to operate its windows, and programs run in the background beside it.
#pragma once

#include "Test_Support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace zvtest {

using Clock = std::chrono::steady_clock;

// A program run in the background through the shell, in a process group of its own, with its output
// in a file; killed with its group if it still runs when the object goes.
class CBackground {
  public:
    CBackground(const std::string& command, const fs::path& output) : m_output(output) {
        m_pid = fork();
        if (m_pid == 0) {
            setpgid(0, 0);
            const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        if (m_pid > 0) setpgid(m_pid, m_pid);
    }
    ~CBackground() {
        if (m_pid <= 0 || Ended()) return;
        kill(-m_pid, SIGKILL);
        waitpid(m_pid, &m_status, 0);
    }
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;

    bool Ended() {
        if (m_pid <= 0 || m_ended) return true;
        m_ended = waitpid(m_pid, &m_status, WNOHANG) == m_pid;
        return m_ended;
    }
    // Waits up to the time given for the end; true when it ended (with its status in status).
    bool Wait(std::chrono::milliseconds limit) {
        for (const auto until = Clock::now() + limit; !Ended() && Clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Ended();
    }
    int Status() const { return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128; }
    std::string Output() const { return Slurp(m_output); }

  private:
    fs::path m_output;
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_ended = false;
};

// An X server of its own for the test: Xvfb picks a free display and tells its number through a pipe.
class CVirtualDisplay {
  public:
    CVirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        char buf[16] = {};
        if (m_pid > 0 && poll(&p, 1, 15000) == 1 && read(fds[0], buf, sizeof buf - 1) > 0)
            m_display = ":" + std::to_string(std::atoi(buf));
        // Open until the server ends: it may write to it again, and would die of a closed pipe.
        m_pipe = fds[0];
    }
    ~CVirtualDisplay() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_pipe >= 0) close(m_pipe);
    }
    CVirtualDisplay(const CVirtualDisplay&) = delete;
    CVirtualDisplay& operator=(const CVirtualDisplay&) = delete;

    // ":N", or "" when the server did not start.
    const std::string& Name() const { return m_display; }

    // xdotool on this display; its output without the last line end.
    std::string Tool(const std::string& args) const {
        std::string out = Shell("DISPLAY=" + m_display + " timeout 15 xdotool " + args).output;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    // The first visible window whose name (or with --classname, class name) matches, waiting up to
    // the time given for it to appear; "" when none did.
    std::string WaitWindow(const std::string& match, std::chrono::milliseconds limit) const {
        for (const auto until = Clock::now() + limit; Clock::now() < until;) {
            const std::string found = Tool("search --onlyvisible " + match);
            if (!found.empty() && found.find_first_not_of("0123456789\n") == std::string::npos)
                return found.substr(0, found.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "";
    }

  private:
    pid_t m_pid = -1;
    int m_pipe = -1;
    std::string m_display;
};

inline bool Installed(const char* program) {
    return Shell(std::string("command -v ") + program).status == 0;
}

} // namespace zvtest
