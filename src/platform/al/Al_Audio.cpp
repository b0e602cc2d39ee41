// The audio layer over OpenAL Soft. A stereo path plays each channel of a sample through its own
// source fixed hard left or hard right, so its volume and pan act on each output alone; a
// positional path plays one source mixed to one channel at the path's place.
#include "platform/Platform_Audio.h"
#include "platform/al/Al_Decode.h"
#include "platform/al/Al_Effects.h"
#include "platform/al/Al_Stream.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>

namespace {

// At 44100 Hz one block is about 0.19 s, so three queued blocks hold about half a second ahead.
constexpr size_t kBlock = 8192;             // frames per streamed buffer
constexpr int kQueued = 3;                  // buffers queued per streamed source
// Under the loopback device, fades and stream refills run between chunks of this many rendered
// frames.
constexpr size_t kRenderChunk = 2048;       // frames rendered between refills
// Compared with the decoder's frame count at its own rate: 15 s at 44100 Hz, but 30 s for a 22050
// Hz file.
constexpr int64_t kWholeLimit = 15 * 44100; // longer sounds are decoded as they play
// Auxiliary sends asked of the device per source; the number granted is read into
// AudioState::sends.
constexpr int kWantSends = 4;

struct Sample {
    // Kept so that each play of a streamed sample opens a decoder of its own.
    AudioSource source;
    bool streamed = false;
    int32_t rate = 44100;
    int32_t channels = 1;
    double lengthMs = 0;
    std::vector<float> pcm; // whole sounds: interleaved, kept until the buffers are made
    // Buffers are made on first play by MakeBuffers, mono for positional paths and left and right
    // for stereo ones. For a one-channel sample, right is the same buffer as left.
    ALuint left = 0, right = 0, mono = 0;
};

// An effect in its slot. Paths whose effect has the same kind and settings share one slot when the
// effect treats the sum of its inputs as it treats each (echo, reverb, chorus, flanger, equalizer):
// four sounds with the same reverb cost one reverb, not four.
struct EffectSlot {
    AudioEffect kind;
    std::vector<double> params;
    ALuint effect = 0, slot = 0;
    // The number of path effects that hold this slot; ReleaseSlot deletes it when this reaches
    // zero.
    int users = 0;
    // Only a shared slot is found again by AcquireSlot for other paths.
    bool shared = false;
};

struct PathEffect {
    AudioEffect kind;
    // Points into g_A.slots, which owns the slot.
    EffectSlot* slot = nullptr;
};

struct Path {
    bool positional = false;
    // level is the gain now, and target is where a fade ends. perMicro is the change per
    // microsecond that AdvanceFades applies.
    double level = 0, target = 0, perMicro = 0; // centibels
    // Centibels from -10000 to 10000; a positive pan lowers the left output, a negative one the
    // right.
    int32_t pan = 0;
    std::vector<PathEffect> effects;
    // Settings per effect kind, kept apart from effects, so they survive a change of the effect
    // list and are used when the kind is chosen again.
    std::map<AudioEffect, std::vector<double>> params;
    // A low-pass filter with gain 0 that mutes a source's direct signal when an effect replaces
    // it; 0 when there is none.
    ALuint dryFilter = 0;
    float pos[3] = {0, 0, 0}, vel[3] = {0, 0, 0}, dir[3] = {0, 0, 0};
    float minDist = 1, maxDist = 1e9f, inside = 360, outside = 360, outsideGain = 1;
};

struct Voice {
    int32_t path = 0, sample = 0;
    bool loop = false;
    ALuint src[2] = {0, 0}; // left and right, or the one positional source
    int nsrc = 1;
    std::unique_ptr<AudioDecoder> decoder; // streamed voices
    // Set once the decoder gave nothing more; no further blocks are queued.
    bool drained = false;
    // Reused decode buffer of kBlock interleaved frames.
    std::vector<float> block;
};

// Ids are index plus one. A freed entry stays as a null slot, and Add fills the lowest free one,
// so a freed id can be handed out again.
template <class T> struct Table {
    std::vector<std::unique_ptr<T>> items;
    T* Get(int32_t id) {
        // Id 0, a negative id or one past the end gives null.
        return id >= 1 && size_t(id) <= items.size() ? items[size_t(id) - 1].get() : nullptr;
    }
    int32_t Add(std::unique_ptr<T> t) {
        for (size_t i = 0; i < items.size(); ++i)
            if (!items[i]) {
                items[i] = std::move(t);
                return int32_t(i + 1);
            }
        items.push_back(std::move(t));
        return int32_t(items.size());
    }
    size_t Count() const {
        return size_t(std::count_if(items.begin(), items.end(), [](auto& p) { return p != nullptr; }));
    }
};

struct AudioState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    // Render entry of the loopback extension, used to pull mixed frames for the wave file.
    LPALCRENDERSAMPLESSOFT render = nullptr;
    std::ofstream wav;
    std::string wavPath;
    uint64_t wavFrames = 0;
    // The fraction of a frame not yet rendered, carried to the next Platform_AudioAdvance.
    double pendingFrames = 0;
    // Auxiliary sends the device granted per source; at most this many effects run on a path.
    int sends = 0;
    double tempo = 1;
    Table<Sample> samples;
    Table<Path> paths;
    Table<Voice> voices;
    std::vector<std::unique_ptr<EffectSlot>> slots;
    bool shareSlots = true; // off with ZV_AUDIO_GENERAL=1
};
AudioState g_A;

