// Performing events: finding an instance's event along the parent chain, running its action list
// (blocks, questions, else, repeat, exit, applies-to), and the per-kind event lists the frame walks.
#include "core/Resource_Table.h"
#include "core/Run_Error.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "core/Run_State.h"
#include "script/Code_Class.h"
#include "script/Code_Function.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/TimeLine_Class.h"
#include "world/World_Run.h"
#include "core/Run_Request.h"
#include "world/Trigger_Class.h"
#include "world/World_State.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// The sentinel position that Exec and Skip return to unwind every nesting level at once. Callers
// test it with >=.
constexpr int kStop = 10000000;
// Highest event number with a list, per kind, from the event list.
#define ZV_LISTS_TOP(Enum, name, value, listsTop, ...) listsTop,
// For example, alarm lists cover 0..12 and keyboard lists cover 0..128. kEventListsNone and
// kEventListsPerTrigger are resolved in Event_RebuildLists.
constexpr int32_t kListTop[kEventKinds] = {ZV_EVENT_KINDS(ZV_LISTS_TOP)};
#undef ZV_LISTS_TOP

const std::vector<int32_t> kNoObjects;

// Fills the error context from the running event. A time line gives its step and time line name;
// any other event gives its event name and object name. "<undefined>" stands in for an index that
// no longer exists.
void FillContext(ErrorContext& c) {
    const REventState& e = World_Run().current;
    c.ActionIndex = e.action;
    c.InTimeLine = e.kind == kTimeLineEventKind;
    if (c.InTimeLine) {
        c.TimeLineStep = e.number;
        c.TimeLineName =
            TimeLine_Table().Exists(e.object) ? TimeLine_Table().names[size_t(e.object)] : "<undefined>";
    } else {
        c.EventName = Event_Name(e.kind, e.number);
        c.ObjectName =
            Object_Table().Exists(e.object) ? Object_Table().names[size_t(e.object)] : "<undefined>";
    }
}

// Walks one event's action list by position. Exec performs the action at p and returns the
// position to go on from. Skip returns that same position without running anything. A question or
// a repeat governs the single action or BEGIN...END block that follows it.
class CExecutor {
  public:
    // It keeps references rather than copies, so the action index, the relative flag and the room
    // request it reads stay live during the walk.
    CExecutor(const CEvent& ev, CInstance* self, CInstance* other, WorldRun& w)
        : m_ev(ev), m_self(self), m_other(other), m_current(w.current), m_fast(w.actionsFast),
          m_relative(Function_ArgumentRelativeFlag()), m_request(Run_Global().RoomChangeRequest) {}

    void Run() {
        int p = 0;
        while (p < Count()) p = Exec(p);
    }

  private:
    // Read anew each time: code may add actions to the running event or clear them.
    int Count() const { return m_ev.Count(); }
    int Kind(int p) const { return m_ev.e_actions[size_t(p)]->act_kind; }

    // For example, with [question, BEGIN, A, END, B], Skip(0) calls Skip(1): A gives 3, which is
    // END, so the result is 4. A BEGIN with no END runs to Count().
    int Skip(int p) const {
        if (p >= Count()) return kStop;
        const CAction& a = *m_ev.e_actions[size_t(p)];
        if (a.act_kind == ACT_BEGIN) {
            int q = p + 1;
            while (q < Count() && Kind(q) != ACT_END) {
                q = Skip(q);
                if (q >= kStop) return kStop;
            }
            return q < Count() ? q + 1 : q;
        }
        if (a.act_isquestion || a.act_kind == ACT_REPEAT) return Skip(p + 1);
        return p + 1;
    }

    // The fast path reads the core's request field directly, and the general path asks
    // World_Pending.
    bool Pending() const { return m_fast ? m_request != kRequestNone : World_Pending(); }

    void Act(CInstance* self, CInstance* other, const CAction& a) {
        if (m_fast)
            Action_PerformFast(self, other, a, m_relative);
        else
            PerformAction(self, other, a);
    }
    bool Question(CInstance* self, CInstance* other, const CAction& a) {
        if (!m_fast) return PerformQuestion(self, other, a);
        bool yes = Action_PerformFast(self, other, a, m_relative).val >= 0.5;
        return a.act_isnot ? !yes : yes;
    }

    // The answer of a question for its targets.
    bool Ask(const CAction& a) {
        if (!a.act_useapplyto || a.act_who == kOwnerSelf) return Question(m_self, m_other, a);
        if (a.act_who == kOwnerOther) return Question(m_other, m_self, a);
        if (a.act_who < 0 || !Object_Table().Exists(a.act_who)) return true;
        const auto& list = Instance_Table().OfObjectRecursive(a.act_who);
        for (size_t i = 0, n = list.size(); i < n && i < list.size(); ++i) {
            CInstance* inst = list[i];
            if (inst->i_marked) continue;
            if (!Question(inst, m_other, a)) return false;
        }
        return true;
    }

