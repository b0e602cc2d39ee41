// The load procedure over small games made in memory: the happy path through every section's
// writer and reader, and each failure with its exact text.
#include "core/Run_Global.h"
#include "driver/Runner_Load.h"
#include "core/Runner_Sections.h"
#include "driver/Runner_Texts.h"
#include "core/Support_Stream.h"
#include "graphics/BM32_Bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// A stand-in runner image: long enough that the data lies past the marker search start.
std::vector<uint8_t> RunnerImage() {
    return std::vector<uint8_t>(kMarkerSearchStart + 100, 0x90);
}

std::vector<uint8_t> Container(const CStream& payload, int32_t version = kContainerVersion) {
    std::vector<uint8_t> image = RunnerImage();
    std::string error;
    EXPECT_TRUE(Runner_WriteContainer(image, payload, 77, error)) << error;
    if (version != kContainerVersion) {
        // Rewrite the version word the way a writer of another version would have.
        int64_t m = Runner_FindMarker(image, kMarkerSearchStart);
        CStream s(image);
        s.DecryptWad(size_t(m));
        std::vector<uint8_t> body(s.Data().begin() + m + 20, s.Data().end());
        CStream again(std::vector<uint8_t>(s.Data().begin(), s.Data().begin() + m + 20));
        again.SetPosition(again.Size());
        again.WriteBytes(body.data(), body.size());
        uint32_t a = 0, b = 0;
        std::memcpy(&a, image.data() + m, 4);
        std::memcpy(&b, image.data() + m + 4, 4);
        again.EncryptWad(size_t(m), 5, a, b, version);
        return again.Data();
    }
    return image;
}

// A payload written by hand, so each field can be made wrong on its own.
struct PayloadShape {
    int32_t settingsVersion = 820;
    std::function<void(CStream&)> sections; // the content of the resources block after the header
};

CStream Payload(const PayloadShape& want) {
    CStream p;
    p.WriteInteger(0);
    p.WriteBoolean(false);
    p.WriteInteger(0);
    p.WriteInteger(want.settingsVersion);
    CStream settings;
    GameSettings_Write(settings, want.settingsVersion, GameSettings{});
    p.WriteStreamC(settings);
    p.WriteString("zvgfx.bin");
    p.WriteStreamC(CStream());
    CStream res;
    res.WriteInteger(2);
    res.WriteInteger(11);
    res.WriteInteger(22);
    res.WriteInteger(0);
    res.WriteInteger(4242);
    for (int i = 0; i < 16; ++i) res.WriteBytes("\x01", 1);
    if (want.sections) want.sections(res);
    p.WriteStreamE(res);
    return p;
}

// Empty sections from the real writers of a fresh state, except the first and the last two, which
// are written by hand so they can be made wrong; roomOrder is the count of the room order.
void EmptySections(CStream& s, int32_t firstVersion = 700, int32_t roomOrder = 1) {
    CRunStateScope fresh;
    s.WriteInteger(firstVersion); // extension packages
    s.WriteInteger(0);
    for (auto save : {Trigger_SaveSection, Constant_SaveSection, Sound_SaveSection, Sprite_SaveSection,
                      Background_SaveSection, Path_SaveSection, Script_SaveSection, Font_SaveSection,
                      TimeLine_SaveSection, Object_SaveSection, Room_SaveSection, DataFile_SaveSection,
                      GameInfo_SaveSection})
        save(s);
    s.WriteInteger(500); // library init code
    s.WriteInteger(1);
    s.WriteString("x = 1");
    s.WriteInteger(700); // room order
    s.WriteInteger(roomOrder);
    for (int i = 0; i < roomOrder; ++i) s.WriteInteger(0);
}

LoadOutcome Load(std::vector<uint8_t> file) {
    CRunStateScope scope;
    return Runner_LoadGame(std::move(file), "", nullptr);
}

} // namespace

