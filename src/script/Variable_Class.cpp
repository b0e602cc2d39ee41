/*
 * Holds the user variables: the per-list storage with its two-level arrays, the name table that
 * gives user names ids from kUserVarBase up, the globals with their globalvar flags and saved
 * form, and the owner-based reads and writes the interpreter performs. A read or write names an
 * owner. Variable_Read and Variable_Write resolve the owner to the local scope, the globals or one
 * or more instances. Per instance, built-in ids go to the registered getter or setter and user ids
 * to the instance's CVariableList. Each list stores a variable's combined index split into row and
 * column, with element (0, 0) kept apart in simplevalue. All state except the key counter lives in
 * ScriptState().
 */
#include "script/Variable_Class.h"
#include "script/Function_Args.h"

#include "core/Run_Hooks.h"
#include "core/Support_Stream.h"
#include "script/Script_State.h"
#include "script/Script_Instances.h"
#include "script/Script_Texts.h"

#include <cstdio>
#include <charconv>
#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cmath>
#include <new>

// Static reps of length 0 holding only the terminator. g_UnsetLocal is recognised by its address
// alone (Local_IsUnset), not by its contents.
RStringRep g_EmptyText{1 << 30, 0, {0}};
RStringRep g_UnsetLocal{1 << 30, 0, {0}};

RStringRep* RStringRep::Alloc(size_t length) {
    // One block holds the header and the characters. The trailing chars array supplies the room
    // for the terminator. Only the terminator is written here; the characters are left for the
    // caller, as Make does.
    auto* rep = static_cast<RStringRep*>(::operator new(sizeof(RStringRep) + length));
    rep->refs = 1;
    rep->length = uint32_t(length);
    rep->chars[length] = 0;
    return rep;
}

RStringRep* RStringRep::Make(std::string_view s) {
    RStringRep* rep = Alloc(s.size());
    std::memcpy(rep->chars, s.data(), s.size());
    return rep;
}

// Values outside the int64 range clamp to INT64_MAX or INT64_MIN. NaN fails both comparisons and
// gives INT64_MIN. Under the default mode 2.5 gives 2 and 3.5 gives 4.
int64_t Value_RoundSlow(double v) {
    // nearbyint follows the default rounding mode: to nearest, halves to even.
    double r = std::nearbyint(v);
    if (!(r >= -9.2233720368547758e18 && r < 9.2233720368547758e18)) return r > 0 ? INT64_MAX : INT64_MIN;
    return int64_t(r);
}

// Examples: 3.0 prints "3", 2.5 prints "2.50", 12345678901.5 prints "1.234567890E+10", and 1e16
// prints "10000000000000000" through "%.0f". Infinities and NaN print the NotANumber text.
std::string Value_ToString(const RValue& v) {
    if (v.IsString()) return v.StdStr();
    double x = v.val;
    if (!std::isfinite(x)) return ScriptText::NotANumber;
    char buf[400];
    // Whole numbers of an exact size print as their digits; the general form below gives the same.
    // A zero with its sign bit set (0 * -1, a speed turned half round) is a whole number too and
    // prints as 0, as the players see integers.
    if (std::nearbyint(x) == x && std::fabs(x) < 1e15) {
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(x));
        return std::string(buf, r.ptr);
    }
    if (std::nearbyint(x) == x) {
        std::snprintf(buf, sizeof buf, "%.0f", x);
    } else if (std::fabs(x) >= 1e10) {
        std::snprintf(buf, sizeof buf, "%.9E", x);
    } else {
        std::snprintf(buf, sizeof buf, "%.2f", x);
    }
    return buf;
}

// --- CVariableList ------------------------------------------------------------------------------------

RVariable* CVariableList::Find(int32_t id) {
    // A linear search from the back, so a duplicated id resolves to its last entry.
    for (size_t i = v_vars.size(); i-- > 0;)
        if (v_vars[i].ind == id) return &v_vars[i];
    return nullptr;
}

// emplace_back may reallocate v_vars, so pointers taken earlier from Find can dangle after adding
// a variable.
RVariable& CVariableList::FindOrAdd(int32_t id) {
    if (RVariable* v = Find(id)) return *v;
    v_vars.emplace_back();
    v_vars.back().ind = id;
    return v_vars.back();
}

