// INI files, the registry store and included files.
#include "Files_Test.h"

#include "library/Library_Ini.h"
#include "library/DataNew_Class.h"
#include "core/Run_Hooks.h"

#include <sys/stat.h>

namespace {

// Returns the inode number of a path, or 0 when stat fails; an equal number before and after shows
// the same file is still in place.
ino_t Inode(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 ? st.st_ino : 0;
}

} // namespace

// Parse accepts a UTF-8 byte-order mark, comments, CRLF ends, spaces around names and values, and
// either kind of quote; lookups ignore case and surrounding spaces. The first of duplicate keys
// wins (score gives 10), a later [player] section adds nothing to the first (level is missing),
// and a line without = is no key.
TEST(IniRules, ReadingFollowsTheFileFormsGamesUse) {
    CIniFile ini;
    ini.Parse("\xEF\xBB\xBF; a comment\r\n[Player]\r\n  Name = \"  Ann  \" \r\nscore=10\r\nscore=20\r\n"
              "quoted='x'\r\nnoequals\r\n\r\n[player]\r\nlevel=3\r\n[Empty]\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value; // nullptr: missing
    } cases[] = {
        {"player", "name", "  Ann  "}, {"PLAYER", "SCORE", "10"},       {"Player", "quoted", "x"},
        {"Player", "level", nullptr},  {"Player", "noequals", nullptr}, {"Empty", "x", nullptr},
        {" Player ", " score ", "10"},
    };
    for (const Case& c : cases) {
        std::string v;
        bool found = ini.Get(c.section, c.key, v);
        // Found must agree with whether the case expects a value; only found values are compared.
        EXPECT_EQ(found, c.value != nullptr) << c.section << "/" << c.key;
        if (c.value) {
            EXPECT_EQ(v, c.value) << c.section << "/" << c.key;
        }
    }
    EXPECT_TRUE(ini.SectionExists("empty"));
    EXPECT_FALSE(ini.SectionExists("none"));
}

TEST(IniRules, WritingChangesOnlyWhatChanged) {
    CIniFile ini;
    const std::string text = "; keep me\n[a]\nx = 1\n\n[b]\ny=2\n";
    ini.Parse(text);
    // Until a Set or Delete changes something, Text() returns the parsed text unchanged.
    EXPECT_EQ(ini.Text(), text);
    // Set returns false when nothing changes; section and key match without regard to case.
    EXPECT_FALSE(ini.Set("A", "X", "1")); // the same value, however written
    EXPECT_TRUE(ini.Set("a", "z", " padded "));
    EXPECT_TRUE(ini.Set("c", "w", "\"q\""));
    EXPECT_TRUE(ini.Set("b", "y", "line\nbreak"));
    // A new key goes after the last key of its section, before the blank line; a value with edge
    // spaces or quotes is wrapped in quotes, so "q" is written as ""q"", a newline becomes a
    // space, and a new section follows a blank line, all in the file's own \n endings.
    EXPECT_EQ(ini.Text(), "; keep me\n[a]\nx = 1\nz=\" padded \"\n\n[b]\ny=line break\n\n[c]\nw=\"\"q\"\"\n");
    std::string v;
    EXPECT_TRUE(ini.Get("a", "z", v) && v == " padded ");
    // Get gives back the quoted values exactly as they were set.
    EXPECT_TRUE(ini.Get("c", "w", v) && v == "\"q\"");
    EXPECT_TRUE(ini.DeleteSection("B"));
    EXPECT_TRUE(ini.DeleteKey("a", "x"));
    // Deleting a key that is already gone returns false.
    EXPECT_FALSE(ini.DeleteKey("a", "x"));
    EXPECT_EQ(ini.Text(), "; keep me\n[a]\nz=\" padded \"\n\n[c]\nw=\"\"q\"\"\n");
    // A file with no text yet gets CRLF line ends.
    CIniFile fresh;
    fresh.Parse("");
    fresh.Set("s", "k", "v");
    EXPECT_EQ(fresh.Text(), "[s]\r\nk=v\r\n");
}