// Centibels to a linear gain, 10^(cb/2000): 0 gives 1, and -600 gives about 0.5.
float Gain(double centibels) {
    return float(std::pow(10.0, centibels / 2000.0));
}

// --- wave file ---------------------------------------------------------------------------------------

void Put32(std::ostream& o, uint32_t v) {
    char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    o.write(b, 4);
}
void Put16(std::ostream& o, uint16_t v) {
    char b[2] = {char(v), char(v >> 8)};
    o.write(b, 2);
}
// A 44-byte header for 16-bit stereo at kAudioRate, 4 bytes a frame. The data size is clamped so
// the 32-bit size fields cannot overflow. It is written with 0 frames at open and rewritten with
// the count at close.
void WavHeader(std::ostream& o, uint64_t frames) {
    uint32_t bytes = uint32_t(std::min<uint64_t>(frames * 4, 0xFFFFFFF0u));
    o.write("RIFF", 4);
    // The RIFF size counts the 36 header bytes after this field plus the data.
    Put32(o, 36 + bytes);
    o.write("WAVEfmt ", 8);
    Put32(o, 16);
    // Format 1 is PCM, followed by 2 channels, the rate, bytes a second (rate times 4), the block
    // size of 4 and 16 bits a sample.
    Put16(o, 1);
    Put16(o, 2);
    Put32(o, kAudioRate);
    Put32(o, kAudioRate * 4);
    Put16(o, 4);
    Put16(o, 16);
    o.write("data", 4);
    Put32(o, bytes);
}

// --- samples -------------------------------------------------------------------------------------

ALuint MakeBuffer(const float* data, size_t frames, int32_t rate) {
    ALuint b = 0;
    alGenBuffers(1, &b);
    // alBufferData takes the size in bytes, not frames.
    alBufferData(b, AL_FORMAT_MONO_FLOAT32, data, ALsizei(frames * sizeof(float)), rate);
    return b;
}

// Splits interleaved frames into the left, right and mixed channels the sources take.
void Split(const float* in, size_t frames, int channels, std::vector<float>& l, std::vector<float>& r,
           std::vector<float>* mono) {
    l.resize(frames);
    r.resize(frames);
    if (mono) mono->resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        l[i] = in[i * size_t(channels)];
        // A mono input is copied to both sides. For stereo only the first two channels are read,
        // and the mixed channel is their average.
        r[i] = channels > 1 ? in[i * size_t(channels) + 1] : l[i];
        if (mono) (*mono)[i] = channels > 1 ? 0.5f * (l[i] + r[i]) : l[i];
    }
}

void MakeBuffers(Sample& s, bool positional) {
    // Returns early when this kind of buffer exists already. Streamed samples never get whole
    // buffers.
    if (s.streamed || (positional ? s.mono : s.left)) return;
    // pcm is kept after use, so the other kind of buffer can still be made if a path of the other
    // kind plays the sample later.
    size_t frames = s.pcm.size() / size_t(s.channels);
    std::vector<float> l, r, m;
    Split(s.pcm.data(), frames, s.channels, l, r, &m);
    if (positional) {
        s.mono = MakeBuffer(m.data(), frames, s.rate);
    } else {
        s.left = MakeBuffer(l.data(), frames, s.rate);
        s.right = s.channels > 1 ? MakeBuffer(r.data(), frames, s.rate) : s.left;
    }
}

void FreeSample(Sample& s) {
    // right is skipped when it is the same buffer as left, so that buffer is deleted once.
    ALuint b[3] = {s.left, s.right != s.left ? s.right : 0, s.mono};
    for (ALuint x : b)
        if (x) alDeleteBuffers(1, &x);
}

int32_t AddSample(AudioSource src) {
    // The decoder is opened once here to learn the rate, the channels and the length.
    auto dec = Decoder_Open(src);
    if (!dec) return 0;
    auto s = std::make_unique<Sample>();
    s->rate = dec->Rate();
    s->channels = dec->Channels();
    // Streamed are MIDI, sounds whose length is unknown (Frames() below 0) and sounds longer than
    // kWholeLimit.
    s->streamed = Decoder_IsMidi(src) || dec->Frames() < 0 || dec->Frames() > kWholeLimit;
    if (dec->Frames() > 0) s->lengthMs = double(dec->Frames()) * 1000.0 / s->rate;
    if (!s->streamed) {
        s->pcm.resize(size_t(dec->Frames()) * size_t(s->channels));
        size_t got = dec->Read(s->pcm.data(), size_t(dec->Frames()));
        // A sound that decodes to nothing gives no sample and id 0.
        if (got == 0) return 0;
        // The length follows what was actually read, which may be less than the decoder declared.
        s->pcm.resize(got * size_t(s->channels));
        s->lengthMs = double(got) * 1000.0 / s->rate;
    }
    s->source = std::move(src);
    return g_A.samples.Add(std::move(s));
}

