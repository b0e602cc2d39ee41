// Secure mode: every function that writes, removes or runs something stays in the game's folder, and
// neither a folder name, "..", nor a link leads it out.
#include "Files_Test.h"

#include "library/DataNew_Class.h"
#include "core/Run_Hooks.h"

namespace {

// One row of a refusal table: the script to run, the start of the error it must raise, and a name
// under base/outside that the call must not have created.
struct Refusal {
    const char* code;    // with NAME standing for the file name tried
    const char* message; // the start of the message (the names follow)
    const char* written; // what must not exist afterwards, outside the folder ("" when nothing)
};

// Replaces every NAME in the template, searching again from the start after each replacement;
// "file_copy('inside.txt', NAME)" with "'link.txt'" becomes "file_copy('inside.txt', 'link.txt')".
std::string Fill(std::string code, const std::string& name) {
    for (size_t at; (at = code.find("NAME")) != std::string::npos;) code.replace(at, 4, name);
    return code;
}

} // namespace

// Relative names such as inside.txt and linkdir are made in the current directory, which these
// tests treat as the game's folder, while base/outside holds victim.txt, whose content must stay
// "precious".
class SecureTest : public FilesTest {
  protected:
    void SetUp() override {
        FilesTest::SetUp();
        Put(base / "outside/victim.txt", "precious");
        Put("inside.txt", "mine");
        // A link to a folder, so "linkdir/new.txt" and "linkdir\new.txt" both name a file under
        // base/outside.
        fs::create_directory_symlink(base / "outside", "linkdir");
        // A link to an existing outside file: a write, a rename onto it or a delete must leave
        // victim.txt as it was.
        fs::create_symlink(base / "outside/victim.txt", "link.txt");
        // A link whose target base/outside/new.txt does not exist yet; a write through it would
        // create that file, which the written field then finds.
        fs::create_symlink(base / "outside/new.txt", "dangling.txt");
        // Secure mode goes on only after the fixture files and links exist.
        Secure_SetMode(true);
    }
};

// Every case is tried with every name, sixteen cases by five names, so a function that checks only
// some path forms fails here.
TEST_F(SecureTest, EveryWritingFunctionIsRefusedOutsideTheFolder) {
    const Refusal cases[] = {
        {"file_text_open_write(NAME)", "In secure mode you cannot write file ", "new.txt"},
        {"file_text_open_append(NAME)", "In secure mode you cannot append to file ", "new.txt"},
        {"file_open_write(NAME)", "In secure mode you cannot write file ", "new.txt"},
        {"file_open_append(NAME)", "In secure mode you cannot append to file ", "new.txt"},
        {"file_bin_open(NAME, 1)", "In secure mode you cannot write file ", "new.txt"},
        {"file_bin_open(NAME, 2)", "In secure mode you cannot write file ", "new.txt"},
        {"file_delete(NAME)", "In Secure mode you cannot delete file ", ""},
        {"file_rename('inside.txt', NAME)", "In Secure mode you cannot rename file inside.txt into ",
         "new.txt"},
        {"file_copy('inside.txt', NAME)", "In Secure mode you cannot copy file inside.txt to ", "new.txt"},
        {"directory_create(NAME)", "In Secure mode you cannot create directory ", "new.txt"},
        {"ini_open(NAME); ini_write_string('s', 'k', 'v')", "In secure mode you cannot write file ",
         "new.txt"},
        {"ini_open(NAME); ini_write_real('s', 'k', 1)", "In secure mode you cannot write file ", "new.txt"},
        {"ini_open(NAME); ini_key_delete('s', 'k')", "In secure mode you cannot write file ", ""},
        {"ini_open(NAME); ini_section_delete('s')", "In secure mode you cannot write file ", ""},
        {"screen_save(NAME)", "In secure mode you cannot write file ", "new.txt"},
        {"screen_save_part(NAME, 0, 0, 1, 1)", "In secure mode you cannot write file ", "new.txt"},
    };
    // Each way out: a folder, "..", a link to a folder, a link to a file, a link to nothing yet.
    const std::string names[] = {"linkdir\\new.txt", "../outside/new.txt", "linkdir/new.txt", "link.txt",
                                 "dangling.txt"};
    for (const Refusal& c : cases) {
        for (const std::string& name : names) {
            // The name is quoted as a script string: "file_delete(NAME)" with link.txt becomes
            // "file_delete('link.txt')".
            std::string code = Fill(c.code, "'" + name + "'");
            Run(code);
            // The error is read right after the call, before the cleanup run below.
            std::string err = LastError();
            // Closes any INI file and file handles 1 to 32 that a case may have left open, so no
            // case depends on the one before.
            Run("ini_close(); file_close(); for (i = 1; i <= 32; i += 1) { file_text_close(i); "
                "file_bin_close(i) }");
            EXPECT_NE(err.find(c.message), std::string::npos) << code << " -> " << err;
            // An empty written field marks cases that would create no new outside file, such as a
            // delete; only the victim check applies to them.
            if (*c.written) {
                EXPECT_FALSE(fs::exists(base / "outside" / c.written)) << code;
            }
            EXPECT_EQ(Slurp(base / "outside/victim.txt"), "precious") << code;
            // Cleared so the next case cannot match a message left by this one.
            Run_Global().error_last.clear();
        }
    }
    // Neither file_delete on link.txt nor one through the folder link may have removed the target.
    EXPECT_TRUE(fs::exists(base / "outside/victim.txt"));
}

