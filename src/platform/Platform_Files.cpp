// The executable's location and the private temporary directory.
#include "platform/Platform_Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>

namespace {

struct TempDirState {
    std::string path;
    bool exitHook = false;
};

TempDirState& Temp() {
    static TempDirState st;
    return st;
}

std::string CurrentDirectory() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

// Creates the missing parents of path, as ordinary directories.
void MakeParents(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0777);
    mkdir(path.c_str(), 0777);
}

// Tries base + "/zv_ttt_" + n until one is created afresh; "" when base does not work at all.
std::string CreateUnder(std::string base, std::mt19937& rng) {
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    if (base.empty()) return "";
    MakeParents(base);
    std::uniform_int_distribution<int> pick(0, 99999);
    // A name taken by someone else (even by a link) just means another draw; other errors end the try.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string path = (base == "/" ? "" : base) + "/zv_ttt_" + std::to_string(pick(rng));
        if (mkdir(path.c_str(), 0700) == 0) return path;
        if (errno != EEXIST) return "";
    }
    return "";
}

// Removes every entry of the open directory dirFd, then closes it. Links are removed, not followed.
bool EmptyDirectory(int dirFd) {
    DIR* dir = fdopendir(dirFd);
    if (!dir) {
        close(dirFd);
        return false;
    }
    bool ok = true;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW: if the entry was swapped for a link since fstatat, the open fails instead of
            // leaving the tree.
            int sub = openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0 || !EmptyDirectory(sub)) ok = false;
            if (unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0) ok = false;
        } else if (unlinkat(dirFd, name.c_str(), 0) != 0) {
            ok = false;
        }
    }
    closedir(dir);
    return ok;
}

void RemoveAtExit() {
    Platform_TempDirRemove();
}

} // namespace

std::string Platform_ExecutablePath() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    return std::string(buf, static_cast<size_t>(n));
}

std::string Platform_ExecutableDirectory() {
    std::string path = Platform_ExecutablePath();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return CurrentDirectory();
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Platform_TempDirCreate(const std::string& base) {
    TempDirState& st = Temp();
    Platform_TempDirRemove();
    std::random_device seed;
    std::mt19937 rng(seed());
    for (const std::string& b : {base, std::string("/tmp"), CurrentDirectory()}) {
        st.path = CreateUnder(b, rng);
        if (!st.path.empty()) break;
    }
    if (!st.path.empty() && !st.exitHook) {
        st.exitHook = true;
        std::atexit(RemoveAtExit);
    }
    return st.path;
}

const std::string& Platform_TempDir() {
    return Temp().path;
}

void Platform_TempDirRemove() {
    TempDirState& st = Temp();
    if (st.path.empty()) return;
    Platform_RemoveTree(st.path);
    st.path.clear();
}

bool Platform_RemoveTree(const std::string& path) {
    struct stat st {};
    if (path.empty() || lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0;
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = EmptyDirectory(fd);
    return rmdir(path.c_str()) == 0 && ok;
}
