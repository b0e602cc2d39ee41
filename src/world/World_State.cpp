#include "world/World_State.h"

#include "core/Run_State.h"
#include "world/Motion_Grid.h"
#include "world/Object_Class.h"
#include "world/Path_Class.h"
#include "world/TimeLine_Class.h"
#include "world/Trigger_Class.h"

// Out of line so the tables' element types need to be complete only here.
WorldState::WorldState() = default;
WorldState::~WorldState() = default;

WorldState& World_State() {
    return g_Run->Get<WorldState>();
}
