// Values, variable lists with their array storage and saved form, names and the built-in table.
#include "Script_Test.h"

#include "core/Support_Stream.h"
#include "script/Variable_BuiltIn.h"

#include <algorithm>
#include <cmath>

using VariableTest = ScriptTest;

// A copy made by assignment starts with the same text as the original; SetReal on the copy then
// drops only the copy's text, and the original still reads "hello". The table expects halves to
// round to even (2.5 gives 2, 3.5 gives 4, -2.5 gives -2), a value too large to fit to saturate at
// INT64_MAX, and NaN to give INT64_MIN.
TEST_F(VariableTest, ValuesShareTextAndRoundHalvesToEven) {
    RValue a("hello");
    RValue b = a;
    EXPECT_EQ(a.str, b.str);
    b.SetReal(2);
    EXPECT_EQ(a.Str(), "hello");
    EXPECT_EQ(b.Str(), "");
    struct Case {
        double in;
        int64_t out;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.49, 0}, {-0.5, 0}, {1e300, INT64_MAX}, {NAN, INT64_MIN}};
    for (const Case& c : cases) EXPECT_EQ(Value_Round(c.in), c.out) << c.in;
}

TEST_F(VariableTest, ListStorageRules) {
    CVariableList list;
    // Writing index 5 sizes row 0 to six entries. Index 3 was never set but still reads as 0,
    // while index 6 lies past the row and GetVar returns false.
    list.SetVar(100000, 5, RValue(1.0));
    RValue v;
    ASSERT_TRUE(list.GetVar(100000, 3, v));
    EXPECT_EQ(v.val, 0);
    EXPECT_FALSE(list.GetVar(100000, 6, v));
    // The flat index is row * 32000 + column, so 32000 adds a second row without growing row 0.
    list.SetVar(100000, 32000, RValue(2.0)); // row 1, column 0; row 0 untouched
    EXPECT_EQ(list.v_vars[0].value.size(), 2u);
    EXPECT_EQ(list.v_vars[0].value[0].size(), 6u);
    list.SetVar(100000, 0, RValue("s"));
    ASSERT_TRUE(list.GetVar(100000, 0, v));
    EXPECT_EQ(v.Str(), "s");
    // Init on an id the list already holds adds no second entry, so two ids give a count of 2.
    list.Init(100001);
    list.Init(100000);
    EXPECT_EQ(list.v_numb(), 2);
    CVariableList copy;
    // Assign gives the copy its own storage: writing through the copy leaves the original's value
    // 2 in place.
    copy.Assign(list);
    copy.SetVar(100000, 32000, RValue(9.0));
    ASSERT_TRUE(list.GetVar(100000, 32000, v));
    EXPECT_EQ(v.val, 2);
}

TEST_F(VariableTest, SavedFormRoundTripsAndRejectsOtherVersions) {
    // This saves one string global declared with globalvar and one two-dimensional global array.
    Run("globalvar g; g = \"text\"; global.h[2, 3] = 1.5");
    CStream s;
    Variable_SaveGlobals(s);
    {
        CRunStateScope fresh;
        s.SetPosition(0);
        Variable_LoadGlobals(s);
        // Load must consume exactly the bytes that save wrote, and it must restore the globalvar
        // flag as well as the values.
        EXPECT_EQ(s.Remaining(), 0u);
        EXPECT_TRUE(Variable_IsGlobalVar(Variable_Find("g")));
        RValue v;
        ASSERT_TRUE(Variable_Globals().GetVar(Variable_Find("h"), 2 * 32000 + 3, v));
        EXPECT_EQ(v.val, 1.5);
    }
    CStream bad;
    // A stream whose header is 441 is rejected. LoadFromStream then leaves the list empty instead
    // of keeping its earlier entry.
    bad.WriteInteger(441);
    bad.SetPosition(0);
    CVariableList list;
    list.SetVar(100000, 0, RValue(1.0));
    list.LoadFromStream(bad);
    EXPECT_EQ(list.v_numb(), 0);
    // A row count beyond the data is refused rather than allocated.
    CStream lie;
    // Header 440 gets past the version check here. The stream then holds one entry whose last
    // integer claims two billion rows with no bytes left to back them.
    lie.WriteInteger(440);
    lie.WriteInteger(1);
    lie.WriteInteger(100000);
    lie.WriteInteger(0);
    lie.WriteReal(0);
    lie.WriteString("");
    lie.WriteInteger(2000000000);
    lie.SetPosition(0);
    EXPECT_THROW(list.LoadFromStream(lie), EStreamError);
}

