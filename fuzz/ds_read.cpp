// Every kind's string-form reader over hostile text. The first byte picks the kind, and whether the rest
// is the text itself or bytes that we write out as hexadecimal digits (so the fuzzer reaches the
// contents without having to learn the digits). A read that fails must leave the structure as it was;
// one that succeeds must write a form that reads back to the same form. The structure read is then
// used by the functions that walk it, and the faster searches must agree with the plain scans.
#include "datastructures/DS_Form.h"
#include "core/Run_Global.h"
#include "core/Run_State.h"
#include "script/Code_Function.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kKinds = 6;

std::string Hex(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// Calls a built-in by name with real arguments after the id.
RValue Call(const char* name, int32_t id, std::vector<RValue> more = {}) {
    std::vector<RValue> args{RValue(double(id))};
    for (RValue& v : more) args.push_back(std::move(v));
    RValue result;
    Function_Call(Function_Find(name), nullptr, nullptr, result, args.data(), int32_t(args.size()));
    return result;
}

template <class T> std::string Form(const T& s) {
    RValue out;
    DS_Write(s, out);
    return out.StdStr();
}

// Reads text into the structure of registry slot id (filled beforehand); checks the rules above.
template <class T> bool ReadChecked(CDSRegistry<T>& registry, int32_t id, std::string_view text) {
    T& s = *registry.Find(id);
    const std::string before = Form(s);
    const char* error = DS_Read(s, text);
    const std::string after = Form(s);
    if (error && after != before) std::abort();
    T again;
    if (DS_Read(again, after) || Form(again) != after) std::abort();
    return !error;
}

void Exercise(int kind, int32_t id) {
    CDSState& st = DS_State();
    const double prec = st.precision;
    switch (kind) {
    case 0:
        while (Call("ds_stack_size", id).val > 0) Call("ds_stack_pop", id);
        break;
    case 1:
        Call("ds_queue_head", id);
        Call("ds_queue_tail", id);
        for (int i = 0; i < 40; ++i) Call(i % 3 ? "ds_queue_dequeue" : "ds_queue_enqueue", id, {RValue(1.0)});
        Form(*st.queues.Find(id));
        break;
    case 2: {
        CDSValues& v = st.lists.Find(id)->i_val;
        for (bool ascend : {true, false}) {
            CDSValues fast = v, plain = v;
            DS_SortList(fast.data(), fast.size(), ascend, prec, false);
            DS_SortList(plain.data(), plain.size(), ascend, prec, true);
            for (size_t i = 0; i < v.size(); ++i)
                if (fast[i].str != plain[i].str || std::memcmp(&fast[i].val, &plain[i].val, 8) != 0)
                    std::abort();
        }
        if (!v.empty()) Call("ds_list_find_index", id, {v.back()});
        break;
    }
    case 3: {
        CDS_Map& m = *st.maps.Find(id);
        // A key read out of order may not be found to delete, so the map can grow: walk what it held.
        const int32_t n = m.Size();
        for (int32_t i = 0; i < n && i < m.Size(); ++i) {
            const RValue key = m.Key(i);
            Call("ds_map_find_next", id, {key});
            Call("ds_map_find_previous", id, {key});
            Call("ds_map_delete", id, {key});
            Call("ds_map_add", id, {key, RValue(2.0)});
        }
        break;
    }
    case 4: {
        CDS_Priority& q = *st.priorities.Find(id);
        while (q.Size() > 0) {
            const bool max = q.Size() % 2;
            const int32_t fast = max ? q.FindMax(prec, false) : q.FindMin(prec, false);
            const int32_t plain = max ? q.FindMax(prec, true) : q.FindMin(prec, true);
            if (fast != plain) std::abort();
            q.RemoveAt(fast);
        }
        break;
    }
    default: {
        const CDS_Grid& g = *st.grids.Find(id);
        const double w = g.i_w, h = g.i_h;
        Call("ds_grid_get_sum", id, {-1.0, -1.0, w, h});
        Call("ds_grid_get_disk_max", id, {w / 2, h / 2, w});
        Call("ds_grid_value_disk_x", id, {w / 3, h / 3, h, RValue("x")});
        Call("ds_grid_add_grid_region", id, {double(id), 0.0, 0.0, w, h, 1.0, -1.0});
        Call("ds_grid_set_grid_region", id, {double(id), w, h, 0.0, 0.0, -2.0, 1.0});
        Call("ds_grid_multiply_disk", id, {1.0, 1.0, 2.5, 3.0});
        Call("ds_grid_resize", id, {h, w});
        Form(*st.grids.Find(id));
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    CRunStateScope scope;
    Run_Global().Settings.DisplayErrors = false;
    const int kind = data[0] % kKinds;
    const bool asText = (data[0] / kKinds) % 2 == 1;
    // Every third input compares reals with the relative tolerance.
    if (data[0] % 3 == 2) DS_State().precision = 0;
    const std::string text =
        asText ? std::string(reinterpret_cast<const char*>(data + 1), size - 1) : Hex(data + 1, size - 1);
    CDSState& st = DS_State();
    // Something to keep when the read fails.
    bool read = false;
    int32_t id = 0;
    switch (kind) {
    case 0:
        id = st.stacks.Create();
        st.stacks.Find(id)->i_val.push_back(RValue("kept"));
        read = ReadChecked(st.stacks, id, text);
        break;
    case 1:
        id = st.queues.Create();
        st.queues.Find(id)->Enqueue(RValue(3.0));
        read = ReadChecked(st.queues, id, text);
        break;
    case 2:
        id = st.lists.Create();
        st.lists.Find(id)->i_val.push_back(RValue(1.0));
        read = ReadChecked(st.lists, id, text);
        break;
    case 3:
        id = st.maps.Create();
        st.maps.Find(id)->Insert(0, RValue("k"), RValue(1.0));
        read = ReadChecked(st.maps, id, text);
        break;
    case 4:
        id = st.priorities.Create();
        st.priorities.Find(id)->Add(RValue(1.0), RValue(2.0));
        read = ReadChecked(st.priorities, id, text);
        break;
    default:
        id = st.grids.Create();
        st.grids.Find(id)->Resize(2, 2);
        read = ReadChecked(st.grids, id, text);
        break;
    }
    if (read) Exercise(kind, id);
    return 0;
}
