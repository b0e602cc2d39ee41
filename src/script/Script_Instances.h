// What the interpreter needs of the running room's instances. The script engine declares it and the
// world implements it (world/Instance_Access.cpp), so the engine never sees an instance's fields:
// to it an instance is a handle that owns a list of variables and has an id and an object.
#pragma once

#include <cstdint>
#include <vector>

class CInstance;
class CVariableList;

// Number of positions in the room's instance list and the instance at a position (marked ones
// included; callers skip them).
int32_t Instance_Count();
CInstance* Instance_At(int32_t pos);
// The active instance with this id, marked or not, or null.
CInstance* Instance_Find(int32_t id);
// The live instances of an object and of its descendants, in the room's order.
void Instance_OfObject(int32_t objectIndex, std::vector<CInstance*>& out);

// Neither destroyed this frame nor deactivated.
bool Instance_IsLive(const CInstance& inst);
// The instance's own variables. The list lives as long as the instance and never moves, so a running
// program may keep a pointer to it for as long as the instance is its self.
CVariableList& Instance_Variables(CInstance& inst);
int32_t Instance_Id(const CInstance& inst);
int32_t Instance_ObjectIndex(const CInstance& inst);

// A bare instance outside any room (id 0, object 0, defaults only) for code that runs with no
// instance of its own: the library init code, constant values, text run before the first room.
CInstance* Instance_NewTemporary();
void Instance_DeleteTemporary(CInstance* inst);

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
