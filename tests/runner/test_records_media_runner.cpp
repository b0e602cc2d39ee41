// Included files, the game information and extension packages against their writers.
#include "library/DataNew_Class.h"
#include "driver/GameInfo_Class.h"
#include "core/Run_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"
#include "script/Extension_Class.h"

#include <gtest/gtest.h>

namespace {

// Builds a data-file record whose fields all differ from a default-constructed one (export to
// folder, with freedata and removeend false against the defaults checked later), so a round trip
// shows that each field is written and read. s_size is taken from the byte count, and s_origname
// is the name behind a fixed folder prefix.
std::unique_ptr<CDataFile> MakeFile(const std::string& name, bool exists, bool store,
                                    std::vector<uint8_t> bytes) {
    auto f = std::make_unique<CDataFile>();
    f->s_filename = name;
    f->s_origname = "C:\\orig\\" + name;
    f->s_exists = exists;
    f->s_store = store;
    f->s_size = int32_t(bytes.size());
    f->s_data = CStream(std::move(bytes));
    f->s_exportaction = kExportToFolder;
    f->s_exportdir = "out";
    f->s_overwrite = true;
    f->s_freedata = false;
    f->s_removeend = false;
    return f;
}

// A package with one file of each kind the tests need: a library carrying one function and one
// constant, a file with no data, and a script. The library's bytes include 0 and 255 and the
// script ends in a CR byte, so the round trips below must carry every such byte back unchanged.
CExtensionPackage SamplePackage() {
    CExtensionPackage p;
    p.s_name = "Net Tools";
    p.s_folder = "nettools";
    p.s_key = 123457;
    CExtensionFile lib;
    lib.s_filename = "net.dll";
    lib.s_kind = kExtFileLibrary;
    lib.s_init = "net_init";
    lib.s_final = "net_end";
    lib.s_data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 255};
    CExtensionFunction f;
    f.s_name = "net_send";
    f.s_extname = "NetSend";
    f.s_kind = 11;
    f.s_id = 4;
    f.s_argcount = 2;
    f.s_argtype[0] = kExtTypeString;
    f.s_returntype = kExtTypeString;
    lib.s_functions.push_back(f);
    lib.s_constants.push_back({"NET_PORT", "6510"});
    CExtensionFile none;
    none.s_filename = "readme";
    none.s_kind = kExtFileNoData;
    CExtensionFile script;
    script.s_filename = "net.zvs";
    script.s_kind = kExtFileScript;
    script.s_data = {'#', 'd', 'e', 'f', 'i', 'n', 'e', ' ', 'x', '\r'};
    p.s_includes = {lib, none, script};
    return p;
}

} // namespace

// Saves three records: a stored one, one that is not stored, and a second "level.txt" that does
// not exist and has no data. It then clears the table, loads them back and checks every field of
// the first. Saving the loaded table again must give the same bytes, so loading loses nothing the
// writer puts out.
TEST(DataFileRecord, SectionRoundTripAndLookup) {
    CRunStateScope scope;
    DataFile_Table().push_back(MakeFile("level.txt", true, true, {'a', 'b', 0, 'c'}));
    DataFile_Table().push_back(MakeFile("notstored.bin", true, false, {}));
    DataFile_Table().push_back(MakeFile("level.txt", false, true, {}));
    CStream sec;
    DataFile_SaveSection(sec);
    // Emptying the table first means the three records counted after loading can only have come
    // from the section.
    DataFile_Table().clear();
    // Saving leaves the position at the end, so reading has to start again from 0.
    sec.SetPosition(0);
    ASSERT_TRUE(DataFile_LoadSection(sec));
    ASSERT_EQ(DataFile_Table().size(), 3u);
    const CDataFile& a = *DataFile_Table()[0];
    EXPECT_EQ(a.s_filename, "level.txt");
    EXPECT_EQ(a.s_origname, "C:\\orig\\level.txt");
    EXPECT_TRUE(a.s_exists);
    EXPECT_TRUE(a.s_store);
    EXPECT_EQ(a.s_size, 4);
    EXPECT_EQ(a.s_data.Data(), (std::vector<uint8_t>{'a', 'b', 0, 'c'}));
    EXPECT_EQ(a.s_exportaction, kExportToFolder);
    EXPECT_EQ(a.s_exportdir, "out");
    EXPECT_TRUE(a.s_overwrite);
    EXPECT_FALSE(a.s_freedata);
    EXPECT_FALSE(a.s_removeend);
    // A record with store false comes back with no data even though it exists.
    EXPECT_TRUE(DataFile_Table()[1]->s_data.Data().empty());
    // Two files of one name: the first is found.
    EXPECT_EQ(DataFile_Find("level.txt"), DataFile_Table()[0].get());
    // Lookup compares names exactly, so a name in another case finds nothing.
    EXPECT_EQ(DataFile_Find("LEVEL.TXT"), nullptr);

    CStream again;
    DataFile_SaveSection(again);
    EXPECT_EQ(again.Data(), sec.Data());
}

