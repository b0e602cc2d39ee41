// Programs are started with posix_spawn: every argument reaches the program as given, and no shell
// ever reads a text a game passed.
#include "platform/Platform_Spawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

// The environment passed to each started program, so it inherits this process's variables.
extern char** environ;

namespace {

// Programs started without waiting, collected when the next program is started.
std::vector<pid_t>& Running() {
    // Kept in a function-local static, so the list exists from its first use and is shared by
    // every call.
    static std::vector<pid_t> pids;
    return pids;
}

void Reap() {
    auto& pids = Running();
    for (size_t i = 0; i < pids.size();) {
        // With WNOHANG, waitpid gives 0 while the child still runs. An ended child gives its pid,
        // and an error gives -1; both drop the entry. The removed entry is swapped with the last
        // one, so i is not advanced.
        if (waitpid(pids[i], nullptr, WNOHANG) != 0) {
            pids[i] = pids.back();
            pids.pop_back();
        } else {
            ++i;
        }
    }
}

} // namespace

std::vector<std::string> Platform_SplitArguments(std::string_view text) {
    std::vector<std::string> out;
    std::string cur;
    bool have = false, quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A backslash before a quote gives a literal quote and does not toggle quoting. Any other
        // backslash falls to the plain branch and stays.
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
            cur += '"';
            have = true;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            // Setting have here makes an empty pair of quotes an argument of its own: a "" b gives
            // "a", "", "b".
            have = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (have) out.push_back(std::move(cur));
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have) out.push_back(std::move(cur));
    return out;
}

bool Platform_RunProgram(const std::string& program, const std::vector<std::string>& args, bool wait) {
    // Collects earlier children that ended, even when this call then fails.
    Reap();
    if (program.empty()) return false;
    std::vector<char*> argv;
    // The pointers stay valid because program and args outlive the spawn call below, which uses
    // argv before this function returns.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    int rc = program.find('/') == std::string::npos
                 ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                 : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) return false;
    if (!wait) {
        Running().push_back(pid);
        return true;
    }
    int status;
    // Retried when a signal interrupts the wait. The exit status is read but not reported.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

bool Platform_OpenWithDesktop(const std::string& target) {
    return Platform_RunProgram("xdg-open", {target}, false);
}

std::vector<std::string> Platform_CommandLine() {
    std::ifstream f("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    size_t i = 0;
    while (i < all.size()) {
        // Each argument in cmdline ends with a NUL, the last one too. So i = j + 1 steps past the
        // end and no empty entry is added.
        size_t j = all.find('\0', i);
        if (j == std::string::npos) j = all.size();
        out.push_back(all.substr(i, j - i));
        i = j + 1;
    }
    return out;
}
