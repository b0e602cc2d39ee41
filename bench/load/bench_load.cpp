// Builds a game whose sprites hold about 200 MB of pixels, then times the runner's whole load
// procedure against plain zlib inflating the very compressed blocks the load reads.
#include "Project.h"
#include "graphics/Sprite_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "core/Run_Global.h"
#include "core/Run_State.h"
#include "driver/Runner_Load.h"
#include "core/Support_Stream.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// Each compressed block the load reads, copied in the order it arrives. It is cleared at the start
// of every round, so the inflate timing covers exactly the blocks that round's load read.
std::vector<std::vector<uint8_t>> g_blocks;

// Installed as CStream::CompressedBlockObserver while the load is timed, so copying each block is
// part of the measured load time.
void Record(const uint8_t* data, size_t size) {
    g_blocks.emplace_back(data, data + size);
}

// Processor time of this process (user and system): steadier than wall time on a shared machine.
double Now() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Pictures with smooth areas, edges and some noise, so they compress like game art does.
void Paint(TBitmap32& bm, std::mt19937& rng) {
    // The circle's centre lies anywhere in the bitmap and its radius is 20 to 99 pixels.
    int cx = int(rng() % bm.s_w), cy = int(rng() % bm.s_h), r = 20 + int(rng() % 80);
    uint32_t base = rng();
    for (int y = 0; y < bm.s_h; ++y)
        for (int x = 0; x < bm.s_w; ++x) {
            int dx = x - cx, dy = y - cy;
            bool inside = dx * dx + dy * dy < r * r;
            // Adds 0 to 7 to the colour before it is masked to 24 bits, so the alpha byte comes
            // only from the inside test.
            uint32_t noise = (rng() & 7);
            // Inside the circle, a colour from base varied by position with the low three bits of
            // each byte cleared. Outside, x + 2y multiplied by 0x010101, which spreads it over the
            // three colour bytes.
            uint32_t c = inside ? (base ^ uint32_t(x * 3 + y)) & 0xF8F8F8 : uint32_t(x + y * 2) * 0x010101;
            bm.SetPixel(x, y, (inside ? 0xFF000000u : 0x00000000u) | ((c + noise) & 0xFFFFFF));
        }
}

} // namespace

int main(int argc, char** argv) {
    // With no runner path it prints usage and exits with 2; with --help it prints usage and exits
    // with 0.
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::printf("usage: bench_load RUNNER [MEGABYTES]\n");
        return argc < 2 ? 2 : 0;
    }
    size_t megabytes = argc > 2 ? size_t(std::stoul(argv[2])) : 200;
    namespace fs = std::filesystem;
    fs::path game = fs::temp_directory_path() / "zv_bench_load_game";
    size_t pixelBytes = 0;
    {
        CRunStateScope scope;
        Run_Global().SettingsVersion = 820;
        std::mt19937 rng(7);
        const int w = 256, h = 256, frames = 8;
        // Sprite count, for example 200 MB = 209715200 bytes divided by 256*256*4*8 = 2097152
        // bytes per sprite gives 100 sprites. Less than 2 MB gives none.
        int n = int((megabytes << 20) / (size_t(w) * h * 4 * frames));
        for (int i = 0; i < n; ++i) {
            auto spr = std::make_unique<CSprite>();
            spr->i_numb = frames;
            for (int f = 0; f < frames; ++f) {
                TBitmap32 bm(w, h);
                Paint(bm, rng);
                spr->i_bitmap.push_back(std::move(bm));
            }
            spr->ComputeMask(false, 0, RRect{}, 0, 0);
            pixelBytes += size_t(w) * h * 4 * frames;
            Sprite_Table().Add(std::move(spr), "spr_" + std::to_string(i));
        }
        Room_Table().Add(std::make_unique<CRoom>(), "rm_bench");
        Room_Order() = {0};
        Project_BuildGame(argv[1], game);
    }
    std::printf("game: %.1f MB of sprite pixels, %.1f MB on disk\n", pixelBytes / 1048576.0,
                fs::file_size(game) / 1048576.0);

    double best_load = 1e9, best_inflate = 1e9;
    for (int round = 0; round < 5; ++round) {
        g_blocks.clear();
        // The observer is set before the timer starts and removed only after the load's scope
        // closes, so only this load's blocks are recorded.
        CStream::CompressedBlockObserver = Record;
        double t0 = Now();
        {
            CRunStateScope scope;
            LoadOutcome r = Runner_LoadGameFile(game.string(), "", nullptr);
            // t1 is taken inside the scope, so tearing down the loaded state is not counted.
            double t1 = Now();
            if (r.status != LoadStatus::Ok) {
                std::printf("load failed: %s\n", r.message.c_str());
                return 1;
            }
            best_load = std::min(best_load, t1 - t0);
        }
        CStream::CompressedBlockObserver = nullptr;
        // The same blocks, inflated by zlib alone into buffers of their known size.
        std::vector<size_t> sizes;
        // Each block is wrapped as a length-prefixed stream and decoded once through CStream only
        // to learn its inflated size. This happens outside the timed part.
        for (auto& b : g_blocks) {
            CStream s;
            s.WriteInteger(int32_t(b.size()));
            s.WriteBytes(b.data(), b.size());
            s.SetPosition(0);
            sizes.push_back(s.ReadStreamC()->Size());
        }
        // One output buffer, sized to the largest block, serves every call, so allocation stays
        // out of the inflate timing.
        std::vector<uint8_t> out(*std::max_element(sizes.begin(), sizes.end()));
        double t2 = Now();
        for (size_t i = 0; i < g_blocks.size(); ++i) {
            // len must be reset to the block's size before each call, because uncompress
            // overwrites it with the length it produced.
            uLongf len = uLongf(sizes[i]);
            uncompress(out.data(), &len, g_blocks[i].data(), uLong(g_blocks[i].size()));
        }
        double t3 = Now();
        best_inflate = std::min(best_inflate, t3 - t2);
    }
    fs::remove(game);
    std::printf("%-28s %10s\n", "measure", "cpu s");
    std::printf("%-28s %10.3f\n", "runner load (best of 5)", best_load);
    std::printf("%-28s %10.3f\n", "zlib inflate (best of 5)", best_inflate);
    // This is the count from the last round.
    std::printf("%-28s %10zu\n", "compressed blocks", g_blocks.size());
    // A ratio above 1 means the load costs more than inflating its blocks alone.
    std::printf("load: ratio_vs_inflate=%.2f\n", best_load / best_inflate);
    return 0;
}
