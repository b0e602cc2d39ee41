// mp_grid_path on a 512 x 512 grid of 4-pixel cells, 30% of them blocked at random with a fixed seed
// (the corner cells kept free; a layout without a way between them is drawn again with the next
// seed), from the top-left cell to the bottom-right one, with and without diagonal moves. Calls the
// built-in function as game code would. Prints the processor time per call (best of five rounds of
// 20 calls) and ends with the mean of the two.
#include "core/Resource_Table.h"
#include "core/Run_State.h"
#include "script/Code_Function.h"
#include "world/Motion_Grid.h"
#include "world/Path_Class.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>

namespace {

constexpr int kCells = 512, kCellSize = 4, kRounds = 5, kCalls = 20;

double Now() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

RValue Call(const char* name, std::initializer_list<double> values) {
    RValue args[kMaxArgs];
    int n = 0;
    for (double v : values) args[n++].SetReal(v);
    RValue result;
    Function_Call(Function_Find(name), nullptr, nullptr, result, args, n);
    return result;
}

} // namespace

int main() {
    CRunStateScope scope;
    const double pathIndex = Path_Table().Add(std::make_unique<CPath>(), "pth");
    const double far = kCells * kCellSize - kCellSize / 2, near = kCellSize / 2;
    double grid = -1;
    uint32_t seed = 1;
    for (;; ++seed) {
        grid = Call("mp_grid_create", {0, 0, kCells, kCells, kCellSize, kCellSize}).val;
        std::mt19937 rng(seed);
        for (int i = 0; i < kCells; ++i)
            for (int j = 0; j < kCells; ++j)
                if (rng() % 100 < 30 && !((i == 0 && j == 0) || (i == kCells - 1 && j == kCells - 1)))
                    Call("mp_grid_add_cell", {grid, double(i), double(j)});
        if (Call("mp_grid_path", {grid, pathIndex, near, near, far, far, 0}).val == 1) break;
        Call("mp_grid_destroy", {grid});
    }
    const CGrid* g = Grid_Get(int64_t(grid));
    const long blocked = long(std::count(g->i_cells.begin(), g->i_cells.end(), kCellBlocked));
    std::printf("grid %d x %d, %ld cells blocked (%.1f%%), seed %u\n", kCells, kCells, blocked,
                100.0 * double(blocked) / (kCells * kCells), seed);
    std::printf("%-12s %8s %12s\n", "moves", "points", "ms/path");
    double sum = 0;
    for (int diag : {0, 1}) {
        double best = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            double start = Now();
            for (int k = 0; k < kCalls; ++k)
                if (Call("mp_grid_path", {grid, pathIndex, near, near, far, far, double(diag)}).val != 1) {
                    std::printf("no path found\n");
                    return 1;
                }
            best = std::min(best, (Now() - start) * 1000.0 / kCalls);
        }
        std::printf("%-12s %8d %12.3f\n", diag ? "diagonal" : "orthogonal",
                    Path_Table().Get(int(pathIndex))->Count(), best);
        sum += best;
    }
    std::printf("mpgrid: ms_per_path=%.3f\n", sum / 2);
    return 0;
}
