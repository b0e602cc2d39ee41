// Input scripts come from files a tester writes: parse anything, and play what parses.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform_Input.h"

namespace {
// Every event the played script delivers reaches this sink, which counts key, character and mouse
// events.
class CountingSink : public IPlatformInput {
  public:
    size_t calls = 0;
    void OnKeyDown(int32_t) override { ++calls; }
    void OnKeyUp(int32_t) override { ++calls; }
    void OnChar(uint32_t) override { ++calls; }
    void OnMouseMove(int32_t, int32_t) override { ++calls; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<InputScriptEvent> events;
    std::string error;
    if (!Platform_InputScriptParse(text, events, error)) return 0;
    CountingSink sink;
    // The sink lives on this stack frame, so it is set before the script is handed over and unset
    // before returning.
    Platform_SetInputSink(&sink);
    Platform_InputScriptSet(std::move(events));
    Platform_BeginFrameInput(INT64_MAX);
    std::string answer;
    // Takes answers until none is left, so none carries over to the next input.
    while (Platform_TakeAnswer(answer)) {
    }
    Platform_SetInputSink(nullptr);
    // Clears the script so the next input starts with none loaded.
    Platform_InputScriptClear();
    return 0;
}
