// Videos made for the tests by FFmpeg's own encoders: a row of solid-coloured pictures and a tone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zvtest {

struct VideoPlan {
    std::string container = "avi";        // a muxer name: "avi", "matroska"
    std::string pictureCodec = "mpeg4";   // an encoder name: "mpeg4", "mjpeg", "ffv1"
    std::string soundCodec = "pcm_s16le"; // an encoder name ("mp2", "flac"); empty for no sound
    int width = 64, height = 48, fps = 10;
    std::vector<uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF}; // 0xRRGGBB, one run of pictures each
    int picturesPerColour = 10;
    std::vector<double> toneHz = {440, 660, 880}; // one for each run of colour; the last goes on
    double toneAmplitude = 0.5;
    int soundRate = 44100, soundChannels = 1;
};

// Writes the video to path: the pictures of the colours in turn, and with each run its tone. False with the
// reason in error.
bool MakeVideo(const std::string& path, const VideoPlan& plan, std::string& error);

} // namespace zvtest
