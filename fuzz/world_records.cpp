// The section readers of triggers, paths, time lines, objects, rooms and the room order over
// arbitrary bytes. The first byte picks the reader and whether the rest is a whole section or one
// record that we frame as a section (so the fuzzer need not produce zlib streams). What loads must
// write out and read back to the same bytes.
#include "core/Run_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"

#include <cstdint>
#include <vector>

namespace {

struct Reader {
    bool (*load)(CStream&);
    void (*save)(CStream&);
    bool named;       // the standard framing puts a name before the record
    bool trailingIds; // the rooms section ends with two integers
};

const Reader kReaders[] = {
    {Trigger_LoadSection, Trigger_SaveSection, false, false},
    {Path_LoadSection, Path_SaveSection, true, false},
    {TimeLine_LoadSection, TimeLine_SaveSection, true, false},
    {Object_LoadSection, Object_SaveSection, true, false},
    {Room_LoadSection, Room_SaveSection, true, true},
    {RoomOrder_LoadSection, RoomOrder_SaveSection, false, false},
};

CStream Frame(const Reader& r, const uint8_t* data, size_t size) {
    CStream s;
    if (r.load == RoomOrder_LoadSection) {
        s.WriteBytes(data, size);
        return s;
    }
    CStream entry;
    entry.WriteBoolean(true);
    if (r.named) entry.WriteString("fuzz");
    entry.WriteBytes(data, size);
    s.WriteInteger(800);
    s.WriteInteger(1);
    s.WriteStreamC(entry);
    if (r.trailingIds) {
        s.WriteInteger(100000);
        s.WriteInteger(10000000);
    }
    s.SetPosition(0);
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Each stored action becomes a record a hundred times its four bytes; keep blocks small.
    CStream::MaxInflatedSize = size_t(1) << 20;
    const Reader& r = kReaders[(data[0] & 7) % (sizeof(kReaders) / sizeof(kReaders[0]))];
    CStream in =
        (data[0] & 8) ? CStream(std::vector<uint8_t>(data + 1, data + size)) : Frame(r, data + 1, size - 1);
    CRunStateScope scope;
    try {
        if (!r.load(in)) return 0;
    } catch (const EStreamError&) {
        return 0;
    }
    CStream first;
    r.save(first);
    first.SetPosition(0);
    CRunStateScope fresh;
    if (!r.load(first)) __builtin_trap();
    CStream second;
    r.save(second);
    if (second.Data() != first.Data()) __builtin_trap();
    return 0;
}
