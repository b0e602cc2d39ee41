// zvpack: builds a game executable from a project folder, unpacks one back, or runs a project.
#include "Project.h"
#include "Project_Check.h"
#include "core/Run_State.h"
#include "Project_Eval.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char* kUsage =
    "usage: zvpack COMMAND ...\n"
    "\n"
    "  zvpack build PROJECT -o GAME [--runner RUNNER] [--no-check]\n"
    "      write the game executable GAME: the runner with the project's data appended; the\n"
    "      project is checked first as by zvpack check, and nothing is written when it fails\n"
    "      (--no-check builds it as it is, for trying how the game itself meets a broken one)\n"
    "  zvpack check PROJECT\n"
    "      compile every piece of the project's code (scripts, events, code actions, action\n"
    "      arguments, room and instance creation code, time lines, triggers) and check its action\n"
    "      lists against the runner's functions; prints each error as FILE:LINE:COLUMN: message\n"
    "      and builds nothing. Exit status 0 when the project is fine, 1 when it has errors\n"
    "  zvpack unpack GAME -o PROJECT\n"
    "      write the project folder PROJECT back from a game executable\n"
    "  zvpack run PROJECT [--headless] [--frames N] [--runner RUNNER]\n"
    "      build the project and play it; --headless uses no visible window,\n"
    "      --frames N ends the game after N frames\n"
    "  zvpack eval CODE | zvpack eval --file FILE\n"
    "      compile and run script code in an empty game and print the result\n"
    "  zvpack functions [--variables | --constants]\n"
    "      list the runner's built-in functions with their argument counts (or its variables or\n"
    "      constants), one a line\n"
    "\n"
    "The runner defaults to the zvrunner program next to zvpack.\n";

// Returns the status it is given, so callers can write return Usage(...).
int Usage(FILE* to, int status) {
    std::fputs(kUsage, to);
    return status;
}

fs::path DefaultRunner() {
    char buf[4096];
    // readlink does not add a terminator, so one byte is kept free for it. If the link cannot be
    // read, the bare name "zvrunner" is used.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "zvrunner";
    buf[n] = 0;
    return fs::path(buf).parent_path() / "zvrunner";
}

struct Args {
    std::vector<std::string> positional;
    // frames stays a string here; Run checks that it holds only digits.
    std::string out, runner, frames;
    bool headless = false, help = false, noCheck = false;
};

// argv starts after the command word. Options may appear anywhere, a repeated option keeps its
// last value, and a lone "-" counts as a positional argument.
bool ParseArgs(int argc, char** argv, Args& a, std::string& error) {
    for (int i = 0; i < argc; ++i) {
        std::string s = argv[i];
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) {
                error = "option " + s + " needs a value";
                return false;
            }
            // Consumes the next argument as the option's value, so the loop skips it.
            dst = argv[++i];
            return true;
        };
        if (s == "-h" || s == "--help")
            a.help = true;
        else if (s == "-o" || s == "--output") {
            if (!value(a.out)) return false;
        } else if (s == "--runner") {
            if (!value(a.runner)) return false;
        } else if (s == "--frames") {
            if (!value(a.frames)) return false;
        } else if (s == "--headless")
            a.headless = true;
        else if (s == "--no-check")
            a.noCheck = true;
        else if (s.size() > 1 && s[0] == '-') {
            error = "unknown option " + s;
            return false;
        } else
            a.positional.push_back(s);
    }
    return true;
}

// Loads the project and checks it; false after printing every error found.
bool LoadChecked(const std::string& dir, const char* cmd) {
    Project_Load(dir);
    std::vector<std::string> errors = Project_Check();
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    // A summary follows the individual errors, for example "1 error" or "3 errors".
    if (!errors.empty())
        std::fprintf(stderr, "zvpack %s: %zu error%s in %s\n", cmd, errors.size(),
                     errors.size() == 1 ? "" : "s", dir.c_str());
    return errors.empty();
}

int Check(const Args& a) {
    // Exit status 2 marks a usage mistake, while 1 is kept for a project that has errors.
    if (a.positional.size() != 1 || !a.out.empty()) {
        std::fprintf(stderr, "zvpack check: expected PROJECT\n");
        return 2;
    }
    CRunStateScope scope;
    return LoadChecked(a.positional[0], "check") ? 0 : 1;
}

