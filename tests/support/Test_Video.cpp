/*
 * Writes a synthetic test video through FFmpeg's own muxers and encoders. MakeVideo opens the
 * named muxer, then sets up the picture encoder and an optional sound encoder, each made by
 * OpenEncoder and opened by Finish before the header is written. It then encodes every picture and
 * flushes that encoder, encodes the tone and flushes again, and writes the trailer. Every FFmpeg
 * object lives in one Writer, so any early return frees them all. Pictures are filled as solid
 * RGB24 and converted by swscale, and the tone is a sine wave whose pitch changes with each run of
 * colour.
 */
#include "Test_Video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace zvtest {

namespace {

// Everything one writing holds, freed in one place whatever step failed.
struct Writer {
    AVFormatContext* fmt = nullptr;
    AVCodecContext* picture = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* pictureStream = nullptr;
    AVStream* soundStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    // Each free call here accepts a null, so the destructor works however far the setup got.
    ~Writer() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&picture);
        avcodec_free_context(&sound);
        // pb is opened by avio_open only for formats that write a file, so it is closed only for
        // those, before the context is freed.
        if (fmt && !(fmt->oformat->flags & AVFMT_NOFILE)) avio_closep(&fmt->pb);
        avformat_free_context(fmt);
    }
};

// Turns an AVERROR code into readable text for the error messages.
std::string Text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Sends a frame (null: the end) and writes every packet the encoder gives back.
int Encode(Writer& w, AVCodecContext* ctx, AVStream* st, AVFrame* f) {
    // Sending null puts the encoder into draining, and the loop below then collects the packets
    // that were held back.
    int r = avcodec_send_frame(ctx, f);
    while (r >= 0) {
        r = avcodec_receive_packet(ctx, w.packet);
        // EAGAIN means the encoder wants more input and EOF means draining is complete; both count
        // as success.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
        if (r < 0) return r;
        // Packets arrive in the codec's time base (1/fps or 1/rate), while the muxer may have
        // picked another stream time base when the header was written.
        av_packet_rescale_ts(w.packet, ctx->time_base, st->time_base);
        w.packet->stream_index = st->index;
        r = av_interleaved_write_frame(w.fmt, w.packet);
    }
    return r;
}

// The stream is created before the context; if the context fails, the stream stays in fmt and is
// freed along with it.
AVCodecContext* OpenEncoder(Writer& w, const std::string& name, AVStream*& st, std::string& error) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec) {
        error = "no encoder " + name;
        return nullptr;
    }
    st = avformat_new_stream(w.fmt, nullptr);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!st || !ctx) {
        error = "out of memory";
        avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}

bool Finish(Writer& w, AVCodecContext* ctx, AVStream* st, std::string& error) {
    // The global-header flag only takes effect if it is set before avcodec_open2.
    if (w.fmt->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int r = avcodec_open2(ctx, ctx->codec, nullptr);
    // The stream's parameters are copied from the opened codec so the muxer can describe the
    // stream in the header.
    if (r >= 0) r = avcodec_parameters_from_context(st->codecpar, ctx);
    if (r < 0) error = std::string("cannot open encoder ") + ctx->codec->name + ": " + Text(r);
    // This is only a request; avformat_write_header may change it, which is why Encode rescales
    // each packet.
    st->time_base = ctx->time_base;
    return r >= 0;
}

// One sample of the tone into a frame of any of the usual sample formats.
void PutSample(AVFrame* f, int i, int channel, double x) {
    // Planar formats keep one plane per channel, indexed by sample. Packed formats interleave the
    // channels, so sample 3 of channel 1 in stereo lands at index 7.
    const auto fmt = AVSampleFormat(f->format);
    const bool planar = av_sample_fmt_is_planar(fmt);
    const int channels = f->ch_layout.nb_channels;
    uint8_t* plane = f->extended_data[planar ? channel : 0];
    const int at = planar ? i : i * channels + channel;
    // Mapping a planar format to its packed equivalent lets S16P share the S16 case, and so on.
    // Any other format gets no write.
    switch (av_get_packed_sample_fmt(fmt)) {
    case AV_SAMPLE_FMT_S16:
        // x lies in [-1, 1] and is scaled to the full integer range; an amplitude of 0.5 becomes
        // lround(16383.5) = 16384.
        reinterpret_cast<int16_t*>(plane)[at] = int16_t(std::lround(x * 32767));
        break;
    case AV_SAMPLE_FMT_S32:
        reinterpret_cast<int32_t*>(plane)[at] = int32_t(std::lround(x * 2147483647.0));
        break;
    case AV_SAMPLE_FMT_FLT:
        reinterpret_cast<float*>(plane)[at] = float(x);
        break;
    case AV_SAMPLE_FMT_DBL:
        reinterpret_cast<double*>(plane)[at] = x;
        break;
    default:
        break;
    }
}

} // namespace

