/*
 * Opens a video file for FFmpeg through a custom read-only I/O context over a stdio file, so the
 * container reads only that file, then opens a decoder for the best picture stream and, on
 * request, one for the sound stream related to it. Open calls Close first, so a reused input
 * starts empty, and on every failure it calls Close again before returning the reason. Close
 * releases the decoders, the format context, the I/O buffer and the file, in that order. Seconds
 * turns timestamps into times counted from the container start time that Open records.
 */
#include "platform/av/Av_Input.h"

#include "platform/Platform_Video.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cmath>
#include <mutex>

namespace {

// The buffer is av_malloc'd because the I/O context takes it over; Close frees it through
// m_io->buffer, not through the original pointer.
constexpr int kReadBlock = 32768;

// A read of zero bytes, at the end or on an error, must be reported as AVERROR_EOF rather than 0.
int ReadFile(void* opaque, uint8_t* buf, int size) {
    size_t n = std::fread(buf, 1, size_t(size), static_cast<std::FILE*>(opaque));
    return n == 0 ? AVERROR_EOF : int(n);
}

int64_t SeekFile(void* opaque, int64_t offset, int whence) {
    auto* f = static_cast<std::FILE*>(opaque);
    // AVSEEK_SIZE asks only for the length: the file is seeked to its end and back, so the read
    // position does not change; -1 when the end cannot be reached.
    if (whence & AVSEEK_SIZE) {
        off_t here = ftello(f);
        if (fseeko(f, 0, SEEK_END) != 0) return -1;
        off_t size = ftello(f);
        fseeko(f, here, SEEK_SET);
        return size;
    }
    // AVSEEK_FORCE is a flag on top of the mode; it is stripped so the check below sees the plain
    // mode. On success the new position is returned.
    whence &= ~AVSEEK_FORCE;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    if (fseeko(f, off_t(offset), whence) != 0) return -1;
    return ftello(f);
}

// Every other file or address a container asks for is refused.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// For sound, related is the picture stream's index. When the stream exists but no decoder does, a
// second search without a codec finds the stream so the error can name its codec. With no stream
// at all, error stays empty, which Open reads as "has no pictures".
bool OpenDecoder(AVFormatContext* fmt, AVMediaType type, int related, AvDecoder& d, std::string& error) {
    const AVCodec* codec = nullptr;
    int index = av_find_best_stream(fmt, type, -1, related, &codec, 0);
    if (index < 0) {
        if (index == AVERROR_DECODER_NOT_FOUND) {
            int found = av_find_best_stream(fmt, type, -1, related, nullptr, 0);
            AVCodecID id = found >= 0 ? fmt->streams[found]->codecpar->codec_id : AV_CODEC_ID_NONE;
            error = std::string("there is no decoder for its ") +
                    (type == AVMEDIA_TYPE_VIDEO ? "pictures" : "sound") + " (" + avcodec_get_name(id) + ")";
        }
        return false;
    }
    AVStream* st = fmt->streams[index];
    d.ctx = avcodec_alloc_context3(codec);
    if (!d.ctx || avcodec_parameters_to_context(d.ctx, st->codecpar) < 0) {
        error = "out of memory";
        return false;
    }
    d.ctx->pkt_timebase = st->time_base;
    // One thread: the pictures come in order with no delay, and a damaged file fails in one place.
    d.ctx->thread_count = 1;
    // Caps a picture's area at kVideoMaxSide squared, so sizes that show only inside the pictures
    // are also bounded by the decoder.
    d.ctx->max_pixels = int64_t(kVideoMaxSide) * kVideoMaxSide;
    int r = avcodec_open2(d.ctx, codec, nullptr);
    if (r < 0) {
        error = std::string("its ") + (type == AVMEDIA_TYPE_VIDEO ? "pictures" : "sound") +
                " cannot be decoded (" + Av_ErrorText(r) + ")";
        return false;
    }
    d.index = index;
    d.timeBase = st->time_base;
    return true;
}

void CloseDecoder(AvDecoder& d) {
    avcodec_free_context(&d.ctx);
    // Restores index -1, so a closed decoder reads as absent.
    d = AvDecoder{};
}

} // namespace

std::string Av_ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

std::string Av_SizeError(const std::string& path, int w, int h) {
    if (w > 0 && h > 0 && w <= kVideoMaxSide && h <= kVideoMaxSide) return "";
    return path + " has pictures of " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
           std::to_string(kVideoMaxSide) + " a side can be played";
}

bool AvInput::Open(const std::string& path, bool withSound, std::string& error) {
    Close();
    // The libraries' own messages would flood standard error on a damaged file; ours say what failed.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file) {
        error = "cannot open " + path;
        return false;
    }
    auto* block = static_cast<uint8_t*>(av_malloc(kReadBlock));
    m_io = block ? avio_alloc_context(block, kReadBlock, 0, m_file, ReadFile, nullptr, SeekFile) : nullptr;
    fmt = avformat_alloc_context();
    if (!m_io || !fmt) {
        // Once m_io exists it owns block, and Close frees it; only a block never handed over is
        // freed here.
        if (!m_io) av_free(block);
        error = "out of memory";
        Close();
        return false;
    }
    fmt->pb = m_io;
    // With custom I/O, avformat_close_input leaves pb alone, and Close frees m_io itself.
    fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    fmt->io_open = RefuseOpen;
    // The name goes along only as a hint to the kind of file; nothing is opened by it.
    int r = avformat_open_input(&fmt, path.c_str(), nullptr, nullptr);
    if (r >= 0) r = avformat_find_stream_info(fmt, nullptr);
    // On failure avformat_open_input frees fmt and sets it to null, so Close skips it.
    if (r < 0) {
        error = path + " is not a video file that can be played (" + Av_ErrorText(r) + ")";
        Close();
        return false;
    }
    std::string why;
    if (!OpenDecoder(fmt, AVMEDIA_TYPE_VIDEO, -1, picture, why)) {
        error = path + (why.empty() ? std::string(" has no pictures") : " cannot be played: " + why);
        Close();
        return false;
    }
    // Some kinds tell their size only in the pictures themselves; those are checked at the first one.
    const AVCodecParameters* par = fmt->streams[picture.index]->codecpar;
    if (par->width > kVideoMaxSide || par->height > kVideoMaxSide) {
        error = Av_SizeError(path, par->width, par->height);
        Close();
        return false;
    }
    // A file whose sound cannot be decoded still shows its pictures.
    if (withSound && !OpenDecoder(fmt, AVMEDIA_TYPE_AUDIO, picture.index, sound, why)) CloseDecoder(sound);
    // Example: a start_time of 1400000 in AV_TIME_BASE units gives an m_start of 1.4, so a first
    // picture stamped 1.4 s reads as 0.
    m_start = fmt->start_time != AV_NOPTS_VALUE ? double(fmt->start_time) / AV_TIME_BASE : 0;
    return true;
}

void AvInput::Close() {
    CloseDecoder(picture);
    CloseDecoder(sound);
    if (fmt) avformat_close_input(&fmt);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    // Closed last, after the I/O context whose callbacks read from it.
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_start = 0;
}

double AvInput::Seconds(int64_t ts, AVRational timeBase) const {
    // Example: a ts of 3600 in a 1/90000 time base is 0.04 s, from which m_start is then
    // subtracted.
    if (ts == AV_NOPTS_VALUE || timeBase.den == 0) return NAN;
    return double(ts) * av_q2d(timeBase) - m_start;
}
