// Shared pieces of the platform tests: a sink that records what it hears, and video set-up.
#pragma once

#include <string>
#include <vector>

#include "platform/Platform_Input.h"

// Writes each call as one short line ("down 65", "char 97", "move 3 4" ...).
class RecordingSink : public IPlatformInput {
  public:
    std::vector<std::string> log;
    void OnKeyDown(int32_t key) override { Add("down " + std::to_string(key)); }
    void OnKeyUp(int32_t key) override { Add("up " + std::to_string(key)); }
    void OnChar(uint32_t c) override { Add("char " + std::to_string(c)); }
    void OnMouseDown(int32_t b) override { Add("mdown " + std::to_string(b)); }
    void OnMouseUp(int32_t b) override { Add("mup " + std::to_string(b)); }
    void OnMouseMove(int32_t x, int32_t y) override {
        Add("move " + std::to_string(x) + " " + std::to_string(y));
    }
    void OnWheel(int32_t d) override { Add("wheel " + std::to_string(d)); }
    void OnCloseRequest() override { Add("close"); }
    void OnFocus(bool active) override { Add(active ? "focus 1" : "focus 0"); }

  private:
    void Add(std::string s) { log.push_back(std::move(s)); }
};

// Starts the video system and the main window (hidden) of the given size; fails the test otherwise.
void StartVideoWithWindow(int w, int h);
// Closes everything the platform opened, so each test starts clean.
void StopVideo();
