/*
 * Reads the game container that follows the runner's own executable image, and writes it. Loading
 * finds the first data marker past the image's ELF end, checks and decrypts the container, reads
 * the debug flag, the settings, and the support library (which goes to the temporary directory),
 * then reads the resource sections in the fixed order of kSections. Writing mirrors that read
 * order field for field: Runner_WritePayload builds the payload from the same sections' save
 * functions, and Runner_WriteContainer appends it and checks that its marker is the first one
 * found. Settings, game id, guid, debug mode and the library init code all live in Run_Global().
 */
#include "driver/Runner_Load.h"

#include "graphics/BM32_Bitmap.h"
#include "graphics/BM32_Record.h"
#include "core/Run_Error.h"
#include "core/Run_Global.h"
#include "core/Runner_Sections.h"
#include "driver/Runner_Texts.h"
#include "core/Support_Stream.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Assembles the little-endian 32-bit word at `at`, so bytes 01 02 03 04 give 0x04030201. There is
// no bounds check: callers keep at + 4 within the vector.
uint32_t Word(const std::vector<uint8_t>& f, size_t at) {
    return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24;
}

// The shared_ptr takes ownership of the bitmap pointer that Stream_ReadBitmap returns.
std::shared_ptr<TBitmap32> ReadShared(CStream& s) {
    return std::shared_ptr<TBitmap32>(Stream_ReadBitmap(s));
}

// load returns false on data it rejects, which fails the whole load. save must write exactly what
// load reads back, because both the reader and the writer walk the same table.
struct Section {
    int percent;
    const char* text;
    bool (*load)(CStream&);
    void (*save)(CStream&);
};

// The sections in their stored order, each with the progress shown before it.
const Section kSections[] = {
    {0, "Loading extension packages", Extension_LoadSection, Extension_SaveSection},
    {5, "Loading triggers", Trigger_LoadSection, Trigger_SaveSection},
    {6, "Loading constants", Constant_LoadSection, Constant_SaveSection},
    {7, "Loading sounds", Sound_LoadSection, Sound_SaveSection},
    {10, "Loading sprites", Sprite_LoadSection, Sprite_SaveSection},
    {23, "Loading backgrounds", Background_LoadSection, Background_SaveSection},
    {30, "Loading paths", Path_LoadSection, Path_SaveSection},
    {32, "Loading scripts", Script_LoadSection, Script_SaveSection},
    {34, "Loading fonts", Font_LoadSection, Font_SaveSection},
    {36, "Loading time lines", TimeLine_LoadSection, TimeLine_SaveSection},
    {38, "Loading objects", Object_LoadSection, Object_SaveSection},
    {40, "Loading rooms", Room_LoadSection, Room_SaveSection},
    {43, "Loading included files", DataFile_LoadSection, DataFile_SaveSection},
    {45, "Loading help", GameInfo_LoadSection, GameInfo_SaveSection},
    {47, "Loading library init code", LibInit_LoadSection, LibInit_SaveSection},
    {49, "Loading room order", RoomOrder_LoadSection, RoomOrder_SaveSection},
};

// A failure carrying one of the runner's error texts.
LoadOutcome Fail(const char* text) {
    return {LoadStatus::Failed, text};
}

// The support library keeps only its own file name, so data can never place it outside the
// temporary directory.
bool WriteSupportLibrary(const std::string& tempDir, const std::string& name, const CStream& content) {
    // With no temporary directory nothing is written, and the step counts as a success.
    if (tempDir.empty()) return true;
    std::string base = std::filesystem::path(name).filename().string();
    // A backslash is checked for separately because filename() splits only on the platform's
    // separators. So "a\\b.dll" also falls back to the fixed name.
    if (base.empty() || base == "." || base == ".." || name.find('\\') != std::string::npos)
        base = "zvgfx.bin";
    std::ofstream f(std::filesystem::path(tempDir) / base, std::ios::binary);
    f.write(reinterpret_cast<const char*>(content.Data().data()), std::streamsize(content.Size()));
    // False when opening or writing failed; the loader then fails with the D3DX text.
    return bool(f);
}

} // namespace