// Negative indices have no element. Index 64001 splits into row 2, column 1.
const RValue* Variable_Element(const RVariable& var, int32_t index) {
    if (index < 0) return nullptr;
    return Variable_ElementAt(var, index / kArrayDim, index % kArrayDim);
}

// Writing column 5000 into a short row reserves all 32000 places at once. Writing exactly the next
// element appends one, and any other size resizes and fills the gap.
void Variable_GrowRow(std::vector<RValue>& row, size_t size) {
    // A long row goes straight to the longest a row can be: filling big arrays element by element
    // would otherwise copy them again and again as they double.
    if (size > row.capacity() && size > 4096) row.reserve(size_t(kArrayDim));
    if (size == row.size() + 1)
        row.emplace_back();
    else
        row.resize(size);
}

RValue& Variable_ElementAtForWrite(RVariable& var, int32_t row, int32_t col) {
    // Row 0 of value also has a column 0, but reads never reach it, because (0, 0) is always
    // simplevalue.
    if ((row | col) == 0) return var.simplevalue;
    if (var.value.size() < size_t(row) + 1) var.value.resize(size_t(row) + 1);
    auto& r = var.value[size_t(row)];
    if (r.size() <= size_t(col)) Variable_GrowRow(r, size_t(col) + 1);
    return r[size_t(col)];
}

// Unlike a read, a write at a negative index lands on the plain value rather than failing.
RValue& Variable_ElementForWrite(RVariable& var, int32_t index) {
    if (index <= 0) return var.simplevalue; // negative indices never reach storage
    return Variable_ElementAtForWrite(var, index / kArrayDim, index % kArrayDim);
}

void CVariableList::SetVar(int32_t id, int32_t index, const RValue& v) {
    Variable_ElementForWrite(FindOrAdd(id), index) = v;
}

// A missing variable and a missing element are treated alike. Both give real 0 under
// TreatUninitAsZero, and otherwise false with out unchanged.
bool CVariableList::GetVar(int32_t id, int32_t index, RValue& out) const {
    if (const RVariable* var = Find(id))
        if (const RValue* e = Variable_Element(*var, index)) {
            out = *e;
            return true;
        }
    // A missing variable or element reads real 0 only under this setting; without it the read
    // fails.
    if (Variable_TreatUninitAsZero()) {
        out.SetReal(0);
        return true;
    }
    return false;
}

// Makes the variable exist, so later reads find it instead of taking the uninitialised rule.
void CVariableList::Init(int32_t id) {
    FindOrAdd(id);
}

// Every value is written as three fields, kind, real and text, whatever its kind.
static void SaveValue(CStream& s, const RValue& v) {
    s.WriteInteger(v.Kind());
    s.WriteReal(v.val);
    s.WriteString(v.Str());
}

static RValue LoadValue(CStream& s) {
    RValue v;
    int32_t kind = s.ReadInteger();
    double val = s.ReadReal();
    std::string_view str = s.ReadStringView();
    // Only kind 1 restores the text. The real is assigned after it, so it is the saved real that
    // remains in val.
    if (kind == 1) v.SetString(str);
    v.val = val;
    return v;
}

void CVariableList::SaveToStream(CStream& s) const {
    // Marker that LoadFromStream checks before reading anything else.
    s.WriteInteger(440);
    s.WriteInteger(v_numb());
    for (const RVariable& var : v_vars) {
        s.WriteInteger(var.ind);
        SaveValue(s, var.simplevalue);
        s.WriteInteger(int32_t(var.value.size()));
        for (const auto& row : var.value) {
            s.WriteInteger(int32_t(row.size()));
            for (const RValue& e : row) SaveValue(s, e);
        }
    }
}

void CVariableList::LoadFromStream(CStream& s) {
    // The list is emptied first, so a wrong marker leaves it empty, with only the marker consumed.
    Clear();
    if (s.ReadInteger() != 440) return;
    int32_t n = s.ReadInteger();
    // A variable takes at least 24 bytes in the stream: room for the count, unless it lies.
    if (n > 0) v_vars.reserve(std::min(size_t(n), s.Remaining() / 24));
    for (int32_t i = 0; i < n; ++i) {
        RVariable var;
        var.ind = s.ReadInteger();
        var.simplevalue = LoadValue(s);
        int32_t rows = s.ReadInteger();
        // Every element takes at least 16 bytes in the stream: counts beyond what remains are lies.
        if (rows < 0 || size_t(rows) > s.Remaining() / 4) throw EStreamError(ScriptText::BadVariableList);
        var.value.resize(size_t(rows));
        for (auto& row : var.value) {
            int32_t len = s.ReadInteger();
            // A row longer than kArrayDim, or than remaining / 16 (1600 bytes remaining allow at
            // most 100 elements), marks the stream as damaged.
            if (len < 0 || len > kArrayDim || size_t(len) > s.Remaining() / 16)
                throw EStreamError(ScriptText::BadVariableList);
            row.resize(size_t(len));
            for (RValue& e : row) e = LoadValue(s);
        }
        v_vars.push_back(std::move(var));
    }
}

