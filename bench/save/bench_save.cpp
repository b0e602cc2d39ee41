// Saving and loading a running room of 10,000 instances with five variables each (four reals and a
// text), against the physical floor: the same number of bytes written with open, write, fsync and close
// (a save must reach the disk before it replaces the old one) and read with open, read into a new buffer
// and close.
// Wall-clock times, best of the runs; the headline is the larger of the two ratios to the floor.
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "core/Run_State.h"
#include "driver/Run_Main.h"
#include "script/Variable_Class.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "world/Room_Run.h"
#include "world/Save_Game.h"
#include "world/World_Run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kInstances = 10000;

double Seconds(const std::function<void()>& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void StartRoom() {
    Run_Global().Settings.DisplayErrors = false;
    Run_Global().AutomaticDraw = false;
    Run_Modes().NoWait = true;
    World_InstallNames();
    Object_Table().Add(std::make_unique<CObject>(), "obj_unit");
    auto room = std::make_unique<CRoom>();
    room->r_width = room->r_height = 4000;
    for (int i = 0; i < kInstances; ++i) {
        RRoomInstance ri;
        ri.object = 0;
        ri.x = (i * 37) % 4000;
        ri.y = (i * 91) % 4000;
        ri.id = 100001 + i;
        room->r_startinstance.push_back(ri);
    }
    Room_State().lastInstanceId = 100000 + kInstances;
    Room_Table().Add(std::move(room), "rm_units");
    Room_Order() = {0};
    Object_CompileAll();
    Run_GameStart();
    const int32_t vars[] = {Variable_Find("hp"), Variable_Find("speed_bonus"), Variable_Find("target_x"),
                            Variable_Find("target_y"), Variable_Find("name")};
    int n = 0;
    for (CInstance* inst : Room_Running()->inst.list) {
        for (int v = 0; v < 4; ++v) inst->i_vars.SetVar(vars[v], 0, RValue(double(n * 4 + v) * 0.5));
        inst->i_vars.SetVar(vars[4], 0, RValue("unit " + std::to_string(n)));
        ++n;
    }
}

void FloorWrite(const std::string& path, const std::vector<char>& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || fsync(fd) != 0)
        std::abort();
    close(fd);
}

// Reads the file into memory as a loader must: into a buffer of its own (fresh, so its pages are new to
// the process as a loader's are), or into one used before (warm: the copy alone, for comparison).
size_t FloorRead(const std::string& path, std::vector<char>* warm) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) std::abort();
    std::unique_ptr<char[]> fresh;
    char* into = nullptr;
    if (warm) {
        warm->resize(size_t(st.st_size));
        into = warm->data();
    } else {
        fresh.reset(new char[size_t(st.st_size)]);
        into = fresh.get();
    }
    ssize_t n = read(fd, into, size_t(st.st_size));
    close(fd);
    return n < 0 ? 0 : size_t(n);
}

} // namespace

int main(int argc, char** argv) {
    int runs = 15;
    if (argc >= 3 && std::string(argv[1]) == "--runs") runs = std::max(1, std::atoi(argv[2]));
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zv_bench_save_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string save = (dir / "game.sav").string(), plain = (dir / "plain.bin").string();

    CRunStateScope scope;
    StartRoom();
    if (!SaveGame(save)) return 1;
    const size_t size = std::filesystem::file_size(save);
    std::vector<char> bytes(size, 'z'), warm;

    double saveBest = 1e9, writeBest = 1e9, loadBest = 1e9, readBest = 1e9, warmBest = 1e9;
    size_t read = 0;
    for (int r = 0; r < runs; ++r) {
        // The sides take turns, so a slower spell of the machine weighs on all alike.
        saveBest = std::min(saveBest, Seconds([&] { SaveGame(save); }));
        writeBest = std::min(writeBest, Seconds([&] { FloorWrite(plain, bytes); }));
        loadBest = std::min(loadBest, Seconds([&] { LoadGame(save); }));
        readBest = std::min(readBest, Seconds([&] { read = FloorRead(plain, nullptr); }));
        warmBest = std::min(warmBest, Seconds([&] { FloorRead(plain, &warm); }));
    }
    if (Room_Running()->inst.list.size() != size_t(kInstances) || read != size) return 1;

    const double saveRatio = saveBest / writeBest, loadRatio = loadBest / readBest;
    std::printf("%zu instances with five variables each: a file of %.2f MB (best of %d runs)\n",
                size_t(kInstances), double(size) / 1e6, runs);
    std::printf("%-6s %14s %14s %8s\n", "", "ms", "floor ms", "ratio");
    std::printf("%-6s %14.3f %14.3f %8.2f   (floor: open, write, fsync, close)\n", "save", saveBest * 1e3,
                writeBest * 1e3, saveRatio);
    std::printf("%-6s %14.3f %14.3f %8.2f   (floor: open, read into a new buffer, close)\n", "load",
                loadBest * 1e3, readBest * 1e3, loadRatio);
    std::printf("(the same read into a buffer used before: %.3f ms)\n", warmBest * 1e3);
    std::printf("save: ratio_vs_floor=%.2f\n", std::max(saveRatio, loadRatio));
    Run_GameEnd();
    std::filesystem::remove_all(dir);
    return 0;
}
