// Streams: one source with direct channels, so that the left and right of each stereo block reach the
// left and right outputs untouched, fed buffers as the owner makes them. Played buffers are given back
// when the next block comes, and a source that ran dry is started again by that block.
#include "platform/Platform_Audio.h"
#include "platform/al/Al_Stream.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

struct Stream {
    ALuint source = 0;
    std::deque<size_t> frames; // of each queued buffer, oldest first
};

std::vector<Stream> g_streams; // id - 1; a free slot has no source

Stream* Get(int32_t id) {
    if (id < 1 || size_t(id) > g_streams.size()) return nullptr;
    Stream& s = g_streams[size_t(id) - 1];
    return s.source ? &s : nullptr;
}

void Unqueue(Stream& s, ALint count) {
    if (count <= 0) return;
    std::vector<ALuint> bufs(static_cast<size_t>(count));
    alSourceUnqueueBuffers(s.source, count, bufs.data());
    alDeleteBuffers(count, bufs.data());
    for (ALint i = 0; i < count && !s.frames.empty(); ++i) s.frames.pop_front();
}

void GiveBackPlayed(Stream& s) {
    ALint processed = 0;
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
    Unqueue(s, processed);
}

} // namespace

int32_t Platform_AudioStreamCreate() {
    if (!Platform_AudioReady()) return 0;
    ALuint src = 0;
    alGetError();
    alGenSources(1, &src);
    if (alGetError() != AL_NO_ERROR || !src) return 0;
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(src, AL_ROLLOFF_FACTOR, 0);
    alSourcei(src, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    for (size_t i = 0; i < g_streams.size(); ++i)
        if (!g_streams[i].source) {
            g_streams[i].source = src;
            return int32_t(i + 1);
        }
    g_streams.push_back(Stream{src, {}});
    return int32_t(g_streams.size());
}

void Platform_AudioStreamQueue(int32_t id, const float* frames, size_t count) {
    Stream* s = Get(id);
    if (!s || !frames || count == 0) return;
    GiveBackPlayed(*s);
    ALuint buf = 0;
    alGetError();
    alGenBuffers(1, &buf);
    if (alGetError() != AL_NO_ERROR) return;
    alBufferData(buf, AL_FORMAT_STEREO_FLOAT32, frames, ALsizei(count * 2 * sizeof(float)), kAudioRate);
    alSourceQueueBuffers(s->source, 1, &buf);
    s->frames.push_back(count);
    ALint state = AL_STOPPED;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    // Only unplayed buffers are left in the queue, so starting again plays the new ones and no old one.
    if (state != AL_PLAYING) alSourcePlay(s->source);
}

double Platform_AudioStreamPending(int32_t id) {
    Stream* s = Get(id);
    if (!s) return 0;
    GiveBackPlayed(*s);
    size_t queued = 0;
    for (size_t n : s->frames) queued += n;
    ALint offset = 0;
    alGetSourcei(s->source, AL_SAMPLE_OFFSET, &offset);
    return double(queued - std::min(queued, size_t(std::max(offset, 0)))) / kAudioRate;
}

void Platform_AudioStreamClear(int32_t id) {
    Stream* s = Get(id);
    if (!s) return;
    // A stopped source has played every buffer it holds, as far as the queue is concerned.
    alSourceStop(s->source);
    ALint queued = 0;
    alGetSourcei(s->source, AL_BUFFERS_QUEUED, &queued);
    Unqueue(*s, queued);
    s->frames.clear();
}

void Platform_AudioStreamFree(int32_t id) {
    Stream* s = Get(id);
    if (!s) return;
    Platform_AudioStreamClear(id);
    alDeleteSources(1, &s->source);
    s->source = 0;
}

void Stream_FreeAll() {
    for (size_t i = 0; i < g_streams.size(); ++i) Platform_AudioStreamFree(int32_t(i + 1));
    g_streams.clear();
}

size_t Stream_Count() {
    size_t n = 0;
    for (const Stream& s : g_streams) n += s.source != 0;
    return n;
}