// The same kinds of calls with plain names in the current folder run in one script and must raise
// no error; file_delete removes the inside.txt made by SetUp.
TEST_F(SecureTest, PlainNamesInTheFolderStillWork) {
    Run("f = file_text_open_write('ok.txt'); file_text_write_string(f, 'fine'); file_text_close(f);"
        "file_copy('ok.txt', 'ok2.txt'); file_rename('ok2.txt', 'ok3.txt'); file_delete('inside.txt');"
        "b = file_bin_open('ok.bin', 1); file_bin_write_byte(b, 1); file_bin_close(b);"
        "ini_open('ok.ini'); ini_write_string('s', 'k', 'v'); ini_close(); directory_create('folder')");
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(Slurp("ok3.txt"), "fine");
    EXPECT_FALSE(fs::exists("inside.txt"));
    EXPECT_TRUE(fs::exists("ok.bin") && fs::exists("ok.ini") && fs::is_directory("folder"));
    // Reading outside is allowed; only writing is kept in.
    EXPECT_EQ(Run("f = file_text_open_read('link.txt'); s = file_text_read_string(f); file_text_close(f); "
                  "return s"),
              "\"precious\"");
    // The script variable secure_mode reports the mode set in SetUp.
    EXPECT_EQ(Run("return secure_mode"), "1");
}

// Running programs, writing registry keys other than the game's own and exporting an included file
// to a chosen location are refused; the relative names ran and placed.txt are checked in the
// current folder.
TEST_F(SecureTest, ProgramsRegistryAndExportsAreRefused) {
    const Refusal cases[] = {
        {"execute_program('touch', 'ran', 1)", "In Secure mode you cannot execute program touch", "ran"},
        {"execute_shell('touch', 'ran')", "In Secure mode you cannot execute program touch", "ran"},
        {"registry_write_string_ext('\\Software\\Other', 'a', 'b')",
         "In Secure mode you cannot write registry entries in \\Software\\Other", ""},
        {"registry_write_real_ext('\\Software\\Other', 'a', 1)",
         "In Secure mode you cannot write registry entries in \\Software\\Other", ""},
        {"export_include_file_location('inc.txt', 'placed.txt')",
         "In secure mode you cannot export a file to a location.", "placed.txt"},
    };
    // Registers an included file inc.txt holding three bytes and no export at start, so
    // export_include_file_location has a real file to place.
    auto f = std::make_unique<CDataFile>();
    f->s_filename = "inc.txt";
    f->s_exists = f->s_store = true;
    f->s_data.WriteBytes("abc", 3);
    f->s_exportaction = kExportNone;
    DataFile_Table().push_back(std::move(f));
    for (const Refusal& c : cases) {
        Run(c.code);
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.code;
        if (*c.written) {
            EXPECT_FALSE(fs::exists(c.written)) << c.code;
        }
    }
    // The refused writes left no value behind.
    EXPECT_EQ(Run("return registry_exists_ext('\\Software\\Other', 'a')"), "0");
    // The game's own key stays open to it.
    EXPECT_EQ(Run("registry_write_real('best', 12); return registry_read_real('best')"), "12");
}

// Export at start follows the same rule: names through the folder link or the dangling link, and
// an export to a named folder, are skipped, while fine.txt is written and removed again at the
// end.
TEST_F(SecureTest, IncludedFilesStayInTheFolder) {
    // Every file gets the export folder "exported"; only plain.txt, with kExportToFolder, would
    // use it, and its refusal leaves that folder unmade.
    auto add = [](const std::string& name, int action) {
        auto f = std::make_unique<CDataFile>();
        f->s_filename = name;
        f->s_exists = f->s_store = true;
        f->s_data.WriteBytes("data", 4);
        f->s_exportaction = action;
        f->s_exportdir = "exported";
        DataFile_Table().push_back(std::move(f));
    };
    add("linkdir\\new.txt", kExportAsStored);
    add("dangling.txt", kExportAsStored);
    add("plain.txt", kExportToFolder);
    add("fine.txt", kExportAsStored);
    DataFile_ExportAtStart();
    EXPECT_FALSE(fs::exists(base / "outside/new.txt"));
    EXPECT_FALSE(fs::exists("exported"));
    EXPECT_EQ(Slurp("fine.txt"), "data");
    EXPECT_NE(LastError().find("In secure mode you cannot export a data file to an indicated directory."),
              std::string::npos);
    // Removal at the end must not reach base/outside through the links either.
    DataFile_RemoveAtEnd();
    EXPECT_FALSE(fs::exists("fine.txt"));
    EXPECT_EQ(Slurp(base / "outside/victim.txt"), "precious");
}