// --- names --------------------------------------------------------------------------------------------

int32_t Variable_Lookup(std::string_view name) {
    auto& st = ScriptState();
    std::string key(name);
    // Built-in names win over user names. A user name at position 3 gets id kUserVarBase + 3,
    // which is 100003.
    auto b = st.builtinIndex.find(key);
    if (b != st.builtinIndex.end()) return b->second;
    auto u = st.userIndex.find(key);
    return u != st.userIndex.end() ? kUserVarBase + u->second : -1;
}

int32_t Variable_Find(std::string_view name) {
    auto& st = ScriptState();
    int32_t id = Variable_Lookup(name);
    if (id >= 0) return id;
    // When the table is full, its capacity grows by five entries at a time.
    if (st.userNames.size() == st.userNames.capacity()) st.userNames.reserve(st.userNames.size() + 5);
    st.userNames.emplace_back(name);
    int32_t pos = int32_t(st.userNames.size()) - 1;
    // A user name's id is its position in userNames, which only grows, so ids stay valid for the
    // life of the state.
    st.userIndex.emplace(std::string(name), pos);
    return kUserVarBase + pos;
}

std::string Variable_Name(int32_t id) {
    auto& st = ScriptState();
    if (id < kUserVarBase) {
        if (id >= 0 && id < int32_t(st.builtins.size())) return st.builtins[id].name;
        return "<unknown built-in variable>";
    }
    size_t pos = size_t(id - kUserVarBase);
    return pos < st.userNames.size() ? st.userNames[pos] : "<unknown variable>";
}

// --- globals ------------------------------------------------------------------------------------------

CVariableList& Variable_Globals() {
    return ScriptState().globals;
}

// The counter is shared by every state in the process, so keys never repeat across states: the
// first calls return 2, 4, 6.
uint64_t Variable_NextGlobalKey() {
    // Keys go up in twos, so that key - 1 is never another key.
    static std::atomic<uint64_t> s_keys{0};
    return s_keys += 2;
}

void CScriptState::GlobalFlagsReplaced() {
    // Recomputed by scanning for any flag set, then a fresh key, because the set of globalvar ids
    // changed.
    anyGlobalVar = std::find(globalFlags.begin(), globalFlags.end(), 1) != globalFlags.end();
    globalKey = Variable_NextGlobalKey();
}

bool Variable_IsGlobalVar(int32_t id) {
    return ScriptState().IsGlobalVar(id);
}

void Variable_DeclareGlobal(int32_t id) {
    // Built-in ids cannot be declared and are ignored.
    if (id < kUserVarBase) return;
    auto& st = ScriptState();
    size_t pos = size_t(id - kUserVarBase);
    // Grows the flags with 1000 spare entries past pos, so nearby later declarations do not resize
    // again.
    if (pos >= st.globalFlags.size()) st.globalFlags.resize(pos + 1000, 0);
    // The key changes only when the flag goes from clear to set, so redeclaring keeps it.
    if (!st.globalFlags[pos]) st.globalKey = Variable_NextGlobalKey();
    st.globalFlags[pos] = 1;
    st.anyGlobalVar = true;
    st.globals.Init(id);
}

void Variable_ResetGlobals() {
    auto& st = ScriptState();
    st.globals.Clear();
    // 10000 cleared flags, then anyGlobalVar and a new key through GlobalFlagsReplaced.
    st.globalFlags.assign(10000, 0);
    st.GlobalFlagsReplaced();
}

void Variable_NewGlobals() {
    Script_FollowSettings();
    Variable_ResetGlobals();
}