TEST(Load, FailuresGiveTheirExactTexts) {
    std::vector<uint8_t> good = Container(Payload({820, [](CStream& s) { EmptySections(s); }}));
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        LoadStatus status;
        std::string text;
    };
    std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
    std::vector<uint8_t> badCrc = good;
    badCrc[badCrc.size() - 40] ^= 0x40;
    std::vector<uint8_t> noMarker = RunnerImage();
    Case cases[] = {
        {"no marker", noMarker, LoadStatus::Failed, RunnerText::NotValid},
        {"short file", std::vector<uint8_t>(100, 0), LoadStatus::Failed, RunnerText::NotValid},
        {"truncated", truncated, LoadStatus::ChecksumMismatch, ""},
        {"bad checksum", badCrc, LoadStatus::ChecksumMismatch, ""},
        {"wrong version", Container(Payload({820, [](CStream& s) { EmptySections(s); }}), 800),
         LoadStatus::Failed, RunnerText::WrongVersion},
        {"old settings", Container(Payload({799, [](CStream& s) { EmptySections(s); }})), LoadStatus::Failed,
         RunnerText::ResourceData},
        {"wrong section version", Container(Payload({820, [](CStream& s) { EmptySections(s, 701); }})),
         LoadStatus::Failed, RunnerText::ExtensionPackages},
        {"empty room order", Container(Payload({820, [](CStream& s) { EmptySections(s, 700, 0); }})),
         LoadStatus::Failed, RunnerText::ResourceData},
        {"sections cut short", Container(Payload({820, [](CStream& s) { s.WriteInteger(700); }})),
         LoadStatus::Failed, RunnerText::Corrupted},
    };
    for (const Case& c : cases) {
        LoadOutcome r = Load(c.file);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.message, c.text) << c.name;
    }
    EXPECT_EQ(Load(good).status, LoadStatus::Ok);
}

TEST(Load, HeaderSettingsAndProgressAreRead) {
    CRunStateScope scope;
    auto file = Container(Payload({800, [](CStream& s) { EmptySections(s); }}));
    std::vector<std::pair<int, std::string>> seen;
    LoadOutcome r = Runner_LoadGame(file, "", [&](int p, const std::string& t) { seen.emplace_back(p, t); });
    ASSERT_EQ(r.status, LoadStatus::Ok) << r.message;
    EXPECT_EQ(Run_Global().GameId, 4242);
    EXPECT_EQ(Run_Global().SettingsVersion, 800);
    EXPECT_EQ(Run_Global().LibInitCode, std::vector<std::string>{"x = 1"});
    ASSERT_EQ(seen.size(), 17u);
    EXPECT_EQ(seen[0], (std::pair<int, std::string>{1, "Reading data"}));
    EXPECT_EQ(seen[1], (std::pair<int, std::string>{0, "Loading extension packages"}));
    EXPECT_EQ(seen[10], (std::pair<int, std::string>{36, "Loading time lines"}));
    EXPECT_EQ(seen[16], (std::pair<int, std::string>{49, "Loading room order"}));
}

TEST(Load, TheFirstMarkerPastTheSearchStartWins) {
    std::vector<uint8_t> f(kMarkerSearchStart + 64, 0);
    // A marker just before the search start is not seen; the one after it is.
    auto put = [&](size_t at, uint32_t a, uint32_t b) {
        std::memcpy(&f[at], &a, 4);
        std::memcpy(&f[at + 4], &b, 4);
    };
    put(kMarkerSearchStart - 4, 0xF7001400u, 0x00140067u);
    put(kMarkerSearchStart + 9, 0xF7AA00BBu, 0xCC14DD67u);
    EXPECT_EQ(Runner_FindMarker(f, kMarkerSearchStart), int64_t(kMarkerSearchStart + 9));
    // Fewer than eight bytes left: no marker.
    std::vector<uint8_t> tail(f.begin(), f.begin() + kMarkerSearchStart + 7);
    EXPECT_EQ(Runner_FindMarker(tail, kMarkerSearchStart), -1);
}