// The field order must match GameSettings_Write exactly. The load bar images are present only when
// ShowLoadBar is set, and the last two fields only from kSettingsVersion820. For older data, g is
// not reset, so those fields keep whatever they held before.
void GameSettings_Read(CStream& s, int32_t version, GameSettings& g) {
    g.FullScreen = s.ReadBoolean();
    g.Interpolate = s.ReadBoolean();
    g.NoBorder = s.ReadBoolean();
    g.ShowCursor = s.ReadBoolean();
    g.Scaling = s.ReadInteger();
    g.Sizeable = s.ReadBoolean();
    g.StayOnTop = s.ReadBoolean();
    g.WindowColor = s.ReadInteger();
    g.SetResolution = s.ReadBoolean();
    g.ColorDepth = s.ReadInteger();
    g.Resolution = s.ReadInteger();
    g.Frequency = s.ReadInteger();
    g.NoButtons = s.ReadBoolean();
    g.DeviceFlags = s.ReadInteger();
    g.DisableScreensaver = s.ReadBoolean();
    g.LetF4 = s.ReadBoolean();
    g.LetF1 = s.ReadBoolean();
    g.LetEsc = s.ReadBoolean();
    g.LetF5F6 = s.ReadBoolean();
    g.LetF9 = s.ReadBoolean();
    g.CloseAsEsc = s.ReadBoolean();
    g.Priority = s.ReadInteger();
    g.FreezeOnLoseFocus = s.ReadBoolean();
    g.ShowLoadBar = s.ReadBoolean();
    if (g.ShowLoadBar) {
        g.LoadBarBack = ReadShared(s);
        g.LoadBarFront = ReadShared(s);
    }
    g.LoadingImage = ReadShared(s);
    g.LoadTransparent = s.ReadBoolean();
    g.LoadAlpha = s.ReadInteger();
    g.ScaleLoadBar = s.ReadBoolean();
    g.DisplayErrors = s.ReadBoolean();
    g.WriteErrors = s.ReadBoolean();
    g.AbortOnError = s.ReadBoolean();
    g.ErrorFlags = s.ReadInteger();
    // Both flags come from the low bits of ErrorFlags: 3 sets both flags, and 2 sets only
    // StrictArguments.
    g.TreatUninitAsZero = (g.ErrorFlags & 1) != 0;
    g.StrictArguments = (g.ErrorFlags & 2) != 0;
    if (version >= kSettingsVersion820) {
        g.Reserved820 = s.ReadInteger();
        g.CreateBeforeCode = s.ReadBoolean();
    }
}

void GameSettings_Write(CStream& s, int32_t version, const GameSettings& g) {
    s.WriteBoolean(g.FullScreen);
    s.WriteBoolean(g.Interpolate);
    s.WriteBoolean(g.NoBorder);
    s.WriteBoolean(g.ShowCursor);
    s.WriteInteger(g.Scaling);
    s.WriteBoolean(g.Sizeable);
    s.WriteBoolean(g.StayOnTop);
    s.WriteInteger(g.WindowColor);
    s.WriteBoolean(g.SetResolution);
    s.WriteInteger(g.ColorDepth);
    s.WriteInteger(g.Resolution);
    s.WriteInteger(g.Frequency);
    s.WriteBoolean(g.NoButtons);
    s.WriteInteger(g.DeviceFlags);
    s.WriteBoolean(g.DisableScreensaver);
    s.WriteBoolean(g.LetF4);
    s.WriteBoolean(g.LetF1);
    s.WriteBoolean(g.LetEsc);
    s.WriteBoolean(g.LetF5F6);
    s.WriteBoolean(g.LetF9);
    s.WriteBoolean(g.CloseAsEsc);
    s.WriteInteger(g.Priority);
    s.WriteBoolean(g.FreezeOnLoseFocus);
    s.WriteBoolean(g.ShowLoadBar);
    if (g.ShowLoadBar) {
        Stream_WriteBitmap(s, g.LoadBarBack.get());
        Stream_WriteBitmap(s, g.LoadBarFront.get());
    }
    Stream_WriteBitmap(s, g.LoadingImage.get());
    s.WriteBoolean(g.LoadTransparent);
    s.WriteInteger(g.LoadAlpha);
    s.WriteBoolean(g.ScaleLoadBar);
    s.WriteBoolean(g.DisplayErrors);
    s.WriteBoolean(g.WriteErrors);
    s.WriteBoolean(g.AbortOnError);
    s.WriteInteger(g.ErrorFlags);
    if (version >= kSettingsVersion820) {
        s.WriteInteger(g.Reserved820);
        s.WriteBoolean(g.CreateBeforeCode);
    }
}

