// What the interpreter needs of the running room's instances. The script engine declares it and the
// world implements it (world/Instance_Access.cpp), so the engine never sees an instance's fields:
// to it an instance is a handle that owns a list of variables and has an id and an object.
#pragma once

#include <cstdint>
#include <vector>

class CInstance;
class CVariableList;

// The world installs these when the program starts (the driver's list of families does it); a script
// engine linked without a world sees no instances at all.
struct RInstanceSeam {
    // Number of positions in the room's instance list and the instance at a position (marked ones
    // included; callers skip them).
    int32_t (*count)();
    CInstance* (*at)(int32_t pos);
    // The active instance with this id, marked or not, or null.
    CInstance* (*find)(int32_t id);
    // The live instances of an object and of its descendants, in the room's order.
    void (*ofObject)(int32_t objectIndex, std::vector<CInstance*>& out);
    // Neither destroyed this frame nor deactivated.
    bool (*isLive)(const CInstance& inst);
    // The instance's own variables. The list lives as long as the instance and never moves, so a running
    // program may keep a pointer to it for as long as the instance is its self.
    CVariableList& (*variables)(CInstance& inst);
    int32_t (*id)(const CInstance& inst);
    int32_t (*objectIndex)(const CInstance& inst);
    // A bare instance outside any room (id 0, object 0, defaults only) for code that runs with no
    // instance of its own: the library init code, constant values, text run before the first room.
    // Null without a world.
    CInstance* (*newTemporary)();
    void (*deleteTemporary)(CInstance* inst);
};
void Script_SetInstanceSeam(const RInstanceSeam& seam);
extern RInstanceSeam g_InstanceSeam;

inline int32_t Instance_Count() {
    return g_InstanceSeam.count();
}
inline CInstance* Instance_At(int32_t pos) {
    return g_InstanceSeam.at(pos);
}
inline CInstance* Instance_Find(int32_t id) {
    return g_InstanceSeam.find(id);
}
inline void Instance_OfObject(int32_t objectIndex, std::vector<CInstance*>& out) {
    g_InstanceSeam.ofObject(objectIndex, out);
}
inline bool Instance_IsLive(const CInstance& inst) {
    return g_InstanceSeam.isLive(inst);
}
inline CVariableList& Instance_Variables(CInstance& inst) {
    return g_InstanceSeam.variables(inst);
}
inline int32_t Instance_Id(const CInstance& inst) {
    return g_InstanceSeam.id(inst);
}
inline int32_t Instance_ObjectIndex(const CInstance& inst) {
    return g_InstanceSeam.objectIndex(inst);
}
inline CInstance* Instance_NewTemporary() {
    return g_InstanceSeam.newTemporary();
}
inline void Instance_DeleteTemporary(CInstance* inst) {
    g_InstanceSeam.deleteTemporary(inst);
}

// Holds a temporary instance for the length of a scope.
class CTempInstance {
  public:
    CTempInstance() : m_inst(Instance_NewTemporary()) {}
    ~CTempInstance() { Instance_DeleteTemporary(m_inst); }
    CTempInstance(const CTempInstance&) = delete;
    CTempInstance& operator=(const CTempInstance&) = delete;
    CInstance* Get() const { return m_inst; }

  private:
    CInstance* m_inst;
};
