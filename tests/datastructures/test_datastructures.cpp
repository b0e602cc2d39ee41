// Stacks, queues, lists, maps, priority queues and grids as game code sees them: their string forms
// byte for byte, the value comparison and sorting, and strings that do not parse.
#include "Script_Test.h"

#include "datastructures/Support_Data_Structures.h"
#include "core/Run_Hooks.h"

#include <cstring>
#include <random>

namespace {

// The pieces of a string form, written out independently of the runner's writer.
std::string Bytes(const void* p, size_t n) {
    // Bytes writes each byte as two upper-case hex digits, high nibble first, so byte 0x2D becomes
    // "2D" and a run of n bytes becomes 2n characters.
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = static_cast<const uint8_t*>(p)[i];
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}
// I32 emits the value low byte first. For example, 301 = 0x012D gives bytes 2D 01 00 00, so
// "2D010000", which is how a list form opens. The top byte is shifted as unsigned.
std::string I32(int32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(uint32_t(v) >> 24)};
    return Bytes(b, 4);
}
// memcpy takes the double's bit pattern without converting it, then the bytes are emitted low byte
// first. For example, 5.0 is 0x4014000000000000, which gives "0000000000001440".
std::string F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(u >> (8 * i));
    return Bytes(b, 8);
}
// The length counts bytes, not characters, so the two-byte UTF-8 "\xC3\xA9" is written as I32(2)
// followed by "C3A9".
std::string Text(const std::string& s) {
    return I32(int32_t(s.size())) + Bytes(s.data(), s.size());
}
// A real is kind 0, its double, then an empty text. Together with Str, this means every value
// carries a kind, a double and a text whatever its type. Tracing the list example: "2D010000" +
// "01000000" + Real(5) = "00000000" + "0000000000001440" + "00000000", which is 48 characters.
std::string Real(double v) {
    return I32(0) + F64(v) + Text("");
}
// A string is kind 1, a zero double, then its text.
std::string Str(const std::string& s) {
    return I32(1) + F64(0) + Text(s);
}

// The fixture lets script variables and structures made by one Out call survive into the next call
// of the same test, which several tests below rely on.
class DSTest : public ScriptTest {
  protected:
    // Runs code and gives its string result unquoted (or the shown real).
    std::string Out(const std::string& code) {
        // EXPECT_FALSE does not stop the test, so a failed run is reported with its code and error
        // while the value is still returned for the checks that follow.
        RValue v = Value(code);
        EXPECT_FALSE(failed) << code << ": " << error;
        // Strings come back as they are; anything else goes through Show, so a true comparison
        // reads as "1".
        return v.IsString() ? v.StdStr() : Show(v);
    }
    // This is a reference to the runner's last error, so tests can clear it before a call and
    // search it for a message afterwards.
    std::string& LastError() { return Run_Global().error_last; }
};

// --- string forms ----------------------------------------------------------------------------------------

TEST_F(DSTest, StringFormsByteForByte) {
    struct Case {
        const char* code;
        std::string form;
    };
    // Each expected form is built with the helpers above, except the first one, which is spelled
    // out in full hex.
    const Case cases[] = {
        // The design's own example: a list holding the real 5.
        {"l = ds_list_create(); ds_list_add(l, 5); return ds_list_write(l)",
         "2D0100000100000000000000000000000000144000000000"},
        {"s = ds_stack_create(); ds_stack_push(s, 1); ds_stack_push(s, \"ab\"); return ds_stack_write(s)",
         I32(101) + I32(2) + Real(1) + Str("ab")},
        {"s = ds_stack_create(); return ds_stack_write(s)", I32(101) + I32(0)},
        // Every slot of the array, the dequeued one and the unused ones too.
        {"q = ds_queue_create(); ds_queue_enqueue(q, 7); ds_queue_enqueue(q, \"x\"); ds_queue_dequeue(q);"
         "return ds_queue_write(q)",
         [] {
             // After the kind 201 come three 32-bit fields: 2 (values ever placed), 1 (the slot
             // the head is in) and 16 (the capacity).
             std::string s = I32(201) + I32(2) + I32(1) + I32(16) + Real(7) + Str("x");
             // Two slots are written as values, so 14 zero reals fill the capacity of 16. The
             // dequeued 7 stays in its slot.
             for (int i = 0; i < 14; ++i) s += Real(0);
             return s;
         }()},
        {"l = ds_list_create(); ds_list_add(l, -0.5); ds_list_add(l, \"\xC3\xA9\"); return ds_list_write(l)",
         I32(301) + I32(2) + Real(-0.5) + Str("\xC3\xA9")},
        // Keys in order (reals first), then the values in the same order.
        {"m = ds_map_create(); ds_map_add(m, \"b\", 2); ds_map_add(m, \"a\", \"one\"); ds_map_add(m, 3, 4);"
         "return ds_map_write(m)",
         I32(401) + I32(3) + Real(3) + Str("a") + Str("b") + Real(4) + Str("one") + Real(2)},
        {"p = ds_priority_create(); ds_priority_add(p, \"v\", 2); ds_priority_add(p, 9, 1);"
         "return ds_priority_write(p)",
         I32(501) + I32(2) + Real(2) + Real(1) + Str("v") + Real(9)},
        // Column by column.
        {"g = ds_grid_create(2, 2); ds_grid_set(g, 1, 0, \"s\"); ds_grid_set(g, 0, 1, 1.5);"
         "return ds_grid_write(g)",
         I32(601) + I32(2) + I32(2) + Real(0) + Real(1.5) + Str("s") + Real(0)},
    };
    // Out returns the form unquoted, so it can be compared byte for byte with the hand-built hex.
    for (const Case& c : cases) EXPECT_EQ(Out(c.code), c.form) << c.code;
}