// Block layout: marker 700, the list's own block, the flag count, then one boolean per flag.
void Variable_SaveGlobals(CStream& s) {
    auto& st = ScriptState();
    s.WriteInteger(700);
    st.globals.SaveToStream(s);
    // The flags up to the last one set: the table's spare room after it says nothing.
    size_t n = st.globalFlags.size();
    while (n > 0 && !st.globalFlags[n - 1]) --n;
    s.WriteInteger(int32_t(n));
    for (size_t i = 0; i < n; ++i) s.WriteBoolean(st.globalFlags[i] != 0);
}

bool Variable_ReadGlobals(CStream& s, RGlobalsImage& out) {
    // A wrong marker returns false before the list is read. A bad flag count throws.
    if (s.ReadInteger() != 700) return false;
    out.list.LoadFromStream(s);
    int32_t n = s.ReadInteger();
    if (n < 0 || size_t(n) > s.Remaining() / 4) throw EStreamError(ScriptText::BadGlobals);
    out.flags.assign(size_t(n), 0);
    for (int32_t i = 0; i < n; ++i) out.flags[size_t(i)] = s.ReadBoolean() ? 1 : 0;
    return true;
}

// Swapping leaves the old globals in the image, and they are destroyed with it.
void Variable_ReplaceGlobals(RGlobalsImage&& image) {
    auto& st = ScriptState();
    st.globals.v_vars.swap(image.list.v_vars);
    st.globalFlags.swap(image.flags);
    st.GlobalFlagsReplaced();
}

void Variable_LoadGlobals(CStream& s) {
    RGlobalsImage image;
    // A block of another version leaves the running globals untouched, and a damaged one throws
    // before they are replaced.
    if (Variable_ReadGlobals(s, image)) Variable_ReplaceGlobals(std::move(image));
}

void Variable_SetTreatUninitAsZero(bool on) {
    ScriptState().treatUninitAsZero = on;
}
bool Variable_TreatUninitAsZero() {
    return ScriptState().treatUninitAsZero;
}

// --- instance access and owners -----------------------------------------------------------------------

bool Variable_ReadInstance(CInstance* inst, int32_t id, int32_t index, RValue& out) {
    // Built-in getters may receive a null instance, but a user id dereferences inst, so callers
    // must pass a live one.
    if (id < kUserVarBase) {
        auto& st = ScriptState();
        if (id < 0 || id >= int32_t(st.builtins.size()) || !st.builtins[id].get) return false;
        return st.builtins[id].get(inst, index, out);
    }
    return Instance_Variables(*inst).GetVar(id, index, out);
}

bool Variable_WriteInstance(CInstance* inst, int32_t id, int32_t index, const RValue& v) {
    if (id < kUserVarBase) {
        auto& st = ScriptState();
        if (id < 0 || id >= int32_t(st.builtins.size())) return false;
        const RBuiltinVariable& b = st.builtins[id];
        // A read-only built-in, or one with no setter, fails the write.
        if (!b.settable || !b.set) return false;
        return b.set(inst, index, v);
    }
    Instance_Variables(*inst).SetVar(id, index, v);
    return true;
}

bool Variable_Read(const RVarContext& ctx, int32_t owner, int32_t id, int32_t index, RValue& out) {
    switch (owner) {
    case kOwnerLocal:
        if (!ctx.locals) return false;
        if (RVariable* var = ctx.locals->Slot(id)) {
            // A local that has not been written reads like a missing element. Any index other than
            // 0 past the stored rows is missing too.
            const RValue* e = Local_IsUnset(var->simplevalue) ? nullptr : Variable_Element(*var, index);
            if (e) {
                out = *e;
                return true;
            }
            if (!Variable_TreatUninitAsZero()) return false;
            out.SetReal(0);
            return true;
        }
        // Not one of the scope's slots: the run-time list, if any write has created it.
        if (!ctx.locals->list) return false;
        return ctx.locals->list->GetVar(id, index, out);
    case kOwnerUnqualified:
        // A globalvar declaration takes precedence over a same-named variable of self.
        if (Variable_IsGlobalVar(id)) return Variable_Globals().GetVar(id, index, out);
        return ctx.self && Variable_ReadInstance(ctx.self, id, index, out);
    case kOwnerGlobal:
        return Variable_Globals().GetVar(id, index, out);
    case kOwnerSelf:
        return ctx.self && Variable_ReadInstance(ctx.self, id, index, out);
    case kOwnerOther:
        return ctx.other && Variable_ReadInstance(ctx.other, id, index, out);
    case kOwnerAll:
        // Only the first live instance in position order is read.
        for (int32_t p = 0, n = Instance_Count(); p < n; ++p) {
            CInstance* inst = Instance_At(p);
            if (inst && Instance_IsLive(*inst)) return Variable_ReadInstance(inst, id, index, out);
        }
        return false;
    default:
        break;
    }
    // Ids from kInstanceIdBase up are instances; a missing or dead one fails the read.
    if (owner >= kInstanceIdBase) {
        CInstance* inst = Instance_Find(owner);
        return inst && Instance_IsLive(*inst) && Variable_ReadInstance(inst, id, index, out);
    }
    // From 0 up to kInstanceIdBase the owner is an object index, and its first listed instance is
    // read.
    if (owner >= 0) {
        std::vector<CInstance*> list;
        Instance_OfObject(owner, list);
        return !list.empty() && Variable_ReadInstance(list[0], id, index, out);
    }
    return false; // noone and unknown negative owners
}

