// The records of included files against their writer: the section, the data block and the failures.
#include "library/DataNew_Class.h"
#include "core/Run_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"

#include <gtest/gtest.h>

namespace {

// Sets every field, with the export action, s_freedata and s_removeend unlike a fresh record's
// defaults, so a round trip shows each one is written and read back.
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

} // namespace

TEST(DataFileRecord, SectionRoundTripAndLookup) {
    CRunStateScope scope;
    // A stored record whose bytes include a zero, one that exists but is not stored, and one that
    // does not exist and repeats the first name.
    DataFile_Table().push_back(MakeFile("level.txt", true, true, {'a', 'b', 0, 'c'}));
    DataFile_Table().push_back(MakeFile("notstored.bin", true, false, {}));
    DataFile_Table().push_back(MakeFile("level.txt", false, true, {}));
    CStream sec;
    DataFile_SaveSection(sec);
    // Emptied so the load must rebuild the table from the section alone.
    DataFile_Table().clear();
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
    EXPECT_TRUE(DataFile_Table()[1]->s_data.Data().empty());
    // Two files of one name: the first is found.
    EXPECT_EQ(DataFile_Find("level.txt"), DataFile_Table()[0].get());
    // Lookup is case-sensitive.
    EXPECT_EQ(DataFile_Find("LEVEL.TXT"), nullptr);

    // Saving the loaded table again must give the same bytes.
    CStream again;
    DataFile_SaveSection(again);
    EXPECT_EQ(again.Data(), sec.Data());
}

TEST(DataFileRecord, DataBlockOnlyWhenExistsAndStored) {
    // A record that exists but is not stored carries no block: the export action follows directly.
    CStream rec;
    // A record built in the order LoadFromStream reads it: version, name, original name, exists,
    // size, store, export action, export directory, and three flags.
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
    // Nothing left over shows no data block was read, while the size of 9 is kept.
    EXPECT_EQ(rec.Remaining(), 0u);
    EXPECT_EQ(f.s_exportaction, kExportTempDir);
    EXPECT_EQ(f.s_size, 9);

    // A fresh record exports as stored and frees and removes by default.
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
    // Section version 700 is refused. With 800 the section passes, but the first byte of the
    // record's own version is zeroed, so the record and with it the section fail.
    for (int32_t sectionVersion : {800, 700}) {
        CStream sec;
        sec.WriteInteger(sectionVersion);
        sec.WriteInteger(1);
        CStream entry;
        MakeFile("a", true, true, {1})->SaveToStream(entry);
        if (sectionVersion == 800) entry.Data()[0] = 0; // the record's own version
        sec.WriteStreamC(entry);
        sec.SetPosition(0);
        EXPECT_FALSE(DataFile_LoadSection(sec)) << sectionVersion;
    }
    CStream rec;
    MakeFile("a", true, true, {1, 2, 3})->SaveToStream(rec);
    // A record cut short throws EStreamError, unlike a wrong version, which gives false.
    rec.Data().resize(rec.Size() - 2);
    rec.SetPosition(0);
    CDataFile f;
    EXPECT_THROW(f.LoadFromStream(rec), EStreamError);
}
