// Text and binary files, names and folders as game code uses them.
#include "Files_Test.h"

#include "library/Library_Text.h"

#include <sys/stat.h>

#include <cmath>

// Every real starts with a space. A whole number has no decimals, and any other value has six
// places after the point. 1e-7 becomes zero at six places and is then printed as the whole number
// " 0".
TEST(TextForms, RealsAreWrittenInTheFixedForm) {
    struct Case {
        double x;
        const char* text;
    } cases[] = {
        {3, " 3"},
        {2.5, " 2.500000"},
        {-2.5, " -2.500000"},
        {0, " 0"},
        {0.125, " 0.125000"},
        {1e-7, " 0"},
        {-0.25, " -0.250000"},
        {1234567.0000019, " 1234567.000001"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text_RealForm(c.x), c.text) << c.x;
}

// pos is advanced past what was read, plus one more character unless that character is a line
// break or the end of the text. For example, "  \t12.5 rest" reads 12.5 from offset 3 to 6 and
// stops at 8, after the space. Spaces and tabs are skipped but a newline is not, so "\n5" reads
// nothing and stays at 0. A comma also works as the decimal point, and exponents are not read.
TEST(TextForms, RealsAreReadInEveryForm) {
    struct Case {
        const char* text;
        double value;
        size_t stop; // where reading stopped
    } cases[] = {
        {"42", 42, 2},       {"  \t12.5 rest", 12.5, 8},
        {"-3,25", -3.25, 5}, {".5", 0.5, 2},
        {"5.", 5, 2},        {"1.2.3", 1.2, 4},
        {"abc", 0, 1},       {"7\r\n8", 7, 1},
        {"-", 0, 1},         {" 2.500000", 2.5, 9},
        {"3-4", 3, 2},       {"", 0, 0},
        {"0.1", 0.1, 3},     {"\n5", 0, 0},
        {"1e5", 1, 2},
    };
    for (const Case& c : cases) {
        size_t pos = 0;
        EXPECT_DOUBLE_EQ(Text_ReadReal(c.text, pos), c.value) << c.text;
        EXPECT_EQ(pos, c.stop) << c.text;
    }
}

// A real is written with its leading space and writeln ends lines with CR LF. read_string takes
// the rest of the line, "new 2.500000", which leaves eoln true. After readln, the -3 is read and
// the file is at its end.
TEST_F(FilesTest, TextFilesRoundTripAndReachTheDiskOnClose) {
    Put("keep.txt", "old");
    Run("f = file_text_open_write('keep.txt'); file_text_write_string(f, 'new'); file_text_write_real(f, "
        "2.5);"
        "file_text_writeln(f); file_text_write_real(f, -3)");
    // Until the file is closed the old contents stay whole.
    EXPECT_EQ(Slurp("keep.txt"), "old");
    Run("file_text_close(f)");
    EXPECT_EQ(Slurp("keep.txt"), "new 2.500000\r\n -3");
    EXPECT_EQ(Run("f = file_text_open_read('keep.txt'); s = file_text_read_string(f); e = file_text_eoln(f);"
                  "file_text_readln(f); r = file_text_read_real(f); z = file_text_eof(f); file_text_close(f);"
                  "return s + '|' + string(e) + '|' + string(r) + '|' + string(z)"),
              "\"new 2.500000|1|-3|1\"");
    Run("f = file_text_open_append('keep.txt'); file_text_writeln(f); file_text_write_string(f, 'more');"
        "file_text_close(f)");
    EXPECT_EQ(Slurp("keep.txt"), "new 2.500000\r\n -3\r\nmore");
    // A new file appears when opened, as games expect.
    Run("g = file_text_open_write('fresh.txt')");
    EXPECT_TRUE(fs::exists("fresh.txt"));
    EXPECT_EQ(LastError(), "");
}

// Closing the game scope ends the run with both files still open. Their contents must still reach
// the disk. The byte 258 is stored as 2, only its low eight bits.
TEST_F(FilesTest, FilesStillOpenAreWrittenWhenTheGameEnds) {
    {
        CRunStateScope game;
        Run_Global().WorkingDirectory = dir.string();
        Variable_ResetGlobals();
        CInstance* inst = Instance_Add(100001, 0);
        CCode code("f = file_text_open_write('late.txt'); file_text_write_string(f, 'kept');"
                   "b = file_bin_open('late.bin', 1); file_bin_write_byte(b, 258)",
                   false);
        RValue r;
        ASSERT_TRUE(code.Compile() && code.Execute(inst, inst, r));
    }
    EXPECT_EQ(Slurp("late.txt"), "kept");
    EXPECT_EQ(Slurp("late.bin"), std::string(1, '\x02'));
}

// A missing file gives -1 and sets no error. Thirty-two files can be open at once and a
// thirty-third is refused. The writes that follow work on slot 1, which the loop opened for
// writing.
TEST_F(FilesTest, SlotsReportWhatTheyMust) {
    EXPECT_EQ(Run("return file_text_open_read('missing.txt')"), "-1");
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(Run("for (i = 0; i < 32; i += 1) file_text_open_write('f' + string(i)); "
                  "return file_text_open_write('one_more')"),
              "-1");
    EXPECT_NE(LastError().find("Cannot open another file (maximum exceeded)."), std::string::npos);
    Run("file_text_close(33)");
    EXPECT_NE(LastError().find("Trying to close unexisting text file."), std::string::npos);
    Run("file_text_read_string(1)");
    EXPECT_NE(LastError().find("File is not opened for reading."), std::string::npos);
    Run("file_text_close(1); file_text_write_string(1, 'x')");
    EXPECT_NE(LastError().find("File is not opened for reading."), std::string::npos);
    Run("file_read_string()");
    EXPECT_NE(LastError().find("File not opened for reading."), std::string::npos);
    Run("file_write_string('x')");
    EXPECT_NE(LastError().find("File not opened for writing."), std::string::npos);
}

// These functions use a single slot of their own, apart from the numbered ones.
TEST_F(FilesTest, SingleFileFunctionsUseTheirOwnSlot) {
    Run("file_open_write('one.txt'); file_write_real(3); file_writeln(); file_write_string('two');"
        "file_open_read('one.txt')"); // opening again closes (and writes) the first
    EXPECT_EQ(Slurp("one.txt"), " 3\r\ntwo");
    EXPECT_EQ(Run("r = file_read_real(); file_readln(); s = file_read_string(); e = file_eof(); file_close();"
                  "return string(r) + s + string(e)"),
              "\"3two1\"");
}

// Mode 0 reads, 1 writes and 2 does both. The first run gives a = 1, then b = 3 after seeking to
// 2, size 3 and position 3, so 1000 + 300 + 30 + 3 = 1333. Writing in mode 0 fails, and so does
// reading at position 3 = size. -1 is stored as 0xFF. rewrite empties the file, and opening a
// missing file in mode 0 creates it.
TEST_F(FilesTest, BinaryFilesInEveryMode) {
    Put("data.bin", std::string("\x01\x02\x03", 3));
    EXPECT_EQ(Run("f = file_bin_open('data.bin', 0); a = file_bin_read_byte(f); file_bin_seek(f, 2);"
                  "b = file_bin_read_byte(f); s = file_bin_size(f); p = file_bin_position(f);"
                  "file_bin_write_byte(f, 9); return a * 1000 + b * 100 + s * 10 + p"),
              "1333");
    EXPECT_NE(LastError().find("Error writing byte."), std::string::npos);
    Run("file_bin_read_byte(f)");
    EXPECT_NE(LastError().find("Error reading byte."), std::string::npos);
    Run("file_bin_close(f); file_bin_close(f)");
    EXPECT_NE(LastError().find("Trying to close unopened file."), std::string::npos);
    // Read and write: a seek past the end fills the gap with zeros; the disk changes on closing.
    Run("f = file_bin_open('data.bin', 2); file_bin_seek(f, 5); file_bin_write_byte(f, -1)");
    EXPECT_EQ(Slurp("data.bin"), std::string("\x01\x02\x03", 3));
    Run("file_bin_close(f)");
    EXPECT_EQ(Slurp("data.bin"), std::string("\x01\x02\x03\x00\x00\xFF", 6));
    Run("f = file_bin_open('data.bin', 1); file_bin_rewrite(f); file_bin_write_byte(f, 65); "
        "file_bin_close(f)");
    EXPECT_EQ(Slurp("data.bin"), "A");
    Run("f = file_bin_open('new.bin', 0); file_bin_rewrite(f); file_bin_seek(f, -1)");
    EXPECT_TRUE(fs::exists("new.bin"));
    EXPECT_NE(LastError().find("Error seeking."), std::string::npos);
    Run("file_bin_size(40)");
    EXPECT_NE(LastError().find("File is not opened."), std::string::npos);
}

// Backslashes count as separators, and each part of a name is matched to what exists on disk
// whatever its letter case. file_exists is 0 for a folder and directory_exists is 1.
TEST_F(FilesTest, NamesWorkWithEitherSeparatorAndAnyLetterCase) {
    Put("Saves/Slot One/Data.TXT", "hello");
    EXPECT_EQ(Run("f = file_text_open_read('saves\\slot one\\data.txt'); s = file_text_read_string(f);"
                  "file_text_close(f); return s"),
              "\"hello\"");
    EXPECT_EQ(Run("return string(file_exists('SAVES/SLOT ONE/DATA.txt')) + string(directory_exists('saves'))"
                  "+ string(file_exists('saves')) + string(file_exists('nothing'))"),
              "\"1100\"");
    // Writing an existing file under another spelling writes that file, not a second one.
    Run("f = file_text_open_write('saves\\SLOT ONE\\data.txt'); file_text_write_string(f, 'bye');"
        "file_text_close(f)");
    EXPECT_EQ(Slurp("Saves/Slot One/Data.TXT"), "bye");
    // directory_create makes every missing level. The final rename targets a name already taken,
    // so a/moved.txt keeps "bye".
    Run("directory_create('a\\b/c'); file_copy('saves/slot one/data.txt', 'a/b/c/copy.txt');"
        "file_rename('a/b/c/copy.txt', 'a\\moved.txt'); file_copy('a/moved.txt', 'a/second.txt');"
        "file_rename('a/second.txt', 'a/moved.txt')");
    EXPECT_EQ(Slurp("a/moved.txt"), "bye");
    EXPECT_TRUE(fs::exists("a/second.txt")); // a rename never replaces another file
    Run("file_delete('A/MOVED.TXT')");
    EXPECT_FALSE(fs::exists("a/moved.txt"));
}

// Mask 0 leaves out folders and names starting with a dot, which count as hidden. "*.*" with both
// attributes also lists the folder sub.txt. file_find_close ends the search, so file_find_next
// then gives "". file_attributes is 1 when the name has any of the asked attributes and -1 when it
// does not exist.
TEST_F(FilesTest, FindingFilesByMaskAndAttribute) {
    Put("list/b.txt", "");
    Put("list/A.TXT", "");
    Put("list/.hidden.txt", "");
    Put("list/c.dat", "");
    fs::create_directories("list/sub.txt");
    EXPECT_EQ(Run("r = ''; s = file_find_first('list\\*.txt', 0); while (s != '') { r += s + ','; s = "
                  "file_find_next() }"
                  "return r"),
              "\"A.TXT,b.txt,\"");
    EXPECT_EQ(Run("r = ''; s = file_find_first('list/*.*', fa_directory | fa_hidden); while (s != '') {"
                  "r += s + ','; s = file_find_next() } return r"),
              "\".hidden.txt,A.TXT,b.txt,c.dat,sub.txt,\"");
    EXPECT_EQ(Run("file_find_first('list/*', 0); file_find_close(); return file_find_next()"), "\"\"");
    EXPECT_EQ(Run("return string(file_attributes('list/sub.txt', fa_directory)) +"
                  "string(file_attributes('list/c.dat', fa_directory)) +"
                  "string(file_attributes('list/.hidden.txt', fa_hidden | fa_readonly)) +"
                  "string(file_attributes('list/none', 63))"),
              "\"101-1\"");
}

// filename_path keeps the trailing separator. filename_dir drops it except at a drive root.
// filename_ext looks only at the last part of the name, so a dot in a folder name gives no
// extension and change_ext appends instead.
TEST_F(FilesTest, FileNameParts) {
    struct Case {
        const char* code;
        const char* result;
    } cases[] = {
        {"filename_name('C:\\games\\save.dat')", "save.dat"},
        {"filename_path('C:\\games\\save.dat')", "C:\\games\\"},
        {"filename_dir('C:\\games\\save.dat')", "C:\\games"},
        {"filename_dir('C:\\save.dat')", "C:\\"},
        {"filename_drive('C:\\games\\save.dat')", "C:"},
        {"filename_drive('\\\\server\\share\\x')", "\\\\server\\share"},
        {"filename_drive('saves/a.txt')", ""},
        {"filename_ext('saves/a.b.txt')", ".txt"},
        {"filename_ext('saves.d/readme')", ""},
        {"filename_name('saves/a.txt')", "a.txt"},
        {"filename_dir('saves/a.txt')", "saves"},
        {"filename_change_ext('saves\\a.txt', '.ini')", "saves\\a.ini"},
        {"filename_change_ext('saves.d/readme', '.ini')", "saves.d/readme.ini"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Run(std::string("return ") + c.code), zvtest::Quoted(c.result)) << c.code;
}

// The script's single argument 'it ran' is split at the space, so $1 is "it". The program is found
// without "./", and a PATH entry would not be needed.
TEST_F(FilesTest, ProgramsGetTheirArgumentsWithoutAShell) {
    // Quotes group, and what a shell would act on (";", "$", "*") reaches the program as text.
    Run("execute_program('touch', '\"a b\" x;y $HOME *', 1)");
    EXPECT_EQ(LastError(), "");
    for (const char* name : {"a b", "x;y", "$HOME", "*"}) EXPECT_TRUE(fs::exists(name)) << name;
    Run("execute_program('no-such-program-here', '', 1)");
    EXPECT_NE(LastError().find("Cannot execute no-such-program-here"), std::string::npos);
    // A program in the current directory goes first.
    Put("tool.sh", "#!/bin/sh\necho \"$1\" > tool.out\n");
    fs::permissions("tool.sh", fs::perms::owner_all);
    Run("execute_program('tool.sh', 'it ran', 1)");
    EXPECT_EQ(Slurp("tool.out"), "it\n");
}

// PATH is changed only around the call. The handler may finish after execute_shell returns, so the
// file is polled for up to 200 × 10 ms. An extra 50 ms lets printf finish writing. "1|" shows the
// target, with its space and semicolon, arrived as a single argument.
TEST_F(FilesTest, ShellOpensTheTargetWithTheDesktopHandlerAsOneArgument) {
    // A stand-in handler on PATH records what it was given.
    Put("bin/xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > " + (dir / "handler.out").string() + "\n");
    fs::permissions("bin/xdg-open", fs::perms::owner_all);
    std::string path = getenv("PATH");
    setenv("PATH", ((dir / "bin").string() + ":" + path).c_str(), 1);
    Run("execute_shell('http://example.invalid/a b;c', '')");
    setenv("PATH", path.c_str(), 1);
    for (int i = 0; i < 200 && !fs::exists("handler.out"); ++i) usleep(10000);
    usleep(50000);
    EXPECT_EQ(Slurp("handler.out"), "1|http://example.invalid/a b;c");
}

// An unset variable gives an empty string, so the sum is just "value". Parameters past the end
// give an empty string, and disk_free on a path that does not exist gives -1.
TEST_F(FilesTest, CommandLineEnvironmentAndDisks) {
    setenv("ZV_FILES_TEST", "value", 1);
    EXPECT_EQ(Run("return environment_get_variable('ZV_FILES_TEST') + environment_get_variable('ZV_NONE_X')"),
              "\"value\"");
    EXPECT_EQ(
        Run("return parameter_string(0) != '' && parameter_count() >= 0 && parameter_string(1000) == ''"),
        "1");
    EXPECT_EQ(Run("return disk_size() > 0 && disk_free('') <= disk_size('') && disk_free('.') > 0"), "1");
    EXPECT_EQ(Run("return disk_free('no/such/drive')"), "-1");
}