// --- voices --------------------------------------------------------------------------------------

void ApplyGains(const Path& p, Voice& v) {
    float g = Gain(p.level);
    if (p.positional) {
        alSourcef(v.src[0], AL_GAIN, g);
        return;
    }
    // Pan lowers the opposite output only.
    alSourcef(v.src[0], AL_GAIN, g * (p.pan > 0 ? Gain(-p.pan) : 1.f));
    alSourcef(v.src[1], AL_GAIN, g * (p.pan < 0 ? Gain(p.pan) : 1.f));
}

void ApplyPlace(const Path& p, Voice& v) {
    if (!p.positional) return;
    ALuint s = v.src[0];
    // The game's z points away from the listener; OpenAL's towards it.
    alSource3f(s, AL_POSITION, p.pos[0], p.pos[1], -p.pos[2]);
    alSource3f(s, AL_VELOCITY, p.vel[0], p.vel[1], -p.vel[2]);
    alSource3f(s, AL_DIRECTION, p.dir[0], p.dir[1], -p.dir[2]);
    alSourcef(s, AL_REFERENCE_DISTANCE, p.minDist);
    alSourcef(s, AL_MAX_DISTANCE, p.maxDist);
    alSourcef(s, AL_CONE_INNER_ANGLE, p.inside);
    alSourcef(s, AL_CONE_OUTER_ANGLE, p.outside);
    alSourcef(s, AL_CONE_OUTER_GAIN, p.outsideGain);
}

void ApplySends(const Path& p, Voice& v) {
    for (int i = 0; i < v.nsrc; ++i) {
        for (int k = 0; k < g_A.sends; ++k) {
            // Send k carries the k-th effect of the path. Sends past the last effect are set to
            // the null slot, so an effect removed earlier no longer reaches the source.
            ALuint slot = size_t(k) < p.effects.size() ? p.effects[size_t(k)].slot->slot : AL_EFFECTSLOT_NULL;
            alSource3i(v.src[i], AL_AUXILIARY_SEND_FILTER, ALint(slot), k, AL_FILTER_NULL);
        }
        // A zero dryFilter sets no filter and leaves the direct signal as it is.
        alSourcei(v.src[i], AL_DIRECT_FILTER, ALint(p.dryFilter));
    }
}

void FreeVoice(int32_t id) {
    Voice* v = g_A.voices.Get(id);
    if (!v) return;
    alSourceStopv(v->nsrc, v->src);
    for (int i = 0; i < v->nsrc; ++i) {
        if (!v->decoder) {
            // Whole samples' buffers belong to the Sample; they are only detached, not deleted.
            alSourcei(v->src[i], AL_BUFFER, 0);
            continue;
        }
        // A stopped source has every queued buffer processed.
        ALint queued = 0;
        alGetSourcei(v->src[i], AL_BUFFERS_QUEUED, &queued);
        std::vector<ALuint> bufs(size_t(std::max(queued, 0)));
        if (queued > 0) {
            alSourceUnqueueBuffers(v->src[i], queued, bufs.data());
            // A streamed voice owns its queued buffers, so they are deleted with it.
            alDeleteBuffers(queued, bufs.data());
        }
    }
    alDeleteSources(v->nsrc, v->src);
    // Clears the table entry, so the id can be reused.
    g_A.voices.items[size_t(id) - 1].reset();
}

// Decodes the next block of a streamed voice into one buffer per source; false at the end.
bool FillBlock(Voice& v, const Path& p, ALuint* bufs) {
    AudioDecoder& d = *v.decoder;
    v.block.resize(kBlock * size_t(d.Channels()));
    size_t got = 0;
    bool rewound = false;
    while (got < kBlock) {
        size_t n = d.Read(v.block.data() + got * size_t(d.Channels()), kBlock - got);
        if (n == 0) {
            // A looping voice goes on from the start within the same block: no gap at the seam.
            if (!v.loop || rewound || !d.Rewind()) break;
            rewound = true;
            continue;
        }
        rewound = false;
        got += n;
    }
    // Zero frames means the end. The caller then deletes the buffers and marks the voice drained.
    if (got == 0) return false;
    std::vector<float> l, r, m;
    // The mixed channel is made only for positional paths, which have one source.
    Split(v.block.data(), got, d.Channels(), l, r, p.positional ? &m : nullptr);
    if (p.positional) {
        alBufferData(bufs[0], AL_FORMAT_MONO_FLOAT32, m.data(), ALsizei(got * sizeof(float)), d.Rate());
    } else {
        alBufferData(bufs[0], AL_FORMAT_MONO_FLOAT32, l.data(), ALsizei(got * sizeof(float)), d.Rate());
        alBufferData(bufs[1], AL_FORMAT_MONO_FLOAT32, r.data(), ALsizei(got * sizeof(float)), d.Rate());
    }
    return true;
}

