// A window shown inside the game window that holds the game while it is up: the game information, a
// splash, a message. While one is up no frame of the game runs and the game's own input is cut off;
// the overlay gets the player's keys and clicks and paints the whole window each turn. The driver runs
// the turns (presenting, capturing, pacing and sound as the frame loop does); the overlay's owner says
// what is shown and when it closes.
#pragma once

#include <cstdint>

class IRunOverlay {
  public:
    virtual ~IRunOverlay() = default;
    // Still up; the turns end once this is false.
    virtual bool Open() const = 0;
    // It ends by itself (a timer, a video that does not loop): the turns go on even when no player or
    // script can close it any more.
    virtual bool ClosesItself() const { return false; }
    virtual void OnKeyDown(int32_t key) {}
    virtual void OnKeyUp(int32_t key) {}
    // A typed character (a Unicode code point; backspace is 8).
    virtual void OnChar(uint32_t character) {}
    // x and y in pixels of the drawing area, as the overlay paints it.
    virtual void OnMouseMove(int32_t x, int32_t y) {}
    virtual void OnMouseDown(int32_t button, int32_t x, int32_t y) {}
    virtual void OnMouseUp(int32_t button, int32_t x, int32_t y) {}
    virtual void OnWheel(int32_t direction) {}
    // The player pressed the window's close button.
    virtual void OnCloseRequest() {}
    // The turn's input has been delivered; what the overlay takes besides keys and clicks (a scripted
    // answer) it takes now, before it is asked whether anyone could still close it.
    virtual void OnTurnInput() {}
    // One turn of this many seconds (one frame slot of the room speed) has passed with its picture shown.
    virtual void Advance(double seconds) {}
    // Paints the whole drawing area, w x h pixels; one in a window of its own paints that window.
    virtual void Draw(int32_t w, int32_t h) = 0;
    // Shown in a window of its own: the game window keeps its last picture, and a capture of the turn
    // is the other window's picture.
    virtual bool InGameWindow() const { return true; }
};