TEST(DataFileRecord, DataBlockOnlyWhenExistsAndStored) {
    // A record that exists but is not stored carries no block: the export action follows directly.
    CStream rec;
    // The reader takes the fields in this order: version 800, two strings, the exists flag, a size
    // of 9 that shows up later in s_size, the store flag, the export action, the export folder and
    // three flags.
    rec.WriteInteger(800);
    rec.WriteString("x");
    rec.WriteString("");
    rec.WriteBoolean(true);
    rec.WriteInteger(9);
    rec.WriteBoolean(false);
    rec.WriteInteger(kExportTempDir);
    rec.WriteString("");
    for (int i = 0; i < 3; ++i) rec.WriteBoolean(true);
    rec.SetPosition(0);
    CDataFile f;
    ASSERT_TRUE(f.LoadFromStream(rec));
    // Nothing is left over, so the reader expected no data block.
    EXPECT_EQ(rec.Remaining(), 0u);
    EXPECT_EQ(f.s_exportaction, kExportTempDir);
    EXPECT_EQ(f.s_size, 9);

    // A default record exports as stored and has freedata and removeend set; Discard clears
    // s_exists.
    CDataFile d;
    EXPECT_EQ(d.s_exportaction, kExportAsStored);
    EXPECT_TRUE(d.s_freedata);
    EXPECT_TRUE(d.s_removeend);
    d.s_exists = true;
    d.Discard();
    EXPECT_FALSE(d.s_exists);
}

TEST(DataFileRecord, Failures) {
    CRunStateScope scope;
    // Both cases must return false rather than throw. With section version 800 the record's own
    // version is broken. With 700 the section version itself is refused while the record inside is
    // whole.
    for (int32_t sectionVersion : {800, 700}) {
        CStream sec;
        sec.WriteInteger(sectionVersion);
        sec.WriteInteger(1);
        CStream entry;
        MakeFile("a", true, true, {1})->SaveToStream(entry);
        // Integers are stored low byte first, as the 801 edit in the game-information test shows,
        // so 800 is 0x20 0x03. Zeroing the first byte turns the record's version into 768.
        if (sectionVersion == 800) entry.Data()[0] = 0; // the record's own version
        sec.WriteStreamC(entry);
        sec.SetPosition(0);
        EXPECT_FALSE(DataFile_LoadSection(sec)) << sectionVersion;
    }
    CStream rec;
    MakeFile("a", true, true, {1, 2, 3})->SaveToStream(rec);
    // Cutting the last two bytes leaves the record short. A short read throws EStreamError instead
    // of returning false, unlike a refused version.
    rec.Data().resize(rec.Size() - 2);
    rec.SetPosition(0);
    CDataFile f;
    EXPECT_THROW(f.LoadFromStream(rec), EStreamError);
}

