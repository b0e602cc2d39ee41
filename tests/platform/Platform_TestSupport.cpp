#include "Platform_TestSupport.h"

#include <gtest/gtest.h>

#include "platform/Platform_Device.h"
#include "platform/Platform_Window.h"

namespace {
// Mesa's driver must stay loaded until exit, or leak checking reports its unload.
const bool kPinned = (Platform_PinGLDriver(), true);
} // namespace

void StartVideoWithWindow(int w, int h) {
    ASSERT_TRUE(Platform_VideoInit()) << Platform_LastError();
    ASSERT_TRUE(Platform_WindowCreate(w, h)) << Platform_LastError();
}

void StopVideo() {
    Platform_SetInputSink(nullptr);
    Platform_InputScriptClear();
    Platform_VideoQuit();
}