TEST_F(DSTest, StringFormsReadBack) {
    // Each kind read from another's written form (lower-case digits too) gives the same form again.
    const char* kinds[] = {"stack", "queue", "list", "map", "priority", "grid"};
    // The queue fill needs more than 16 enqueues, so it grows past its first capacity before most
    // of the values are dequeued. The map fill adds key 2 twice, so a duplicate key is written and
    // read back as well.
    const char* fill[] = {
        "ds_stack_push(a, 1); ds_stack_push(a, \"two\")",
        "repeat (20) ds_queue_enqueue(a, \"q\"); repeat (18) ds_queue_dequeue(a)",
        "ds_list_add(a, 3); ds_list_add(a, \"x\"); ds_list_add(a, -123456789.5)",
        "ds_map_add(a, \"k\", 1); ds_map_add(a, 2, \"v\"); ds_map_add(a, 2, 3)",
        "ds_priority_add(a, \"v\", 5); ds_priority_add(a, 1, \"p\")",
        "ds_grid_resize(a, 3, 2); ds_grid_set(a, 2, 1, \"c\")",
    };
    // Each kind gets two fresh structures. The first is filled and written, and the lower-cased
    // form is read into the second. A grid starts at 0 x 0, so the size of the second grid can
    // only come from the form.
    for (int k = 0; k < 6; ++k) {
        const std::string K = kinds[k];
        // ds_grid_create takes a width and a height, unlike the other create calls.
        const std::string create = K == "grid" ? "ds_grid_create(0, 0)" : "ds_" + K + "_create()";
        const std::string code = "a = " + create + "; b = " + create + "; " + fill[k] + "; w = ds_" + K +
                                 "_write(a); ds_" + K + "_read(b, string_lower(w)); return ds_" + K +
                                 "_write(b) + \"|\" + w";
        // The result is the second structure's form, then "|", then the first one's.
        const std::string out = Out(code);
        // A form holds only hex digits, because text is hex-encoded too, so the first '|' is
        // always the separator.
        const size_t bar = out.find('|');
        ASSERT_NE(bar, std::string::npos) << K;
        // Reading must reproduce the original form exactly, including the queue's positions and
        // its unused slots.
        EXPECT_EQ(out.substr(0, bar), out.substr(bar + 1)) << K;
    }
}

// The queue q is kept in a script variable, so the Out call at the end still sees it.
TEST_F(DSTest, QueueCompactsAndKeepsItsCapacity) {
    // After 17 enqueues and 17 dequeues the 17th dequeue moves the (empty) live part to slot 0.
    std::string form = Out("q = ds_queue_create(); for (i = 0; i < 17; i += 1) ds_queue_enqueue(q, i);"
                           "repeat (16) ds_queue_dequeue(q); s = ds_queue_write(q); ds_queue_dequeue(q);"
                           "return s + \"|\" + ds_queue_write(q)");
    // The part before the '|' is the form before the 17th dequeue; the part after is the form
    // after it.
    const std::string before = form.substr(0, form.find('|')), after = form.substr(form.find('|') + 1);
    // Eight hex characters skip the kind 201. The next 24 are the three fields: 17 values ever
    // placed, head at 16 and capacity 32, because the 17th enqueue grew the capacity from 16.
    EXPECT_EQ(before.substr(8, 24), I32(17) + I32(16) + I32(32));
    // Once the last value leaves, both positions drop to 0, but the capacity stays at 32.
    EXPECT_EQ(after.substr(8, 24), I32(0) + I32(0) + I32(32));
    // Trace: the size is 1 and both the head and the tail are "n", so "1" + "n" + "n" gives "1nn".
    EXPECT_EQ(Out("ds_queue_enqueue(q, \"n\"); return string(ds_queue_size(q)) + ds_queue_head(q) + "
                  "ds_queue_tail(q)"),
              "1nn");
}