TEST(GameInfoRecord, SectionRoundTripAndFailures) {
    CRunStateScope scope;
    // GameInfo_Get returns one shared object, which a fresh run state starts with the caption
    // "Game Information".
    CGameInfo& info = GameInfo_Get();
    EXPECT_EQ(info.s_caption, "Game Information");
    info.s_color = 0x123456;
    info.s_mimic = true;
    info.s_caption = "Help";
    info.s_left = 10;
    // A negative top checks that the position fields keep their sign.
    info.s_top = -1;
    info.s_width = 320;
    info.s_height = 200;
    info.s_border = false;
    info.s_sizeable = false;
    info.s_ontop = true;
    info.s_modal = false;
    info.s_text = "{\\rtf1 Press \\b F1\\b0}";
    // The copy is needed because info refers to the shared object, which Clear resets before the
    // load.
    CGameInfo expect = info;
    CStream sec;
    GameInfo_SaveSection(sec);
    info.Clear();
    sec.SetPosition(0);
    ASSERT_TRUE(GameInfo_LoadSection(sec));
    const CGameInfo& out = GameInfo_Get();
    EXPECT_EQ(out.s_color, expect.s_color);
    EXPECT_EQ(out.s_mimic, expect.s_mimic);
    EXPECT_EQ(out.s_caption, expect.s_caption);
    EXPECT_EQ(out.s_left, expect.s_left);
    EXPECT_EQ(out.s_top, expect.s_top);
    EXPECT_EQ(out.s_width, expect.s_width);
    EXPECT_EQ(out.s_height, expect.s_height);
    EXPECT_EQ(out.s_border, expect.s_border);
    EXPECT_EQ(out.s_sizeable, expect.s_sizeable);
    EXPECT_EQ(out.s_ontop, expect.s_ontop);
    EXPECT_EQ(out.s_modal, expect.s_modal);
    EXPECT_EQ(out.s_text, expect.s_text);

    CStream wrong = sec;
    // The version is stored low byte first, so 0x21 in place of 0x20 turns 800 into 801, and the
    // load refuses it with false.
    wrong.Data()[0] = 0x21; // 801
    wrong.SetPosition(0);
    EXPECT_FALSE(GameInfo_LoadSection(wrong));
    // Dropping the last byte makes the read throw EStreamError rather than return false.
    CStream cut(std::vector<uint8_t>(sec.Data().begin(), sec.Data().end() - 1));
    EXPECT_THROW(GameInfo_LoadSection(cut), EStreamError);
}

// Two packages, the second renamed and given a negative key, go through save, clear and load. The
// first must equal a fresh SamplePackage in full, the load must consume the whole section, and a
// second save must repeat the bytes.
TEST(ExtensionRecord, SectionRoundTripKeepsFilesAndFunctions) {
    CRunStateScope scope;
    Extension_Packages() = {SamplePackage(), SamplePackage()};
    Extension_Packages()[1].s_name = "Second";
    Extension_Packages()[1].s_key = -77;
    CStream sec;
    Extension_SaveSection(sec);
    Extension_Packages().clear();
    sec.SetPosition(0);
    ASSERT_TRUE(Extension_LoadSection(sec));
    EXPECT_EQ(sec.Remaining(), 0u);
    ASSERT_EQ(Extension_Packages().size(), 2u);
    CExtensionPackage expect = SamplePackage();
    EXPECT_EQ(Extension_Packages()[0], expect);
    EXPECT_EQ(Extension_Packages()[1].s_key, -77);
    EXPECT_EQ(Extension_Packages()[1].s_includes, expect.s_includes);
    CStream again;
    Extension_SaveSection(again);
    EXPECT_EQ(again.Data(), sec.Data());
}

TEST(ExtensionRecord, ContentsKeepTheByteAfterTheKey) {
    CExtensionPackage p = SamplePackage();
    CStream rec;
    p.SaveToExeStream(rec);
    // Find the contents block: it is the last raw block of the record.
    CStream plain;
    // plain rebuilds the contents block before encoding: the key, then each data-carrying file's
    // bytes as a block. Files of kind kExtFileNoData add nothing.
    plain.WriteInteger(p.s_key);
    for (const auto& f : p.s_includes)
        if (f.s_kind != kExtFileNoData) plain.WriteStreamC(CStream(f.s_data));
    // The stored block is taken to be as long as plain and to end the record, so it starts at the
    // record size minus plain's size.
    size_t at = rec.Size() - plain.Size();
    const uint8_t* stored = rec.Data().data() + at;
    // The first five bytes, the key's four and one more, are stored unchanged; the loop after this
    // one checks that some later byte differs.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(stored[i], plain.Data()[i]) << i;
    size_t changed = 0;
    for (size_t i = 5; i < plain.Size(); ++i) changed += stored[i] != plain.Data()[i];
    EXPECT_GT(changed, 0u);
    // Substituting from byte 4 instead would break reading: the block length's low byte is stored as is.
    CStream wrong(std::vector<uint8_t>(rec.Data().begin(), rec.Data().end()));
    CStream sub(std::vector<uint8_t>(plain.Data().begin(), plain.Data().end()));
    // sub encodes plain with the package key starting at byte 4, one byte earlier than the writer
    // starts, and is then copied over the stored block.
    sub.Encrypt(p.s_key, 4, 0);
    std::copy(sub.Data().begin(), sub.Data().end(), wrong.Data().begin() + long(at));
    wrong.SetPosition(0);
    CExtensionPackage q;
    bool ok = false;
    try {
        // A thrown EStreamError, a false return and a package different from p all count as
        // failure.
        ok = q.LoadFromExeStream(wrong) && q == p;
    } catch (const EStreamError&) {
    }
    EXPECT_FALSE(ok);
}

