// User variables: the lists that hold them (one per instance, one for globals, one per running code
// unit for `var` locals), the name table that numbers them, the globalvar flags, and the reads and
// writes through an owner that the interpreter performs.
#pragma once

#include "script/Variable_Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CStream;
class CInstance;

// Ids below this are built-in variables; user variables are numbered from it.
constexpr int32_t kUserVarBase = 100000;
// One index of an array lies in 0 .. kArrayDim - 1; a[i,j] is stored at i * kArrayDim + j.
constexpr int32_t kArrayDim = 32000;

// Object indices lie below this number and instance ids from it up (the room's counter starts here, so
// the first instance made gets the next number).
constexpr int32_t kInstanceIdBase = 100000;

// Owners a variable reference can name besides object indices and instance ids.
enum : int32_t {
    kOwnerSelf = -1,
    kOwnerOther = -2,
    kOwnerAll = -3,
    kOwnerNoone = -4,
    kOwnerGlobal = -5,
    kOwnerUnqualified = -6,
    kOwnerLocal = -7,
};

struct RVariable {
    int32_t ind = 0;
    RValue simplevalue;
    std::vector<std::vector<RValue>> value; // rows of elements; element [0][0] is simplevalue
};

class CVariableList {
  public:
    int32_t v_numb() const { return int32_t(v_vars.size()); }
    std::vector<RVariable> v_vars;

    void Clear() { v_vars.clear(); }
    void Assign(const CVariableList& other) { v_vars = other.v_vars; }
    void SetVar(int32_t id, int32_t index, const RValue& v);
    // Without TreatUninitAsZero a missing variable or element fails.
    bool GetVar(int32_t id, int32_t index, RValue& out) const;
    void Init(int32_t id);
    // The variable with this id, or null; the newest variable wins when searching.
    RVariable* Find(int32_t id);
    const RVariable* Find(int32_t id) const { return const_cast<CVariableList*>(this)->Find(id); }
    RVariable& FindOrAdd(int32_t id);

    void SaveToStream(CStream& s) const;
    void LoadFromStream(CStream& s);
};

// The element at (row, col) of a variable, (0, 0) being the plain value; null when it does not exist.
// Whether i is a position in v, without working out the size (a division by the element size).
template <class T> [[gnu::always_inline]] inline bool Variable_InBounds(const std::vector<T>& v, size_t i) {
    return i * sizeof(T) < size_t(reinterpret_cast<const char*>(std::to_address(v.end())) -
                                  reinterpret_cast<const char*>(v.data()));
}

[[gnu::always_inline]] inline const RValue* Variable_ElementAt(const RVariable& v, int32_t row, int32_t col) {
    if ((row | col) == 0) return &v.simplevalue;
    if (!Variable_InBounds(v.value, uint32_t(row))) return nullptr;
    const auto& r = v.value[uint32_t(row)];
    return Variable_InBounds(r, uint32_t(col)) ? &r[uint32_t(col)] : nullptr;
}
// The element at (row, col), made (with the rows up to it) when missing.
RValue& Variable_ElementAtForWrite(RVariable& var, int32_t row, int32_t col);
// A missing element about to be written: made in place when it is the next one of an existing row with
// room for it (arrays filled in order), else as above.
[[gnu::always_inline]] inline RValue& Variable_MakeElement(RVariable& var, int32_t row, int32_t col) {
    if (Variable_InBounds(var.value, uint32_t(row))) {
        auto& r = var.value[uint32_t(row)];
        if (size_t(uint32_t(col)) == r.size() && r.size() < r.capacity()) return r.emplace_back();
    }
    return Variable_ElementAtForWrite(var, row, col);
}
// The element at a combined index of a variable, or null when its row or column does not exist.
const RValue* Variable_Element(const RVariable& var, int32_t index);
// Makes a row size elements long (new ones real 0).
void Variable_GrowRow(std::vector<RValue>& row, size_t size);
// The element at a combined index, growing the rows as a write needs.
RValue& Variable_ElementForWrite(RVariable& var, int32_t index);

// Name services. An unknown name is added to the user table.
int32_t Variable_Find(std::string_view name);
// Only looks: -1 when the name is neither built-in nor already a user variable.
int32_t Variable_Lookup(std::string_view name);
std::string Variable_Name(int32_t id);

// Globals: the list, the globalvar flags, and their saved form.
CVariableList& Variable_Globals();
bool Variable_IsGlobalVar(int32_t id);
void Variable_DeclareGlobal(int32_t id);
// A new key for the globalvar flags of a state, after they changed.
uint64_t Variable_NextGlobalKey();
// A fresh, empty set of globals (game start).
void Variable_ResetGlobals();
void Variable_SaveGlobals(CStream& s);
void Variable_LoadGlobals(CStream& s);
// The saved form read apart from the running globals, so that a saved game can be refused whole: false
// (nothing read past the version) when the block is of another version; a stream error when it is
// damaged. Replacing puts what was read in place of the running globals and their flags.
struct RGlobalsImage {
    CVariableList list;
    std::vector<uint8_t> flags;
};
bool Variable_ReadGlobals(CStream& s, RGlobalsImage& out);
void Variable_ReplaceGlobals(RGlobalsImage&& image);

// Game settings this module follows; the start-up code sets them from the game data.
void Variable_SetTreatUninitAsZero(bool on);
bool Variable_TreatUninitAsZero();

// Instance access: built-in ids go through the getter or setter, user ids through the instance's list.
bool Variable_ReadInstance(CInstance* inst, int32_t id, int32_t index, RValue& out);
bool Variable_WriteInstance(CInstance* inst, int32_t id, int32_t index, const RValue& v);

// A local that was declared but not written holds this text as its value; every read checks for it.
extern RStringRep g_UnsetLocal;
inline bool Local_IsUnset(const RValue& v) {
    return v.str == &g_UnsetLocal;
}

// The `var` locals of one execution: the slots of the locals its code names, and a list for those
// named only at run time (through an owner computed to be `local`), created on the first write.
struct CLocalScope {
    RVariable* slots = nullptr;
    const int32_t* ids = nullptr;
    int32_t count = 0;
    CVariableList* list = nullptr;
    CLocalScope() = default;
    CLocalScope(const CLocalScope&) = delete;
    CLocalScope& operator=(const CLocalScope&) = delete;
    ~CLocalScope() { delete list; }
    RVariable* Slot(int32_t id) const {
        for (int32_t i = 0; i < count; ++i)
            if (ids[i] == id) return &slots[i];
        return nullptr;
    }
};

// The context of a read or write through an owner.
struct RVarContext {
    CInstance* self;
    CInstance* other;
    CLocalScope* locals;
};

bool Variable_Read(const RVarContext& ctx, int32_t owner, int32_t id, int32_t index, RValue& out);
// When a variable cannot be read through an owner because no instance stands behind it (noone, an id
// that is gone, an object without instances), the words that say so for the error; else "".
std::string Variable_MissingOwner(const RVarContext& ctx, int32_t owner);
bool Variable_Write(const RVarContext& ctx, int32_t owner, int32_t id, int32_t index, const RValue& v);
