// The splash: a video, an image, a formatted text or a web page shown between the game's frames, inside
// the game window or in a window of its own, with options that persist until changed.
#pragma once

#include <cstdint>
#include <string>

struct SplashOptions {
    bool InMain = true; // inside the game window instead of a window of its own
    double Scale = -1;  // 0 or less: the largest scale at which the item fits the panel
    int32_t Color = 0;  // the panel's background
    bool Fullscreen = false;
    bool Border = true;
    std::string Caption;
    bool Top = true;
    bool Interrupt = true; // a window of its own holds the game until it closes
    bool Cursor = true;
    int32_t X = -1, Y = -1; // a negative coordinate leaves the window's own
    int32_t Width = 640, Height = 480;
    bool Adapt = true; // a window of its own shrinks to the image or video
    bool StopKey = true, StopMouse = true, CloseButton = true;
    bool Loop = false;
};

constexpr int32_t kSplashCloseButtonSize = 24;
// A video's name must be shorter than this.
constexpr size_t kSplashVideoNameLimit = 127;

SplashOptions& Splash_Options();

// The rectangle an item of natural size (w, h) takes in a panel of (pw, ph): scaled by the option
// (or to fit when it is 0 or less), rounded, centred with the halves cut toward zero.
struct SplashRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};
SplashRect Splash_Place(int32_t w, int32_t h, int32_t pw, int32_t ph, double scale);

// Each false (having reported why) when the item cannot be shown.
bool Splash_ShowImage(const std::string& fname, int32_t delayMs);
bool Splash_ShowText(const std::string& fname, int32_t delayMs);
bool Splash_ShowVideo(const std::string& fname, bool loop);
bool Splash_ShowWeb(const std::string& url, int32_t delayMs);