// 'GAME.INI' finds game.ini. volume=0,5 reads as 0.5, so r is 0.5 + 9 = 9.5, shown as 9.50; s is
// Ann + dflt; e is 1 + 1 + 0 = 2.
TEST_F(FilesTest, IniFilesAreWrittenAtOnceAndOnlyWhenChanged) {
    Put("game.ini", "[opts]\r\nvolume=0,5\r\nname=Ann\r\n");
    ino_t before = Inode("game.ini");
    EXPECT_EQ(
        Run("ini_open('GAME.INI'); r = ini_read_real('opts', 'volume', 9) + ini_read_real('opts', 'none', 9);"
            "s = ini_read_string('OPTS', 'Name', 'x') + ini_read_string('opts', 'none', 'dflt');"
            "e = ini_key_exists('opts', 'name') + ini_section_exists('opts') + ini_key_exists('x', 'y');"
            "ini_write_string('opts', 'name', 'Ann'); ini_close(); return string(r) + s + string(e)"),
        "\"9.50Anndflt2\"");
    // Read, and written with what it already held: the very same file is still there.
    EXPECT_EQ(Inode("game.ini"), before);
    // Without ini_close the change is on disk at once: 0,5 is replaced in place by 0.125, and the
    // key order and CRLF ends stay.
    Run("ini_open('game.ini'); ini_write_real('opts', 'volume', 0.125)");
    EXPECT_EQ(Slurp("game.ini"), "[opts]\r\nvolume=0.125\r\nname=Ann\r\n");
    // 10^20 is written as plain digits, and deleting a section that does not exist raises no
    // error.
    Run("ini_write_real('opts', 'big', power(10, 20)); ini_key_delete('opts', 'name'); "
        "ini_section_delete('none')");
    EXPECT_EQ(Slurp("game.ini"), "[opts]\r\nvolume=0.125\r\nbig=100000000000000000000\r\n");
    // Reading it back gives exactly 10^20.
    EXPECT_EQ(Run("return ini_read_real('opts', 'big', 0) == power(10, 20)"), "1");
    // Deleting the only section leaves an empty file.
    Run("ini_section_delete('opts'); ini_close()");
    EXPECT_EQ(Slurp("game.ini"), "");
    EXPECT_EQ(LastError(), "");
}

// Opening in a folder that does not exist reports the full path under dir and leaves no INI file
// open, so each call below gets its undefined-file message.
TEST_F(FilesTest, IniMessages) {
    Run("ini_open('nowhere/x.ini')");
    EXPECT_NE(LastError().find("Error directory does not exist when opening ini file - " +
                               (dir / "nowhere/x.ini").string()),
              std::string::npos);
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"ini_read_string('a', 'b', '')", "Trying to read from undefined INI file"},
        {"ini_read_real('a', 'b', 0)", "Trying to read from undefined INI file"},
        {"ini_write_string('a', 'b', '')", "Trying to write to undefined INI file"},
        {"ini_write_real('a', 'b', 0)", "Trying to write to undefined INI file"},
        {"ini_key_delete('a', 'b')", "Trying to change undefined INI file"},
        {"ini_section_delete('a')", "Trying to change undefined INI file"},
    };
    for (const Case& c : cases) {
        Run(c.code);
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.code;
    }
}

// GameId picks the game's own key. Trace: "Ann" + "12.50" + 1 for nAmE + 0 for none, then name
// read as a real gives 0 and best read as a string gives "", so "Ann12.50100".
TEST_F(FilesTest, RegistryKeepsTypedValuesUnderKeysOfAnyCase) {
    Run_Global().GameId = 4711;
    EXPECT_EQ(Run("registry_write_string('Name', 'Ann'); registry_write_real('Best', 12.5);"
                  "return registry_read_string('name') + string(registry_read_real('BEST'))"
                  "+ string(registry_exists('nAmE')) + string(registry_exists('none'))"
                  "+ string(registry_read_real('name')) + registry_read_string('best')"),
              "\"Ann12.50100\"");
    // The game's key is software\zorvane\4711\, found in any case, without a leading backslash and
    // with a trailing one.
    EXPECT_EQ(Run("return registry_read_string_ext('software\\zorvane\\4711\\', 'NAME')"), "\"Ann\"");
    // A value written under root 1 is found there with key and name in other case (1), but not
    // under root 0 (0) nor after registry_set_root(7) (0), giving "100".
    EXPECT_EQ(Run("registry_set_root(1); registry_write_real_ext('\\Software\\X', 'v', 1);"
                  "a = registry_exists_ext('\\software\\x', 'V'); registry_set_root(0);"
                  "b = registry_exists_ext('\\Software\\X', 'v'); registry_set_root(7);"
                  "return string(a) + string(b) + string(registry_exists_ext('\\Software\\X', 'v'))"),
              "\"100\"");
    // The values outlive the game: a new store connection reads them back.
    Platform_RegistryClose();
    // The store closed above opens again on this call and still holds the value.
    EXPECT_EQ(Run("return registry_read_string('Name')"), "\"Ann\"");
    EXPECT_TRUE(Platform_RegistryCheck(Platform_RegistryPath()));
    // The store file lies under base/data.
    EXPECT_TRUE(Platform_RegistryPath().rfind((base / "data").string(), 0) == 0);
}