// --- strings that do not parse ---------------------------------------------------------------------------

TEST_F(DSTest, BadFormsLeaveTheStructureUnchangedAndAreReported) {
    // Each case names a kind, a form to read, and a fragment of the expected error, or nothing.
    struct Case {
        const char* kind;
        std::string form;
        const char* error; // null: nothing reported
    };
    // 301 is the list kind. The other headers are 101 (stack), 201 (queue), 401 (map), 501
    // (priority queue) and 601 (grid).
    const std::string list = I32(301);
    // An empty string and another kind's form are ignored silently. A count of 0x7FFFFFFF, a text
    // length of 1000, or 2^32 grid cells with one real all fail as "ends before" rather than being
    // taken at their size. Queues with a head after the tail, a tail past the capacity or negative
    // positions fail on "positions". Negative counts and capacities fail as "impossible size".
    const Case cases[] = {
        {"list", "", nullptr},
        {"list", I32(101) + I32(0), nullptr}, // a stack's form
        {"list", list + I32(1) + "ZZ" + Real(1).substr(2), "not hexadecimal"},
        {"list", list + I32(2) + Real(1), "ends before"},
        {"list", list + I32(1) + Real(1).substr(0, 20), "ends before"},
        {"list", "2D01", "ends before"},
        {"list", list + I32(-1), "impossible size"},
        {"list", list + I32(0x7FFFFFFF) + Real(1), "ends before"},
        {"list", list + I32(1) + I32(0) + F64(1) + I32(-5), "impossible size"},
        {"list", list + I32(1) + I32(0) + F64(1) + I32(1000) + "41", "ends before"},
        {"list", list + I32(1) + I32(7) + F64(1) + I32(0), "unknown kind"},
        {"stack", I32(101) + I32(3) + Real(1), "ends before"},
        {"queue", I32(201) + I32(2) + I32(3) + I32(4) + Real(0) + Real(0) + Real(0) + Real(0), "positions"},
        {"queue", I32(201) + I32(5) + I32(0) + I32(4) + Real(0) + Real(0) + Real(0) + Real(0), "positions"},
        {"queue", I32(201) + I32(-1) + I32(-2) + I32(0), "positions"},
        {"queue", I32(201) + I32(0) + I32(0) + I32(-16), "impossible size"},
        {"map", I32(401) + I32(1) + Real(1), "ends before"},
        {"priority", I32(501) + I32(2) + Real(1) + Real(2) + Real(3), "ends before"},
        {"grid", I32(601) + I32(-1) + I32(2), "impossible size"},
        {"grid", I32(601) + I32(0x10000) + I32(0x10000) + Real(1), "ends before"},
        {"grid", I32(601) + I32(2) + I32(1) + Real(1), "ends before"},
    };
    // Each case builds a structure holding "keep" and records its form. It then reads the bad form
    // into it and checks that the form has not changed.
    for (const Case& c : cases) {
        const std::string K = c.kind;
        // The grid is made 2 x 1 so that cell (1, 0) exists to hold "keep".
        const std::string create = K == "grid" ? "ds_grid_create(2, 1)" : "ds_" + K + "_create()";
        const std::string fill = K == "grid"       ? "ds_grid_set(a, 1, 0, \"keep\")"
                                 : K == "map"      ? "ds_map_add(a, \"keep\", 1)"
                                 : K == "priority" ? "ds_priority_add(a, \"keep\", 1)"
                                 : K == "queue"    ? "ds_queue_enqueue(a, \"keep\")"
                                 : K == "stack"    ? "ds_stack_push(a, \"keep\")"
                                                   : "ds_list_add(a, \"keep\")";
        // The variables a and before survive into the next Out call, where the read and the
        // comparison happen.
        Out("a = " + create + "; " + fill + "; before = ds_" + K + "_write(a)");
        // The error is cleared here, after setup, so only messages from the read itself are
        // checked.
        LastError().clear();
        // The form is pasted into a script string literal without escaping, which works because it
        // holds only hex digits and letters.
        const std::string code =
            "ds_" + K + "_read(a, \"" + c.form + "\"); return ds_" + K + "_write(a) == before";
        // "1" means the structure's form is unchanged after the bad read.
        EXPECT_EQ(Out(code), "1") << K << " " << c.form;
        // A case with a null error requires no message at all, not just the absence of a
        // particular one.
        if (c.error)
            EXPECT_NE(LastError().find(c.error), std::string::npos) << c.form << ": " << LastError();
        else
            EXPECT_EQ(LastError(), "") << c.form;
    }
}

// --- ids ---------------------------------------------------------------------------------------------------