TEST(ExtensionRecord, NormalisesFunctionsAfterReading) {
    CExtensionPackage p = SamplePackage();
    CExtensionFunction& f = p.s_includes[0].s_functions[0];
    // The function is stored with spaces and a tab around its name, a blank external name, a count
    // of 5, text for every argument type and a return type of 0.
    f.s_name = "  net_send\t";
    f.s_extname = " ";
    f.s_argcount = 5;
    f.s_argtype.fill(kExtTypeString);
    f.s_returntype = 0;
    CStream rec;
    p.SaveToExeStream(rec);
    rec.SetPosition(0);
    CExtensionPackage q;
    ASSERT_TRUE(q.LoadFromExeStream(rec));
    const CExtensionFunction& g = q.s_includes[0].s_functions[0];
    // After reading, the name is trimmed and the blank external name takes the trimmed name. Every
    // argument type and the return type read back as real.
    EXPECT_EQ(g.s_name, "net_send");
    EXPECT_EQ(g.s_extname, "net_send");
    for (int32_t t : g.s_argtype) EXPECT_EQ(t, kExtTypeReal);
    EXPECT_EQ(g.s_returntype, kExtTypeReal);
}

TEST(ExtensionRecord, Failures) {
    CRunStateScope scope;
    CStream chunk;
    // A section headed 800 with a count of zero is refused with false.
    chunk.WriteInteger(800);
    chunk.WriteInteger(0);
    chunk.SetPosition(0);
    EXPECT_FALSE(Extension_LoadSection(chunk));

    CStream badPackage;
    // A section headed 700 with one package whose version reads 710 is refused with false, not an
    // exception.
    badPackage.WriteInteger(700);
    badPackage.WriteInteger(1);
    badPackage.WriteInteger(710);
    badPackage.SetPosition(0);
    EXPECT_FALSE(Extension_LoadSection(badPackage));

    // A function record with a wrong marker stays empty and the next record follows its marker.
    CStream file;
    // A library file record built by hand: version 700, name, kind, two empty strings, then a
    // count of two functions.
    file.WriteInteger(700);
    file.WriteString("f.dll");
    file.WriteInteger(kExtFileLibrary);
    file.WriteString("");
    file.WriteString("");
    file.WriteInteger(2);
    // This marker alone stands for the first function; the reader leaves that function default and
    // goes on to the next marker.
    file.WriteInteger(600); // an empty function
    CExtensionFunction real;
    real.s_name = "g";
    real.SaveToExeStream(file);
    // A closing zero after the functions. Remaining of 0 after loading shows that the bad function
    // took only its marker.
    file.WriteInteger(0);
    file.SetPosition(0);
    CExtensionFile f;
    f.LoadFromExeStream(file);
    EXPECT_EQ(file.Remaining(), 0u);
    ASSERT_EQ(f.s_functions.size(), 2u);
    EXPECT_EQ(f.s_functions[0], CExtensionFunction());
    EXPECT_EQ(f.s_functions[1].s_name, "g");

    // A count the stream cannot hold is a truncated stream.
    CStream many;
    many.WriteInteger(700);
    many.WriteString("f");
    many.WriteInteger(kExtFileOther);
    many.WriteString("");
    many.WriteString("");
    // The largest positive count, with nothing after it, must end in EStreamError.
    many.WriteInteger(0x7FFFFFFF);
    many.SetPosition(0);
    EXPECT_THROW(f.LoadFromExeStream(many), EStreamError);

    CStream rec;
    SamplePackage().SaveToExeStream(rec);
    // Cutting three bytes off a whole package record also throws.
    CStream cut(std::vector<uint8_t>(rec.Data().begin(), rec.Data().end() - 3));
    CExtensionPackage p;
    EXPECT_THROW(p.LoadFromExeStream(cut), EStreamError);
}