// An ELF runner image ends past its furthest table, section or segment: a marker pattern inside it (its
// debugging data may hold one by chance) is not searched, one after it is found.
TEST(Load, TheSearchStartsPastTheRunnersOwnImage) {
    const size_t size = kMarkerSearchStart + 4096;
    std::vector<uint8_t> f(size + 64, 0);
    auto put = [&](size_t at, uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) f[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    const uint8_t elf[6] = {0x7F, 'E', 'L', 'F', 2, 1};
    std::memcpy(f.data(), elf, 6);
    put(0x28, 1024, 8); // section headers at 1024: two of 64 bytes
    put(0x3A, 64, 2);
    put(0x3C, 2, 2);
    put(1024 + 64 + 4, 1, 4);            // a section with bytes ...
    put(1024 + 64 + 24, 2048, 8);        // ... at 2048 ...
    put(1024 + 64 + 32, size - 2048, 8); // ... up to `size`
    EXPECT_EQ(Runner_ImageEnd(f), size);
    EXPECT_EQ(Runner_MarkerSearchStart(f), size);
    put(size - 100, 0xF7001400u, 4), put(size - 96, 0x00140067u, 4); // inside the image
    put(size + 8, 0xF7AA00BBu, 4), put(size + 12, 0xCC14DD67u, 4);
    EXPECT_EQ(Runner_FindMarker(f, Runner_MarkerSearchStart(f)), int64_t(size + 8));
    // Headers that do not add up leave the fixed start.
    const struct {
        size_t at;
        uint64_t value;
        int bytes;
    } broken[] = {{0x28, uint64_t(-8), 8}, {0x3C, 60000, 2}, {1024 + 64 + 32, size * 4, 8}, {0x3A, 16, 2}};
    for (const auto& c : broken) {
        std::vector<uint8_t> keep = f;
        put(c.at, c.value, c.bytes);
        EXPECT_EQ(Runner_ImageEnd(f), 0u) << c.at;
        f = keep;
    }
    f[1] = 'X';
    EXPECT_EQ(Runner_MarkerSearchStart(f), kMarkerSearchStart);
}

TEST(Load, SettingsRecordRoundTripsInBothVersions) {
    GameSettings g;
    g.FullScreen = true;
    g.Scaling = -1;
    g.WindowColor = 0x123456;
    g.LetEsc = false;
    g.ErrorFlags = 3;
    g.LoadAlpha = 128;
    g.CreateBeforeCode = true;
    g.LoadingImage = std::make_shared<TBitmap32>(2, 2);
    g.LoadBarFront = std::make_shared<TBitmap32>(4, 1);
    for (int32_t version : {800, 820}) {
        CStream s;
        GameSettings_Write(s, version, g);
        s.SetPosition(0);
        GameSettings back;
        GameSettings_Read(s, version, back);
        EXPECT_EQ(s.Remaining(), 0u);
        EXPECT_TRUE(back.FullScreen);
        EXPECT_EQ(back.Scaling, -1);
        EXPECT_EQ(back.WindowColor, 0x123456);
        EXPECT_FALSE(back.LetEsc);
        EXPECT_TRUE(back.TreatUninitAsZero);
        EXPECT_TRUE(back.StrictArguments);
        EXPECT_EQ(back.LoadAlpha, 128);
        EXPECT_EQ(back.CreateBeforeCode, version == 820);
        ASSERT_TRUE(back.LoadingImage && back.LoadBarFront);
        EXPECT_FALSE(back.LoadBarBack);
        EXPECT_EQ(back.LoadBarFront->s_w, 4);
    }
    // Without the load bar its two images are not stored at all.
    g.ShowLoadBar = false;
    CStream s;
    GameSettings_Write(s, 820, g);
    s.SetPosition(0);
    GameSettings back;
    GameSettings_Read(s, 820, back);
    EXPECT_EQ(s.Remaining(), 0u);
    EXPECT_FALSE(back.LoadBarFront);
    // Strict arguments are off unless bit 1 says so.
    g.ErrorFlags = 1;
    CStream t;
    GameSettings_Write(t, 820, g);
    t.SetPosition(0);
    GameSettings_Read(t, 820, back);
    EXPECT_FALSE(back.StrictArguments);
}
