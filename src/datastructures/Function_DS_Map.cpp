// Game code's maps and priority queues.
#include "datastructures/DS_Form.h"
#include "datastructures/DS_Functions.h"

namespace {

// Every data structure function reaches the registries and the precision through this. Each call
// therefore reads the CDSState of the run that is current at that moment, since DS_State asks
// g_Run for it, rather than a state held across calls.
CDSState& St() {
    return DS_State();
}

// --- maps ----------------------------------------------------------------------------------------------

ZV_FUNCTION(f_ds_map_create) {
    // The id is the registry slot index. Create reuses the lowest empty slot before growing the
    // registry: after creating 0, 1 and 2 and destroying 1, the next map gets id 1.
    result.SetReal(St().maps.Create());
}
ZV_FUNCTION(f_ds_map_destroy) {
    CArgs a{args, argc};
    // Only an id that DS_Get accepts reaches Destroy. The map is freed and its slot is left empty
    // for the next create to reuse.
    if (DS_Get(St().maps, a.Int(0))) St().maps.Destroy(a.Int(0));
}
ZV_FUNCTION(f_ds_map_clear) {
    CArgs a{args, argc};
    if (CDS_Map* m = DS_Get(St().maps, a.Int(0))) m->Clear();
}
ZV_FUNCTION(f_ds_map_copy) {
    CArgs a{args, argc};
    CDS_Map* m = DS_Get(St().maps, a.Int(0));
    // The source is looked up only once the destination exists. An unknown id on either side
    // leaves the destination as it was.
    CDS_Map* src = m ? DS_Get(St().maps, a.Int(1)) : nullptr;
    // Copying a map onto itself is skipped. The assignment copies every member, the remembered
    // cursor and block hint included, since the class declares no assignment of its own.
    if (src && src != m) *m = *src;
}
ZV_FUNCTION(f_ds_map_size) {
    CArgs a{args, argc};
    // With an unknown id the result is left as the caller set it; the same holds for every query
    // below.
    if (CDS_Map* m = DS_Get(St().maps, a.Int(0))) result.SetReal(m->Size());
}
ZV_FUNCTION(f_ds_map_empty) {
    CArgs a{args, argc};
    if (CDS_Map* m = DS_Get(St().maps, a.Int(0))) result.SetReal(DS_Bool(m->Size() == 0));
}
// Worked example: with keys 1, 2, 2, 5, a new key 2 makes UpperSearch give 2, so the pair goes in
// at 3, after both existing 2s. A new key 0 gives -1 and goes in at 0. Duplicates are kept, never
// merged.
ZV_FUNCTION(f_ds_map_add) {
    CArgs a{args, argc};
    // After every key not greater than the new one: equal keys keep the order they came in.
    if (CDS_Map* m = DS_Get(St().maps, a.Int(0)))
        m->Insert(m->UpperSearch(a.Value(1), St().precision) + 1, a.Value(1), a.Value(2));
}
ZV_FUNCTION(f_ds_map_replace) {
    CArgs a{args, argc};
    CDS_Map* m = DS_Get(St().maps, a.Int(0));
    if (!m) return;
    // Equality is within the game precision. With the default 1e-8, a stored key 0.1 matches a
    // probe of 0.1000000005, because the difference 5e-10 is under the tolerance.
    const int32_t i = m->FindEqual(a.Value(1), St().precision);
    // Only the first of several equal keys gets the new value. An absent key adds nothing.
    if (i >= 0) m->Val(i) = a.Value(2);
}
ZV_FUNCTION(f_ds_map_delete) {
    CArgs a{args, argc};
    CDS_Map* m = DS_Get(St().maps, a.Int(0));
    if (!m) return;
    const int32_t i = m->FindEqual(a.Value(1), St().precision);
    // Only the first of several equal keys is erased; the later ones stay.
    if (i >= 0) m->Erase(i);
}
ZV_FUNCTION(f_ds_map_exists) {
    CArgs a{args, argc};
    if (CDS_Map* m = DS_Get(St().maps, a.Int(0)))
        result.SetReal(DS_Bool(m->FindEqual(a.Value(1), St().precision) >= 0));
}
ZV_FUNCTION(f_ds_map_find_value) {
    CArgs a{args, argc};
    CDS_Map* m = DS_Get(St().maps, a.Int(0));
    if (!m) return;
    const int32_t i = m->FindEqual(a.Value(1), St().precision);
    // A missing key leaves the result unchanged.
    if (i >= 0) result = m->Val(i);
}
ZV_FUNCTION(f_ds_map_find_previous) {
    CArgs a{args, argc};
    CDS_Map* m = DS_Get(St().maps, a.Int(0));
    if (!m || m->Size() == 0) return;
    // The key before the first one not less; the last key when every key is less.
    const int32_t i = m->LowerSearch(a.Value(1), St().precision);
    // Worked example with keys 1, 3, 5: probe 4 gives LowerSearch 2, so at is 1 and the key is 3.
    // Probe 6 gives -1, so at is 2 and the key is 5. Probe 1 gives 0, so at is -1 and nothing is
    // returned.
    const int32_t at = i < 0 ? m->Size() - 1 : i - 1;
    if (at < 0) return;
    result = m->Key(at);
    // The cursor is set only when a key is actually given out.
    m->SetCursor(at);
}
ZV_FUNCTION(f_ds_map_find_next) {
    CArgs a{args, argc};
    CDS_Map* m = DS_Get(St().maps, a.Int(0));
    if (!m || m->Size() == 0) return;
    // The key after the last one not greater; the first key when every key is greater.
    const int32_t at = m->NextPosition(a.Value(1), St().precision);
    if (at < 0) return;
    result = m->Key(at);
    m->SetCursor(at);
}
ZV_FUNCTION(f_ds_map_find_first) {
    CArgs a{args, argc};
    CDS_Map* m = DS_Get(St().maps, a.Int(0));
    if (!m || m->Size() == 0) return;
    // The empty check above is needed because position 0 has no block to read in an empty map.
    result = m->Key(0);
    m->SetCursor(0);
}
ZV_FUNCTION(f_ds_map_find_last) {
    CArgs a{args, argc};
    CDS_Map* m = DS_Get(St().maps, a.Int(0));
    if (!m || m->Size() == 0) return;
    result = m->Key(m->Size() - 1);
    m->SetCursor(m->Size() - 1);
}
ZV_FUNCTION(f_ds_map_write) {
    CArgs a{args, argc};
    if (CDS_Map* m = DS_Get(St().maps, a.Int(0))) DS_Write(*m, result);
}
ZV_FUNCTION(f_ds_map_read) {
    CArgs a{args, argc};
    // Argument 1 is the string form to read. Whatever DS_Read reports is handed to DS_ReportRead.
    if (CDS_Map* m = DS_Get(St().maps, a.Int(0))) DS_ReportRead(DS_Read(*m, a.Str(1)));
}

// --- priority queues -----------------------------------------------------------------------------------

ZV_FUNCTION(f_ds_priority_create) {
    result.SetReal(St().priorities.Create());
}
ZV_FUNCTION(f_ds_priority_destroy) {
    CArgs a{args, argc};
    if (DS_Get(St().priorities, a.Int(0))) St().priorities.Destroy(a.Int(0));
}
ZV_FUNCTION(f_ds_priority_clear) {
    CArgs a{args, argc};
    if (CDS_Priority* q = DS_Get(St().priorities, a.Int(0))) q->Clear();
}
ZV_FUNCTION(f_ds_priority_copy) {
    CArgs a{args, argc};
    CDS_Priority* q = DS_Get(St().priorities, a.Int(0));
    CDS_Priority* src = q ? DS_Get(St().priorities, a.Int(1)) : nullptr;
    // Unlike the map copy, this passes arrays built from the source's values and priorities to
    // Assign instead of assigning the whole object. The source's mutable summary tree is therefore
    // not carried over.
    if (src && src != q) q->Assign(CDSValues(src->i_val), CDSValues(src->i_priority));
}
ZV_FUNCTION(f_ds_priority_size) {
    CArgs a{args, argc};
    if (CDS_Priority* q = DS_Get(St().priorities, a.Int(0))) result.SetReal(q->Size());
}
ZV_FUNCTION(f_ds_priority_empty) {
    CArgs a{args, argc};
    if (CDS_Priority* q = DS_Get(St().priorities, a.Int(0))) result.SetReal(DS_Bool(q->Size() == 0));
}
ZV_FUNCTION(f_ds_priority_add) {
    CArgs a{args, argc};
    // Argument 1 is the value and argument 2 its priority. The pair joins in adding order.
    if (CDS_Priority* q = DS_Get(St().priorities, a.Int(0))) q->Add(a.Value(1), a.Value(2));
}
ZV_FUNCTION(f_ds_priority_change_priority) {
    CArgs a{args, argc};
    CDS_Priority* q = DS_Get(St().priorities, a.Int(0));
    if (!q) return;
    // The search matches values, not priorities, using the shared comparison and precision. Only
    // the first match is changed.
    const int32_t i = q->FindValue(a.Value(1), St().precision);
    if (i >= 0) q->SetPriority(i, a.Value(2));
}
ZV_FUNCTION(f_ds_priority_find_priority) {
    CArgs a{args, argc};
    CDS_Priority* q = DS_Get(St().priorities, a.Int(0));
    if (!q) return;
    const int32_t i = q->FindValue(a.Value(1), St().precision);
    if (i >= 0) result = q->i_priority[size_t(i)];
}
ZV_FUNCTION(f_ds_priority_delete_value) {
    CArgs a{args, argc};
    CDS_Priority* q = DS_Get(St().priorities, a.Int(0));
    if (!q) return;
    const int32_t i = q->FindValue(a.Value(1), St().precision);
    // RemoveAt moves the last pair into the gap. Values a, b, c, d with b removed become a, d, c,
    // which changes the array order that the min and max scans walk.
    if (i >= 0) q->RemoveAt(i);
}

// The value the scan for the smallest (largest) priority picks, removed when take is set.
void Extreme(int64_t id, RValue& result, bool max, bool take) {
    // Shared by the four min and max functions: max picks the direction, and take decides whether
    // the chosen pair leaves the queue.
    CDS_Priority* q = DS_Get(St().priorities, id);
    if (!q) return;
    const int32_t i =
        max ? q->FindMax(St().precision, St().generalOnly) : q->FindMin(St().precision, St().generalOnly);
    if (i < 0) return;
    result = q->i_val[size_t(i)];
    // The value is copied into result before removal, because RemoveAt overwrites slot i with the
    // last pair.
    if (take) q->RemoveAt(i);
}

ZV_FUNCTION(f_ds_priority_delete_min) {
    Extreme(CArgs{args, argc}.Int(0), result, false, true);
}
ZV_FUNCTION(f_ds_priority_find_min) {
    Extreme(CArgs{args, argc}.Int(0), result, false, false);
}
ZV_FUNCTION(f_ds_priority_delete_max) {
    Extreme(CArgs{args, argc}.Int(0), result, true, true);
}
ZV_FUNCTION(f_ds_priority_find_max) {
    Extreme(CArgs{args, argc}.Int(0), result, true, false);
}
ZV_FUNCTION(f_ds_priority_write) {
    CArgs a{args, argc};
    if (CDS_Priority* q = DS_Get(St().priorities, a.Int(0))) DS_Write(*q, result);
}
ZV_FUNCTION(f_ds_priority_read) {
    CArgs a{args, argc};
    if (CDS_Priority* q = DS_Get(St().priorities, a.Int(0))) DS_ReportRead(DS_Read(*q, a.Str(1)));
}

// Each entry gives the script name, the number of arguments the script passes, and the function.
// The argument positions read above stay within these counts. Being in the anonymous namespace,
// the table is reachable only through the family built from it below.
const RFunctionEntry kDSMapFunctions[] = {
    {"ds_map_create", 0, f_ds_map_create},
    {"ds_map_destroy", 1, f_ds_map_destroy},
    {"ds_map_clear", 1, f_ds_map_clear},
    {"ds_map_copy", 2, f_ds_map_copy},
    {"ds_map_size", 1, f_ds_map_size},
    {"ds_map_empty", 1, f_ds_map_empty},
    {"ds_map_add", 3, f_ds_map_add},
    {"ds_map_replace", 3, f_ds_map_replace},
    {"ds_map_delete", 2, f_ds_map_delete},
    {"ds_map_exists", 2, f_ds_map_exists},
    {"ds_map_find_value", 2, f_ds_map_find_value},
    {"ds_map_find_previous", 2, f_ds_map_find_previous},
    {"ds_map_find_next", 2, f_ds_map_find_next},
    {"ds_map_find_first", 1, f_ds_map_find_first},
    {"ds_map_find_last", 1, f_ds_map_find_last},
    {"ds_map_write", 1, f_ds_map_write},
    {"ds_map_read", 2, f_ds_map_read},
    {"ds_priority_create", 0, f_ds_priority_create},
    {"ds_priority_destroy", 1, f_ds_priority_destroy},
    {"ds_priority_clear", 1, f_ds_priority_clear},
    {"ds_priority_copy", 2, f_ds_priority_copy},
    {"ds_priority_size", 1, f_ds_priority_size},
    {"ds_priority_empty", 1, f_ds_priority_empty},
    {"ds_priority_add", 3, f_ds_priority_add},
    {"ds_priority_change_priority", 3, f_ds_priority_change_priority},
    {"ds_priority_find_priority", 2, f_ds_priority_find_priority},
    {"ds_priority_delete_value", 2, f_ds_priority_delete_value},
    {"ds_priority_delete_min", 1, f_ds_priority_delete_min},
    {"ds_priority_find_min", 1, f_ds_priority_find_min},
    {"ds_priority_delete_max", 1, f_ds_priority_delete_max},
    {"ds_priority_find_max", 1, f_ds_priority_find_max},
    {"ds_priority_write", 1, f_ds_priority_write},
    {"ds_priority_read", 2, f_ds_priority_read},
};

} // namespace

// The driver declares g_Functions_DataStructureMaps and lists DataStructureMaps between
// DataStructures and DataStructureGrids, so this family has to carry exactly that name.
ZV_FUNCTION_FAMILY(DataStructureMaps, kDSMapFunctions);