bool LibInit_LoadSection(CStream& s) {
    // The section opens with the tag 500. A wrong tag or a negative count rejects it before the
    // old list is cleared. A read that throws partway leaves a partial list.
    if (s.ReadInteger() != 500) return false;
    int32_t count = s.ReadInteger();
    if (count < 0) return false;
    auto& code = Run_Global().LibInitCode;
    code.clear();
    for (int32_t i = 0; i < count; ++i) code.push_back(s.ReadString());
    return true;
}

// Writes the tag, the count and the strings in the order LibInit_LoadSection reads them.
void LibInit_SaveSection(CStream& s) {
    const auto& code = Run_Global().LibInitCode;
    s.WriteInteger(500);
    s.WriteInteger(int32_t(code.size()));
    for (const auto& c : code) s.WriteString(c);
}

namespace {

// Builds the value from its most significant byte down. With bytes 0x34, 0x12 and a width of 2 the
// result is 0x1234. Unchecked, like Word.
uint64_t Little(const std::vector<uint8_t>& f, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | f[at + size_t(i)];
    return v;
}

} // namespace

// Returns 0 for anything but a 64-bit little-endian ELF file, or when any table, segment or
// section reaches past the file. Otherwise it returns the largest end among the 64-byte header,
// the two header tables, the file extents of the segments, and the sections that occupy file
// space.
size_t Runner_ImageEnd(const std::vector<uint8_t>& file) {
    // A 64-bit little-endian ELF file: its furthest header table, section or segment.
    static const uint8_t kElf[6] = {0x7F, 'E', 'L', 'F', 2, 1};
    if (file.size() < 64 || !std::equal(kElf, kElf + 6, file.begin())) return 0;
    const uint64_t size = file.size();
    uint64_t end = 64;
    // Comparing count with (size - off) / entSize avoids overflow in entSize * count. With size
    // 1000, off 900, entSize 56 and count 2, the quotient is 1, so the table is rejected.
    auto table = [&](uint64_t off, uint64_t entSize, uint64_t count) {
        if (count == 0) return true;
        if (off > size || entSize == 0 || count > (size - off) / entSize) return false;
        end = std::max(end, off + entSize * count);
        return true;
    };
    // These are the standard ELF64 header offsets of the program and section header tables, their
    // entry sizes and their counts.
    const uint64_t phoff = Little(file, 0x20, 8), shoff = Little(file, 0x28, 8);
    const uint64_t phent = Little(file, 0x36, 2), phnum = Little(file, 0x38, 2);
    const uint64_t shent = Little(file, 0x3A, 2), shnum = Little(file, 0x3C, 2);
    if (!table(phoff, phent, phnum) || !table(shoff, shent, shnum)) return 0;
    // 0x28 bytes cover the last field read from each entry, an 8-byte value at offset 32. Together
    // with the table check, this keeps every read inside the file.
    if (phnum && phent < 0x28) return 0;
    if (shnum && shent < 0x28) return 0;
    for (uint64_t i = 0; i < phnum; ++i) {
        const size_t at = size_t(phoff + i * phent);
        const uint64_t off = Little(file, at + 8, 8), filesz = Little(file, at + 32, 8);
        if (off > size || filesz > size - off) return 0;
        end = std::max(end, off + filesz);
    }
    constexpr uint64_t kNoBits = 8; // a section that takes no room in the file
    for (uint64_t i = 0; i < shnum; ++i) {
        const size_t at = size_t(shoff + i * shent);
        // A section of the no-bits type has an offset but no bytes in the file, so its size must
        // not extend the end.
        if (Little(file, at + 4, 4) == kNoBits) continue;
        const uint64_t off = Little(file, at + 24, 8), sz = Little(file, at + 32, 8);
        if (off > size || sz > size - off) return 0;
        end = std::max(end, off + sz);
    }
    return size_t(end);
}

