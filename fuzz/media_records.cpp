// Feeds outside bytes to the section readers of sounds, sprites, backgrounds, fonts, included files,
// game information and extension packages. The first byte picks the reader.
#include "core/Run_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using LoadFn = bool (*)(CStream&);
using SaveFn = void (*)(CStream&);
struct Reader {
    LoadFn load;
    SaveFn save;
};
const Reader kReaders[] = {
    {Extension_LoadSection, Extension_SaveSection}, {Sound_LoadSection, Sound_SaveSection},
    {Sprite_LoadSection, Sprite_SaveSection},       {Background_LoadSection, Background_SaveSection},
    {Font_LoadSection, Font_SaveSection},           {DataFile_LoadSection, DataFile_SaveSection},
    {GameInfo_LoadSection, GameInfo_SaveSection},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    CStream::MaxInflatedSize = size_t(64) << 20;
    const Reader& r = kReaders[data[0] % (sizeof(kReaders) / sizeof(kReaders[0]))];
    CRunStateScope scope;
    CStream s(std::vector<uint8_t>(data + 1, data + size));
    try {
        // What was read must also write back without fault.
        if (r.load(s)) {
            CStream out;
            r.save(out);
        }
    } catch (const EStreamError&) {
    }
    return 0;
}