    // Performs a plain action for its targets; false when a room change stopped it.
    bool Perform(const CAction& a) {
        if (!a.act_useapplyto || a.act_who == kOwnerSelf) {
            Act(m_self, m_other, a);
            return true;
        }
        if (a.act_who == kOwnerOther) {
            Act(m_other, m_self, a);
            return true;
        }
        if (a.act_who < 0 || !Object_Table().Exists(a.act_who)) return true;
        // A copy: the action may create or (de)activate instances, which changes the lists.
        std::vector<CInstance*> targets = Instance_Table().OfObjectRecursive(a.act_who);
        for (CInstance* inst : targets) {
            if (inst->i_marked) continue;
            Act(inst, m_other, a);
            // A pending room change, restart, end or load stops the loop before the remaining
            // instances.
            if (Pending()) return false;
        }
        return true;
    }

    int Exec(int p) {
        if (p >= Count() || Pending()) return kStop;
        // The index is recorded before anything runs, so an error names this action.
        m_current.action = p;
        const CAction& a = *m_ev.e_actions[size_t(p)];
        int next;
        if (a.act_kind == ACT_BEGIN) {
            int q = p + 1;
            while (q < Count() && Kind(q) != ACT_END) {
                q = Exec(q);
                if (q >= kStop) return kStop;
            }
            next = q < Count() ? q + 1 : q;
        } else if (a.act_kind == ACT_REPEAT) {
            // The count is evaluated once and rounded to the nearest integer. For example, 2.6
            // runs three times, and 0 or a negative count runs nothing. The governed action is
            // then skipped.
            RValue v = a.act_argvalue[0];
            if (a.act_argcode[0]) a.act_argcode[0]->ExecuteAndReport(m_self, m_other, v);
            double times = std::nearbyint(v.val);
            for (double i = 0; i < times; ++i)
                if (Exec(p + 1) >= kStop) return kStop;
            next = Skip(p + 1);
        } else if (a.act_isquestion) {
            bool yes = Ask(a);
            int q = yes ? Exec(p + 1) : Skip(p + 1);
            if (q >= kStop) return kStop;
            // A yes runs the governed action and skips whatever follows an ELSE; a no does the
            // reverse.
            if (q < Count() && Kind(q) == ACT_ELSE) q = yes ? Skip(q + 1) : Exec(q + 1);
            next = q;
        } else if (a.act_kind == ACT_EXIT) {
            // Exit ends the whole event, not only the enclosing block.
            return kStop;
        } else {
            if (!Perform(a)) return kStop;
            next = p + 1;
        }
        if (Pending()) return kStop;
        return next;
    }

    const CEvent& m_ev;
    CInstance* m_self;
    CInstance* m_other;
    // Looked up once: the running event's state, the path chosen, the relative flag of the actions,
    // the core's room request.
    REventState& m_current;
    const bool m_fast;
    bool& m_relative;
    const int32_t& m_request;
};

} // namespace

WorldRun::WorldRun() {
    // The general path is used only when ZV_ACTIONS_GENERAL is exactly "1".
    const char* general = std::getenv("ZV_ACTIONS_GENERAL");
    actionsFast = !(general && std::string_view(general) == "1");
}

WorldRun& World_Run() {
    return g_Run->Get<WorldRun>();
}

bool World_Pending() {
    return Run_RequestPending();
}

namespace {

// The first event on the parent chain of object.
const CEvent* FindOnChain(int32_t object, int32_t kind, int32_t number, int32_t* holder) {
    // The search goes from the object up through its parents. guard allows at most Count() + 1
    // steps, so a parent cycle cannot loop forever. holder receives the object that owns the
    // event.
    const auto& objects = Object_Table();
    int32_t guard = objects.Count();
    for (int32_t o = object; o >= 0 && guard-- >= 0;) {
        const CObject* obj = objects.Get(o);
        if (!obj) break;
        if (const CEvent* ev = obj->GetEventDirect(kind, number)) {
            if (holder) *holder = o;
            return ev;
        }
        o = obj->o_parent;
    }
    return nullptr;
}

} // namespace

const CEvent* FindEvent(int32_t object, int32_t kind, int32_t number, int32_t* holder) {
    if (const CEvent* ev = FindOnChain(object, kind, number, holder)) return ev;
    // A collision event with an ancestor of the other object covers its descendants; nearest wins.
    const auto& objects = Object_Table();
    // For example, C collides with D, whose parent is B. When no event for D is found on C's
    // chain, C's chain is searched for an event for B, then for B's parent, and so on.
    if (kind != EV_COLLISION || !objects.Exists(number)) return nullptr;
    int32_t guard = objects.Count();
    for (int32_t a = objects.Get(number)->o_parent; a >= 0 && objects.Exists(a) && guard-- >= 0;
         a = objects.Get(a)->o_parent)
        if (const CEvent* ev = FindOnChain(object, kind, a, holder)) return ev;
    return nullptr;
}

