// A headless room full of moving instances: two objects with step events that keep them inside the
// room, and collision events between them and of each with itself. Prints the time per frame for
// 1,000 and 10,000 instances (processor time, best of five runs).
#include "graphics/Sprite_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "driver/Run_Main.h"
#include "core/Run_State.h"
#include "script/Code_Class.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/World_Run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>

namespace {

double Now() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// Builds a fully opaque white sprite with its origin at the centre and a precise mask. Naming it
// by the current count keeps each name distinct.
int AddSprite(int w, int h) {
    auto s = std::make_unique<CSprite>();
    TBitmap32 bm(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bm.SetPixel(x, y, 0xFFFFFFFFu);
    s->i_bitmap.push_back(bm);
    s->i_numb = 1;
    s->i_xorig = w / 2;
    s->i_yorig = h / 2;
    s->ComputeMask(false, kBoxAutomatic, {}, kMaskPrecise, 0);
    return Sprite_Table().Add(std::move(s), "spr" + std::to_string(Sprite_Table().Count()));
}

// Milliseconds per frame over `frames` frames of a room with `count` instances.
double Measure(int count, int frames, uint32_t seed, double* hitsOut) {
    CRunStateScope scope;
    Run_Global().Settings.DisplayErrors = false;
    Run_Global().AutomaticDraw = false;
    Run_Modes().NoWait = true;
    World_InstallNames();
    // The same density at every size: about one instance per 40 x 40 pixels.
    int side = int(std::sqrt(double(count)) * 40);
    int spr = AddSprite(8, 8);
    for (const char* name : {"obj_red", "obj_blue"}) {
        auto o = std::make_unique<CObject>();
        o->o_spriteindex = spr;
        int i = Object_Table().Add(std::move(o), name);
        CObject* obj = Object_Table().Get(i);
        // Both objects share step code that reverses a speed once the instance is outside the room
        // on that axis.
        obj->CreateEvent(EV_STEP, 0)
            ->AddCodeAction("if (x < 0 || x > room_width) hspeed = -hspeed; if (y < 0 || y > room_height) "
                            "vspeed = -vspeed");
    }
    // Object 0 has events for object 1 and for itself; object 1 has one only for itself. A
    // red–blue contact therefore counts only through object 0's event.
    Object_Table().Get(0)->CreateEvent(EV_COLLISION, 1)->AddCodeAction("global.hits += 1");
    Object_Table().Get(0)->CreateEvent(EV_COLLISION, 0)->AddCodeAction("global.hits += 1");
    Object_Table().Get(1)->CreateEvent(EV_COLLISION, 1)->AddCodeAction("global.hits += 1");
    auto room = std::make_unique<CRoom>();
    room->r_width = room->r_height = side;
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) {
        RRoomInstance ri;
        // Instances alternate between the two objects.
        ri.object = i % 2;
        ri.x = rng() % side;
        ri.y = rng() % side;
        ri.id = 100001 + i;
        // Each speed is an integer from -2 to 2, possibly zero.
        ri.code = "hspeed = " + std::to_string(int(rng() % 5) - 2) +
                  "; vspeed = " + std::to_string(int(rng() % 5) - 2);
        room->r_startinstance.push_back(ri);
    }
    Room_State().lastInstanceId = 100000 + count;
    Room_Table().Add(std::move(room), "rm_bench");
    Room_Order() = {0};
    // global.hits starts at 0 through the library init code run at game start.
    Run_Global().LibInitCode = {"global.hits = 0"};
    Trigger_PrepareAll();
    TimeLine_CompileAll();
    Object_CompileAll();
    Run_GameStart();
    // The warm-up frame is not timed, but its hits are counted; main's divisor adds 1 for it.
    Run_Frame(); // warm-up
    double start = Now();
    for (int f = 0; f < frames; ++f) Run_Frame();
    double ms = (Now() - start) * 1000.0 / frames;
    CCode probe("return global.hits", false);
    CInstance temp(0, 0);
    RValue hits;
    if (probe.Compile()) probe.Execute(&temp, &temp, hits);
    *hitsOut = hits.val;
    Run_GameEnd();
    return ms;
}

} // namespace

int main() {
    double ms10k = 0;
    std::printf("%-10s %12s %14s\n", "instances", "ms/frame", "hits/frame");
    for (int count : {1000, 10000}) {
        double best = 1e9, hits = 0;
        for (int run = 0; run < 5; ++run)
            best = std::min(best, Measure(count, count > 1000 ? 60 : 200, 7, &hits));
        std::printf("%-10d %12.3f %14.1f\n", count, best, hits / ((count > 1000 ? 60 : 200) + 1));
        if (count == 10000) ms10k = best;
    }
    std::printf("world: ms_per_frame_10k=%.3f\n", ms10k);
    return 0;
}