// Refills streamed voices and frees the voices that have ended.
void Service() {
    // A voice whose path is gone is not refilled, but it is still freed once it stops.
    for (size_t i = 0; i < g_A.voices.items.size(); ++i) {
        Voice* v = g_A.voices.items[i].get();
        if (!v) continue;
        const Path* p = g_A.paths.Get(v->path);
        if (v->decoder && p && !v->drained) {
            // The smallest processed count over the sources, so left and right are unqueued and
            // refilled in step and stay aligned.
            ALint done = INT32_MAX;
            for (int k = 0; k < v->nsrc; ++k) {
                ALint n = 0;
                alGetSourcei(v->src[k], AL_BUFFERS_PROCESSED, &n);
                done = std::min(done, n);
            }
            for (ALint j = 0; j < done && !v->drained; ++j) {
                ALuint bufs[2] = {0, 0};
                // The buffers just played are unqueued and filled again with the next block, so no
                // buffers are created during playback.
                for (int k = 0; k < v->nsrc; ++k) alSourceUnqueueBuffers(v->src[k], 1, &bufs[k]);
                if (FillBlock(*v, *p, bufs)) {
                    for (int k = 0; k < v->nsrc; ++k) alSourceQueueBuffers(v->src[k], 1, &bufs[k]);
                } else {
                    // At the end, these unqueued buffers are deleted; the ones still queued play
                    // out.
                    alDeleteBuffers(v->nsrc, bufs);
                    v->drained = true;
                }
            }
        }
        ALint state = AL_STOPPED;
        alGetSourcei(v->src[0], AL_SOURCE_STATE, &state);
        // A stopped source has either finished or ran out of queued data before a refill. Only the
        // first source is checked; the others were started with it.
        if (state == AL_STOPPED) {
            ALint queued = 0, processed = 0;
            alGetSourcei(v->src[0], AL_BUFFERS_QUEUED, &queued);
            alGetSourcei(v->src[0], AL_BUFFERS_PROCESSED, &processed);
            if (v->decoder && !v->drained && queued > processed)
                alSourcePlayv(v->nsrc, v->src); // ran dry
            else
                FreeVoice(int32_t(i + 1));
        }
    }
}

// micros is the time elapsed in microseconds. When the step is zero or would pass the target,
// level lands on the target. Example: level 0, target -1000 over 1000 ms gives perMicro -0.001. A
// 2048-frame chunk at 44100 Hz, about 46440 µs, then moves it about -46 cb.
void AdvanceFades(double micros) {
    for (size_t i = 0; i < g_A.paths.items.size(); ++i) {
        Path* p = g_A.paths.items[i].get();
        if (!p || p->level == p->target) continue;
        double step = p->perMicro * micros;
        if (std::abs(p->target - p->level) <= std::abs(step) || step == 0)
            p->level = p->target;
        else
            p->level += step;
        // Only voices of a path whose level changed get their gains set again.
        for (auto& v : g_A.voices.items)
            if (v && v->path == int32_t(i + 1)) ApplyGains(*p, *v);
    }
}

bool Shareable(AudioEffect kind) {
    return kind == AudioEffect::Echo || kind == AudioEffect::Reverb || kind == AudioEffect::RoomReverb ||
           kind == AudioEffect::Chorus || kind == AudioEffect::Flanger || kind == AudioEffect::Equalizer;
}

// A slot holding kind with params: a shared one when there is one, else a new one; null when the
// device has no more.
EffectSlot* AcquireSlot(AudioEffect kind, const std::vector<double>& params) {
    bool share = g_A.shareSlots && Shareable(kind);
    if (share)
        for (auto& s : g_A.slots)
            if (s->shared && s->kind == kind && s->params == params) {
                ++s->users;
                return s.get();
            }
    auto s = std::make_unique<EffectSlot>();
    s->kind = kind;
    s->params = params;
    s->shared = share;
    s->users = 1;
    // Clears any earlier error, so the check below sees only these two calls.
    alGetError();
    alGenEffects(1, &s->effect);
    alGenAuxiliaryEffectSlots(1, &s->slot);
    if (alGetError() != AL_NO_ERROR) {
        if (s->effect) alDeleteEffects(1, &s->effect);
        if (s->slot) alDeleteAuxiliaryEffectSlots(1, &s->slot);
        return nullptr;
    }
    // Effect_Setup configures the effect and returns the wet gain, which goes on the slot.
    float wet = Effect_Setup(s->effect, kind, params);
    alAuxiliaryEffectSloti(s->slot, AL_EFFECTSLOT_EFFECT, ALint(s->effect));
    alAuxiliaryEffectSlotf(s->slot, AL_EFFECTSLOT_GAIN, wet);
    g_A.slots.push_back(std::move(s));
    return g_A.slots.back().get();
}

void ReleaseSlot(EffectSlot* s) {
    if (!s || --s->users > 0) return;
    alDeleteAuxiliaryEffectSlots(1, &s->slot);
    alDeleteEffects(1, &s->effect);
    // Erasing destroys the EffectSlot, which is done only once no path effect points at it.
    g_A.slots.erase(std::find_if(g_A.slots.begin(), g_A.slots.end(), [&](auto& p) { return p.get() == s; }));
}