bool MakeVideo(const std::string& path, const VideoPlan& plan, std::string& error) {
    // The encoders' notes (a pixel format's range, and the like) are no concern of a test.
    av_log_set_level(AV_LOG_ERROR);
    Writer w;
    int r = avformat_alloc_output_context2(&w.fmt, nullptr, plan.container.c_str(), path.c_str());
    if (r < 0) {
        error = "no muxer " + plan.container;
        return false;
    }
    // Encoder fields are set between OpenEncoder and Finish because they must be in place before
    // the codec is opened.
    w.picture = OpenEncoder(w, plan.pictureCodec, w.pictureStream, error);
    if (!w.picture) return false;
    w.picture->width = plan.width;
    w.picture->height = plan.height;
    w.picture->time_base = AVRational{1, plan.fps};
    w.picture->framerate = AVRational{plan.fps, 1};
    // Uses the first pixel format the encoder lists, or YUV420P when it lists none.
    w.picture->pix_fmt = w.picture->codec->pix_fmts ? w.picture->codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
    // A group of pictures as long as fps puts a keyframe every second.
    w.picture->gop_size = plan.fps;
    // Fine quantising keeps the solid colours close to what was asked.
    w.picture->qmin = w.picture->qmax = 2;
    if (!Finish(w, w.picture, w.pictureStream, error)) return false;
    // An empty sound codec name leaves the file without sound.
    if (!plan.soundCodec.empty()) {
        w.sound = OpenEncoder(w, plan.soundCodec, w.soundStream, error);
        if (!w.sound) return false;
        w.sound->sample_rate = plan.soundRate;
        w.sound->sample_fmt =
            w.sound->codec->sample_fmts ? w.sound->codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&w.sound->ch_layout, plan.soundChannels);
        w.sound->time_base = AVRational{1, plan.soundRate};
        w.sound->bit_rate = 128000;
        if (!Finish(w, w.sound, w.soundStream, error)) return false;
    }
    // Muxers marked NOFILE do their own output and need no file opened here.
    if (!(w.fmt->oformat->flags & AVFMT_NOFILE) &&
        (r = avio_open(&w.fmt->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
        error = "cannot write " + path + ": " + Text(r);
        return false;
    }
    if ((r = avformat_write_header(w.fmt, nullptr)) < 0) {
        error = "cannot write the header: " + Text(r);
        return false;
    }
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    // With the defaults, this is 3 colours × 10 = 30 pictures, or 3 seconds at 10 fps.
    const int pictures = int(plan.colours.size()) * plan.picturesPerColour;

    // The pictures: each drawn in RGB and converted to what the encoder takes.
    std::vector<uint8_t> rgb(size_t(plan.width) * size_t(plan.height) * 3);
    // Source and target sizes are equal, so the scaler only converts RGB24 to the encoder's pixel
    // format, and point sampling is enough.
    w.scaler = sws_getContext(plan.width, plan.height, AV_PIX_FMT_RGB24, plan.width, plan.height,
                              w.picture->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
    for (int i = 0; i < pictures && r >= 0; ++i) {
        // Picture i takes colour i / picturesPerColour; with 10 per colour, picture 15 gets
        // colours[1].
        uint32_t c = plan.colours[size_t(i / plan.picturesPerColour)];
        for (size_t p = 0; p < rgb.size(); p += 3) {
            // 0xRRGGBB is split into its red, green and blue bytes.
            rgb[p] = uint8_t(c >> 16);
            rgb[p + 1] = uint8_t(c >> 8);
            rgb[p + 2] = uint8_t(c);
        }
        // Unref releases the last buffer, which the encoder may still hold, so each picture gets a
        // fresh buffer.
        av_frame_unref(w.frame);
        w.frame->format = w.picture->pix_fmt;
        w.frame->width = plan.width;
        w.frame->height = plan.height;
        if ((r = av_frame_get_buffer(w.frame, 0)) < 0) break;
        const uint8_t* src[1] = {rgb.data()};
        int stride[1] = {plan.width * 3};
        sws_scale(w.scaler, src, stride, 0, plan.height, w.frame->data, w.frame->linesize);
        // In the 1/fps time base, picture i is shown at i/fps seconds.
        w.frame->pts = i;
        r = Encode(w, w.picture, w.pictureStream, w.frame);
    }
    if (r >= 0) r = Encode(w, w.picture, w.pictureStream, nullptr);

    // The tone, in blocks of the encoder's frame size, for as long as the pictures last.
    if (w.sound && r >= 0) {
        // With the defaults, total is 30 × 44100 / 10 = 132300 samples, and each colour run
        // (perRun) lasts 44100 samples.
        const int64_t total = int64_t(pictures) * plan.soundRate / plan.fps;
        const int64_t perRun = int64_t(plan.picturesPerColour) * plan.soundRate / plan.fps;
        double phase = 0; // carried across a change of tone, so the sound has no click there
        // Encoders that take any length, PCM among them, report a frame size of 0, and blocks of
        // 1024 are used for them.
        const int block = w.sound->frame_size > 0 ? w.sound->frame_size : 1024;
        for (int64_t at = 0; at < total && r >= 0; at += block) {
            av_frame_unref(w.frame);
            w.frame->format = w.sound->sample_fmt;
            w.frame->sample_rate = plan.soundRate;
            av_channel_layout_copy(&w.frame->ch_layout, &w.sound->ch_layout);
            // A fixed-size encoder takes whole blocks; the last is padded with silence unless it may be
            // short.
            const int caps = w.sound->codec->capabilities;
            const bool whole = w.sound->frame_size > 0 &&
                               !(caps & (AV_CODEC_CAP_VARIABLE_FRAME_SIZE | AV_CODEC_CAP_SMALL_LAST_FRAME));
            // With pcm_s16le, whole is false, so the last of the 130 blocks holds 132300 − 129 ×
            // 1024 = 204 samples. With a fixed-size encoder, the last block is full length.
            w.frame->nb_samples = int(whole ? block : std::min<int64_t>(block, total - at));
            if ((r = av_frame_get_buffer(w.frame, 0)) < 0) break;
            for (int i = 0; i < w.frame->nb_samples; ++i) {
                // The run is clamped to the last tone, so extra runs keep the last pitch; for
                // example, sample 50000 is in run 1 and plays 660 Hz.
                const size_t run = std::min(size_t((at + i) / perRun), plan.toneHz.size() - 1);
                // Padding past total is silence.
                double x = at + i < total ? plan.toneAmplitude * std::sin(phase) : 0;
                // The phase advances by 2πf/rate for each sample and wraps at 2π, so it never
                // grows large enough to lose precision.
                phase = std::fmod(phase + 2 * M_PI * plan.toneHz[run] / plan.soundRate, 2 * M_PI);
                for (int ch = 0; ch < plan.soundChannels; ++ch) PutSample(w.frame, i, ch, x);
            }
            // The time base is 1/rate, so pts counts samples.
            w.frame->pts = at;
            r = Encode(w, w.sound, w.soundStream, w.frame);
        }
        if (r >= 0) r = Encode(w, w.sound, w.soundStream, nullptr);
    }
    // Any failure while drawing, converting or encoding either stream ends up here, with r holding
    // the FFmpeg code.
    if (r < 0) {
        error = "cannot encode: " + Text(r);
        return false;
    }
    if ((r = av_write_trailer(w.fmt)) < 0) {
        error = "cannot write the trailer: " + Text(r);
        return false;
    }
    return true;
}

} // namespace zvtest
