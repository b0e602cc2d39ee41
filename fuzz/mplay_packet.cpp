// Message packets come from other players' machines: decode anything; what decodes must encode back to
// the same bytes, and a queue fed with it keeps its bounds whatever is taken from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "multiplayer/DPlay_Main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TMess m;
    if (MPlay_Decode(data, size, m)) {
        const std::vector<uint8_t> again = MPlay_Encode(m.isMessage != 0, m.id, m.value);
        if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
    }
    // The input as a stream of packets, each led by its size byte, and of takes with the sender of the
    // packet as a filter.
    RMessageQueue q;
    int budget = 5000; // adds per input, enough to fill the queue and then some
    for (size_t at = 0; at < size;) {
        const size_t n = std::min<size_t>(data[at], size - at - 1);
        TMess one;
        if (MPlay_Decode(data + at + 1, n, one)) {
            one.sender = one.id % 4;
            for (int i = 0; i < (one.id & 0x1FFF) && budget > 0; ++i, --budget) q.Add(one);
            if (one.value.IsReal())
                q.Take(one.sender);
            else
                q.MarkRead(one.sender);
            if (one.isMessage) q.Compact();
        }
        at += n + 1;
        if (q.records.size() > kQueueCapacity || q.read.size() != q.records.size() ||
            q.readPos > q.records.size())
            std::abort();
        for (size_t i = 0; i < q.readPos; ++i)
            if (!q.read[i]) std::abort();
    }
    return 0;
}
