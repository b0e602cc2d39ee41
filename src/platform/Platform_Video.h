// Video files: the pictures of a video at its natural size, and its sound through the audio output.
// The caller moves a video's clock on, one frame slot at a time, so a video plays by the game's own
// time: under the virtual clock it plays the same on every run, and its sound lands in the loopback
// wave file in step with the frames.
//
// Ids are small integers; 0 is never an id and an unknown id is ignored.
#pragma once

#include <cstdint>
#include <string>

// The largest width or height of a picture; a larger video is refused.
constexpr int32_t kVideoMaxSide = 8192;

struct VideoInfo {
    int32_t width = 0, height = 0; // the natural size, with the pixels' aspect taken into account
    double duration = 0;           // seconds, as the file states it; 0 when it does not
    double frameRate = 0;          // pictures a second; 0 when unknown
    bool hasSound = false;         // its sound plays through the audio output
};

// Opens a video file and shows its first picture; its sound starts on the audio output when that is
// open. 0 with the reason in error when the file is missing, is no video this platform decodes, or
// shows no picture.
int32_t Platform_VideoOpen(const std::string& path, std::string& error);
void Platform_VideoClose(int32_t video);
bool Platform_VideoGetInfo(int32_t video, VideoInfo& info);
// Moves the clock on by seconds: the picture becomes the last one due by then, and the sound is
// handed to the audio output a little ahead of the clock. False once the clock has reached the end of
// the video, its pictures and its sound (the last picture stays).
bool Platform_VideoAdvance(int32_t video, double seconds);
// The picture at the clock: BGRA, rows top-down, at the natural size; null for an unknown id.
const uint8_t* Platform_VideoPicture(int32_t video, int32_t& w, int32_t& h);
// Changes whenever the picture does: a caller that uploads the picture keeps the serial it uploaded
// and uploads again only when this differs.
uint64_t Platform_VideoPictureSerial(int32_t video);
// Seconds on the video's clock.
double Platform_VideoTime(int32_t video);
// Back to the start, for a video that loops: the clock at 0, the first picture, the sound from its
// start (what was handed to the output and not yet played is dropped). False when the file cannot be
// read again; the video then stays at its end.
bool Platform_VideoRewind(int32_t video);
// Videos open now; lets tests see that closing gives them back.
int32_t Platform_VideoCount();
