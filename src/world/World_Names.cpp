// Resource names as constants in game code: an object, sprite, sound, background, path, font, time
// line, script or room name stands for its index, a trigger's constant name for the trigger's index.
#include "graphics/Background_Class.h"
#include "graphics/Font_Class.h"
#include "graphics/Sprite_Class.h"
#include "world/Room_Main.h"
#include "script/Code_Function.h"
#include "script/Script_State.h"
#include "sound/Sound_Class.h"
#include "world/Object_Class.h"
#include "world/Path_Class.h"
#include "world/TimeLine_Class.h"
#include "world/Trigger_Class.h"
#include "world/World_Run.h"

namespace {

template <class T> bool In(const CResourceTable<T>& t, std::string_view name, double& index) {
    for (int i = 0; i < t.Count(); ++i)
        if (t.items[size_t(i)] && t.names[size_t(i)] == name) {
            index = i;
            return true;
        }
    return false;
}

bool Lookup(std::string_view name, double& index) {
    if (In(Object_Table(), name, index) || In(Sprite_Table(), name, index) ||
        In(Sound_Table(), name, index) || In(Background_Table(), name, index) ||
        In(Path_Table(), name, index) || In(Font_Table(), name, index) || In(TimeLine_Table(), name, index) ||
        In(ScriptState().scripts, name, index) || In(Room_Table(), name, index))
        return true;
    const auto& triggers = Trigger_Table();
    for (int i = 0; i < triggers.Count(); ++i) {
        const CTrigger* t = triggers.Get(i);
        if (t && !t->i_constname.empty() && t->i_constname == name) {
            index = i;
            return true;
        }
    }
    return false;
}

} // namespace

void World_InstallNames() {
    Code_SetResourceLookup(Lookup);
}