TEST_F(DSTest, IdsAndMissingStructures) {
    // The lists get ids 0, 1 and 2. After id 1 is destroyed, the next create returns 1, so a freed
    // id is handed out again.
    EXPECT_EQ(Out("a = ds_list_create(); b = ds_list_create(); c = ds_list_create(); ds_list_destroy(b);"
                  "return ds_list_create()"),
              "1");
    // List 0 exists from the previous call, yet map 0 and queue 0 are not found, so each kind has
    // its own ids. 7, -1 and 2.5 name nothing. In ds_list_copy(0, 9) only the source is missing.
    // Every call returns 0 and reports the same message.
    for (const char* code : {"ds_list_size(7)", "ds_stack_pop(-1)", "ds_map_find_value(0, 1)",
                             "ds_grid_get(2.5, 0, 0)", "ds_queue_copy(0, 0)", "ds_list_copy(0, 9)"}) {
        LastError().clear();
        EXPECT_EQ(Out(std::string("return ") + code), "0") << code;
        EXPECT_NE(LastError().find("Data structure with index does not exist."), std::string::npos) << code;
    }
    // Game end (and restart) empties the registries.
    DataStructures_GameEnd();
    LastError().clear();
    // List 0 existed before game end, so failing to find it now shows that the list registry was
    // emptied.
    Out("return ds_list_size(0)");
    EXPECT_NE(LastError().find("does not exist"), std::string::npos);
    // The first list after game end gets id 0 again.
    EXPECT_EQ(Out("return ds_list_create()"), "0");
}

// --- comparison and sorting --------------------------------------------------------------------------------

TEST_F(DSTest, ComparisonRules) {
    struct Case {
        const char* code;
        const char* result;
    };
    // Each case runs with a precision of 1e-8 unless it sets another one. A gap of 5e-9 matches
    // and 2e-8 does not. With precision 0, 1 and 1.000000005 differ, yet 1000000 and
    // 1000000.0000001 still match. A precision of -0.5 matches values 0.4 apart. A string never
    // equals a real, and "a" differs from "A". In an ascending sort, reals come before strings.
    // Ordinal order gives "B" < "a" < "ab" < "b", hence "Baabb". In UTF-16, U+1F600 starts with
    // D83D, which is below FFFD.
    const Case cases[] = {
        {"ds_list_add(l, 0.3); return ds_list_find_index(l, 0.1 + 0.2)", "0"},
        {"ds_list_add(l, 1); return ds_list_find_index(l, 1.000000005)", "0"},
        {"ds_list_add(l, 1); return ds_list_find_index(l, 1.00000002)", "-1"},
        {"ds_set_precision(0); ds_list_add(l, 1); return ds_list_find_index(l, 1.000000005)", "-1"},
        {"ds_set_precision(0); ds_list_add(l, 1000000); return ds_list_find_index(l, 1000000.0000001)", "0"},
        {"ds_set_precision(-0.5); ds_list_add(l, 1); return ds_list_find_index(l, 1.4)", "0"},
        {"ds_list_add(l, \"1\"); return ds_list_find_index(l, 1)", "-1"},
        {"ds_list_add(l, \"a\"); return ds_list_find_index(l, \"A\")", "-1"},
        // Reals before strings; strings case-sensitive and ordinal.
        {"ds_list_add(l, 2); ds_list_add(l, \"a\"); ds_list_add(l, 1); ds_list_sort(l, 1);"
         "return string(ds_list_find_value(l, 0)) + string(ds_list_find_value(l, 1)) + ds_list_find_value(l, "
         "2)",
         "12a"},
        {"ds_list_add(l, 2); ds_list_add(l, \"a\"); ds_list_add(l, 1); ds_list_sort(l, 0);"
         "return ds_list_find_value(l, 0) + string(ds_list_find_value(l, 1)) + string(ds_list_find_value(l, "
         "2))",
         "a21"},
        {"ds_list_add(l, \"b\"); ds_list_add(l, \"B\"); ds_list_add(l, \"ab\"); ds_list_add(l, \"a\");"
         "ds_list_sort(l, 1); return ds_list_find_value(l, 0) + ds_list_find_value(l, 1) + "
         "ds_list_find_value(l, 2) + ds_list_find_value(l, 3)",
         "Baabb"},
        // UTF-16 order: a character beyond U+FFFF (a surrogate pair) before U+FFFD.
        {"ds_list_add(l, \"\xEF\xBF\xBD\"); ds_list_add(l, \"\xF0\x9F\x98\x80\"); ds_list_sort(l, 1);"
         "return ds_list_find_value(l, 0)",
         "\xF0\x9F\x98\x80"},
    };
    // Because some cases change the precision, each case starts with a fresh list and the
    // precision reset to 1e-8.
    for (const Case& c : cases) {
        Out("ds_set_precision(0.00000001); l = ds_list_create()");
        EXPECT_EQ(Out(c.code), c.result) << c.code;
    }
    // U+10000 starts with surrogate D800 in UTF-16, so U+D7FF sorts before it and U+E000 sorts
    // after it, unlike in code point order.
    EXPECT_LT(DS_CompareText("\xED\x9F\xBF", "\xF0\x90\x80\x80"), 0); // U+D7FF before U+10000
    EXPECT_GT(DS_CompareText("\xEE\x80\x80", "\xF0\x90\x80\x80"), 0); // U+E000 after it
    // A text that is a proper prefix of another sorts first.
    EXPECT_LT(DS_CompareText("a", "a\xC3\xA9"), 0);
    // Text prefixes, where they differ, order texts as the comparison does.
    const std::string texts[] = {"",
                                 std::string("a\0", 2),
                                 "a",
                                 "ab",
                                 "key12345",
                                 "key123456",
                                 "key12346",
                                 "\xEF\xBF\xBD",
                                 "\xF0\x9F\x98\x80",
                                 "\xED\x9F\xBF",
                                 "B"};
    // Every ordered pair is checked, including each text against itself. Pairs whose prefixes are
    // equal are skipped, because the prefix decides nothing for them and only the full comparison
    // does.
    for (const std::string& a : texts)
        for (const std::string& b : texts) {
            const uint64_t pa = DS_TextPrefix(a), pb = DS_TextPrefix(b);
            if (pa != pb) {
                EXPECT_EQ(pa < pb, DS_CompareText(a, b) < 0) << a << " / " << b;
            }
        }
}