void Event_InstallErrorContext() {
    Error_Context().Fill = FillContext;
}

void Event_ExecuteActions(const CEvent& ev, CInstance* self, CInstance* other) {
    ErrorContext& c = Error_Context();
    // An existing filler is kept, and FillContext is installed only when none is set.
    if (!c.Fill) c.Fill = FillContext;
    CExecutor(ev, self, other, World_Run()).Run();
}

void PerformEventFrom(CInstance* self, CInstance* other, int32_t object, int32_t kind, int32_t number) {
    if (World_Pending()) return;
    int32_t holder = -1;
    const CEvent* ev = FindEvent(object, kind, number, &holder);
    if (!ev) return;
    WorldRun& w = World_Run();
    REventState saved = w.current;
    w.current.kind = kind;
    w.current.number = number;
    // holder is the object that defines the event, which may be an ancestor, so errors name that
    // object.
    w.current.object = holder;
    w.current.action = 0;
    Event_ExecuteActions(*ev, self, other);
    int32_t action = w.current.action;
    // The outer state comes back, except that the action index keeps the position the inner event
    // reached.
    w.current = saved;
    w.current.action = action;
}

void PerformEvent(CInstance* self, CInstance* other, int32_t kind, int32_t number) {
    if (!self) return;
    PerformEventFrom(self, other, self->i_objectindex, kind, number);
}

void PerformEventForAll(int32_t kind, int32_t number) {
    // By position with the count taken now: instances made meanwhile are not visited.
    CInstanceTable& t = Instance_Table();
    size_t n = t.list.size();
    for (size_t i = 0; i < n && i < t.list.size(); ++i) {
        CInstance* inst = t.list[i];
        if (inst->i_marked) continue;
        PerformEvent(inst, inst, kind, number);
    }
}

const std::vector<int32_t>& Event_List(int32_t kind, int32_t number) {
    WorldRun& w = World_Run();
    // The lists are built on first use. A kind or number outside them gives the shared empty list.
    if (!w.listsBuilt) Event_RebuildLists();
    if (kind < 0 || size_t(kind) >= w.lists.size() || number < 0) return kNoObjects;
    const auto& byNumber = w.lists[size_t(kind)];
    return size_t(number) < byNumber.size() ? byNumber[size_t(number)] : kNoObjects;
}

void Event_RebuildLists() {
    WorldRun& w = World_Run();
    const auto& objects = Object_Table();
    w.lists.assign(kEventKinds, {});
    for (int32_t k = 0; k < kEventKinds; ++k) {
        // The trigger kind's top comes from the current trigger count. Collisions have a negative
        // top and get no lists.
        int32_t top = kListTop[k] == kEventListsPerTrigger ? Trigger_Table().Count() - 1 : kListTop[k];
        if (top < 0) continue;
        auto& byNumber = w.lists[size_t(k)];
        byNumber.assign(size_t(top) + 1, {});
        // The numbers of the events along each object's chain, each listed once per object.
        std::vector<char> seen(size_t(top) + 1);
        for (int32_t o = 0; o < objects.Count(); ++o) {
            if (!objects.Exists(o)) continue;
            std::fill(seen.begin(), seen.end(), 0);
            int32_t guard = objects.Count();
            // Events with no actions are left out. For example, with parent P holding alarm 3 and
            // child C holding alarm 0, the alarm 0 list is {C} and the alarm 3 list is {P, C}.
            for (int32_t a = o; a >= 0 && objects.Exists(a) && guard-- >= 0; a = objects.Get(a)->o_parent)
                for (const auto& [n, ev] : objects.Get(a)->o_events[size_t(k)])
                    if (n >= 0 && n <= top && ev->Count() > 0) seen[size_t(n)] = 1;
            for (int32_t n = 0; n <= top; ++n)
                if (seen[size_t(n)]) byNumber[size_t(n)].push_back(o);
        }
    }
    w.colPairs.clear();
    // Each unordered pair, an object with itself included, is kept when either object has a
    // collision event with the other, ancestors counted, as FindEvent resolves them.
    for (int32_t a = 0; a < objects.Count(); ++a) {
        if (!objects.Exists(a)) continue;
        for (int32_t b = a; b < objects.Count(); ++b) {
            if (!objects.Exists(b)) continue;
            if (FindEvent(a, EV_COLLISION, b) || FindEvent(b, EV_COLLISION, a)) w.colPairs.emplace_back(a, b);
        }
    }
    w.listsBuilt = true;
}
