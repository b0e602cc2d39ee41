// Atomic file writing, game names as paths, resolved paths and the file queries games need.
#include "platform/Platform_Storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace {

// Links followed while resolving one path before giving up, as the kernel does.
constexpr int kMaxLinks = 40;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x != y && std::tolower(x) != std::tolower(y)) return false;
    }
    return true;
}

std::vector<std::string> Components(std::string_view path) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        if (j > i) out.emplace_back(path.substr(i, j - i));
        i = j + 1;
    }
    return out;
}

std::string Parent(const std::string& abs) {
    size_t k = abs.find_last_of('/');
    return k == 0 || k == std::string::npos ? "/" : abs.substr(0, k);
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

} // namespace

std::string Platform_CurrentDirectory() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

namespace {

// The temporary file of a target: one fixed name beside it, so that a writer killed half-way leaves at
// most one behind, which the next write of the target takes over.
std::string TempName(const std::string& dir, const std::string& base) {
    // A short fixed stem keeps the temporary name within the name length limit.
    // Built by appending: joining a short literal with + draws a false overlap warning from GCC 12.
    std::string name(1, '.');
    name.append(base, 0, 200).append(".zvtmp");
    return Join(dir, name);
}

// Opens the temporary file and holds its lock. Writers of the same target in other processes take
// turns on the lock; one that waited may find that the file it opened has meanwhile been renamed into
// place by the writer before it, and opens the temporary name afresh. -1 when it cannot be had.
int OpenTemp(const std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return -1;
        int locked;
        do locked = flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        // A file system without locks still gets the write; only rival writers could then meet.
        if (locked != 0) return fd;
        struct stat mine, named;
        if (fstat(fd, &mine) == 0 && lstat(temp.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
            mine.st_ino == named.st_ino)
            return fd;
        close(fd);
    }
    return -1;
}

template <class Bytes> bool ReadWhole(const std::string& path, Bytes& bytes) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return false;
    }
    // Read straight into the buffer, sized as the file says and grown if the file grows meanwhile.
    size_t have = 0;
    bytes.resize(std::max<size_t>(size_t(st.st_size), 4096) + 1);
    for (;;) {
        if (have == bytes.size()) bytes.resize(bytes.size() * 2);
        ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        have += size_t(n);
    }
    close(fd);
    bytes.resize(have);
    return true;
}

} // namespace

bool Platform_WriteFileAtomic(const std::string& path, std::string_view bytes) {
    if (path.empty() || path.back() == '/') return false;
    size_t slash = path.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = TempName(dir, base);
    int fd = OpenTemp(temp);
    if (fd < 0) return false;
    struct stat st;
    mode_t mode;
    if (stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    // Renamed while the lock is held, so no rival writer fills the file once it is in place.
    bool ok = ftruncate(fd, 0) == 0 && fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0 &&
              rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    ok = close(fd) == 0 && ok;
    if (!ok) return false;
    // The rename itself is made durable by flushing the directory.
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

bool Platform_ReadFile(const std::string& path, std::string& bytes) {
    return ReadWhole(path, bytes);
}

bool Platform_ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    return ReadWhole(path, bytes);
}

std::string Platform_ResolvePath(const std::string& path) {
    std::string abs = !path.empty() && path[0] == '/' ? path : Join(Platform_CurrentDirectory(), path);
    std::vector<std::string> todo = Components(abs);
    std::reverse(todo.begin(), todo.end()); // taken from the back
    std::string cur = "/";
    int links = 0;
    while (!todo.empty()) {
        std::string c = std::move(todo.back());
        todo.pop_back();
        if (c == ".") continue;
        if (c == "..") {
            cur = Parent(cur);
            continue;
        }
        std::string next = Join(cur, c);
        struct stat st;
        if (lstat(next.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && links < kMaxLinks) {
            ++links;
            char target[PATH_MAX];
            ssize_t n = readlink(next.c_str(), target, sizeof target - 1);
            if (n > 0) {
                std::string t(target, size_t(n));
                if (t[0] == '/') cur.assign(1, '/');
                std::vector<std::string> more = Components(t);
                for (auto it = more.rbegin(); it != more.rend(); ++it) todo.push_back(*it);
                continue;
            }
        }
        cur = std::move(next);
    }
    return cur;
}

bool Platform_PathInside(const std::string& path, const std::string& dir) {
    std::string p = Platform_ResolvePath(path), d = Platform_ResolvePath(dir);
    if (d == "/") return true;
    return p == d || (p.size() > d.size() && p.compare(0, d.size(), d) == 0 && p[d.size()] == '/');
}

std::string Platform_FindPath(std::string_view name) {
    std::string path(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    struct stat st;
    if (path.empty() || lstat(path.c_str(), &st) == 0) return path;
    bool absolute = path[0] == '/';
    std::vector<std::string> parts = Components(path);
    std::string cur = absolute ? "/" : "";
    bool lost = false; // a component was found neither way: the rest cannot exist either
    for (const std::string& c : parts) {
        std::string dir = cur.empty() ? "." : cur;
        std::string pick = c;
        if (!lost && c != "." && c != ".." && lstat((cur.empty() ? c : Join(cur, c)).c_str(), &st) != 0) {
            lost = true;
            if (DIR* d = opendir(dir.c_str())) {
                while (dirent* e = readdir(d)) {
                    if (SameIgnoringCase(e->d_name, c)) {
                        pick = e->d_name;
                        lost = false;
                        break;
                    }
                }
                closedir(d);
            }
        }
        cur = cur.empty() ? pick : Join(cur, pick);
    }
    if (!path.empty() && path.back() == '/' && !cur.empty() && cur.back() != '/') cur += '/';
    return cur;
}

RFileInfo Platform_FileInfo(const std::string& path) {
    RFileInfo info;
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return info;
    info.exists = true;
    info.directory = S_ISDIR(st.st_mode);
    info.regular = S_ISREG(st.st_mode);
    info.readOnly = access(path.c_str(), W_OK) != 0;
    std::string_view base(path);
    while (base.size() > 1 && base.back() == '/') base.remove_suffix(1);
    size_t k = base.find_last_of('/');
    if (k != std::string_view::npos) base = base.substr(k + 1);
    info.hidden = !base.empty() && base[0] == '.' && base != "." && base != "..";
    return info;
}

std::vector<RDirEntry> Platform_ListDirectory(const std::string& dir) {
    std::vector<RDirEntry> out;
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        out.push_back({name, Platform_FileInfo(dir.empty() ? name : Join(dir, name))});
    }
    closedir(d);
    std::sort(out.begin(), out.end(), [](const RDirEntry& a, const RDirEntry& b) { return a.name < b.name; });
    return out;
}

bool Platform_MakeDirectories(const std::string& path) {
    if (path.empty()) return false;
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0777);
    }
    return Platform_FileInfo(path).directory;
}

bool Platform_RemoveFile(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return true;
    if (S_ISDIR(st.st_mode)) return false;
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool Platform_RenameNoReplace(const std::string& oldPath, const std::string& newPath) {
    if (renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: check first (a race here only matters to two writers at once).
    struct stat st;
    if (lstat(newPath.c_str(), &st) == 0) return false;
    return rename(oldPath.c_str(), newPath.c_str()) == 0;
}

bool Platform_DiskSpace(const std::string& path, uint64_t& freeBytes, uint64_t& totalBytes) {
    struct statvfs sv;
    if (statvfs(path.empty() ? "." : path.c_str(), &sv) != 0) return false;
    freeBytes = uint64_t(sv.f_bavail) * sv.f_frsize;
    totalBytes = uint64_t(sv.f_blocks) * sv.f_frsize;
    return true;
}
