// The records of extension packages against their writer: files, functions and constants, the
// contents after the key, and the failures.
#include "core/Run_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"
#include "script/Extension_Class.h"

#include <gtest/gtest.h>

namespace {

// Builds one package whose three files take different ways through the writer: a library with a
// function and a constant, a file without data, and a script file; the library's data ends in 0
// and 255 to cover byte values at both ends.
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
    // The script text ends in a carriage return, and the equality check after reading shows it is
    // kept byte for byte.
    script.s_data = {'#', 'd', 'e', 'f', 'i', 'n', 'e', ' ', 'x', '\r'};
    p.s_includes = {lib, none, script};
    return p;
}

} // namespace

TEST(ExtensionRecord, SectionRoundTripKeepsFilesAndFunctions) {
    CRunStateScope scope;
    // Two packages with a different name and a negative key on the second show that each is read
    // on its own and that a negative key survives.
    Extension_Packages() = {SamplePackage(), SamplePackage()};
    Extension_Packages()[1].s_name = "Second";
    Extension_Packages()[1].s_key = -77;
    CStream sec;
    Extension_SaveSection(sec);
    Extension_Packages().clear();
    sec.SetPosition(0);
    ASSERT_TRUE(Extension_LoadSection(sec));
    // Nothing left in the stream means the load read exactly what the save wrote.
    EXPECT_EQ(sec.Remaining(), 0u);
    ASSERT_EQ(Extension_Packages().size(), 2u);
    CExtensionPackage expect = SamplePackage();
    EXPECT_EQ(Extension_Packages()[0], expect);
    EXPECT_EQ(Extension_Packages()[1].s_key, -77);
    EXPECT_EQ(Extension_Packages()[1].s_includes, expect.s_includes);
    CStream again;
    // Saving the loaded packages again must give the same bytes, so no field is dropped or changed
    // on the way through.
    Extension_SaveSection(again);
    EXPECT_EQ(again.Data(), sec.Data());
}

TEST(ExtensionRecord, ContentsKeepTheByteAfterTheKey) {
    CExtensionPackage p = SamplePackage();
    CStream rec;
    p.SaveToExeStream(rec);
    // Find the contents block: it is the last raw block of the record.
    CStream plain;
    // The plain contents are the key followed by the data of each file whose kind carries data; a
    // file without data adds nothing.
    plain.WriteInteger(p.s_key);
    for (const auto& f : p.s_includes)
        if (f.s_kind != kExtFileNoData) plain.WriteStreamC(CStream(f.s_data));
    // Since the contents close the record, the stored block starts plain.Size() bytes before the
    // record's end.
    size_t at = rec.Size() - plain.Size();
    const uint8_t* stored = rec.Data().data() + at;
    // Bytes 0 to 4 must match the plain ones and some later byte must differ, so the stored
    // contents change from byte 5 on.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(stored[i], plain.Data()[i]) << i;
    size_t changed = 0;
    for (size_t i = 5; i < plain.Size(); ++i) changed += stored[i] != plain.Data()[i];
    EXPECT_GT(changed, 0u);
    // Substituting from byte 4 instead would break reading: the block length's low byte is stored as is.
    CStream wrong(std::vector<uint8_t>(rec.Data().begin(), rec.Data().end()));
    CStream sub(std::vector<uint8_t>(plain.Data().begin(), plain.Data().end()));
    // The block altered from byte 4 is copied over the stored one; the load must then throw or
    // give a package unequal to p.
    sub.Encrypt(p.s_key, 4, 0);
    std::copy(sub.Data().begin(), sub.Data().end(), wrong.Data().begin() + long(at));
    wrong.SetPosition(0);
    CExtensionPackage q;
    bool ok = false;
    try {
        // A stream error from the altered record leaves ok false, the same as a load that fails or
        // differs.
        ok = q.LoadFromExeStream(wrong) && q == p;
    } catch (const EStreamError&) {
    }
    EXPECT_FALSE(ok);
}

TEST(ExtensionRecord, NormalisesFunctionsAfterReading) {
    CExtensionPackage p = SamplePackage();
    CExtensionFunction& f = p.s_includes[0].s_functions[0];
    // The test expects reading to trim the name, give a blank external name the function's name,
    // and with five arguments read every argument type, string included, back as real, as well as
    // the return type 0.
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
    EXPECT_EQ(g.s_name, "net_send");
    EXPECT_EQ(g.s_extname, "net_send");
    for (int32_t t : g.s_argtype) EXPECT_EQ(t, kExtTypeReal);
    EXPECT_EQ(g.s_returntype, kExtTypeReal);
}

TEST(ExtensionRecord, Failures) {
    CRunStateScope scope;
    CStream chunk;
    // A section headed by 800 is refused, and so is one headed by 700 with a count of 1 whose
    // package starts with 710.
    chunk.WriteInteger(800);
    chunk.WriteInteger(0);
    chunk.SetPosition(0);
    EXPECT_FALSE(Extension_LoadSection(chunk));

    CStream badPackage;
    badPackage.WriteInteger(700);
    badPackage.WriteInteger(1);
    badPackage.WriteInteger(710);
    badPackage.SetPosition(0);
    EXPECT_FALSE(Extension_LoadSection(badPackage));

    // A function record with a wrong marker stays empty and the next record follows its marker.
    CStream file;
    // A file record: name, library kind, two empty texts, then a function count of 2.
    file.WriteInteger(700);
    file.WriteString("f.dll");
    file.WriteInteger(kExtFileLibrary);
    file.WriteString("");
    file.WriteString("");
    file.WriteInteger(2);
    file.WriteInteger(600); // an empty function
    CExtensionFunction real;
    real.s_name = "g";
    real.SaveToExeStream(file);
    // The final 0 closes the record after the two functions; Remaining 0 below shows the reader
    // used every byte.
    file.WriteInteger(0);
    file.SetPosition(0);
    CExtensionFile f;
    f.LoadFromExeStream(file);
    EXPECT_EQ(file.Remaining(), 0u);
    ASSERT_EQ(f.s_functions.size(), 2u);
    // The record with the wrong marker still takes a place in the list as a default function, so
    // the count stays 2.
    EXPECT_EQ(f.s_functions[0], CExtensionFunction());
    EXPECT_EQ(f.s_functions[1].s_name, "g");

    // A count the stream cannot hold is a truncated stream.
    CStream many;
    many.WriteInteger(700);
    many.WriteString("f");
    many.WriteInteger(kExtFileOther);
    many.WriteString("");
    many.WriteString("");
    // A function count of 0x7FFFFFFF with no bytes after it must throw EStreamError.
    many.WriteInteger(0x7FFFFFFF);
    many.SetPosition(0);
    EXPECT_THROW(f.LoadFromExeStream(many), EStreamError);

    CStream rec;
    SamplePackage().SaveToExeStream(rec);
    // Dropping the last three bytes cuts the contents block at the end of the record, and the load
    // must throw.
    CStream cut(std::vector<uint8_t>(rec.Data().begin(), rec.Data().end() - 3));
    CExtensionPackage p;
    EXPECT_THROW(p.LoadFromExeStream(cut), EStreamError);
}
