// 10,000 instances whose step event is an action list against the same behaviour written as one code
// action, in one run: a relative variable change, a variable question with an else, a relative alarm,
// a bounce test and a speed change. Prints the processor time of the step phase per frame for each
// (best of five alternating runs), a checksum that shows both did the same, and the ratio.
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "driver/Run_Main.h"
#include "core/Run_State.h"
#include "script/Code_Class.h"
#include "world/Action_Class.h"
#include "world/Event_Class.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/World_Run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kInstances = 10000;
constexpr int kFrames = 100;

double Now() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

CAction& Add(CEvent* ev, int32_t kind) {
    ev->e_actions.push_back(std::make_unique<CAction>(kind));
    return *ev->e_actions.back();
}
void Function(CEvent* ev, const char* fn, std::vector<std::string> args, bool relative = false,
              bool question = false) {
    CAction& a = Add(ev, ACT_NORMAL);
    a.act_exetype = EXE_FUNCTION;
    a.act_functionname = fn;
    a.act_argumentcount = int32_t(args.size());
    for (size_t i = 0; i < args.size(); ++i) a.act_argstring[i] = args[i];
    a.act_userelative = a.act_relative = relative;
    a.act_isquestion = question;
}
void Variable(CEvent* ev, const char* name, const char* value, bool relative) {
    CAction& a = Add(ev, ACT_VARIABLE);
    a.act_exetype = EXE_CODE;
    a.act_argumentcount = 2;
    // Moved in whole: GCC 12 takes a copy of a literal into an element for an overlapping copy.
    a.act_argstring[0] = std::string(name);
    a.act_argstring[1] = std::string(value);
    a.act_userelative = a.act_relative = relative;
}

// The step event as an action list.
void ActionList(CEvent* ev) {
    Variable(ev, "n", "1", true);
    Function(ev, "action_if_variable", {"n", "50", "2"}, false, true);
    Variable(ev, "n", "0", false);
    Add(ev, ACT_ELSE);
    Function(ev, "action_set_vspeed", {"0.001"}, true);
    Function(ev, "action_set_alarm", {"5", "0"}, true);
    Function(ev, "action_if_variable", {"x", "600", "2"}, false, true);
    Function(ev, "action_reverse_xdir", {});
    Function(ev, "action_set_hspeed", {"0.001"}, true);
}

const char* kCode = "n += 1;\n"
                    "if (n > 50) { n = 0 } else { vspeed += 0.001 }\n"
                    "if (alarm[0] >= 0) { alarm[0] += 5 } else { alarm[0] = 5 }\n"
                    "if (x > 600) hspeed = -hspeed;\n"
                    "hspeed += 0.001;\n";

struct Figure {
    double ms = 0;
    double checksum = 0;
};

// Step-phase milliseconds per frame of a room of instances of one object whose step event is the
// action list (or the code), and the checksum of what the instances hold afterwards.
Figure Measure(bool actions) {
    CRunStateScope scope;
    Run_Global().Settings.DisplayErrors = false;
    Run_Global().AutomaticDraw = false;
    Run_Modes().NoWait = true;
    World_InstallNames();
    int o = Object_Table().Add(std::make_unique<CObject>(), "obj_walker");
    CEvent* ev = Object_Table().Get(o)->CreateEvent(EV_STEP, 0);
    if (actions)
        ActionList(ev);
    else
        ev->AddCodeAction(kCode);
    auto room = std::make_unique<CRoom>();
    room->r_width = 640;
    room->r_height = 480;
    std::mt19937 rng(11);
    for (int i = 0; i < kInstances; ++i) {
        RRoomInstance ri;
        ri.object = o;
        ri.x = rng() % 640;
        ri.y = rng() % 480;
        ri.id = 100001 + i;
        ri.code = "n = " + std::to_string(rng() % 50) + "; hspeed = " + std::to_string(int(rng() % 5) - 2);
        room->r_startinstance.push_back(ri);
    }
    Room_State().lastInstanceId = 100000 + kInstances;
    Room_Table().Add(std::move(room), "rm_bench");
    Room_Order() = {0};
    Trigger_PrepareAll();
    TimeLine_CompileAll();
    if (!Object_CompileAll()) {
        std::fprintf(stderr, "bench_actions: the step event does not compile\n");
        std::exit(1);
    }
    Run_GameStart();
    double spent = 0;
    for (int f = 0; f < kFrames; ++f) {
        double start = Now();
        Frame_Step();
        spent += Now() - start;
        Frame_Motion();
    }
    Figure fig;
    fig.ms = spent * 1000.0 / kFrames;
    CCode probe(
        "var s; s = 0; with (obj_walker) s += n + hspeed * 1000 + vspeed * 1000 + alarm[0] + x; return s",
        false);
    CInstance temp(0, 0);
    RValue sum;
    if (probe.Compile()) probe.Execute(&temp, &temp, sum);
    fig.checksum = sum.val;
    Run_GameEnd();
    return fig;
}

} // namespace

int main(int argc, char** argv) {
    // "bench_actions actions" (or "code") runs one side alone, for a profiler.
    if (argc > 1) {
        Figure f = Measure(std::string(argv[1]) == "actions");
        std::printf("%s %.3f ms/frame\n", argv[1], f.ms);
        return 0;
    }
    Figure bestActions{1e9, 0}, bestCode{1e9, 0};
    for (int run = 0; run < 5; ++run) {
        Figure a = Measure(true), c = Measure(false);
        if (a.ms < bestActions.ms) bestActions = a;
        if (c.ms < bestCode.ms) bestCode = c;
    }
    std::printf("%-22s %14s %18s\n", "step event", "ms/frame", "checksum");
    std::printf("%-22s %14.3f %18.3f\n", "action list", bestActions.ms, bestActions.checksum);
    std::printf("%-22s %14.3f %18.3f\n", "one code action", bestCode.ms, bestCode.checksum);
    if (bestActions.checksum != bestCode.checksum) {
        std::fprintf(stderr, "bench_actions: the two step events did not do the same\n");
        return 1;
    }
    const char* general = std::getenv("ZV_ACTIONS_GENERAL");
    std::printf("(%d instances, %d frames; the step phase only; the executor's %s path)\n", kInstances,
                kFrames, general && std::string(general) == "1" ? "general" : "fast");
    std::printf("ACTIONS_RATIO %.2f\n", bestActions.ms / bestCode.ms);
    return 0;
}
