// The debug window on screen: each turn it is shown the debug state and what the developer did there
// is carried out through the same calls a headless run makes.
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "platform/Platform_DebugWindow.h"
#include "platform/Platform_Storage.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Message.h"
#include "platform/Platform_Pickers.h"
#include "ui/Debug_Main.h"
#include "ui/Picker_Main.h"
#include "ui/UI_Texts.h"

#include <iterator>

namespace {

// The printed information keeps this margin, in the printer's dots, on every side.
constexpr double kPrintMargin = 200;

// View indexes DebugCommands by command value, so the table must have exactly one entry per
// command.
static_assert(std::size(UIText::DebugCommands) == kCmdCount, "one text per debug command");

// The state's texts end lines with CR LF; the window gets them with LF only.
std::string WithoutCarriageReturns(std::string s) {
    std::erase(s, '\r');
    return s;
}

// Run and Step share Debug_CanRun's condition and Pause shares Debug_CanPause's; commands not
// listed are always enabled.
bool Enabled(DebugCommand c) {
    const RunGlobal& rg = Run_Global();
    switch (c) {
    case kCmdRun:
    case kCmdStep:
        return rg.GameRunning && rg.GamePaused;
    case kCmdPause:
        return rg.GameRunning && !rg.GamePaused;
    case kCmdRestart:
    case kCmdStop:
        return rg.GameRunning;
    default:
        return true;
    }
}

// A fresh snapshot is built every turn; nothing in it refers back to the state.
DebugWindowView View() {
    DebugState& st = Debug_State();
    DebugWindowView v;
    using namespace UIText;
    for (int32_t c = 0; c < kCmdCount; ++c) {
        const DebugCommandText& t = DebugCommands[c];
        v.commands[size_t(c)] = {t.caption, t.hint, t.shortcut, Enabled(DebugCommand(c))};
    }
    // Each menu spans the commands from its first up to the next menu's first; the last runs up to
    // kCmdCount.
    v.menus = {{DebugMenuRun, kCmdRun, kCmdWatchAdd},
               {DebugMenuWatch, kCmdWatchAdd, kCmdExecute},
               {DebugMenuTools, kCmdExecute, kCmdCount}};
    for (DebugCommand c : {kCmdRun, kCmdPause, kCmdStep, kCmdRestart, kCmdStop, kCmdWatchAdd, kCmdWatchChange,
                           kCmdWatchDelete, kCmdWatchClear})
        v.tools.push_back({c, c == kCmdStop ? DebugStopToolHint : DebugCommands[c].hint});
    v.saveHint = DebugSaveHint;
    v.printHint = DebugPrintHint;
    v.asks[kAskAdd] = {DebugAskExpression, DebugPromptExpression, ""};
    // Changing a watch uses the same prompt as adding one.
    v.asks[kAskChange] = v.asks[kAskAdd];
    v.asks[kAskExecute] = {DebugAskCode, DebugPromptCode, st.lastCode};
    // The speed prompt proposes the room's current speed.
    v.asks[kAskSpeed] = {DebugAskSpeed, DebugPromptSpeed, std::to_string(Room_CurrentSpeed())};
    v.asks[kAskLocal] = {DebugAskLocal, DebugPromptLocal, ""};
    if (st.executeAsked) v.askNow = kAskExecute;
    // The request is consumed here, so a single Ctrl+E opens the prompt only once.
    st.executeAsked = false;
    v.panels = st.panels;
    for (const DebugWatch& w : st.watches) v.watches.emplace_back(w.expression, w.value);
    // Global, instances and messages take indices 0 to 2 and local windows follow from 3;
    // Debug_WindowTurn relies on that order.
    v.texts.push_back({DebugTitleGlobal, WithoutCarriageReturns(st.globalText), st.showGlobal});
    v.texts.push_back({DebugTitleInstances, WithoutCarriageReturns(st.instancesText), st.showInstances});
    v.texts.push_back({DebugTitleMessages, WithoutCarriageReturns(st.messagesText), st.showMessages});
    for (const DebugLocalWindow& l : st.locals)
        v.texts.push_back({l.title, WithoutCarriageReturns(l.text), l.open});
    return v;
}

// The watch files and the saved information are chosen with the desktop's file chooser.
bool ChooseFile(bool save, const char* filter, const std::string& proposed, std::string& chosen) {
    // The chooser starts in the current directory.
    return Platform_PickFile(save, Picker_ParseFilter(filter), proposed, Platform_CurrentDirectory(), chosen);
}

// The row is used only by watch deletion; any other command does nothing here.
void Command(DebugCommand c, int32_t row) {
    std::string file;
    switch (c) {
    case kCmdRun:
        return Debug_Run();
    case kCmdPause:
        return Debug_Pause();
    case kCmdStep:
        return Debug_Step();
    case kCmdRestart:
        return Debug_Restart();
    case kCmdStop:
        return Debug_Stop();
    case kCmdWatchDelete:
        return Debug_WatchDelete(row);
    case kCmdWatchClear:
        return Debug_WatchClear();
    case kCmdWatchLoad:
        if (ChooseFile(false, UIText::DebugWatchFilter, "", file)) Debug_WatchLoad(file);
        return;
    case kCmdWatchSave:
        if (ChooseFile(true, UIText::DebugWatchFilter, "", file)) Debug_WatchSave(file);
        return;
    case kCmdShowGlobal:
        return Debug_ShowGlobal();
    case kCmdShowInstances:
        return Debug_ShowInstances();
    case kCmdShowMessages:
        return Debug_ShowMessages();
    default:
        return;
    }
}

void Answer(DebugAsk ask, const std::string& answer, int32_t row) {
    switch (ask) {
    case kAskAdd:
        return Debug_WatchAdd(answer);
    case kAskChange:
        return Debug_WatchChange(row, answer);
    case kAskExecute:
        // Only a compile failure is reported; results of the speed and local-window answers are
        // ignored.
        if (!Debug_ExecuteCode(answer)) Platform_ShowMessage(UIText::DebugTitle, UIText::CompileError);
        return;
    case kAskSpeed:
        Debug_SetSpeed(answer);
        return;
    case kAskLocal:
        Debug_ShowLocal(answer);
        return;
    default:
        return;
    }
}

void SaveOrPrint(const DebugWindowView& view, const DebugWindowInput& in) {
    auto text = [&view](int32_t k) -> const DebugWindowText* {
        // An index outside the texts, such as -1, means nothing was asked.
        return k >= 0 && size_t(k) < view.texts.size() ? &view.texts[size_t(k)] : nullptr;
    };
    std::string file;
    if (const DebugWindowText* t = text(in.saveText);
        t && ChooseFile(true, UIText::DebugInfoFilter, t->title + ".rtf", file))
        Debug_SaveInformation(file, t->text);
    if (const DebugWindowText* t = text(in.printText))
        Platform_PrintText(UIText::DebugTitle, t->text, kPrintMargin);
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
    // The open flags come back first, so a window closed on screen stays closed in the state
    // before the commands run.
    st.showGlobal = view.texts[0].open;
    st.showInstances = view.texts[1].open;
    st.showMessages = view.texts[2].open;
    // Bounded by both sizes, because the view was built from the locals before this frame.
    for (size_t i = 0; i < st.locals.size() && i + 3 < view.texts.size(); ++i)
        st.locals[i].open = view.texts[i + 3].open;
    // Commands run before the answer, then save and print, then the close.
    for (DebugCommand c : in.commands) Command(c, in.row);
    if (in.answered != kAskNone) Answer(in.answered, in.answer, in.row);
    SaveOrPrint(view, in);
    if (in.closed) {
        // Closing the window stops a paused game; a running one plays on without it.
        if (Run_Global().GamePaused) Debug_Stop();
        Debug_WindowClose();
    }
}