// The real values of a list, to tell apart elements that compare equal.
std::vector<double> Reals(const std::vector<RValue>& v) {
    std::vector<double> out;
    for (const RValue& x : v) out.push_back(x.IsString() ? -999 : std::isnan(x.val) ? -777 : x.val);
    return out;
}

TEST_F(DSTest, SortingKeepsOrMovesEqualElementsAsTheInsertionSortDoes) {
    // Small: ascending keeps equal elements in order, descending turns them round.
    std::vector<RValue> v = {1.0, 1.000000001, 0.0};
    // The arguments are the data, the count, ascending order, the precision, and whether to use
    // the plain insertion sort. Ascending order keeps 1 ahead of its equal 1.000000001.
    DS_SortList(v.data(), v.size(), true, 1e-8, false);
    EXPECT_EQ(Reals(v), (std::vector<double>{0, 1, 1.000000001}));
    // Descending order reverses the equal pair along with the rest: [1.000000001, 1, 0].
    DS_SortList(v.data(), v.size(), false, 1e-8, false);
    EXPECT_EQ(Reals(v), (std::vector<double>{1.000000001, 1, 0}));

    // Long lists: the merge sort where equality is an equivalence, the insertion sort where it is not
    // (values within the precision of neighbours that are not within it of each other), NaN and
    // infinities; the plain insertion sort decides what is right.
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        std::vector<RValue> base;
        // Each list holds 33 to 232 elements.
        const int n = 33 + int(rng() % 200);
        for (int i = 0; i < n; ++i) {
            // One draw in 20 gives a one-letter string. On rounds 3, 7, 11 and so on, another one
            // in 20 gives NaN (round % 8 == 3) or infinity (round % 8 == 7).
            const int r = int(rng() % 20);
            if (r == 0)
                base.emplace_back(std::string(1, char('a' + rng() % 5)));
            else if (r == 1 && round % 4 == 3)
                base.emplace_back(round % 8 == 3 ? NAN : INFINITY);
            else if (round % 2)
                base.emplace_back(double(rng() % 10) + double(rng() % 3) * 0.6e-8); // chains of near values
            else
                base.emplace_back(double(rng() % 10) + double(rng() % 3) * 1e-10); // clusters
        }
        // Both directions are checked, since descending order moves equal elements differently
        // from ascending order.
        for (bool ascend : {true, false}) {
            std::vector<RValue> fast = base, plain = base;
            // false selects the faster sort.
            DS_SortList(fast.data(), fast.size(), ascend, 1e-8, false);
            // true selects the plain insertion sort, which is the reference.
            DS_SortList(plain.data(), plain.size(), ascend, 1e-8, true);
            EXPECT_EQ(Reals(fast), Reals(plain)) << "round " << round;
        }
    }
}

// --- maps --------------------------------------------------------------------------------------------------