// The sends and the direct filter of the path's voices are cleared first, so no source refers to a
// slot or filter that is deleted below.
void FreeEffects(Path& p) {
    for (auto& v : g_A.voices.items) {
        if (!v || g_A.paths.Get(v->path) != &p) continue;
        for (int i = 0; i < v->nsrc; ++i) {
            for (int k = 0; k < g_A.sends; ++k)
                alSource3i(v->src[i], AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, k, AL_FILTER_NULL);
            alSourcei(v->src[i], AL_DIRECT_FILTER, AL_FILTER_NULL);
        }
    }
    for (PathEffect& e : p.effects) ReleaseSlot(e.slot);
    p.effects.clear();
    if (p.dryFilter) alDeleteFilters(1, &p.dryFilter);
    p.dryFilter = 0;
}

} // namespace

// --- output --------------------------------------------------------------------------------------

bool Platform_AudioOpen(const std::string& outFile, std::string& error) {
    // Already open: true, whatever outFile asks for.
    if (g_A.device) return true;
    // The five trailing zeros leave room for the two loopback format pairs that start at attrs +
    // 10. The last zero stays as the list's end.
    ALCint attrs[] = {ALC_FREQUENCY,
                      kAudioRate,
                      ALC_HRTF_SOFT,
                      ALC_FALSE,
                      ALC_MONO_SOURCES,
                      1024,
                      ALC_STEREO_SOURCES,
                      16,
                      ALC_MAX_AUXILIARY_SENDS,
                      kWantSends,
                      0,
                      0,
                      0,
                      0,
                      0};
    if (!outFile.empty()) {
        // The loopback functions come from the ALC_SOFT_loopback extension, looked up by name.
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        g_A.render =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open || !g_A.render) {
            error = "the loopback device is not available";
            return false;
        }
        // If this gives null, context creation is skipped below and the open fails with "no sound
        // device".
        g_A.device = open(nullptr);
        ALCint* extra = attrs + 10;
        extra[0] = ALC_FORMAT_CHANNELS_SOFT;
        extra[1] = ALC_STEREO_SOFT;
        extra[2] = ALC_FORMAT_TYPE_SOFT;
        extra[3] = ALC_FLOAT_SOFT;
        g_A.loopback = true;
        g_A.wav.open(outFile, std::ios::binary | std::ios::trunc);
        if (!g_A.wav) {
            if (g_A.device) alcCloseDevice(g_A.device);
            g_A.device = nullptr;
            error = "cannot write " + outFile;
            return false;
        }
        g_A.wavPath = outFile;
        // A header for 0 frames holds the place; Platform_AudioClose rewrites it with the real
        // count.
        WavHeader(g_A.wav, 0);
    } else {
        g_A.device = alcOpenDevice(nullptr);
    }
    if (g_A.device) g_A.context = alcCreateContext(g_A.device, attrs);
    if (!g_A.context || !alcMakeContextCurrent(g_A.context)) {
        if (g_A.context) alcDestroyContext(g_A.context);
        if (g_A.device) alcCloseDevice(g_A.device);
        // Resets the whole state, so the loopback flag, render pointer and wave file do not
        // outlast the failure.
        g_A = AudioState{};
        error = "no sound device";
        return false;
    }
    // The device may grant fewer sends than kWantSends; this count limits effects per path.
    alcGetIntegerv(g_A.device, ALC_MAX_AUXILIARY_SENDS, 1, &g_A.sends);
    // Clamped inverse distance uses each source's reference and maximum distance that ApplyPlace
    // sets.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    const char* general = std::getenv("ZV_AUDIO_GENERAL");
    g_A.shareSlots = !(general && std::string(general) == "1");
    alListenerf(AL_GAIN, 1);
    return true;
}

void Platform_AudioClose() {
    if (!g_A.device) return;
    // Voices, paths and samples are freed while the context is still current, before it is
    // destroyed.
    Platform_AudioReleaseAll();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(g_A.context);
    alcCloseDevice(g_A.device);
    if (g_A.wav.is_open()) {
        // Rewinds to the file's start and rewrites the header with the frames actually written.
        g_A.wav.seekp(0);
        WavHeader(g_A.wav, g_A.wavFrames);
        g_A.wav.close();
    }
    g_A.device = nullptr;
    g_A.context = nullptr;
    g_A = AudioState{};
}

bool Platform_AudioReady() {
    return g_A.context != nullptr;
}

