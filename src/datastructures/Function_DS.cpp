// Game code's stacks, queues and lists, and the precision every comparison of the structures uses.
#include "datastructures/DS_Form.h"
#include "datastructures/DS_Functions.h"
#include "core/Run_Random.h"

#include "core/Run_Hooks.h"
#include "core/Run_State.h"

namespace {

// Every function below reaches the registries, the precision and the generalOnly mode through this
// one state, so a structure made by one call is found by the next.
CDSState& St() {
    return DS_State();
}

ZV_FUNCTION(f_ds_set_precision) {
    CArgs a{args, argc};
    // Only the magnitude is kept, so an argument of -0.01 sets the same precision as 0.01; list
    // searches and sorts read it from the state on each call.
    St().precision = std::fabs(a.Real(0));
}

// --- stacks --------------------------------------------------------------------------------------------

ZV_FUNCTION(f_ds_stack_create) {
    result.SetReal(St().stacks.Create());
}
ZV_FUNCTION(f_ds_stack_destroy) {
    CArgs a{args, argc};
    // The lookup comes first so that Destroy is reached only for an index that DS_Get returns a
    // structure for.
    if (DS_Get(St().stacks, a.Int(0))) St().stacks.Destroy(a.Int(0));
}
ZV_FUNCTION(f_ds_stack_clear) {
    CArgs a{args, argc};
    if (CDS_Stack* s = DS_Get(St().stacks, a.Int(0))) s->i_val.clear();
}
ZV_FUNCTION(f_ds_stack_copy) {
    CArgs a{args, argc};
    CDS_Stack* s = DS_Get(St().stacks, a.Int(0));
    // The source is looked up only when the destination exists, and copying a stack onto itself is
    // skipped; the value array's copy assignment builds a full copy and swaps it in.
    CDS_Stack* src = s ? DS_Get(St().stacks, a.Int(1)) : nullptr;
    if (src && src != s) s->i_val = src->i_val;
}
ZV_FUNCTION(f_ds_stack_size) {
    CArgs a{args, argc};
    if (CDS_Stack* s = DS_Get(St().stacks, a.Int(0))) result.SetReal(double(s->i_val.size()));
}
ZV_FUNCTION(f_ds_stack_empty) {
    CArgs a{args, argc};
    if (CDS_Stack* s = DS_Get(St().stacks, a.Int(0))) result.SetReal(DS_Bool(s->i_val.empty()));
}
ZV_FUNCTION(f_ds_stack_push) {
    CArgs a{args, argc};
    if (CDS_Stack* s = DS_Get(St().stacks, a.Int(0))) s->i_val.push_back(a.Value(1));
}
ZV_FUNCTION(f_ds_stack_pop) {
    CArgs a{args, argc};
    CDS_Stack* s = DS_Get(St().stacks, a.Int(0));
    // An empty or missing stack leaves result untouched, so the caller gets whatever result
    // already held.
    if (!s || s->i_val.empty()) return;
    // The top value is moved into result before pop_back destroys the now moved-from slot, which
    // saves copying a string.
    result = std::move(s->i_val.back());
    s->i_val.pop_back();
}
ZV_FUNCTION(f_ds_stack_top) {
    CArgs a{args, argc};
    CDS_Stack* s = DS_Get(St().stacks, a.Int(0));
    // Unlike pop, top copies the value and leaves the stack as it was.
    if (s && !s->i_val.empty()) result = s->i_val.back();
}
ZV_FUNCTION(f_ds_stack_write) {
    CArgs a{args, argc};
    // The text form is written straight into result; DS_Write builds it.
    if (CDS_Stack* s = DS_Get(St().stacks, a.Int(0))) DS_Write(*s, result);
}
ZV_FUNCTION(f_ds_stack_read) {
    CArgs a{args, argc};
    // What DS_Read returns is handed to DS_ReportRead, so the game code gets no return value from
    // a read.
    if (CDS_Stack* s = DS_Get(St().stacks, a.Int(0))) DS_ReportRead(DS_Read(*s, a.Str(1)));
}

// --- queues --------------------------------------------------------------------------------------------

ZV_FUNCTION(f_ds_queue_create) {
    result.SetReal(St().queues.Create());
}
ZV_FUNCTION(f_ds_queue_destroy) {
    CArgs a{args, argc};
    if (DS_Get(St().queues, a.Int(0))) St().queues.Destroy(a.Int(0));
}
ZV_FUNCTION(f_ds_queue_clear) {
    CArgs a{args, argc};
    if (CDS_Queue* q = DS_Get(St().queues, a.Int(0))) q->Clear();
}
ZV_FUNCTION(f_ds_queue_copy) {
    CArgs a{args, argc};
    CDS_Queue* q = DS_Get(St().queues, a.Int(0));
    CDS_Queue* src = q ? DS_Get(St().queues, a.Int(1)) : nullptr;
    // The whole queue object is assigned, its index fields as well as its values, so the copy
    // keeps the same slot layout.
    if (src && src != q) *q = *src;
}
ZV_FUNCTION(f_ds_queue_size) {
    CArgs a{args, argc};
    if (CDS_Queue* q = DS_Get(St().queues, a.Int(0))) result.SetReal(q->Size());
}
ZV_FUNCTION(f_ds_queue_empty) {
    CArgs a{args, argc};
    if (CDS_Queue* q = DS_Get(St().queues, a.Int(0))) result.SetReal(DS_Bool(q->Size() == 0));
}
ZV_FUNCTION(f_ds_queue_enqueue) {
    CArgs a{args, argc};
    if (CDS_Queue* q = DS_Get(St().queues, a.Int(0))) q->Enqueue(a.Value(1));
}
ZV_FUNCTION(f_ds_queue_dequeue) {
    CArgs a{args, argc};
    // Dequeue is called without a size check here, so an empty queue gives whatever Dequeue
    // returns in that case.
    if (CDS_Queue* q = DS_Get(St().queues, a.Int(0))) result = q->Dequeue();
}
ZV_FUNCTION(f_ds_queue_head) {
    CArgs a{args, argc};
    CDS_Queue* q = DS_Get(St().queues, a.Int(0));
    // Head reads the slot at i_last and tail the slot just before i_first; the Size() check keeps
    // both reads away from an empty queue.
    if (q && q->Size() > 0) result = q->i_val[size_t(q->i_last)];
}
ZV_FUNCTION(f_ds_queue_tail) {
    CArgs a{args, argc};
    CDS_Queue* q = DS_Get(St().queues, a.Int(0));
    if (q && q->Size() > 0) result = q->i_val[size_t(q->i_first - 1)];
}
ZV_FUNCTION(f_ds_queue_write) {
    CArgs a{args, argc};
    if (CDS_Queue* q = DS_Get(St().queues, a.Int(0))) DS_Write(*q, result);
}
ZV_FUNCTION(f_ds_queue_read) {
    CArgs a{args, argc};
    if (CDS_Queue* q = DS_Get(St().queues, a.Int(0))) DS_ReportRead(DS_Read(*q, a.Str(1)));
}

// --- lists ---------------------------------------------------------------------------------------------

// A position inside 0 .. size - 1 (0 .. size with end), or -1.
int64_t ListPos(const CDS_List& l, int64_t p, bool end = false) {
    // For a list of 3, positions 0 to 2 pass for replace, delete and find, and insert also accepts
    // 3, which appends; -1 or 4 give -1 and the caller does nothing.
    return p >= 0 && p < int64_t(l.i_val.size()) + (end ? 1 : 0) ? p : -1;
}

ZV_FUNCTION(f_ds_list_create) {
    result.SetReal(St().lists.Create());
}
ZV_FUNCTION(f_ds_list_destroy) {
    CArgs a{args, argc};
    if (DS_Get(St().lists, a.Int(0))) St().lists.Destroy(a.Int(0));
}
ZV_FUNCTION(f_ds_list_clear) {
    CArgs a{args, argc};
    if (CDS_List* l = DS_Get(St().lists, a.Int(0))) l->i_val.clear();
}
ZV_FUNCTION(f_ds_list_copy) {
    CArgs a{args, argc};
    CDS_List* l = DS_Get(St().lists, a.Int(0));
    CDS_List* src = l ? DS_Get(St().lists, a.Int(1)) : nullptr;
    if (src && src != l) l->i_val = src->i_val;
}
ZV_FUNCTION(f_ds_list_size) {
    CArgs a{args, argc};
    if (CDS_List* l = DS_Get(St().lists, a.Int(0))) result.SetReal(double(l->i_val.size()));
}
ZV_FUNCTION(f_ds_list_empty) {
    CArgs a{args, argc};
    if (CDS_List* l = DS_Get(St().lists, a.Int(0))) result.SetReal(DS_Bool(l->i_val.empty()));
}
ZV_FUNCTION(f_ds_list_add) {
    CArgs a{args, argc};
    if (CDS_List* l = DS_Get(St().lists, a.Int(0))) l->i_val.push_back(a.Value(1));
}
ZV_FUNCTION(f_ds_list_insert) {
    CArgs a{args, argc};
    CDS_List* l = DS_Get(St().lists, a.Int(0));
    if (!l) return;
    const int64_t p = ListPos(*l, a.Int(1), true);
    // A position past the end by more than one, or a negative one, is ignored rather than clamped.
    if (p >= 0) l->i_val.insert(size_t(p), a.Value(2));
}
ZV_FUNCTION(f_ds_list_replace) {
    CArgs a{args, argc};
    CDS_List* l = DS_Get(St().lists, a.Int(0));
    if (!l) return;
    const int64_t p = ListPos(*l, a.Int(1));
    if (p >= 0) l->i_val[size_t(p)] = a.Value(2);
}
ZV_FUNCTION(f_ds_list_delete) {
    CArgs a{args, argc};
    CDS_List* l = DS_Get(St().lists, a.Int(0));
    if (!l) return;
    const int64_t p = ListPos(*l, a.Int(1));
    // erase destroys the value and moves the later values down one place as raw bytes, so later
    // positions shift by one.
    if (p >= 0) l->i_val.erase(size_t(p));
}

// First position of an element equal to v, or -1.
int64_t ListFind(const CDSValues& vals, const RValue& v, double prec, bool general) {
    const size_t n = vals.size();
    const RValue* p = vals.data();
    // The fast path is taken only with generalOnly off, a real being searched for and a nonzero
    // precision; a zero precision or any other kind of value goes through DS_Compare.
    if (!general && v.IsReal() && prec != 0) {
        // The common search, a real with an absolute precision, without the general comparison's turns.
        const double x = v.val;
        for (size_t i = 0; i < n; ++i)
            if (!p[i].str && std::fabs(p[i].val - x) <= prec) return int64_t(i);
        return -1;
    }
    for (size_t i = 0; i < n; ++i)
        if (DS_Compare(p[i], v, prec) == 0) return int64_t(i);
    return -1;
}

ZV_FUNCTION(f_ds_list_find_index) {
    CArgs a{args, argc};
    CDS_List* l = DS_Get(St().lists, a.Int(0));
    // The position is returned as a real, and -1 when no element matches or the list is empty.
    if (l) result.SetReal(double(ListFind(l->i_val, a.Value(1), St().precision, St().generalOnly)));
}
ZV_FUNCTION(f_ds_list_find_value) {
    CArgs a{args, argc};
    CDS_List* l = DS_Get(St().lists, a.Int(0));
    if (!l) return;
    const int64_t p = ListPos(*l, a.Int(1));
    if (p >= 0) result = l->i_val[size_t(p)];
}
ZV_FUNCTION(f_ds_list_sort) {
    CArgs a{args, argc};
    if (CDS_List* l = DS_Get(St().lists, a.Int(0)))
        DS_SortList(l->i_val.data(), l->i_val.size(), a.Bool(1), St().precision, St().generalOnly);
}
ZV_FUNCTION(f_ds_list_shuffle) {
    CDS_List* l = DS_Get(St().lists, CArgs{args, argc}.Int(0));
    if (!l || l->i_val.empty()) return;
    const uint32_t n = uint32_t(l->i_val.size());
    // The loop makes n times 8 random pair swaps, drawing both places independently, so a swap may
    // exchange a place with itself; a list of 10 gets 80 swaps from 160 draws, and the 64-bit
    // product keeps a large n from wrapping.
    for (uint64_t k = 0; k < uint64_t(n) * 8; ++k) {
        const uint32_t a = Random_Below(n);
        const uint32_t b = Random_Below(n);
        std::swap(l->i_val[a], l->i_val[b]);
    }
}
ZV_FUNCTION(f_ds_list_write) {
    CArgs a{args, argc};
    if (CDS_List* l = DS_Get(St().lists, a.Int(0))) DS_Write(*l, result);
}
ZV_FUNCTION(f_ds_list_read) {
    CArgs a{args, argc};
    if (CDS_List* l = DS_Get(St().lists, a.Int(0))) DS_ReportRead(DS_Read(*l, a.Str(1)));
}

// Each entry gives the name seen by game code, the number of arguments it takes, and the function;
// the count matches the highest argument index used plus one, for example 3 for insert, which
// reads arguments 0 to 2.
const RFunctionEntry kDSFunctions[] = {
    {"ds_set_precision", 1, f_ds_set_precision},
    {"ds_stack_create", 0, f_ds_stack_create},
    {"ds_stack_destroy", 1, f_ds_stack_destroy},
    {"ds_stack_clear", 1, f_ds_stack_clear},
    {"ds_stack_copy", 2, f_ds_stack_copy},
    {"ds_stack_size", 1, f_ds_stack_size},
    {"ds_stack_empty", 1, f_ds_stack_empty},
    {"ds_stack_push", 2, f_ds_stack_push},
    {"ds_stack_pop", 1, f_ds_stack_pop},
    {"ds_stack_top", 1, f_ds_stack_top},
    {"ds_stack_write", 1, f_ds_stack_write},
    {"ds_stack_read", 2, f_ds_stack_read},
    {"ds_queue_create", 0, f_ds_queue_create},
    {"ds_queue_destroy", 1, f_ds_queue_destroy},
    {"ds_queue_clear", 1, f_ds_queue_clear},
    {"ds_queue_copy", 2, f_ds_queue_copy},
    {"ds_queue_size", 1, f_ds_queue_size},
    {"ds_queue_empty", 1, f_ds_queue_empty},
    {"ds_queue_enqueue", 2, f_ds_queue_enqueue},
    {"ds_queue_dequeue", 1, f_ds_queue_dequeue},
    {"ds_queue_head", 1, f_ds_queue_head},
    {"ds_queue_tail", 1, f_ds_queue_tail},
    {"ds_queue_write", 1, f_ds_queue_write},
    {"ds_queue_read", 2, f_ds_queue_read},
    {"ds_list_create", 0, f_ds_list_create},
    {"ds_list_destroy", 1, f_ds_list_destroy},
    {"ds_list_clear", 1, f_ds_list_clear},
    {"ds_list_copy", 2, f_ds_list_copy},
    {"ds_list_size", 1, f_ds_list_size},
    {"ds_list_empty", 1, f_ds_list_empty},
    {"ds_list_add", 2, f_ds_list_add},
    {"ds_list_insert", 3, f_ds_list_insert},
    {"ds_list_replace", 3, f_ds_list_replace},
    {"ds_list_delete", 2, f_ds_list_delete},
    {"ds_list_find_index", 2, f_ds_list_find_index},
    {"ds_list_find_value", 2, f_ds_list_find_value},
    {"ds_list_sort", 2, f_ds_list_sort},
    {"ds_list_shuffle", 1, f_ds_list_shuffle},
    {"ds_list_write", 1, f_ds_list_write},
    {"ds_list_read", 2, f_ds_list_read},
};

} // namespace

// Hands the table to ZV_FUNCTION_FAMILY under the family name DataStructures.
ZV_FUNCTION_FAMILY(DataStructures, kDSFunctions);

// Game end (and restart) empties every registry.
void DataStructures_GameEnd() {
    // Assigning a freshly constructed state drops every structure held in the old one and puts
    // precision and generalOnly back to the state's initial values in one step.
    g_Run->Get<CDSState>() = CDSState();
}
