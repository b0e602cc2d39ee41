// A video file opened for decoding: the container read through our own reader, and the decoders of
// its picture and of its sound.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdio>
#include <string>

struct AvDecoder {
    AVCodecContext* ctx = nullptr;
    int index = -1; // of its stream in the container; -1 when there is none
    AVRational timeBase{0, 1};
};

// Only the file itself is read: a container that names other files or addresses (playlists, lists of
// files, references) gets none of them, so a game's video cannot make the runner open anything else.
class AvInput {
  public:
    AvInput() = default;
    ~AvInput() { Close(); }
    AvInput(const AvInput&) = delete;
    AvInput& operator=(const AvInput&) = delete;

    // The picture's decoder always; the sound's when withSound and the file has sound. False with the
    // reason in error.
    bool Open(const std::string& path, bool withSound, std::string& error);
    void Close();
    // Seconds on the file's timestamps of a picture or sound at ts in timeBase (NaN without one),
    // counted from the file's start.
    double Seconds(int64_t ts, AVRational timeBase) const;

    AVFormatContext* fmt = nullptr;
    AvDecoder picture, sound;

  private:
    std::FILE* m_file = nullptr;
    AVIOContext* m_io = nullptr;
    double m_start = 0;
};

// The text of an FFmpeg error code.
std::string Av_ErrorText(int code);
// The reason a video whose pictures are w x h is refused: a side is not positive or above kVideoMaxSide
// (empty when it is not refused).
std::string Av_SizeError(const std::string& path, int w, int h);