TEST_F(DSTest, MapEdgeCases) {
    struct Case {
        const char* code;
        const char* result;
    };
    // A duplicate key is stored twice: the size becomes 2, lookups find the first value, and a
    // delete removes only that one. find_next and find_previous work for keys that are not in the
    // map, and give 0 past either end. Reals sort before strings, so "a" comes after 5. Replacing
    // a missing key adds nothing. A replace with a key within the precision updates the existing
    // key.
    const Case cases[] = {
        {"ds_map_add(m, \"k\", 1); ds_map_add(m, \"k\", 2); return string(ds_map_size(m)) + "
         "string(ds_map_find_value(m, \"k\"))",
         "21"},
        {"ds_map_add(m, \"k\", 1); ds_map_add(m, \"k\", 2); ds_map_delete(m, \"k\");"
         "return string(ds_map_size(m)) + string(ds_map_find_value(m, \"k\"))",
         "12"},
        {"ds_map_add(m, 5, 1); ds_map_add(m, 7, 1); return ds_map_find_next(m, 1)", "5"},
        {"ds_map_add(m, 5, 1); ds_map_add(m, 7, 1); return ds_map_find_next(m, 7)", "0"},
        {"ds_map_add(m, 5, 1); ds_map_add(m, 7, 1); return ds_map_find_next(m, 5)", "7"},
        {"ds_map_add(m, 5, 1); ds_map_add(m, 7, 1); return ds_map_find_previous(m, 9)", "7"},
        {"ds_map_add(m, 5, 1); ds_map_add(m, 7, 1); return ds_map_find_previous(m, 5)", "0"},
        {"ds_map_add(m, 5, 1); ds_map_add(m, \"a\", 1); return ds_map_find_previous(m, \"a\")", "5"},
        {"ds_map_add(m, 5, 1); ds_map_add(m, \"a\", 1); return ds_map_find_last(m) + ds_map_find_next(m, 5)",
         "aa"},
        {"ds_map_replace(m, 3, 1); return ds_map_size(m) + ds_map_exists(m, 3)", "0"},
        {"ds_map_add(m, 3, 1); ds_map_replace(m, 3.000000001, 8); return ds_map_find_value(m, 3)", "8"},
        {"return ds_map_find_first(m) + ds_map_find_last(m) + ds_map_find_next(m, 1)", "0"},
    };
    // Each case starts from an empty map in m.
    for (const Case& c : cases) {
        Out("m = ds_map_create()");
        EXPECT_EQ(Out(c.code), c.result) << c.code;
    }
}

TEST_F(DSTest, LargeMapStaysOrderedThroughBlockSplitsAndRemovals) {
    // Enough keys to split blocks many times, in scrambled order, then half of them removed.
    Out("m = ds_map_create(); for (i = 0; i < 6000; i += 1) { k = (i * 7919) mod 6000; "
        "ds_map_add(m, \"k\" + string(k), k) }");
    // The walk counts the keys from first to last. It flags any value that does not belong to its
    // key, and any next key that is not strictly greater in the script's string comparison.
    EXPECT_EQ(Out("n = 0; bad = 0; k = ds_map_find_first(m); while (is_string(k)) { n += 1;"
                  "if (\"k\" + string(ds_map_find_value(m, k)) != k) bad += 1;"
                  "nk = ds_map_find_next(m, k); if (is_string(nk)) { if (nk <= k) bad += 1 } k = nk }"
                  "return string(n) + \"/\" + string(bad)"),
              "6000/0");
    // This removes every even k, which is 3000 keys.
    Out("for (i = 0; i < 6000; i += 2) ds_map_delete(m, \"k\" + string(i))");
    // 3000 keys remain, k10 is gone and k11 remains. In ordinal order the smallest odd key is "k1"
    // and the largest is "k999". That gives "3000" + "0" + "1" + "k1" + "k999".
    EXPECT_EQ(Out("return string(ds_map_size(m)) + string(ds_map_exists(m, \"k10\")) + "
                  "string(ds_map_exists(m, \"k11\")) + ds_map_find_first(m) + ds_map_find_last(m)"),
              "300001k1k999");
    // A copy and a read-back agree with the original.
    EXPECT_EQ(
        Out("c = ds_map_create(); ds_map_copy(c, m); r = ds_map_create(); ds_map_read(r, ds_map_write(m));"
            "return (ds_map_write(c) == ds_map_write(m)) + (ds_map_write(r) == ds_map_write(m))"),
        "2");
}

// --- priority queues ---------------------------------------------------------------------------------------

TEST_F(DSTest, PriorityQueueOrder) {
    // With a and d both at priority 3, find_max gives a, which was added first. Six delete_min
    // calls return the five values and then 0.
    EXPECT_EQ(Out("p = ds_priority_create(); ds_priority_add(p, \"a\", 3); ds_priority_add(p, \"b\", 1);"
                  "ds_priority_add(p, \"c\", 1); ds_priority_add(p, \"d\", 3); ds_priority_add(p, \"e\", 2);"
                  "return ds_priority_find_max(p) + ds_priority_delete_min(p) + ds_priority_delete_min(p) +"
                  "ds_priority_delete_min(p) + ds_priority_delete_min(p) + ds_priority_delete_min(p) +"
                  "string(ds_priority_delete_min(p))"),
              "abcead0"); // b removed: e moves into its place, after c comes e, then a before d
    // Trace: value 2 moves from priority 6 to 4, deleting the missing value 9 changes nothing,
    // value 2 is now the minimum, and the missing value 7 gives 0, so "4" + "2" + "0".
    EXPECT_EQ(Out("p = ds_priority_create(); ds_priority_add(p, 1, 5); ds_priority_add(p, 2, 6);"
                  "ds_priority_change_priority(p, 2, 4); ds_priority_delete_value(p, 9);"
                  "return string(ds_priority_find_priority(p, 2)) + string(ds_priority_find_min(p)) +"
                  "string(ds_priority_find_priority(p, 7))"),
              "420");
}