void Platform_AudioAdvance(double seconds) {
    // !(seconds > 0) also turns away NaN.
    if (!g_A.context || !(seconds > 0)) return;
    // A real device plays at its own pace; here the call only moves fades on and refills streams.
    if (!g_A.loopback) {
        AdvanceFades(seconds * 1e6);
        Service();
        return;
    }
    // At most an hour is added per call. The fraction of a frame carries over: 0.015 s is 661.5
    // frames, so 661 are rendered and 0.5 waits.
    g_A.pendingFrames += std::min(seconds, 3600.0) * kAudioRate;
    // A hair of tolerance, so that a tenth of a second is 4410 frames however the sum rounds.
    auto frames = uint64_t(g_A.pendingFrames + 1e-6);
    // The tolerance can make frames exceed the pending count by a hair; max keeps the carry from
    // going negative.
    g_A.pendingFrames = std::max(0.0, g_A.pendingFrames - double(frames));
    std::vector<float> buf(kRenderChunk * 2);
    std::vector<int16_t> pcm(kRenderChunk * 2);
    while (frames > 0) {
        size_t n = size_t(std::min<uint64_t>(frames, kRenderChunk));
        // Fades and refills run for every chunk, so streamed sources have buffers queued before
        // the render consumes them.
        AdvanceFades(double(n) * 1e6 / kAudioRate);
        Service();
        g_A.render(g_A.device, buf.data(), ALCsizei(n));
        for (size_t i = 0; i < n * 2; ++i)
            pcm[i] = int16_t(std::lround(std::clamp(buf[i], -1.f, 1.f) * 32767.f));
        g_A.wav.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(n * 4));
        g_A.wavFrames += n;
        frames -= n;
    }
}

void Platform_AudioReleaseAll() {
    if (!g_A.context) return;
    // Voices go first, then streams, paths and samples. Each free function ignores an id whose
    // entry is already empty.
    for (size_t i = 0; i < g_A.voices.items.size(); ++i) FreeVoice(int32_t(i + 1));
    Stream_FreeAll();
    for (size_t i = 0; i < g_A.paths.items.size(); ++i) Platform_AudioPathFree(int32_t(i + 1));
    for (size_t i = 0; i < g_A.samples.items.size(); ++i) Platform_AudioSampleFree(int32_t(i + 1));
}

void Platform_AudioMasterVolume(int32_t centibels) {
    if (!g_A.context) return;
    // Boosting the whole mix would clip it: the master volume only ever lowers it.
    alListenerf(AL_GAIN, std::min(1.f, Gain(std::clamp(centibels, -10000, 1000))));
}

void Platform_AudioMusicTempo(double factor) {
    // Stored so that streamed voices started later get the same tempo.
    g_A.tempo = factor;
    for (auto& v : g_A.voices.items)
        if (v && v->decoder) v->decoder->SetTempo(factor);
}

void Platform_AudioSetSearchDirectory(const std::string& dir) {
    Decoder_SetSearchDirectory(dir);
}

// --- samples -------------------------------------------------------------------------------------

int32_t Platform_AudioSampleFromMemory(const uint8_t* data, size_t size) {
    if (!g_A.context || !data || size == 0) return 0;
    AudioSource src;
    // The bytes are copied into a shared buffer; the caller's memory is not kept.
    src.bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    return AddSample(std::move(src));
}

int32_t Platform_AudioSampleFromFile(const std::string& path) {
    if (!g_A.context) return 0;
    AudioSource src;
    std::ifstream f(path, std::ios::binary);
    char magic[4] = {};
    // A file shorter than four bytes gives no sample.
    if (!f || !f.read(magic, 4)) return 0;
    if (std::string(magic, 4) == "MThd") {
        // MIDI files are small; the synthesizer reads them from memory.
        f.seekg(0, std::ios::end);
        auto size = std::streamoff(f.tellg());
        // A MIDI file that is empty or larger than 64 MiB is refused.
        if (size <= 0 || size > (64 << 20)) return 0;
        auto bytes = std::make_shared<std::vector<uint8_t>>(size_t(size));
        f.seekg(0);
        f.read(reinterpret_cast<char*>(bytes->data()), size);
        src.bytes = std::move(bytes);
    } else {
        // Other files are opened by path, each time a decoder is made.
        src.file = path;
    }
    return AddSample(std::move(src));
}

void Platform_AudioSampleFree(int32_t id) {
    Sample* s = g_A.samples.Get(id);
    if (!s) return;
    // Voices playing the sample are freed before its buffers are deleted.
    for (size_t i = 0; i < g_A.voices.items.size(); ++i)
        if (g_A.voices.items[i] && g_A.voices.items[i]->sample == id) FreeVoice(int32_t(i + 1));
    FreeSample(*s);
    g_A.samples.items[size_t(id) - 1].reset();
}

double Platform_AudioSampleLengthMs(int32_t id) {
    Sample* s = g_A.samples.Get(id);
    return s ? s->lengthMs : 0;
}

// --- paths ---------------------------------------------------------------------------------------

int32_t Platform_AudioPathCreate(bool positional) {
    if (!g_A.context) return 0;
    auto p = std::make_unique<Path>();
    p->positional = positional;
    return g_A.paths.Add(std::move(p));
}

void Platform_AudioPathFree(int32_t id) {
    Path* p = g_A.paths.Get(id);
    if (!p) return;
    // The path's voices are stopped before its effects, which they still use, are released.
    Platform_AudioPathStop(id);
    FreeEffects(*p);
    g_A.paths.items[size_t(id) - 1].reset();
}