TEST_F(VariableTest, GlobalvarTableGrowsWithSpare) {
    // The flag table starts with 10000 slots.
    EXPECT_EQ(ScriptState().globalFlags.size(), 10000u);
    Variable_DeclareGlobal(100000 + 12345);
    // Declaring an id 12345 past 100000 grows the table to 12345 + 1000 = 13345 slots, leaving
    // 1000 spare.
    EXPECT_EQ(ScriptState().globalFlags.size(), size_t(112345 - 99000));
    EXPECT_TRUE(Variable_IsGlobalVar(112345));
}

TEST_F(VariableTest, NamesAndBuiltins) {
    int32_t first = Variable_Find("alpha");
    EXPECT_GE(first, kUserVarBase);
    EXPECT_EQ(Variable_Find("alpha"), first);
    // Name lookup is case-sensitive, so "Alpha" gets an id of its own.
    EXPECT_NE(Variable_Find("Alpha"), first);
    EXPECT_EQ(Variable_Name(first), "alpha");
    // Unknown user ids and unknown built-in ids get different placeholder names.
    EXPECT_EQ(Variable_Name(kUserVarBase + 99999), "<unknown variable>");
    EXPECT_EQ(Variable_Name(499), "<unknown built-in variable>");
    // Global built-ins come first, in their fixed order.
    EXPECT_EQ(Variable_BuiltinId("argument_relative"), 0);
    // argument0 through argument15 take ids 1 to 16, right after argument_relative.
    EXPECT_EQ(Variable_BuiltinId("argument0"), 1);
    EXPECT_EQ(Variable_BuiltinId("argument15"), 16);
    EXPECT_LT(Variable_BuiltinId("zorvane_version"), Variable_BuiltinId("id"));
    EXPECT_EQ(Run("return zorvane_version + os_browser + async_load"), "808");
    // Fails returns the reported message. The test only requires that it does not begin with "no
    // error", so assigning to this read-only variable must report something.
    EXPECT_TRUE(Fails("zorvane_version = 1").rfind("no error", 0) != 0);
    // Assigning 0.5 reads back as 0, and changing error_occurred leaves error_last as it was.
    EXPECT_EQ(Run("error_last = \"x\"; error_occurred = 0.5; return error_occurred"), "0");
    EXPECT_EQ(Run("error_occurred = 0.51; return error_last"), "\"x\"");
    Instance_Add(100002, 1)->i_marked = true;
    Instance_Add(100003, 1);
    // With two instances, instance_count is 2 and instance_id[1] is 100003, giving 2 * 1000000 +
    // 100003 = 2100003.
    EXPECT_EQ(Run("return instance_count * 1000000 + instance_id[1]"), "2100003");
    EXPECT_EQ(Run("return instance_id[5]"), "-4");
    // Registering past the limit refuses with a message.
    while (Variable_BuiltinCount() < kMaxBuiltinVariables)
        Variable_RegisterBuiltin("filler", nullptr, nullptr, false);
    // Once the table is full, registering another returns 0 and sets error_last.
    EXPECT_EQ(Variable_RegisterBuiltin("one_too_many", nullptr, nullptr, false), 0);
    EXPECT_EQ(Run_Global().error_last, "INTERNAL ERROR: Adding too many variables");
}

TEST_F(VariableTest, CoreGlobals) {
    // Unrounded this would be 250 + 35 + 0.25 = 285.25. The expected 240.25 shows that score (2.5
    // becomes 2) and lives (3.5 becomes 4) are rounded half to even, while health keeps its
    // fraction.
    EXPECT_EQ(Run("score = 2.5; lives = 3.5; health = 0.25; return score * 100 + lives * 10 + health"),
              "240.25");
    EXPECT_EQ(Run("keyboard_string = \"abc\"; return keyboard_string"), "\"abc\"");
    EXPECT_TRUE(Fails("fps = 3").rfind("Cannot assign to the variable", 0) == 0);
    // Globals come before the instance's own built-ins, in the fixed order.
    EXPECT_LT(Variable_BuiltinId("score"), Variable_BuiltinId("error_occurred"));
    EXPECT_LT(Variable_BuiltinId("argument_count"), Variable_BuiltinId("transition_kind"));
    // Every family's global variables come before the first variable of an instance, whatever family
    // lists it; the traits the families give stay with the variables.
    const std::vector<RBuiltinVariable>& b = ScriptState().builtins;
    // std::is_partitioned holds only if no built-in without kBuiltinInstance comes after one that
    // has it.
    EXPECT_TRUE(std::is_partitioned(
        b.begin(), b.end(), [](const RBuiltinVariable& v) { return !(v.traits & kBuiltinInstance); }));
    EXPECT_EQ(b[size_t(Variable_BuiltinId("alarm"))].traits, kBuiltinInstance | kBuiltinArray);
}
