// The whole load procedure over arbitrary bytes: the first byte picks whether they are the
// container's payload (scrambled and checksummed as a packer would) or the unscrambled resources
// block with its sixteen sections.
#include "core/Run_State.h"
#include "driver/Runner_Load.h"
#include "core/Support_Stream.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    CStream::MaxInflatedSize = size_t(64) << 20;
    CRunStateScope scope;
    if (data[0] & 1) {
        CStream res(std::vector<uint8_t>(data + 1, data + size));
        Runner_LoadResources(res, nullptr);
    } else {
        std::vector<uint8_t> image;
        std::string error;
        CStream payload(std::vector<uint8_t>(data + 1, data + size));
        if (Runner_WriteContainer(image, payload, 1, error)) Runner_LoadGame(std::move(image), "", nullptr);
    }
    return 0;
}