bool Platform_AudioPlay(int32_t pathId, int32_t sampleId, bool loop, bool solo) {
    Path* p = g_A.paths.Get(pathId);
    Sample* s = g_A.samples.Get(sampleId);
    if (!p || !s) return false;
    // solo stops the voices already on the path before this one starts.
    if (solo) Platform_AudioPathStop(pathId);
    auto v = std::make_unique<Voice>();
    v->path = pathId;
    v->sample = sampleId;
    v->loop = loop;
    // A stereo path needs one source per side; a positional path needs one source.
    v->nsrc = p->positional ? 1 : 2;
    alGetError();
    alGenSources(v->nsrc, v->src);
    // When no sources can be had, nothing is added and false is returned.
    if (alGetError() != AL_NO_ERROR) return false;
    for (int i = 0; i < v->nsrc; ++i) {
        ALuint src = v->src[i];
        if (p->positional) {
            // Positional sources sit in world coordinates with distance attenuation. Stereo ones
            // stay relative to the listener, at x -1 or 1, with no attenuation, so each plays on
            // one side only.
            alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcef(src, AL_ROLLOFF_FACTOR, 1);
        } else {
            alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(src, AL_ROLLOFF_FACTOR, 0);
            alSource3f(src, AL_POSITION, i == 0 ? -1.f : 1.f, 0, 0);
        }
    }
    if (s->streamed) {
        v->decoder = Decoder_Open(s->source);
        if (!v->decoder) {
            alDeleteSources(v->nsrc, v->src);
            return false;
        }
        v->decoder->SetTempo(g_A.tempo);
        // Up to kQueued blocks are filled before play; a short sound may drain sooner and queue
        // fewer.
        for (int q = 0; q < kQueued && !v->drained; ++q) {
            ALuint bufs[2] = {0, 0};
            alGenBuffers(v->nsrc, bufs);
            if (FillBlock(*v, *p, bufs)) {
                for (int k = 0; k < v->nsrc; ++k) alSourceQueueBuffers(v->src[k], 1, &bufs[k]);
            } else {
                alDeleteBuffers(v->nsrc, bufs);
                v->drained = true;
            }
        }
    } else {
        // Whole samples loop through AL_LOOPING. Streamed ones loop through the rewind in
        // FillBlock.
        MakeBuffers(*s, p->positional);
        if (p->positional) {
            alSourcei(v->src[0], AL_BUFFER, ALint(s->mono));
        } else {
            alSourcei(v->src[0], AL_BUFFER, ALint(s->left));
            alSourcei(v->src[1], AL_BUFFER, ALint(s->right));
        }
        for (int i = 0; i < v->nsrc; ++i) alSourcei(v->src[i], AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    // Gains, place and sends are set before play, so the first frames already sound as the path
    // says.
    ApplyGains(*p, *v);
    ApplyPlace(*p, *v);
    ApplySends(*p, *v);
    alSourcePlayv(v->nsrc, v->src);
    // The voice's id is not returned; a voice is reached only through its path.
    g_A.voices.Add(std::move(v));
    return true;
}

void Platform_AudioPathStop(int32_t id) {
    for (size_t i = 0; i < g_A.voices.items.size(); ++i)
        if (g_A.voices.items[i] && g_A.voices.items[i]->path == id) FreeVoice(int32_t(i + 1));
}

bool Platform_AudioPathPlaying(int32_t id) {
    for (auto& v : g_A.voices.items) {
        if (!v || v->path != id) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v->src[0], AL_SOURCE_STATE, &state);
        // A streamed voice that has not drained counts as playing even while its source is stopped
        // waiting for a refill.
        if (state == AL_PLAYING || (v->decoder && !v->drained)) return true;
    }
    return false;
}

template <class F> void EachVoice(int32_t id, F f) {
    Path* p = g_A.paths.Get(id);
    if (!p) return;
    for (auto& v : g_A.voices.items)
        if (v && v->path == id) f(*p, *v);
}

void Platform_AudioPathVolume(int32_t id, int32_t centibels, int32_t fadeMs) {
    Path* p = g_A.paths.Get(id);
    if (!p) return;
    // The target is clamped to -10000..0, so a path can only be lowered.
    p->target = std::clamp(centibels, -10000, 0);
    if (fadeMs <= 0) {
        p->level = p->target;
        p->perMicro = 0;
    } else {
        // The rate is fixed at the call: level -2000 to 0 over 500 ms gives 2000 / 500000 = 0.004
        // cb per µs.
        p->perMicro = (p->target - p->level) / (double(fadeMs) * 1000.0);
    }
    EachVoice(id, [](Path& p, Voice& v) { ApplyGains(p, v); });
}

void Platform_AudioPathPan(int32_t id, int32_t pan) {
    Path* p = g_A.paths.Get(id);
    if (!p) return;
    p->pan = std::clamp(pan, -10000, 10000);
    EachVoice(id, [](Path& p, Voice& v) { ApplyGains(p, v); });
}

void Platform_AudioPathEffects(int32_t id, const std::vector<AudioEffect>& effects) {
    Path* p = g_A.paths.Get(id);
    if (!p) return;
    // The old effects are released before the new ones are acquired. Effects past the granted
    // sends are dropped, and the first kind that gets no slot ends the list.
    FreeEffects(*p);
    bool replaces = false;
    // EFX feeds each effect from the dry signal side by side; only as many as the sends allow.
    for (size_t i = 0; i < effects.size() && int(i) < g_A.sends; ++i) {
        // Indexing params adds empty settings for a kind never configured.
        PathEffect e{effects[i], AcquireSlot(effects[i], p->params[effects[i]])};
        if (!e.slot) break;
        // If any effect replaces the dry signal, the dry filter built below mutes it for all of
        // the path's sources.
        replaces = replaces || Effect_Replaces(e.kind);
        p->effects.push_back(e);
    }
    if (replaces) {
        alGenFilters(1, &p->dryFilter);
        alFilteri(p->dryFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        alFilterf(p->dryFilter, AL_LOWPASS_GAIN, 0);
    }
    EachVoice(id, [](Path& p, Voice& v) { ApplySends(p, v); });
}

void Platform_AudioPathEffectParams(int32_t id, AudioEffect kind, const std::vector<double>& params) {
    Path* p = g_A.paths.Get(id);
    if (!p) return;
    p->params[kind] = params;
    std::vector<EffectSlot*> old;
    for (PathEffect& e : p->effects) {
        if (e.kind != kind) continue;
        // A slot that only this path holds and that no other path may join is changed in place.
        if (e.slot->users == 1 && !e.slot->shared) {
            e.slot->params = params;
            float wet = Effect_Setup(e.slot->effect, kind, params);
            // A slot takes a copy of its effect: it must be given again.
            alAuxiliaryEffectSloti(e.slot->slot, AL_EFFECTSLOT_EFFECT, ALint(e.slot->effect));
            alAuxiliaryEffectSlotf(e.slot->slot, AL_EFFECTSLOT_GAIN, wet);
            continue;
        }
        // Another slot (perhaps shared) holds the new settings; the old one stays with its other users.
        EffectSlot* fresh = AcquireSlot(kind, params);
        // When no slot can be had, this effect keeps its old settings.
        if (!fresh) continue;
        old.push_back(e.slot);
        e.slot = fresh;
    }
    if (old.empty()) return;
    // Voices move to the new slots before the old ones may go.
    EachVoice(id, [](Path& p, Voice& v) { ApplySends(p, v); });
    for (EffectSlot* s : old) ReleaseSlot(s);
}

namespace {
float Finite(double v, float fallback) {
    // NaN and infinities give the fallback; other values are clamped to ±1e9.
    return std::isfinite(v) ? float(std::clamp(v, -1e9, 1e9)) : fallback;
}
void SetVec(float* to, double x, double y, double z) {
    to[0] = Finite(x, 0);
    to[1] = Finite(y, 0);
    to[2] = Finite(z, 0);
}
} // namespace

void Platform_AudioPathPosition(int32_t id, double x, double y, double z) {
    // For an unknown id nothing is stored, and EachVoice does nothing.
    if (Path* p = g_A.paths.Get(id)) SetVec(p->pos, x, y, z);
    EachVoice(id, [](Path& p, Voice& v) { ApplyPlace(p, v); });
}
void Platform_AudioPathVelocity(int32_t id, double x, double y, double z) {
    if (Path* p = g_A.paths.Get(id)) SetVec(p->vel, x, y, z);
    EachVoice(id, [](Path& p, Voice& v) { ApplyPlace(p, v); });
}
void Platform_AudioPathDistance(int32_t id, double minDist, double maxDist) {
    if (Path* p = g_A.paths.Get(id)) {
        // The minimum distance is never negative, and the maximum is at least the minimum.
        p->minDist = std::max(Finite(minDist, 1), 0.f);
        p->maxDist = std::max(Finite(maxDist, 1e9f), p->minDist);
    }
    EachVoice(id, [](Path& p, Voice& v) { ApplyPlace(p, v); });
}
void Platform_AudioPathCone(int32_t id, double x, double y, double z, double insideDeg, double outsideDeg,
                            int32_t outsideCentibels) {
    if (Path* p = g_A.paths.Get(id)) {
        SetVec(p->dir, x, y, z);
        p->inside = std::clamp(Finite(insideDeg, 360), 0.f, 360.f);
        // The outer angle is never narrower than the inner one.
        p->outside = std::clamp(Finite(outsideDeg, 360), p->inside, 360.f);
        // Clamped to -10000..0 centibels before conversion; -600 gives about 0.5.
        p->outsideGain = Gain(std::clamp(outsideCentibels, -10000, 0));
    }
    EachVoice(id, [](Path& p, Voice& v) { ApplyPlace(p, v); });
}

AudioCounts Platform_AudioCounts() {
    return {g_A.voices.Count(), g_A.paths.Count(), g_A.samples.Count(), g_A.slots.size(), Stream_Count()};
}
