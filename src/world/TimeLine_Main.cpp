/*
 * Holds the compiled trigger conditions in a TriggerCodes slot of the run state, one per trigger
 * table index, and compiles and runs time line actions. TimeLine_Advance moves an instance's
 * position and runs every moment it crosses through PerformMoment. PerformMoment sets the running
 * event state to the time line's kind, step and index while the actions run. Trigger_Code gives
 * null for a trigger until Trigger_PrepareAll has compiled it.
 */
#include "world/TimeLine_Main.h"

#include "core/Resource_Table.h"
#include "core/Run_Error.h"
#include "core/Run_Hooks.h"
#include "core/Run_State.h"
#include "script/Code_Class.h"
#include "world/Instance_Class.h"
#include "world/TimeLine_Class.h"
#include "world/Trigger_Class.h"
#include "world/World_Run.h"
#include "world/World_Texts.h"

#include <memory>

namespace {

struct TriggerCodes {
    std::vector<std::unique_ptr<CCode>> codes; // by trigger index
};

TriggerCodes& Codes() {
    return g_Run->Get<TriggerCodes>();
}

} // namespace

const CCode* Trigger_Code(int32_t index) {
    auto& c = Codes().codes;
    return index >= 0 && size_t(index) < c.size() ? c[size_t(index)].get() : nullptr;
}

// Rebuilds every slot from scratch, and an empty table entry leaves a null slot. Returns false at
// the first condition that compiles in neither form, so the slots after it stay null.
bool Trigger_PrepareAll() {
    const auto& table = Trigger_Table();
    auto& codes = Codes().codes;
    codes.clear();
    codes.resize(size_t(table.Count()));
    for (int32_t i = 0; i < table.Count(); ++i) {
        const CTrigger* t = table.Get(i);
        if (!t) continue;
        // A condition is a program that returns its value, or else a plain expression.
        auto code = std::make_unique<CCode>(t->i_condition, false);
        if (!code->Compile()) {
            // The first attempt's error text is kept for the report, because the second attempt's
            // error is cleared either way.
            std::string message = Code_ErrorText();
            Code_ClearError();
            code = std::make_unique<CCode>(t->i_condition, true);
            if (!code->Compile()) {
                Code_ClearError();
                ShowError(WorldText::TriggerCompile + t->i_name + "\r" + message, true);
                return false;
            }
        }
        codes[size_t(i)] = std::move(code);
    }
    return true;
}

// Each action compiles with the event state naming it (time line kind, step, time line index,
// action index). The state from before the call is put back on success and on failure.
bool TimeLine_CompileAll() {
    auto& table = TimeLine_Table();
    WorldRun& w = World_Run();
    REventState saved = w.current;
    Event_InstallErrorContext();
    for (int32_t t = 0; t < table.Count(); ++t) {
        CTimeLine* tl = table.Get(t);
        if (!tl) continue;
        for (int m = 0; m < tl->Count(); ++m) {
            CEvent* ev = tl->Event(m);
            w.current = {kTimeLineEventKind, tl->Step(m), t, 0};
            for (int a = 0; a < ev->Count(); ++a) {
                w.current.action = a;
                if (!ev->e_actions[size_t(a)]->Compile()) {
                    w.current = saved;
                    return false;
                }
            }
        }
    }
    w.current = saved;
    return true;
}

void PerformMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment) {
    if (World_Pending()) return;
    const CTimeLine* tl = TimeLine_Table().Get(timeline);
    if (!tl) return;
    const CEvent* ev = tl->Event(moment);
    if (!ev) return;
    WorldRun& w = World_Run();
    REventState saved = w.current;
    w.current = {kTimeLineEventKind, tl->Step(moment), timeline, 0};
    Event_ExecuteActions(*ev, self, other);
    // The action index reached is kept in the restored state. Afterwards event_action reads where
    // the moment's actions stopped, not the caller's value.
    int32_t action = w.current.action;
    w.current = saved;
    w.current.action = action;
}

void TimeLine_Advance(CInstance* inst) {
    if (inst->i_timelineindex < 0 || !inst->i_timelinerunning || inst->i_timelinespeed == 0) return;
    const CTimeLine* tl = TimeLine_Table().Get(inst->i_timelineindex);
    if (!tl || tl->Count() == 0) return;
    int32_t index = inst->i_timelineindex;
    double speed = inst->i_timelinespeed;
    if (speed > 0) {
        // Going forward, moments b up to c - 1 run: steps at or above the old position and below
        // the new one. With steps 0, 5, 10, position 4 and speed 2, b = 1 and c = 2, so only the
        // step 5 moment runs. A step equal to the new position waits for the next call.
        int b = tl->FindLarger(inst->i_timelineposition);
        inst->i_timelineposition += speed;
        int c = tl->FindLarger(inst->i_timelineposition);
        for (int m = b; m < c; ++m) {
            PerformMoment(inst, inst, index, m);
            if (World_Pending()) return;
        }
        // The moments may have changed the time line; look it up again.
        tl = TimeLine_Table().Get(index);
        if (tl && tl->Count() > 0 && inst->i_timelineloop &&
            inst->i_timelineposition > tl->Step(tl->Count() - 1))
            inst->i_timelineposition = 0;
    } else {
        // Going backward, moments from b down to c + 1 run: steps at or below the old position and
        // above the new one. With steps 0, 5, 10, position 6 and speed -2, b = 1 and c = 0, so the
        // step 5 moment runs. Falling below every step gives c = -1 and runs down to moment 0.
        int b = tl->FindSmaller(inst->i_timelineposition);
        inst->i_timelineposition += speed;
        int c = tl->FindSmaller(inst->i_timelineposition);
        for (int m = b; m > c && m >= 0; --m) {
            PerformMoment(inst, inst, index, m);
            if (World_Pending()) return;
        }
        tl = TimeLine_Table().Get(index);
        if (tl && tl->Count() > 0 && inst->i_timelineloop && inst->i_timelineposition < 0)
            inst->i_timelineposition = tl->Step(tl->Count() - 1);
    }
}