std::string Variable_MissingOwner(const RVarContext& ctx, int32_t owner) {
    // Self, global, local and unqualified owners always give "", even when ctx.self is null.
    switch (owner) {
    case kOwnerNoone:
        return ScriptText::ThroughNoone;
    case kOwnerOther:
        return ctx.other ? "" : ScriptText::ThroughNoOther;
    case kOwnerAll:
        for (int32_t p = 0, n = Instance_Count(); p < n; ++p)
            if (CInstance* inst = Instance_At(p); inst && Instance_IsLive(*inst)) return "";
        return ScriptText::ThroughNoInstance;
    default:
        break;
    }
    if (owner >= kInstanceIdBase) {
        CInstance* inst = Instance_Find(owner);
        return inst && Instance_IsLive(*inst) ? "" : ScriptText::ThroughMissingId(owner);
    }
    if (owner >= 0) {
        std::vector<CInstance*> list;
        Instance_OfObject(owner, list);
        return list.empty() ? ScriptText::ThroughObjectWithout(owner) : "";
    }
    return "";
}

bool Variable_Write(const RVarContext& ctx, int32_t owner, int32_t id, int32_t index, const RValue& v) {
    switch (owner) {
    case kOwnerLocal:
        if (!ctx.locals) return false;
        if (RVariable* var = ctx.locals->Slot(id)) {
            // Clearing the unset marker first matters: after a[5] = v, a marker left in
            // simplevalue would make every read of the local fail as unset.
            if (Local_IsUnset(var->simplevalue)) var->simplevalue.SetReal(0);
            Variable_ElementForWrite(*var, index) = v;
            return true;
        }
        // Created on the first write and owned by the scope, whose destructor deletes it.
        if (!ctx.locals->list) ctx.locals->list = new CVariableList();
        ctx.locals->list->SetVar(id, index, v);
        return true;
    case kOwnerUnqualified:
        if (Variable_IsGlobalVar(id)) {
            Variable_Globals().SetVar(id, index, v);
            return true;
        }
        return ctx.self && Variable_WriteInstance(ctx.self, id, index, v);
    case kOwnerGlobal:
        Variable_Globals().SetVar(id, index, v);
        return true;
    case kOwnerSelf:
        return ctx.self && Variable_WriteInstance(ctx.self, id, index, v);
    case kOwnerOther:
        return ctx.other && Variable_WriteInstance(ctx.other, id, index, v);
    case kOwnerAll: {
        bool ok = true;
        for (int32_t p = 0, n = Instance_Count(); p < n; ++p) {
            CInstance* inst = Instance_At(p);
            // ok keeps the result of the last live instance written. It is true when none is live.
            if (inst && Instance_IsLive(*inst)) ok = Variable_WriteInstance(inst, id, index, v);
        }
        return ok;
    }
    default:
        break;
    }
    if (owner >= kInstanceIdBase) {
        CInstance* inst = Instance_Find(owner);
        if (!inst || !Instance_IsLive(*inst)) return true; // a vanished instance is written silently
        return Variable_WriteInstance(inst, id, index, v);
    }
    // Every instance of the object is written. An object without instances gives true.
    if (owner >= 0) {
        std::vector<CInstance*> list;
        Instance_OfObject(owner, list);
        bool ok = true;
        for (CInstance* inst : list) ok = Variable_WriteInstance(inst, id, index, v);
        return ok;
    }
    return false;
}
