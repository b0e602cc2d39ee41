// Videos played by the caller's clock. The container is read a packet at a time, only as far as the
// clock needs: picture packets wait in a short queue for their decoder, sound packets are decoded and
// converted at once and wait as samples until the clock comes near them. A picture becomes the one
// shown once the clock reaches its time; the sound is handed to an audio stream a little ahead of the
// clock, so the output never runs dry between two frame slots.
#include "platform/Platform_Audio.h"
#include "platform/Platform_Video.h"
#include "platform/av/Av_Input.h"

extern "C" {
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace {

constexpr double kEpsilon = 1e-6;           // clock sums of frame slots land a hair off whole times
constexpr double kSoundLead = 0.25;         // seconds of sound handed over beyond the next frame slot
constexpr double kSoundMaxPending = 2.0;    // beyond this the output is behind the clock: sound is dropped
constexpr double kSoundBacklog = 30.0;      // seconds of decoded sound held at most
constexpr size_t kSoundBlock = 4096;        // frames handed over at a time
constexpr size_t kPacketBacklog = 64 << 20; // bytes of picture packets held while the sound reads ahead
constexpr int kMaxFailures = 64;            // damaged packets in a row after which the pictures end

struct Video {
    std::string path;
    AvInput in;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    bool demuxDone = false;

    // Pictures. The one decoded ahead waits in `ahead` until the clock reaches its time.
    std::deque<AVPacket*> picturePackets; // null stands for the end of the pictures
    size_t packetBytes = 0;
    AVFrame* shown = nullptr;
    AVFrame* ahead = nullptr;
    bool haveAhead = false;
    bool firstPending = false; // the next picture shows at once, whatever its time
    double aheadTime = 0, shownTime = 0;
    bool picturesDone = false;
    int failures = 0;
    double frameSlot = 0.04; // seconds of one picture, from the frame rate
    double picturesEnd = 0;
    SwsContext* scaler = nullptr;
    std::vector<uint8_t> bgra;
    uint64_t serial = 0;

    // Sound: decoded samples (stereo float at the output's rate) from soundTime on.
    int32_t stream = 0;
    SwrContext* resampler = nullptr;
    AVChannelLayout resamplerLayout{};
    int resamplerRate = 0, resamplerFormat = -1;
    std::vector<float> samples;
    size_t samplesRead = 0; // frames of samples already handed over or dropped
    double soundTime = 0;   // clock time of the first frame not yet handed over
    bool soundDone = true;

    VideoInfo info;
    double clock = 0;
    double lastSlot = kSoundLead;
    bool ended = false;

    ~Video();
    void Reset();
    size_t SoundFrames() const { return (samples.size() / 2) - samplesRead; }
};

std::vector<std::unique_ptr<Video>> g_videos; // id - 1

Video* Get(int32_t id) {
    return id >= 1 && size_t(id) <= g_videos.size() ? g_videos[size_t(id) - 1].get() : nullptr;
}

double Finite(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

// --- reading the container ---------------------------------------------------------------------

void ConvertSound(Video& v, const AVFrame* f);

void DrainSound(Video& v, const AVPacket* pkt) {
    AVCodecContext* ctx = v.in.sound.ctx;
    if (avcodec_send_packet(ctx, pkt) < 0 && pkt) return; // a damaged packet: the sound goes on after it
    while (avcodec_receive_frame(ctx, v.frame) >= 0) {
        ConvertSound(v, v.frame);
        av_frame_unref(v.frame);
    }
}

void EndSound(Video& v) {
    if (v.soundDone) return;
    DrainSound(v, nullptr);
    if (v.resampler) ConvertSound(v, nullptr);
    v.soundDone = true;
}

// Reads one packet and passes it on; false at the end of the container (or on a read error, which
// ends it too).
bool ReadPacket(Video& v) {
    if (v.demuxDone) return false;
    if (av_read_frame(v.in.fmt, v.packet) < 0) {
        v.demuxDone = true;
        v.picturePackets.push_back(nullptr);
        EndSound(v);
        return false;
    }
    if (v.packet->stream_index == v.in.picture.index && !v.picturesDone) {
        AVPacket* held = av_packet_alloc();
        if (held) {
            av_packet_move_ref(held, v.packet);
            v.packetBytes += size_t(held->size);
            v.picturePackets.push_back(held);
        }
    } else if (v.packet->stream_index == v.in.sound.index && !v.soundDone) {
        DrainSound(v, v.packet);
    }
    av_packet_unref(v.packet);
    return true;
}

void FreePackets(Video& v) {
    for (AVPacket*& p : v.picturePackets) av_packet_free(&p);
    v.picturePackets.clear();
    v.packetBytes = 0;
}

// The next picture from the decoder into v.ahead; false when there are no more.
bool DecodePicture(Video& v) {
    AVCodecContext* ctx = v.in.picture.ctx;
    while (!v.picturesDone) {
        int r = avcodec_receive_frame(ctx, v.ahead);
        if (r >= 0) {
            v.failures = 0;
            return true;
        }
        // The end of the pictures, or a decoder that cannot go on.
        if (r != AVERROR(EAGAIN)) break;
        if (v.picturePackets.empty()) {
            if (!ReadPacket(v) && v.picturePackets.empty()) break;
            continue;
        }
        AVPacket* pkt = v.picturePackets.front();
        v.picturePackets.pop_front();
        if (pkt) v.packetBytes -= size_t(pkt->size);
        r = avcodec_send_packet(ctx, pkt);
        av_packet_free(&pkt);
        // A damaged packet is skipped, but not without end.
        if (r < 0 && r != AVERROR_EOF && ++v.failures > kMaxFailures) break;
    }
    // What waits for the decoder is of no more use; the sound may still read on to its end.
    v.picturesDone = true;
    FreePackets(v);
    return false;
}

// --- pictures ----------------------------------------------------------------------------------

bool PastTheEnd(const Video& v, double t) {
    return v.info.duration > 0 && t > v.info.duration + 1;
}

double PictureTime(Video& v, const AVFrame* f) {
    double t = v.in.Seconds(f->best_effort_timestamp, v.in.picture.timeBase);
    // A picture without a time, or one far past the stated end (a damaged timestamp), follows the last.
    if (!std::isfinite(t) || PastTheEnd(v, t)) return v.firstPending ? 0 : v.shownTime + v.frameSlot;
    return t;
}

// The picture shown, converted to BGRA at the natural size; a picture the converter refuses leaves the
// last one.
void ConvertPicture(Video& v) {
    AVFrame* f = v.shown;
    if (f->width <= 0 || f->height <= 0 || f->format < 0) return;
    v.scaler = sws_getCachedContext(v.scaler, f->width, f->height, AVPixelFormat(f->format), v.info.width,
                                    v.info.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!v.scaler) return;
    uint8_t* dst[4] = {v.bgra.data(), nullptr, nullptr, nullptr};
    int stride[4] = {v.info.width * 4, 0, 0, 0};
    if (sws_scale(v.scaler, f->data, f->linesize, 0, f->height, dst, stride) > 0) ++v.serial;
}

// Makes every picture due by the clock the one shown (only the last is converted).
void CatchUpPictures(Video& v) {
    bool changed = false;
    while (true) {
        if (!v.haveAhead) {
            if (!DecodePicture(v)) break;
            v.haveAhead = true;
            v.aheadTime = PictureTime(v, v.ahead);
        }
        if (!v.firstPending && v.aheadTime > v.clock + kEpsilon) break;
        v.firstPending = false;
        std::swap(v.shown, v.ahead);
        av_frame_unref(v.ahead);
        v.haveAhead = false;
        v.shownTime = std::max(v.aheadTime, 0.0);
        v.picturesEnd = std::max(v.picturesEnd, v.shownTime + v.frameSlot);
        changed = true;
    }
    if (changed) ConvertPicture(v);
}

// --- sound -------------------------------------------------------------------------------------

constexpr double kMonoToBoth[2] = {1, 1};

bool SameLayout(const AVChannelLayout& a, const AVChannelLayout& b) {
    return av_channel_layout_compare(&a, &b) == 0;
}

// The resampler for the sound's format as it comes (a stream may change it part way); false when the
// format is one it cannot take.
bool Resampler(Video& v, const AVFrame* f) {
    if (v.resampler && f->sample_rate == v.resamplerRate && f->format == v.resamplerFormat &&
        SameLayout(f->ch_layout, v.resamplerLayout))
        return true;
    swr_free(&v.resampler);
    av_channel_layout_uninit(&v.resamplerLayout);
    if (f->sample_rate <= 0 || f->sample_rate > 1000000 || f->ch_layout.nb_channels <= 0 || f->format < 0)
        return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (av_channel_layout_copy(&v.resamplerLayout, &f->ch_layout) < 0 ||
        swr_alloc_set_opts2(&v.resampler, &stereo, AV_SAMPLE_FMT_FLT, kAudioRate, &v.resamplerLayout,
                            AVSampleFormat(f->format), f->sample_rate, 0, nullptr) < 0 ||
        // One channel plays at its full level on both outputs, as a mono sound does (the resampler
        // would spread it at -3 dB).
        (f->ch_layout.nb_channels == 1 && swr_set_matrix(v.resampler, kMonoToBoth, 1) < 0) ||
        swr_init(v.resampler) < 0) {
        swr_free(&v.resampler);
        av_channel_layout_uninit(&v.resamplerLayout);
        return false;
    }
    v.resamplerRate = f->sample_rate;
    v.resamplerFormat = f->format;
    return true;
}

void DropSound(Video& v, size_t frames) {
    frames = std::min(frames, v.SoundFrames());
    v.samplesRead += frames;
    v.soundTime += double(frames) / kAudioRate;
    if (v.samplesRead * 2 > v.samples.size() / 2) {
        v.samples.erase(v.samples.begin(), v.samples.begin() + ptrdiff_t(v.samplesRead * 2));
        v.samplesRead = 0;
    }
}

// Converts a decoded block (null: what the resampler still holds) and adds it to the samples; a gap
// in the sound's times is filled with silence, so later sound stays at its time.
void ConvertSound(Video& v, const AVFrame* f) {
    if (f && !Resampler(v, f)) return;
    if (!v.resampler) return;
    if (f) {
        double t = v.in.Seconds(f->best_effort_timestamp, v.in.sound.timeBase);
        double end = v.soundTime + double(v.SoundFrames()) / kAudioRate;
        if (std::isfinite(t) && t > end + 0.05 && !PastTheEnd(v, t)) {
            auto gap = size_t(std::min(t - end, kSoundBacklog) * kAudioRate);
            v.samples.resize(v.samples.size() + gap * 2, 0.f);
        }
    }
    int in = f ? f->nb_samples : 0;
    int room = swr_get_out_samples(v.resampler, in);
    if (room <= 0) return;
    size_t at = v.samples.size();
    v.samples.resize(at + size_t(room) * 2);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(v.samples.data() + at)};
    int got =
        swr_convert(v.resampler, out, room, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr, in);
    v.samples.resize(at + size_t(std::max(got, 0)) * 2);
    // Sound read far ahead of the pictures (a file that stores it first) is held to a bound.
    double held = double(v.SoundFrames()) / kAudioRate;
    if (held > kSoundBacklog) DropSound(v, size_t((held - kSoundBacklog) * kAudioRate));
}

// Hands the output the sound up to one frame slot and a lead beyond the clock.
void FeedSound(Video& v) {
    if (!v.stream) return;
    double until = v.clock + v.lastSlot + kSoundLead;
    while (v.soundTime < until - kEpsilon) {
        if (v.SoundFrames() == 0) {
            if (v.soundDone || v.packetBytes > kPacketBacklog || !ReadPacket(v)) break;
            continue;
        }
        // Sound the clock has passed (after a long slot) is dropped, so what plays stays in step.
        if (v.soundTime < v.clock - kEpsilon) {
            DropSound(v, size_t(std::ceil((v.clock - v.soundTime) * kAudioRate)));
            continue;
        }
        size_t want = size_t(std::ceil((until - v.soundTime) * kAudioRate));
        size_t n = std::min({v.SoundFrames(), want, kSoundBlock});
        if (Platform_AudioStreamPending(v.stream) < kSoundMaxPending)
            Platform_AudioStreamQueue(v.stream, v.samples.data() + v.samplesRead * 2, n);
        DropSound(v, n);
    }
}

// --- the clock ---------------------------------------------------------------------------------

bool AtEnd(Video& v) {
    if (!v.picturesDone || (v.stream && (!v.soundDone || v.SoundFrames() > 0))) return false;
    double soundEnd = v.stream ? v.soundTime : 0;
    return v.clock >= std::max(v.picturesEnd, soundEnd) - kEpsilon;
}

Video::~Video() {
    Reset();
    if (stream) Platform_AudioStreamFree(stream);
    sws_freeContext(scaler);
    av_frame_free(&shown);
    av_frame_free(&ahead);
    av_frame_free(&frame);
    av_packet_free(&packet);
}

// Back to the state before the file was opened; the picture shown and the stream stay.
void Video::Reset() {
    FreePackets(*this);
    in.Close();
    swr_free(&resampler);
    av_channel_layout_uninit(&resamplerLayout);
    resamplerRate = 0;
    resamplerFormat = -1;
    samples.clear();
    samplesRead = 0;
    soundTime = 0;
    soundDone = true;
    demuxDone = picturesDone = haveAhead = firstPending = ended = false;
    failures = 0;
    clock = shownTime = picturesEnd = 0;
    if (ahead) av_frame_unref(ahead);
}

// Opens the file (again) and shows its first picture. The first opening takes the natural size from
// that picture; later ones scale to it, so a caller's texture keeps its size.
bool Start(Video& v, std::string& error) {
    v.Reset();
    if (!v.in.Open(v.path, v.stream != 0, error)) return false;
    AVStream* st = v.in.fmt->streams[v.in.picture.index];
    AVRational rate = av_guess_frame_rate(v.in.fmt, st, nullptr);
    v.info.frameRate = rate.num > 0 && rate.den > 0 ? Finite(av_q2d(rate), 0) : 0;
    v.frameSlot = v.info.frameRate > 0.1 && v.info.frameRate < 1000 ? 1 / v.info.frameRate : 0.04;
    v.info.duration = v.in.fmt->duration > 0 ? double(v.in.fmt->duration) / AV_TIME_BASE : 0;
    v.soundDone = v.in.sound.index < 0;
    v.firstPending = true;
    const std::string noPicture = v.path + " shows no picture that can be decoded";
    if (v.info.width == 0) {
        if (!DecodePicture(v)) {
            error = noPicture;
            return false;
        }
        v.haveAhead = true;
        v.aheadTime = PictureTime(v, v.ahead);
        AVFrame* f = v.ahead;
        error = Av_SizeError(v.path, f->width, f->height);
        if (!error.empty()) return false;
        AVRational sar = av_guess_sample_aspect_ratio(v.in.fmt, st, f);
        double wide = sar.num > 0 && sar.den > 0 ? Finite(av_q2d(sar), 1) : 1;
        v.info.width = int32_t(std::clamp(std::lround(f->width * wide), 1L, long(kVideoMaxSide)));
        v.info.height = f->height;
        v.bgra.assign(size_t(v.info.width) * size_t(v.info.height) * 4, 0);
    }
    uint64_t before = v.serial;
    CatchUpPictures(v);
    if (v.serial == before) {
        error = noPicture;
        return false;
    }
    return true;
}

} // namespace

int32_t Platform_VideoOpen(const std::string& path, std::string& error) {
    auto v = std::make_unique<Video>();
    v->path = path;
    v->packet = av_packet_alloc();
    v->frame = av_frame_alloc();
    v->shown = av_frame_alloc();
    v->ahead = av_frame_alloc();
    if (!v->packet || !v->frame || !v->shown || !v->ahead) {
        error = "out of memory";
        return 0;
    }
    // The stream is made first, so that a video is not asked for sound when there is no output.
    v->stream = Platform_AudioStreamCreate();
    if (!Start(*v, error)) return 0;
    if (v->in.sound.index < 0 && v->stream) {
        Platform_AudioStreamFree(v->stream);
        v->stream = 0;
    }
    v->info.hasSound = v->stream != 0;
    FeedSound(*v);
    for (size_t i = 0; i < g_videos.size(); ++i)
        if (!g_videos[i]) {
            g_videos[i] = std::move(v);
            return int32_t(i + 1);
        }
    g_videos.push_back(std::move(v));
    return int32_t(g_videos.size());
}

void Platform_VideoClose(int32_t id) {
    if (Get(id)) g_videos[size_t(id) - 1].reset();
}

bool Platform_VideoGetInfo(int32_t id, VideoInfo& info) {
    Video* v = Get(id);
    if (v) info = v->info;
    return v != nullptr;
}

bool Platform_VideoAdvance(int32_t id, double seconds) {
    Video* v = Get(id);
    if (!v || v->ended) return false;
    seconds = std::clamp(Finite(seconds, 0), 0.0, 3600.0);
    v->clock += seconds;
    if (seconds > 0) v->lastSlot = seconds;
    CatchUpPictures(*v);
    FeedSound(*v);
    v->ended = AtEnd(*v);
    return !v->ended;
}

const uint8_t* Platform_VideoPicture(int32_t id, int32_t& w, int32_t& h) {
    Video* v = Get(id);
    w = v ? v->info.width : 0;
    h = v ? v->info.height : 0;
    return v ? v->bgra.data() : nullptr;
}

uint64_t Platform_VideoPictureSerial(int32_t id) {
    Video* v = Get(id);
    return v ? v->serial : 0;
}

double Platform_VideoTime(int32_t id) {
    Video* v = Get(id);
    return v ? v->clock : 0;
}

bool Platform_VideoRewind(int32_t id) {
    Video* v = Get(id);
    if (!v) return false;
    if (v->stream) Platform_AudioStreamClear(v->stream);
    std::string error;
    if (!Start(*v, error)) {
        v->picturesDone = v->ended = true;
        return false;
    }
    FeedSound(*v);
    return true;
}

int32_t Platform_VideoCount() {
    return int32_t(std::count_if(g_videos.begin(), g_videos.end(), [](auto& v) { return v != nullptr; }));
}
