// Outside bytes as a video file: opened, played for a few frame slots with its sound mixed through the
// loopback device, rewound and played a little again. Damaged and hostile files must open and play to
// something or be refused, within bounded time and memory.
//
// Input: byte 0 picks the length of a slot (so pictures are passed over or shown several times); the
// rest is the file.
#include "platform/Platform_Audio.h"
#include "platform/Platform_Video.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int kSlots = 12;

void Play(int32_t video, double slot) {
    for (int i = 0; i < kSlots && Platform_VideoAdvance(video, slot); ++i) Platform_AudioAdvance(slot);
    int32_t w = 0, h = 0;
    const uint8_t* p = Platform_VideoPicture(video, w, h);
    // Every byte of the picture is there to be read.
    if (!p || w < 1 || h < 1 || w > kVideoMaxSide || h > kVideoMaxSide) std::abort();
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < size_t(w) * size_t(h) * 4; i += 4093) sum = uint8_t(sum + p[i]);
    (void)sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool open = [] {
        std::string error;
        return Platform_AudioOpen("/dev/null", error);
    }();
    if (!open) std::abort();
    if (size < 2) return 0;
    // The video is read from a file in memory, as a game's video file would be read from disk.
    static int fd = memfd_create("video", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data + 1, size - 1, 0) != ssize_t(size - 1))
        std::abort();
    const double slot = 0.01 + (data[0] % 32) * 0.02;
    std::string error;
    int32_t video = Platform_VideoOpen("/proc/self/fd/" + std::to_string(fd), error);
    if (video) {
        Play(video, slot);
        if (Platform_VideoRewind(video)) Play(video, slot);
        Platform_VideoClose(video);
    } else if (error.empty()) {
        std::abort();
    }
    if (Platform_VideoCount() != 0 || Platform_AudioCounts().streams != 0) std::abort();
    return 0;
}