int Build(const Args& a) {
    if (a.positional.size() != 1 || a.out.empty()) {
        std::fprintf(stderr, "zvpack build: expected PROJECT and -o GAME\n");
        return 2;
    }
    CRunStateScope scope;
    // --no-check loads the project without checking it, so a broken project is still built.
    if (a.noCheck)
        Project_Load(a.positional[0]);
    else if (!LoadChecked(a.positional[0], "build"))
        return 1;
    Project_BuildGame(a.runner.empty() ? DefaultRunner() : fs::path(a.runner), a.out);
    std::printf("wrote %s\n", a.out.c_str());
    return 0;
}

int Unpack(const Args& a) {
    if (a.positional.size() != 1 || a.out.empty()) {
        std::fprintf(stderr, "zvpack unpack: expected GAME and -o PROJECT\n");
        return 2;
    }
    CRunStateScope scope;
    Project_ReadGame(a.positional[0]);
    Project_Save(a.out);
    std::printf("wrote %s\n", a.out.c_str());
    return 0;
}

int Run(const Args& a) {
    if (a.positional.size() != 1) {
        std::fprintf(stderr, "zvpack run: expected PROJECT\n");
        return 2;
    }
    // An empty value means no frame limit, so ZV_MAX_FRAMES is not set below.
    if (!a.frames.empty() && a.frames.find_first_not_of("0123456789") != std::string::npos) {
        std::fprintf(stderr, "zvpack run: --frames needs a whole number\n");
        return 2;
    }
    char tmpl[] = "/tmp/zvpack_run_XXXXXX";
    // mkdtemp rewrites tmpl in place with the folder's actual name.
    if (!mkdtemp(tmpl)) {
        std::perror("zvpack run: temporary folder");
        return 1;
    }
    fs::path dir = tmpl;
    // The game takes the project folder's name without its extension, so "games/pong.zv" gives
    // "pong". A path ending in a slash, or ".", leaves no usable name, and "game" is used instead.
    fs::path game = dir / fs::path(a.positional[0]).filename().replace_extension("");
    if (game.filename().empty() || game.filename() == "." || game.filename() == "..") game = dir / "game";
    {
        // The braces end the scope before fork, so the child process never holds it.
        CRunStateScope scope;
        if (!LoadChecked(a.positional[0], "run")) {
            std::error_code ec;
            fs::remove_all(dir, ec);
            // The temporary folder is removed on every path that returns after it was created.
            return 1;
        }
        Project_BuildGame(a.runner.empty() ? DefaultRunner() : fs::path(a.runner), game);
    }
    pid_t pid = fork();
    if (pid == 0) {
        if (a.headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!a.frames.empty()) setenv("ZV_MAX_FRAMES", a.frames.c_str(), 1);
        execl(game.c_str(), game.c_str(), (char*)nullptr);
        std::perror("zvpack run: cannot start the game");
        // _exit leaves the child without running the parent's cleanup or flushing its buffers, and
        // 127 marks a program that could not be started.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A game killed by a signal returns 128 plus the signal number, for example 137 for signal 9.
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage(stderr, 2);
    std::string cmd = argv[1];
    if (cmd == "-h" || cmd == "--help" || cmd == "help") return Usage(stdout, 0);
    // eval and functions take their remaining arguments raw and skip ParseArgs and its option set.
    if (cmd == "eval") {
        return Zvpack_Eval(argc - 2, argv + 2);
    }
    if (cmd == "functions") return Zvpack_Functions(argc - 2, argv + 2);
    Args a;
    std::string error;
    // Options are parsed before the command is matched, so an option error is reported even for an
    // unknown command.
    if (!ParseArgs(argc - 2, argv + 2, a, error)) {
        std::fprintf(stderr, "zvpack %s: %s\n", cmd.c_str(), error.c_str());
        return 2;
    }
    if (a.help) return Usage(stdout, 0);
    try {
        if (cmd == "build") return Build(a);
        if (cmd == "check") return Check(a);
        if (cmd == "unpack") return Unpack(a);
        if (cmd == "run") return Run(a);
    } catch (const ProjectError& e) {
        std::fprintf(stderr, "zvpack %s: %s\n", cmd.c_str(), e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zvpack %s: %s\n", cmd.c_str(), e.what());
        return 1;
    }
    std::fprintf(stderr, "zvpack: unknown command \"%s\"\n", cmd.c_str());
    return Usage(stderr, 2);
}