// A non-ELF file yields 0, so the constant alone sets the start.
size_t Runner_MarkerSearchStart(const std::vector<uint8_t>& file) {
    return std::max(kMarkerSearchStart, Runner_ImageEnd(file));
}

// Tests every byte offset, not just aligned ones. It returns the first offset where the masked
// halves of two consecutive words add up to kMarkerSum, or -1.
int64_t Runner_FindMarker(const std::vector<uint8_t>& file, size_t from) {
    for (size_t at = from; at + 8 <= file.size(); ++at)
        if ((Word(file, at) & 0xFF00FF00u) + (Word(file, at + 4) & 0x00FF00FFu) == kMarkerSum)
            return int64_t(at);
    return -1;
}

LoadOutcome Runner_LoadGameFile(const std::string& path, const std::string& tempDir,
                                const LoadProgressFn& progress) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    if (!f) return Fail(RunnerText::CannotRead);
    std::streamoff size = f.tellg();
    // tellg returns -1 when the position cannot be read.
    if (size < 0) return Fail(RunnerText::CannotRead);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    f.seekg(0);
    if (!f.read(reinterpret_cast<char*>(bytes.data()), size)) return Fail(RunnerText::CannotRead);
    return Runner_LoadGame(std::move(bytes), tempDir, progress);
}

LoadOutcome Runner_LoadGame(std::vector<uint8_t> file, const std::string& tempDir,
                            const LoadProgressFn& progress) {
    auto show = [&](int percent, const char* text) {
        if (progress) progress(percent, text);
    };
    RunGlobal& rg = Run_Global();
    try {
        int64_t marker = Runner_FindMarker(file, Runner_MarkerSearchStart(file));
        if (marker < 0) return Fail(RunnerText::NotValid);
        size_t m = size_t(marker);
        CStream data(std::move(file));
        // The five 32-bit words that Runner_WriteContainer reserves at the marker must all be
        // present.
        if (m + 20 > data.Size()) return Fail(RunnerText::Corrupted);
        uint32_t a = Word(data.Data(), m), b = Word(data.Data(), m + 4);
        // Takes the halves of a and b that the marker test ignores, the opposite masks. XORing v
        // with the word at m + 16 gives the version. The checksum is checked before the version is
        // compared.
        uint32_t v = (a & 0x00FF00FFu) + (b & 0xFF00FF00u);
        uint32_t version = Word(data.Data(), m + 16) ^ v;
        // A checksum mismatch is reported by its own status, with no text.
        if (!data.DecryptWad(m)) return {LoadStatus::ChecksumMismatch, ""};
        if (version != uint32_t(kContainerVersion)) return Fail(RunnerText::WrongVersion);
        data.SetPosition(m + 20);

        // The read order here is the write order of Runner_WritePayload; the creation values are
        // read only to move past them.
        data.ReadInteger(); // creation day count
        rg.DebugMode = data.ReadBoolean();
        data.ReadInteger(); // creation seconds of the day
        rg.SettingsVersion = data.ReadInteger();
        if (rg.SettingsVersion < kSettingsMinVersion) return Fail(RunnerText::ResourceData);
        {
            // The block's scope releases the settings sub-stream before the next read.
            auto block = data.ReadStreamC();
            GameSettings_Read(*block, rg.SettingsVersion, rg.Settings);
        }
        show(1, RunnerText::ProgressReading);

        std::string libName = data.ReadString();
        {
            auto lib = data.ReadStreamC();
            if (!WriteSupportLibrary(tempDir, libName, *lib)) return Fail(RunnerText::D3DX);
        }

        auto res = data.ReadStreamE();
        data.Clear(); // the file image is no longer needed
        // Any exception from here on is caught by Runner_LoadResources, not by the catch below.
        return Runner_LoadResources(*res, progress);
    } catch (const std::exception&) {
        return Fail(RunnerText::Corrupted);
    }
}