// Secure mode is on when Warning is 1, unless MakerRunning is present and 0; a missing Warning or
// a Warning of 0 leaves it off.
TEST_F(FilesTest, SecureModeComesFromThePlayersPreferences) {
    const char* key = "\\Software\\Zorvane\\Version 8.1\\Preferences";
    struct Case {
        int warning;      // -1: value missing
        int makerRunning; // -1: value missing
        bool secure;
    } cases[] = {{-1, -1, false}, {1, -1, true}, {0, -1, false}, {1, 1, true}, {1, 0, false}, {0, 1, false}};
    // Without the store at all the flag is off, and nothing is created by looking.
    Secure_ReadAtStart();
    EXPECT_FALSE(Secure_Mode());
    EXPECT_FALSE(fs::exists(Platform_RegistryPath()));
    for (const Case& c : cases) {
        // Each case starts with no store and a closed connection, so only that case's values are
        // present.
        fs::remove_all(base / "data");
        Platform_RegistryClose();
        RRegistryValue v;
        if (c.warning >= 0)
            Platform_RegistryWrite(kRegistryCurrentUser, key, "Warning", (v.real = c.warning, v));
        if (c.makerRunning >= 0)
            Platform_RegistryWrite(kRegistryCurrentUser, key, "MakerRunning", (v.real = c.makerRunning, v));
        Secure_ReadAtStart();
        EXPECT_EQ(Secure_Mode(), c.secure) << c.warning << " " << c.makerRunning;
    }
}

class IncludedTest : public FilesTest {
  protected:
    // Returns a reference into the table; the object lives behind a unique_ptr, so the reference
    // stays valid when later Adds grow the vector.
    CDataFile& Add(const std::string& name, int action, const std::string& bytes) {
        auto f = std::make_unique<CDataFile>();
        f->s_filename = name;
        f->s_exists = f->s_store = true;
        f->s_data.WriteBytes(bytes.data(), bytes.size());
        f->s_exportaction = action;
        DataFile_Table().push_back(std::move(f));
        return *DataFile_Table().back();
    }
};

// Each export action in turn: kExportNone writes nothing, kExportTempDir writes into
// TempDirectory, kExportAsStored into the current folder, and kExportToFolder into s_exportdir,
// making out/in. An existing kept.txt is not overwritten, and of two stored.txt entries the first
// wins.
TEST_F(IncludedTest, ExportedAtStartAndRemovedAtTheEnd) {
    Run_Global().TempDirectory = (base / "temp").string();
    fs::create_directories(base / "temp");
    Add("never.txt", kExportNone, "0");
    Add("temp.txt", kExportTempDir, "1");
    Add("stored.txt", kExportAsStored, "2").s_removeend = false;
    CDataFile& folder = Add("deep.txt", kExportToFolder, "3");
    folder.s_exportdir = "out\\in";
    Put("kept.txt", "mine");
    Add("kept.txt", kExportAsStored, "new");
    Add("stored.txt", kExportAsStored, "second of the same name").s_removeend = false;
    DataFile_ExportAtStart();
    EXPECT_FALSE(fs::exists("never.txt"));
    EXPECT_EQ(Slurp(base / "temp/temp.txt"), "1");
    EXPECT_EQ(Slurp("stored.txt"), "2");
    EXPECT_EQ(Slurp("out/in/deep.txt"), "3");
    EXPECT_EQ(Slurp("kept.txt"), "mine"); // not replaced without permission
    // The data went after exporting: exporting again writes nothing.
    fs::remove("out/in/deep.txt");
    // The data was freed after the export at start, so exporting again creates nothing.
    Run("export_include_file('deep.txt')");
    EXPECT_FALSE(fs::exists("out/in/deep.txt"));
    Run("export_include_file('never.txt')");
    EXPECT_FALSE(fs::exists("never.txt"));
    // Removal at the end takes the temp copy and kept.txt but leaves stored.txt, whose s_removeend
    // is false.
    DataFile_RemoveAtEnd();
    EXPECT_FALSE(fs::exists(base / "temp/temp.txt"));
    EXPECT_TRUE(fs::exists("stored.txt"));
    EXPECT_FALSE(fs::exists("kept.txt")); // still removed at the end
}

// With two entries named a.txt, each function acts on the first; s_freedata false keeps its data
// after an export, so it can be exported twice.
TEST_F(IncludedTest, FunctionsActOnTheFirstOfAName) {
    CDataFile& first = Add("a.txt", kExportAsStored, "first");
    first.s_freedata = false;
    Add("a.txt", kExportAsStored, "second");
    Run("export_include_file_location('a.txt', 'placed\\copy.txt')");
    EXPECT_FALSE(fs::exists("placed/copy.txt")); // the folder is not made for a location
    fs::create_directories("placed");
    Run("export_include_file_location('a.txt', 'placed\\copy.txt'); export_include_file('a.txt')");
    EXPECT_EQ(Slurp("placed/copy.txt"), "first");
    EXPECT_EQ(Slurp("a.txt"), "first");
    // After the discard, exporting the first a.txt again writes nothing.
    Run("discard_include_file('a.txt'); file_delete('a.txt'); export_include_file('a.txt')");
    EXPECT_FALSE(fs::exists("a.txt"));
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"export_include_file('none')", "Trying to export non-existing file."},
        {"export_include_file_location('none', 'x')", "Trying to export non-existing file."},
        {"discard_include_file('none')", "Trying to discard non-existing file."},
    };
    for (const Case& c : cases) {
        Run(c.code);
        // Errors for unknown names must match in full.
        EXPECT_EQ(LastError(), c.message) << c.code;
    }
}
