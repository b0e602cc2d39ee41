// The debug window on screen: each turn it is shown the debug state and what the developer did there
// is carried out through the same calls a headless run makes.
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "platform/Platform_DebugWindow.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Message.h"
#include "ui/Debug_Main.h"
#include "ui/UI_Texts.h"

namespace {

std::string WithoutCarriageReturns(std::string s) {
    std::erase(s, '\r');
    return s;
}

DebugWindowView View() {
    DebugState& st = Debug_State();
    DebugWindowView v;
    using namespace UIText;
    v.asks[kAskAdd] = {DebugAskExpression, DebugPromptExpression, ""};
    v.asks[kAskChange] = v.asks[kAskAdd];
    v.asks[kAskExecute] = {DebugAskCode, DebugPromptCode, st.lastCode};
    v.asks[kAskSpeed] = {DebugAskSpeed, DebugPromptSpeed, std::to_string(Room_CurrentSpeed())};
    v.asks[kAskLocal] = {DebugAskLocal, DebugPromptLocal, ""};
    v.asks[kAskLoad] = {DebugAskLoad, DebugPromptFile, DebugWatchFile};
    v.asks[kAskSave] = {DebugAskSave, DebugPromptFile, DebugWatchFile};
    if (st.executeAsked) v.askNow = kAskExecute;
    st.executeAsked = false;
    v.panels = st.panels;
    for (const DebugWatch& w : st.watches) v.watches.emplace_back(w.expression, w.value);
    v.running = Run_Global().GameRunning;
    v.paused = Run_Global().GamePaused;
    v.texts.push_back({DebugTitleGlobal, WithoutCarriageReturns(st.globalText), st.showGlobal});
    v.texts.push_back({DebugTitleInstances, WithoutCarriageReturns(st.instancesText), st.showInstances});
    v.texts.push_back({DebugTitleMessages, WithoutCarriageReturns(st.messagesText), st.showMessages});
    for (const DebugLocalWindow& l : st.locals)
        v.texts.push_back({l.title, WithoutCarriageReturns(l.text), l.open});
    return v;
}

void Answer(DebugAsk ask, const std::string& answer, int32_t row) {
    switch (ask) {
    case kAskAdd:
        return Debug_WatchAdd(answer);
    case kAskChange:
        return Debug_WatchChange(row, answer);
    case kAskExecute:
        if (!Debug_ExecuteCode(answer)) Platform_ShowMessage(UIText::DebugTitle, UIText::CompileError);
        return;
    case kAskSpeed:
        Debug_SetSpeed(answer);
        return;
    case kAskLocal:
        Debug_ShowLocal(answer);
        return;
    case kAskLoad:
        Debug_WatchLoad(answer);
        return;
    case kAskSave:
        Debug_WatchSave(answer);
        return;
    default:
        return;
    }
}

} // namespace

bool Debug_WindowOpen() {
    // Headless runs and scripted ones make no window; the state is still kept.
    if (!Run_Global().DebugMode || Platform_InputScripted()) return false;
    return Platform_DebugWindowOpen();
}

void Debug_WindowClose() {
    Platform_DebugWindowClose();
}

void Debug_WindowTurn() {
    if (!Platform_DebugWindowShown()) return;
    DebugWindowView view = View();
    DebugWindowInput in;
    Platform_DebugWindowFrame(view, in);
    DebugState& st = Debug_State();
    st.showGlobal = view.texts[0].open;
    st.showInstances = view.texts[1].open;
    st.showMessages = view.texts[2].open;
    for (size_t i = 0; i < st.locals.size() && i + 3 < view.texts.size(); ++i)
        st.locals[i].open = view.texts[i + 3].open;
    if (in.run) Debug_Run();
    if (in.pause) Debug_Pause();
    if (in.step) Debug_Step();
    if (in.restart) Debug_Restart();
    if (in.stop) Debug_Stop();
    if (in.deleteRow >= 0) Debug_WatchDelete(in.deleteRow);
    if (in.clear) Debug_WatchClear();
    if (in.showGlobal) Debug_ShowGlobal();
    if (in.showInstances) Debug_ShowInstances();
    if (in.showMessages) Debug_ShowMessages();
    if (in.answered != kAskNone) Answer(in.answered, in.answer, in.row);
    if (in.closed) {
        // Closing the window stops a paused game; a running one plays on without it.
        if (Run_Global().GamePaused) Debug_Stop();
        Debug_WindowClose();
    }
}