TEST_F(DSTest, PriorityQueueSearchesMatchThePlainScan) {
    // Priorities in clusters and in chains within the precision, strings and NaN among them: the
    // jumping search and the plain scan must pick the same pair at every step.
    std::mt19937 rng(11);
    for (int round = 0; round < 12; ++round) {
        CDS_Priority q;
        // One draw in 40 gives a string; NaN is added on rounds 2, 5, 8 and 11. Odd rounds give
        // multiples of 0.6e-8, so runs of neighbours within the precision. Even rounds give
        // integers below 400, so the 3000 entries share many equal priorities.
        auto prio = [&]() -> RValue {
            const int r = int(rng() % 40);
            if (r == 0) return RValue(std::string(1, char('a' + rng() % 4)));
            if (r == 1 && round % 3 == 2) return RValue(NAN);
            if (round % 2) return double(rng() % 50) * 0.6e-8 - double(round) * 1e-7;
            return double(rng() % 400);
        };
        // The values are the insertion indices 0 to 2999.
        for (int i = 0; i < 3000; ++i) q.Add(RValue(double(i)), prio());
        // Rounds 1, 5 and 9 use a precision of 0.
        const double prec = round % 4 == 1 ? 0 : 1e-8;
        // The loop always ends, because each step removes one pair while at most one pair is added
        // for every seven steps.
        for (int step = 0; q.Size() > 0; ++step) {
            const bool max = step % 3 == 0;
            // false picks the faster search and true picks the plain scan. Every third step
            // searches for the maximum.
            const int32_t fast = max ? q.FindMax(prec, false) : q.FindMin(prec, false);
            const int32_t plain = max ? q.FindMax(prec, true) : q.FindMin(prec, true);
            ASSERT_EQ(fast, plain) << "round " << round << " step " << step;
            q.RemoveAt(fast);
            if (step % 7 == 0) q.Add(RValue(-1.0), prio());
            // The index is taken modulo the current size, which was just checked to be nonzero, so
            // it always names an existing pair.
            if (step % 11 == 0 && q.Size() > 0) q.SetPriority(int32_t(rng() % uint32_t(q.Size())), prio());
        }
    }
}

// --- grids
// ---------------------------------------------------------------------------------------------------

TEST_F(DSTest, GridRegionsDisksAndSearches) {
    struct Case {
        const char* code;
        const char* result;
    };
    // g is 5 x 4, cell (x, y) = x * 10 + y.
    const Case cases[] = {
        {"return ds_grid_get_sum(g, 3, 2, 1, 1)", "129"}, // x 1..3, y 1..2 ordered
        {"return ds_grid_get_max(g, -5, -5, 99, 99)", "43"},
        {"return ds_grid_get_min(g, 1, 1, 2, 2)", "11"},
        {"return ds_grid_get_mean(g, 0, 0, 1, 0)", "5"},
        {"ds_grid_set_region(g, 0, 0, 4, 3, \"s\"); return ds_grid_get_max(g, 0, 0, 4, 3)", "-100000000"},
        {"ds_grid_set_region(g, 0, 0, 4, 3, \"s\"); return ds_grid_get_min(g, 0, 0, 4, 3)", "100000000"},
        {"ds_grid_set_region(g, 0, 0, 4, 3, \"s\"); return ds_grid_get_mean(g, 0, 0, 4, 3)", "0"},
        {"return ds_grid_get_sum(g, 7, 0, 9, 3)", "0"},
        {"return ds_grid_get_disk_sum(g, 2, 2, 1)", "110"}, // (2,2) and its four neighbours
        {"return ds_grid_get_disk_max(g, 2.5, 1.5, 0.5)", "-100000000"},
        {"ds_grid_add_disk(g, 0, 0, 1.5, 100); return ds_grid_get(g, 1, 1) + ds_grid_get(g, 2, 0)", "131"},
        {"ds_grid_multiply_region(g, 1, 1, 1, 1, 3); return ds_grid_get(g, 1, 1)", "33"},
        {"ds_grid_add(g, 1, 1, \"x\"); ds_grid_add(g, 1, 1, \"y\"); ds_grid_multiply(g, 1, 1, 2);"
         "return ds_grid_get(g, 1, 1)",
         "xy"},
        {"ds_grid_add(g, 9, 9, 1); ds_grid_set(g, -1, 0, 1); return ds_grid_get(g, 9, 9) + ds_grid_get(g, 4, "
         "4)",
         "0"},
        {"return string(ds_grid_value_x(g, 0, 0, 4, 3, 32)) + string(ds_grid_value_y(g, 0, 0, 4, 3, 32)) +"
         "string(ds_grid_value_exists(g, 0, 0, 4, 3, 32)) + string(ds_grid_value_exists(g, 0, 0, 2, 3, 32))",
         "3210"},
        {"return string(ds_grid_value_disk_x(g, 1, 1, 1, 21)) + string(ds_grid_value_disk_exists(g, 1, 1, 1, "
         "22))",
         "20"},
        {"ds_grid_resize(g, 2, 6); return string(ds_grid_get(g, 1, 3)) + string(ds_grid_get(g, 1, 4)) +"
         "string(ds_grid_width(g)) + string(ds_grid_height(g))",
         "13026"},
        {"ds_grid_resize(g, -3, 2); return ds_grid_width(g) * 10 + ds_grid_height(g)", "2"},
        {"ds_grid_clear(g, 4); return ds_grid_get_sum(g, 0, 0, 4, 3)", "80"},
    };
    // Each case gets a fresh 5 x 4 grid, because several cases overwrite cells.
    for (const Case& c : cases) {
        Out("g = ds_grid_create(5, 4); for (x = 0; x < 5; x += 1) for (y = 0; y < 4; y += 1) "
            "ds_grid_set(g, x, y, x * 10 + y)");
        EXPECT_EQ(Out(c.code), c.result) << c.code;
    }
}