LoadOutcome Runner_LoadResources(CStream& res, const LoadProgressFn& progress) {
    RunGlobal& rg = Run_Global();
    try {
        // filler counts 32-bit words to skip. A negative count is corrupt; the writer always
        // stores 0.
        int32_t filler = res.ReadInteger();
        if (filler < 0) return Fail(RunnerText::Corrupted);
        res.Skip(size_t(filler) * 4);
        res.ReadInteger(); // reserved
        rg.GameId = res.ReadInteger();
        res.ReadBytes(rg.GameGuid.data(), 16);
        for (const Section& sec : kSections) {
            if (progress) progress(sec.percent, sec.text);
            if (!sec.load(res)) {
                // A failing extension section gets its own message; every other section reports
                // resource data.
                if (sec.load == Extension_LoadSection)
                    return {LoadStatus::Failed, RunnerText::ExtensionPackages};
                return Fail(RunnerText::ResourceData);
            }
        }
        return {};
    } catch (const std::exception&) {
        return Fail(RunnerText::Corrupted);
    }
}

// Writes the payload in the order Runner_LoadGame and Runner_LoadResources read it. The settings
// and the library go in C-stream blocks, the resources in one E-stream block.
void Runner_WritePayload(CStream& out, const GameHeader& header) {
    RunGlobal& rg = Run_Global();
    out.WriteInteger(header.CreationDay);
    out.WriteBoolean(rg.DebugMode);
    out.WriteInteger(header.CreationSeconds);
    out.WriteInteger(header.SettingsVersion);
    CStream settings;
    GameSettings_Write(settings, header.SettingsVersion, rg.Settings);
    out.WriteStreamC(settings);
    out.WriteString(header.SupportLibName);
    out.WriteStreamC(CStream(header.SupportLib));

    CStream res;
    res.WriteInteger(0); // no filler
    res.WriteInteger(0); // reserved
    res.WriteInteger(rg.GameId);
    res.WriteBytes(rg.GameGuid.data(), 16);
    for (const Section& sec : kSections) sec.save(res);
    out.WriteStreamE(res);
}

bool Runner_WriteContainer(std::vector<uint8_t>& image, const CStream& payload, uint32_t seed,
                           std::string& error) {
    // The search starts past the runner's own image, whose bytes (its debugging data above all) may
    // hold the pattern by chance; only bytes between that and our marker could mislead it.
    const size_t start = Runner_MarkerSearchStart(image);
    // Any match between the search start and the end of the image would be found before the marker
    // written here, so writing stops with an error.
    int64_t stray = Runner_FindMarker(image, start);
    if (stray >= 0) {
        error = "the runner image holds a data marker at offset " + std::to_string(stray);
        return false;
    }
    // Zero padding can never form a marker, so the first match is ours.
    if (image.size() < kMarkerSearchStart) image.resize(kMarkerSearchStart, 0);
    // Also the last 7 bytes of the image together with our marker must not match earlier.
    image.resize(image.size() + 8, 0);
    // m is the marker's offset, past the padding. For example, an image shorter than
    // kMarkerSearchStart is first padded to kMarkerSearchStart bytes, and then m =
    // kMarkerSearchStart + 8.
    size_t m = image.size();
    uint32_t z = seed | 1, w = seed ^ 0x9E3779B9u;
    uint32_t r1 = CStream_LocalRandom(z, w), r2 = CStream_LocalRandom(z, w);
    // The marker test sees only the fixed parts, 0xF7000000 from a and 0x00140067 from b. The
    // random halves are what the loader recombines into v.
    uint32_t a = 0xF7000000u | (r1 & 0x00FF00FFu);
    uint32_t b = 0x00140067u | (r2 & 0xFF00FF00u);
    CStream full(std::move(image));
    full.SetPosition(m);
    // These reserve the 20 bytes at m that Runner_LoadGame reads as the marker and the version
    // word.
    for (int i = 0; i < 5; ++i) full.WriteInteger(0);
    full.WriteBytes(payload.Data().data(), payload.Size());
    full.EncryptWad(m, seed, a, b, kContainerVersion);
    image = std::move(full.Data());
    // The check runs over the encrypted result, exactly as a load would search it, so a marker
    // that is missing or found earlier fails the write.
    if (Runner_FindMarker(image, Runner_MarkerSearchStart(image)) != int64_t(m)) {
        error = "the container marker is not found where it was written";
        return false;
    }
    return true;
}
