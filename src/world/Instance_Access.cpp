// The world's side of the interpreter's view of instances (script/Script_Instances.h); the room
// order walks live in Instance_Class.cpp beside the table they read.
#include "world/Instance_Class.h"

CVariableList& Instance_Variables(CInstance& inst) {
    return inst.i_vars;
}

bool Instance_IsLive(const CInstance& inst) {
    return inst.IsLive();
}

int32_t Instance_Id(const CInstance& inst) {
    return inst.i_id;
}

int32_t Instance_ObjectIndex(const CInstance& inst) {
    return inst.i_objectindex;
}

CInstance* Instance_NewTemporary() {
    return new CInstance(0, 0);
}

void Instance_DeleteTemporary(CInstance* inst) {
    delete inst;
}