TEST_F(DSTest, GridRegionCopiesOntoItself) {
    const char* setup = "g = ds_grid_create(5, 3); for (x = 0; x < 5; x += 1) for (y = 0; y < 3; y += 1) "
                        "ds_grid_set(g, x, y, x * 10 + y);";
    // row runs the setup and the operation, then lists row y of g as comma-separated values.
    auto row = [&](const std::string& op, int y) {
        return Out(std::string(setup) + op +
                   "; s = \"\"; for (x = 0; x < 5; x += 1) s += string(ds_grid_get(g, x, " +
                   std::to_string(y) + ")) + \",\"; return s");
    };
    // Shifted one column right: every source column copied once, unchanged.
    EXPECT_EQ(row("ds_grid_set_grid_region(g, g, 0, 0, 3, 2, 1, 0)", 1), "1,1,11,21,31,");
    EXPECT_EQ(row("ds_grid_set_grid_region(g, g, 1, 0, 4, 2, 0, 0)", 0), "10,20,30,40,40,");
    // Row 0 is copied onto row 1 in place.
    EXPECT_EQ(row("ds_grid_set_grid_region(g, g, 0, 0, 4, 0, 0, 1)", 1), "0,10,20,30,40,");
    // A corner left of the grid cuts columns off; what passes the edge is dropped.
    EXPECT_EQ(row("ds_grid_set_grid_region(g, g, 0, 0, 4, 0, -2, 2)", 2), "20,30,40,32,42,");
    // Source x 0 and 1 are added at x 3 and 4, giving 30 + 0 and 40 + 10. The rest passes the edge
    // and is dropped.
    EXPECT_EQ(row("ds_grid_add_grid_region(g, g, 0, 0, 4, 0, 3, 0)", 0), "0,10,20,30,50,");
    // h holds only the factor 2. It multiplies cell (4, 0), turning 40 into 80.
    EXPECT_EQ(row("h = ds_grid_create(1, 1); ds_grid_set(h, 0, 0, 2); "
                  "ds_grid_multiply_grid_region(g, h, 0, 0, 0, 0, 4, 0)",
                  0),
              "0,10,20,30,80,");
}

TEST_F(DSTest, GridSizes) {
    // A negative width becomes 0, so this gives 0 * 10 + 3 = 3.
    EXPECT_EQ(Out("g = ds_grid_create(-2, 3); return ds_grid_width(g) * 10 + ds_grid_height(g)"), "3");
    LastError().clear();
    // A request too large to allocate leaves a 0 x 0 grid and reports an error.
    EXPECT_EQ(Out("g = ds_grid_create(100000, 100000); return ds_grid_width(g) * ds_grid_height(g)"), "0");
    EXPECT_NE(LastError().find("larger than memory"), std::string::npos);
    LastError().clear();
    // A resize too large to allocate keeps the old size and reports an error.
    EXPECT_EQ(Out("g = ds_grid_create(3, 3); ds_grid_resize(g, 70000, 70000); return ds_grid_width(g)"), "3");
    EXPECT_NE(LastError().find("larger than memory"), std::string::npos);
}

} // namespace
