// The data structures linked with nothing but the script engine, the core and the platform: no world,
// no graphics, no driver. The program installs just the families it links, and the structures work
// through the function registry as game code would reach them.
#include "core/Run_Global.h"
#include "core/Run_Random.h"
#include "core/Run_State.h"
#include "script/Code_Function.h"
#include "script/Variable_BuiltIn.h"

#include <gtest/gtest.h>

#include <iterator>

// These families are declared here, so the program links them without pulling in a header from the
// world or graphics.
extern const RFunctionFamily g_Functions_DataStructures;
extern const RFunctionFamily g_Functions_DataStructureMaps;
extern const RFunctionFamily g_Functions_DataStructureGrids;
extern const RBuiltinAccessorFamily g_Variables_Script;
extern const RConstantFamily g_Constants_Script;

namespace {

// Exactly the families this program links; anything outside these arrays must stay unknown to the
// registry.
const RFunctionFamily* const kFunctions[] = {&g_Functions_DataStructures, &g_Functions_DataStructureMaps,
                                             &g_Functions_DataStructureGrids};
const RBuiltinAccessorFamily* const kVariables[] = {&g_Variables_Script};
const RConstantFamily* const kConstants[] = {&g_Constants_Script};

class DataStructuresAlone : public ::testing::Test {
  protected:
    // Runs once before the suite's first case, so both cases see the same installed families.
    static void SetUpTestSuite() {
        Script_SetBuiltinFamilies(RBuiltinFamilies{kFunctions, std::size(kFunctions), kVariables,
                                                   std::size(kVariables), kConstants, std::size(kConstants)});
    }

    // Finds the function by name and copies the arguments into a fixed array of kMaxArgs slots. It
    // calls with null self and other, because no instance exists without the world.
    RValue Call(const char* name, std::initializer_list<RValue> args) {
        int32_t id = Function_Find(name);
        EXPECT_GE(id, 0) << name;
        RValue slots[kMaxArgs];
        int32_t n = 0;
        for (const RValue& a : args) slots[n++] = a;
        RValue result;
        EXPECT_TRUE(Function_Call(id, nullptr, nullptr, result, slots, n)) << name;
        return result;
    }

    // A member, so each case's fixture gets its own; the run settings and random seed touched
    // below belong to it.
    CRunStateScope scope;
};

TEST_F(DataStructuresAlone, ListsMapsAndGridsWork) {
    Run_Global().Settings.DisplayErrors = false;
    double list = Call("ds_list_create", {}).val;
    Call("ds_list_add", {RValue(list), RValue(3.0)});
    Call("ds_list_add", {RValue(list), RValue("three")});
    EXPECT_EQ(Call("ds_list_size", {RValue(list)}).val, 2);
    // Index 1 gives the second value added, so indices start at 0: with 3.0 then "three" added,
    // index 1 reads "three".
    EXPECT_EQ(Call("ds_list_find_value", {RValue(list), RValue(1.0)}).StdStr(), "three");

    double map = Call("ds_map_create", {}).val;
    Call("ds_map_add", {RValue(map), RValue("key"), RValue(7.0)});
    EXPECT_EQ(Call("ds_map_find_value", {RValue(map), RValue("key")}).val, 7);

    // A shuffle draws from the core's one random generator: the same seed gives the same order.
    auto shuffled = [this](uint32_t seed) {
        // A 4 by 4 grid whose cell (i % 4, i / 4) holds i, so all 16 values differ. For example, i
        // = 6 goes to column 2, row 1, and any reordering changes the written text.
        double grid = Call("ds_grid_create", {RValue(4.0), RValue(4.0)}).val;
        for (int i = 0; i < 16; ++i)
            Call("ds_grid_set",
                 {RValue(grid), RValue(double(i % 4)), RValue(double(i / 4)), RValue(double(i))});
        // Set after the grid is filled and just before the shuffle, so both runs enter the shuffle
        // with the generator in the same state.
        Random_SetSeed(seed);
        Call("ds_grid_shuffle", {RValue(grid)});
        std::string written = Call("ds_grid_write", {RValue(grid)}).StdStr();
        Call("ds_grid_destroy", {RValue(grid)});
        return written;
    };
    // Each call builds, shuffles and destroys its own grid, so equal texts show that the order
    // comes from the seed alone.
    EXPECT_EQ(shuffled(5), shuffled(5));
}

TEST_F(DataStructuresAlone, OnlyTheInstalledFamiliesAreKnown) {
    EXPECT_GE(Function_Find("ds_priority_create"), 0);
    // Both names lie outside the installed families, so a negative index shows the registry holds
    // nothing beyond them.
    EXPECT_LT(Function_Find("instance_create"), 0);
    EXPECT_LT(Function_Find("draw_sprite"), 0);
    RValue value;
    // Only the script constants are installed, so "noone" must come from that family, while
    // "c_red" is absent.
    EXPECT_TRUE(Constant_Find("noone", value));
    EXPECT_FALSE(Constant_Find("c_red", value));
    // Installing these families alone leaves the registry with no errors, such as a name that
    // cannot be resolved.
    EXPECT_TRUE(Function_RegistryErrors().empty()) << Function_RegistryErrors();
}

} // namespace
