// Text files (32 slots, and slot 0 for the single-file functions) and binary files (32 slots). Files
// are read whole when opened; what is written reaches the disk whole when the file is closed.
#include "library/Library_FileTexts.h"
#include "library/Library_Files.h"
#include "library/Library_Text.h"
#include "platform/Platform_Storage.h"
#include "core/Run_Error.h"
#include "core/Run_Secure.h"
#include "script/Function_Args.h"

#include <string>

namespace {

// Beyond this a seek would make the file grow past what a game can sensibly hold in memory.
constexpr int64_t kMaxBinPosition = int64_t(1) << 31;
// Every writeln, whether on a numbered slot or the single file, appends this two-character ending
// whatever the platform.
constexpr const char* kLineEnd = "\r\n";

// Each failure in this file is reported through this one call with the same second argument.
void Error(const char* text) {
    ShowErrorInContext(text, false);
}

// The free slot among 1 .. 32, or 0 (after reporting) when all are taken.
template <class Slots, class IsFree> int FreeSlot(Slots& slots, IsFree isFree) {
    // Index 0 is skipped because text slot 0 belongs to the single-file functions. The binary
    // slots skip it too, so the numbers handed to games start at 1 in both kinds. The slot arrays
    // must hold at least kFileSlots + 1 entries.
    for (int i = 1; i <= kFileSlots; ++i)
        if (isFree(slots[size_t(i)])) return i;
    // Callers treat 0 as failure: the text openers turn it into -1, and file_bin_open keeps its
    // preset -1.
    Error(FileText::MaximumExceeded);
    return 0;
}

// -- text files ------------------------------------------------------------------------------------

enum class Open { Read, Write, Append };

// Fills slot s with fname opened as asked; false (after reporting what the Part's texts say) when it
// cannot be. A missing file read gives false without a message.
bool OpenText(RTextSlot& s, std::string_view fname, Open how) {
    // Writing and appending are checked against secure mode before anything touches the disk;
    // reading is not checked. The message is the text followed by the name as the game gave it.
    if (how == Open::Write && Secure_Refuses({fname}, FileText::SecureWrite + std::string(fname)))
        return false;
    if (how == Open::Append && Secure_Refuses({fname}, FileText::SecureAppend + std::string(fname)))
        return false;
    // The mapped path, not the game's name, is kept in the slot for the later close.
    std::string path = File_Path(fname);
    RFileInfo info = Platform_FileInfo(path);
    std::string data;
    if (how == Open::Read) {
        // OpenTextSlot has already answered -1 for this case, so this silent false only matters
        // for the single-file open.
        if (!info.exists) return false;
        if (!Platform_ReadFile(path, data)) {
            Error(FileText::OpenRead);
            return false;
        }
    } else {
        const char* failure = how == Open::Write ? FileText::OpenWrite : FileText::OpenAppend;
        // A new file appears at once, as games expect; an existing one keeps its contents until the
        // new ones are complete.
        if (info.directory || (!info.exists && !Platform_WriteFileAtomic(path, ""))) {
            Error(failure);
            return false;
        }
        // Append loads the existing contents so that what is written follows them. Write leaves
        // data empty, so the close replaces the old contents.
        if (how == Open::Append && info.exists && !Platform_ReadFile(path, data)) {
            Error(failure);
            return false;
        }
    }
    // State 0 is free, 1 is open for reading and 2 for writing, as FreeSlot's test and the want
    // values passed to TextSlot and Single show. The slot is filled only here, so every failed
    // open above leaves it untouched.
    s.state = how == Open::Read ? 1 : 2;
    s.path = std::move(path);
    s.data = std::move(data);
    // Writes always append to data whatever pos is; pos only drives the readers.
    s.pos = how == Open::Append ? s.data.size() : 0;
    return true;
}

// Gives the slot number 1 .. 32, or -1 when the open fails.
int OpenTextSlot(std::string_view fname, Open how) {
    auto& slots = File_State().text;
    // Existence is checked before a slot is taken. A missing file then gives -1 with no message,
    // even when all slots are full.
    if (how == Open::Read && !Platform_FileInfo(File_Path(fname)).exists) return -1;
    int i = FreeSlot(slots, [](const RTextSlot& s) { return s.state == 0; });
    if (i == 0) return -1;
    // A failed OpenText never set the state, so the slot stays free for the next open.
    return OpenText(slots[size_t(i)], fname, how) ? i : -1;
}

// The slot a function names when it is open as wanted; otherwise reports and gives null.
RTextSlot* TextSlot(const CArgs& a, int want, const char* text) {
    // For example, with slot 3 open for writing, file_text_read_string(3) wants state 1, finds 2,
    // reports and gives null. An index of 0 or 33 fails the range test the same way.
    int64_t i = a.Int(0);
    if (i >= 1 && i <= kFileSlots && File_State().text[size_t(i)].state == want)
        return &File_State().text[size_t(i)];
    Error(text);
    return nullptr;
}
// Slot 0 takes no index argument; only its state is tested.
RTextSlot* Single(int want, const char* text) {
    RTextSlot& s = File_State().text[0];
    if (s.state == want) return &s;
    Error(text);
    return nullptr;
}

// Each helper does nothing on a null slot. The error already reported is then the only effect, and
// result keeps whatever it held.
void ReadString(RTextSlot* s, RValue& result) {
    if (s) result.SetString(Text_ReadLineRest(s->data, s->pos));
}
void ReadReal(RTextSlot* s, RValue& result) {
    if (s) result.SetReal(Text_ReadReal(s->data, s->pos));
}
void ReadLine(RTextSlot* s) {
    if (s) Text_SkipLine(s->data, s->pos);
}
// At the end, or not readable at all (so a reading loop ends).
void Eof(RTextSlot* s, RValue& result) {
    // Example: with 12 bytes of data and pos at 12, the answer is 1. A null slot also gives 1, so
    // a loop reading a wrongly numbered slot stops.
    result.SetReal(!s || s->pos >= s->data.size() ? 1 : 0);
}
void Eoln(RTextSlot* s, RValue& result) {
    result.SetReal(!s || Text_AtLineEnd(s->data, s->pos) ? 1 : 0);
}
// Text only grows in memory here; the disk sees it when the slot is closed.
void WriteText(RTextSlot* s, std::string_view text) {
    if (s) s->data.append(text);
}

// Each opener returns the slot number or -1 as a real.
ZV_FUNCTION(f_file_text_open_read) {
    result.SetReal(OpenTextSlot(CArgs{args, argc}.Str(0), Open::Read));
}
ZV_FUNCTION(f_file_text_open_write) {
    result.SetReal(OpenTextSlot(CArgs{args, argc}.Str(0), Open::Write));
}
ZV_FUNCTION(f_file_text_open_append) {
    result.SetReal(OpenTextSlot(CArgs{args, argc}.Str(0), Open::Append));
}
ZV_FUNCTION(f_file_text_close) {
    CArgs a{args, argc};
    int64_t i = a.Int(0);
    // Only the range is tested here. A slot in range but not open is passed to File_TextClose, and
    // its result alone decides whether Close is reported.
    if (i < 1 || i > kFileSlots) return Error(FileText::CloseUnexisting);
    if (!File_TextClose(File_State().text[size_t(i)])) Error(FileText::Close);
}
ZV_FUNCTION(f_file_text_read_string) {
    ReadString(TextSlot(CArgs{args, argc}, 1, FileText::SlotNotForReading), result);
}
ZV_FUNCTION(f_file_text_read_real) {
    ReadReal(TextSlot(CArgs{args, argc}, 1, FileText::SlotNotForReading), result);
}
ZV_FUNCTION(f_file_text_readln) {
    ReadLine(TextSlot(CArgs{args, argc}, 1, FileText::SlotNotForReading));
}
ZV_FUNCTION(f_file_text_eof) {
    Eof(TextSlot(CArgs{args, argc}, 1, FileText::SlotNotForReading), result);
}
ZV_FUNCTION(f_file_text_eoln) {
    Eoln(TextSlot(CArgs{args, argc}, 1, FileText::SlotNotForReading), result);
}
ZV_FUNCTION(f_file_text_write_string) {
    CArgs a{args, argc};
    WriteText(TextSlot(a, 2, FileText::SlotNotForReading), a.Str(1));
}
ZV_FUNCTION(f_file_text_write_real) {
    CArgs a{args, argc};
    // The number is formatted by Text_RealForm and then appended like any string.
    WriteText(TextSlot(a, 2, FileText::SlotNotForReading), Text_RealForm(a.Real(1)));
}
ZV_FUNCTION(f_file_text_writeln) {
    WriteText(TextSlot(CArgs{args, argc}, 2, FileText::SlotNotForReading), kLineEnd);
}

// -- the single-file functions on slot 0 -----------------------------------------------------------

void OpenSingle(std::string_view fname, Open how) {
    // Whatever slot 0 held is closed first, so opening again without file_close still keeps
    // earlier writes. A failed close is reported, but the new open goes ahead anyway.
    RTextSlot& s = File_State().text[0];
    if (!File_TextClose(s)) Error(FileText::Close);
    // The result is dropped; a failed open has already reported, except for a missing file opened
    // for reading.
    OpenText(s, fname, how);
}

ZV_FUNCTION(f_file_open_read) {
    OpenSingle(CArgs{args, argc}.Str(0), Open::Read);
}
ZV_FUNCTION(f_file_open_write) {
    OpenSingle(CArgs{args, argc}.Str(0), Open::Write);
}
ZV_FUNCTION(f_file_open_append) {
    OpenSingle(CArgs{args, argc}.Str(0), Open::Append);
}
ZV_FUNCTION(f_file_close) {
    if (!File_TextClose(File_State().text[0])) Error(FileText::Close);
}
ZV_FUNCTION(f_file_read_string) {
    ReadString(Single(1, FileText::SingleNotForReading), result);
}
ZV_FUNCTION(f_file_read_real) {
    ReadReal(Single(1, FileText::SingleNotForReading), result);
}
ZV_FUNCTION(f_file_readln) {
    ReadLine(Single(1, FileText::SingleNotForReading));
}
ZV_FUNCTION(f_file_eof) {
    Eof(Single(1, FileText::SingleNotForReading), result);
}
ZV_FUNCTION(f_file_eoln) {
    Eoln(Single(1, FileText::SingleNotForReading), result);
}
// The text is argument 0 here, because the single-file functions take no slot number.
ZV_FUNCTION(f_file_write_string) {
    WriteText(Single(2, FileText::SingleNotForWriting), CArgs{args, argc}.Str(0));
}
ZV_FUNCTION(f_file_write_real) {
    WriteText(Single(2, FileText::SingleNotForWriting), Text_RealForm(CArgs{args, argc}.Real(0)));
}
ZV_FUNCTION(f_file_writeln) {
    WriteText(Single(2, FileText::SingleNotForWriting), kLineEnd);
}

// -- binary files ----------------------------------------------------------------------------------

RBinSlot* BinSlot(const CArgs& a, const char* text) {
    // Only the open flag is tested. Whether the slot may be written is checked by each writing
    // function.
    int64_t i = a.Int(0);
    if (i >= 1 && i <= kFileSlots && File_State().bin[size_t(i)].open) return &File_State().bin[size_t(i)];
    Error(text);
    return nullptr;
}

ZV_FUNCTION(f_file_bin_open) {
    CArgs a{args, argc};
    // Set first, so every early return below leaves -1 as the answer.
    result.SetReal(-1);
    std::string_view fname = a.Str(0);
    int64_t mode = a.Int(1);
    auto& slots = File_State().bin;
    // The slot is only chosen here. It is not claimed until open is set below, so a refusal or
    // failure leaves it free.
    int i = FreeSlot(slots, [](const RBinSlot& s) { return !s.open; });
    if (i == 0) return;
    // Any nonzero mode means writing, and only then does secure mode get a say.
    if (mode != 0 && Secure_Refuses({fname}, FileText::SecureWrite + std::string(fname))) return;
    std::string path = File_Path(fname);
    RFileInfo info = Platform_FileInfo(path);
    std::string data;
    bool ok;
    // An existing file is read whole, whatever the mode.
    if (info.exists) {
        ok = Platform_ReadFile(path, data);
    } else {
        // Reading a file that is not there creates it too, but never outside the folder in secure mode.
        ok = !(Secure_Mode() && Secure_Outside(fname)) && Platform_WriteFileAtomic(path, "");
    }
    if (!ok) return Error(FileText::BinOpen);
    RBinSlot& s = slots[size_t(i)];
    s.open = true;
    // For example, modes 1 and 2 both give a writable slot.
    s.writable = mode != 0;
    // Only rewrite and write_byte set changed after this point.
    s.changed = false;
    s.path = std::move(path);
    s.data = std::move(data);
    s.pos = 0;
    result.SetReal(i);
}
// Empties the data in memory only; the file on disk is untouched until the close.
ZV_FUNCTION(f_file_bin_rewrite) {
    RBinSlot* s = BinSlot(CArgs{args, argc}, FileText::BinRewriteUnopened);
    if (!s) return;
    if (!s->writable) return Error(FileText::BinRewrite);
    s->data.clear();
    s->pos = 0;
    s->changed = true;
}
ZV_FUNCTION(f_file_bin_close) {
    RBinSlot* s = BinSlot(CArgs{args, argc}, FileText::BinCloseUnopened);
    if (s && !File_BinClose(*s)) Error(FileText::Close);
}
ZV_FUNCTION(f_file_bin_size) {
    // The size is that of the data in memory, so it includes writes not yet on disk.
    if (RBinSlot* s = BinSlot(CArgs{args, argc}, FileText::NotOpened)) result.SetReal(double(s->data.size()));
}
ZV_FUNCTION(f_file_bin_position) {
    if (RBinSlot* s = BinSlot(CArgs{args, argc}, FileText::NotOpened)) result.SetReal(double(s->pos));
}
ZV_FUNCTION(f_file_bin_seek) {
    CArgs a{args, argc};
    RBinSlot* s = BinSlot(a, FileText::NotOpened);
    if (!s) return;
    int64_t pos = a.Int(1);
    // Positions 0 .. 2^31 are accepted, including ones past the end. Example: with 10 bytes, a
    // seek to 20 succeeds. A read there fails. A write there grows the data to 21 bytes, with
    // bytes 10 .. 19 set to zero.
    if (pos < 0 || pos > kMaxBinPosition) return Error(FileText::BinSeek);
    s->pos = size_t(pos);
}
ZV_FUNCTION(f_file_bin_read_byte) {
    RBinSlot* s = BinSlot(CArgs{args, argc}, FileText::BinReadByte);
    if (!s) return;
    // Reading at or past the end reports the error, and neither result nor pos changes.
    if (s->pos >= s->data.size()) return Error(FileText::BinReadByte);
    // The cast makes bytes 128 .. 255 come back as 128 .. 255 rather than negative.
    result.SetReal(double(static_cast<unsigned char>(s->data[s->pos++])));
}
ZV_FUNCTION(f_file_bin_write_byte) {
    CArgs a{args, argc};
    RBinSlot* s = BinSlot(a, FileText::BinWriteByte);
    if (!s) return;
    if (!s->writable) return Error(FileText::BinWriteByte);
    // Beyond the end (after a seek) the gap fills with zeros.
    if (s->pos >= s->data.size()) s->data.resize(s->pos + 1, '\0');
    // Only the low 8 bits are kept: 257 is stored as 1 and -1 as 255.
    s->data[s->pos++] = char(uint8_t(a.Int(1) & 0xFF));
    s->changed = true;
}

// Each entry gives the script name, its argument count and the function.
const RFunctionEntry kFileFunctions[] = {
    {"file_bin_open", 2, f_file_bin_open},
    {"file_bin_rewrite", 1, f_file_bin_rewrite},
    {"file_bin_close", 1, f_file_bin_close},
    {"file_bin_size", 1, f_file_bin_size},
    {"file_bin_position", 1, f_file_bin_position},
    {"file_bin_seek", 2, f_file_bin_seek},
    {"file_bin_read_byte", 1, f_file_bin_read_byte},
    {"file_bin_write_byte", 2, f_file_bin_write_byte},
    {"file_text_open_read", 1, f_file_text_open_read},
    {"file_text_open_write", 1, f_file_text_open_write},
    {"file_text_open_append", 1, f_file_text_open_append},
    {"file_text_close", 1, f_file_text_close},
    {"file_text_read_string", 1, f_file_text_read_string},
    {"file_text_read_real", 1, f_file_text_read_real},
    {"file_text_readln", 1, f_file_text_readln},
    {"file_text_eof", 1, f_file_text_eof},
    {"file_text_eoln", 1, f_file_text_eoln},
    {"file_text_write_string", 2, f_file_text_write_string},
    {"file_text_write_real", 2, f_file_text_write_real},
    {"file_text_writeln", 1, f_file_text_writeln},
    {"file_open_read", 1, f_file_open_read},
    {"file_open_write", 1, f_file_open_write},
    {"file_open_append", 1, f_file_open_append},
    {"file_close", 0, f_file_close},
    {"file_read_string", 0, f_file_read_string},
    {"file_read_real", 0, f_file_read_real},
    {"file_readln", 0, f_file_readln},
    {"file_eof", 0, f_file_eof},
    {"file_eoln", 0, f_file_eoln},
    {"file_write_string", 1, f_file_write_string},
    {"file_write_real", 1, f_file_write_real},
    {"file_writeln", 0, f_file_writeln},
};

} // namespace

ZV_FUNCTION_FAMILY(Files, kFileFunctions);
