// The debug window: its own SDL window and OpenGL context (separate from the game's, so neither sees
// the other's state), drawn with Dear ImGui through its SDL2 and OpenGL 3 back ends.
#include <epoxy/gl.h>

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "platform/Platform_DebugWindow.h"
#include "platform/sdl/Sdl_Internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct DebugWindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    uint32_t id = 0;
    ImGuiContext* imgui = nullptr;
    // Set by Hook on a close click, passed out and cleared by the next Platform_DebugWindowFrame.
    bool closeAsked = false;
    DebugAsk asking = kAskNone;
    // Whether the popup of the pending question has been opened yet; Ask resets it so each
    // question opens once.
    bool askOpened = false;
    // Watch row picked; it may equal the number of watches, meaning the empty last row.
    int32_t selected = 0;
    // Edited in place by ImGui as the question's text field, so answers are cut at 4095
    // characters.
    char answer[4096] = {};
    // Keys pressed in the window this turn, for the commands' shortcuts.
    std::vector<SDL_Keysym> keys;
    // The toolkit sees which keys are held once a turn: a key pressed and released within one turn
    // would never be seen down, so its release waits for the next turn.
    std::vector<SDL_Scancode> downThisTurn;
    // lateReleases collects held-back releases during a turn; at the next frame they become
    // releasesNextTurn and are fed to ImGui one frame later.
    std::vector<SDL_Event> lateReleases, releasesNextTurn;
};

DebugWindowState& W() {
    static DebugWindowState st;
    return st;
}

// Events of the debug window go to ImGui and never reach the game window.
bool Hook(const SDL_Event& e) {
    DebugWindowState& st = W();
    if (!st.window) return false;
    uint32_t id = Platform_EventWindowId(e);
    if (id == 0 || id != st.id) return false;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) st.closeAsked = true;
    if (e.type == SDL_KEYDOWN) {
        // Auto-repeats count as held but never as a new shortcut press.
        if (!e.key.repeat) st.keys.push_back(e.key.keysym);
        st.downThisTurn.push_back(e.key.keysym.scancode);
    }
    // The release of a key pressed in this same turn is held back and claimed, so neither ImGui
    // nor the game sees it now.
    if (e.type == SDL_KEYUP && std::find(st.downThisTurn.begin(), st.downThisTurn.end(),
                                         e.key.keysym.scancode) != st.downThisTurn.end()) {
        st.lateReleases.push_back(e);
        return true;
    }
    // Whatever ImGui context was current is restored, so the caller's current context stays as it
    // was.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(st.imgui);
    ImGui_ImplSDL2_ProcessEvent(&e);
    ImGui::SetCurrentContext(previous);
    return true;
}

// Makes the game's context current again, whatever the debug window did.
class CContextGuard {
  public:
    // Captures the current GL window and context; the destructor puts them back on every way out
    // of the scope, early returns included.
    CContextGuard() : window_(SDL_GL_GetCurrentWindow()), context_(SDL_GL_GetCurrentContext()) {}
    ~CContextGuard() { SDL_GL_MakeCurrent(window_, context_); }
    CContextGuard(const CContextGuard&) = delete;
    CContextGuard& operator=(const CContextGuard&) = delete;

  private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

// A caption without its access-key marks ("&Run" shows as "Run").
std::string Shown(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // A doubled "&&" keeps one '&' and skips the other: "A&&B" shows as "A&B"; a trailing '&'
        // is kept.
        if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
        out += caption[i];
        if (caption[i] == '&') ++i;
    }
    return out;
}

void Hint(const std::string& hint) {
    // Hints also show over disabled items.
    if (!hint.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", hint.c_str());
}

void Ask(DebugWindowState& st, DebugAsk ask, const std::string& offered) {
    st.asking = ask;
    st.askOpened = false;
    // strncpy does not terminate a cut copy, hence the explicit zero.
    std::strncpy(st.answer, offered.c_str(), sizeof st.answer - 1);
    st.answer[sizeof st.answer - 1] = 0;
}

// A command chosen: those that need an answer ask for it first, the others go to the game.
void Choose(DebugWindowState& st, const DebugWindowView& v, DebugWindowInput& in, DebugCommand c) {
    // Disabled commands are ignored whether they come from a menu, a button or a shortcut.
    if (!v.commands[size_t(c)].enabled) return;
    const int32_t rows = int32_t(v.watches.size());
    switch (c) {
    case kCmdWatchAdd:
        return Ask(st, kAskAdd, "");
    case kCmdWatchChange:
        // On the empty last row a change adds.
        return st.selected < rows ? Ask(st, kAskChange, v.watches[size_t(st.selected)].first)
                                  : Ask(st, kAskAdd, "");
    case kCmdExecute:
        return Ask(st, kAskExecute, v.asks[kAskExecute].offered);
    case kCmdSpeed:
        return Ask(st, kAskSpeed, v.asks[kAskSpeed].offered);
    case kCmdShowLocal:
        return Ask(st, kAskLocal, "");
    default:
        // Other commands are queued with the selected row; several can queue in one frame.
        in.commands.push_back(c);
        in.row = st.selected;
        return;
    }
}

// Whether a key pressed is a command's shortcut: "Ctrl+" for Ctrl held, then a letter, "F1" to
// "F12" or "Del"; without "Ctrl+" the key counts only with no Ctrl or Alt held.
bool IsShortcut(const std::string& shortcut, const SDL_Keysym& key) {
    if (shortcut.empty()) return false;
    std::string name = shortcut;
    // rfind from position 0 tests only for the prefix.
    const bool ctrl = name.rfind("Ctrl+", 0) == 0;
    if (ctrl) name.erase(0, 5);
    // Ctrl must be held exactly when the name asks for it, and Alt always refuses.
    if (((key.mod & KMOD_CTRL) != 0) != ctrl || (key.mod & KMOD_ALT) != 0) return false;
    if (name == "Del") return key.sym == SDLK_DELETE;
    // SDL letter keycodes are consecutive lowercase: "Ctrl+R" matches SDLK_a + 17, which is
    // SDLK_r.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return key.sym == SDLK_a + (name[0] - 'A');
    if (name.size() >= 2 && name[0] == 'F') {
        // "F5" gives 5 and SDLK_F1 + 4; a name such as "Fx" gives 0 and never matches.
        const int n = std::atoi(name.c_str() + 1);
        return n >= 1 && n <= 12 && key.sym == SDLK_F1 + (n - 1);
    }
    return false;
}

void Shortcuts(DebugWindowState& st, const DebugWindowView& v, DebugWindowInput& in) {
    std::vector<SDL_Keysym> keys;
    // Keys are taken every frame, even when ignored below, so they cannot fire a later frame.
    keys.swap(st.keys);
    // Keys typed into a question or a text field are that field's.
    if (st.asking != kAskNone || ImGui::GetIO().WantTextInput) return;
    for (const SDL_Keysym& key : keys)
        for (int32_t c = 0; c < kCmdCount; ++c)
            if (IsShortcut(v.commands[size_t(c)].shortcut, key)) Choose(st, v, in, DebugCommand(c));
}

void Menus(DebugWindowState& st, const DebugWindowView& v, DebugWindowInput& in) {
    if (!ImGui::BeginMenuBar()) return;
    for (const DebugWindowMenu& m : v.menus) {
        if (!ImGui::BeginMenu(Shown(m.caption).c_str())) continue;
        // A menu's commands run from first up to, not including, end.
        for (int32_t c = m.first; c < m.end; ++c) {
            const DebugWindowCommand& cmd = v.commands[size_t(c)];
            // The shortcut text is only shown here; the keys themselves are handled by Shortcuts.
            if (ImGui::MenuItem(Shown(cmd.caption).c_str(),
                                cmd.shortcut.empty() ? nullptr : cmd.shortcut.c_str(), false, cmd.enabled))
                Choose(st, v, in, DebugCommand(c));
            Hint(cmd.hint);
        }
        ImGui::EndMenu();
    }
    ImGui::EndMenuBar();
}

void Toolbar(DebugWindowState& st, const DebugWindowView& v, DebugWindowInput& in) {
    bool first = true;
    for (const DebugWindowTool& t : v.tools) {
        const DebugWindowCommand& cmd = v.commands[size_t(t.command)];
        std::string label = Shown(cmd.caption);
        // A trailing " ..." is dropped on buttons: "Add ..." shows as "Add".
        if (label.size() > 4 && label.compare(label.size() - 4, 4, " ...") == 0)
            label.resize(label.size() - 4);
        // Buttons that no longer fit the window's width go on the next row.
        const ImGuiStyle& style = ImGui::GetStyle();
        // Estimated button width: label text plus the frame padding on both sides.
        const float width = ImGui::CalcTextSize(label.c_str()).x + 2 * style.FramePadding.x;
        if (!first) {
            ImGui::SameLine();
            if (ImGui::GetContentRegionAvail().x < width) ImGui::NewLine();
        }
        first = false;
        ImGui::BeginDisabled(!cmd.enabled);
        const bool pressed = ImGui::Button(label.c_str());
        ImGui::EndDisabled();
        Hint(t.hint);
        if (pressed) Choose(st, v, in, t.command);
    }
}

void Watches(DebugWindowState& st, const DebugWindowView& v) {
    // Leaves one line below the table for the status panels, and never goes under 40 pixels.
    float height = ImGui::GetContentRegionAvail().y - ImGui::GetFrameHeightWithSpacing();
    if (!ImGui::BeginTable("watches", 2,
                           ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY | ImGuiTableFlags_Resizable,
                           ImVec2(0, height > 40 ? height : 40)))
        return;
    ImGui::TableSetupColumn("Expression");
    ImGui::TableSetupColumn("Value");
    ImGui::TableHeadersRow();
    int32_t rows = int32_t(v.watches.size());
    // Keeps the selection valid when watches were removed.
    if (st.selected > rows) st.selected = rows;
    // The last row is always empty: selecting it and changing it adds a watch.
    for (int32_t r = 0; r <= rows; ++r) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // Rows are told apart by number, since empty or equal expressions would otherwise share an
        // id.
        ImGui::PushID(r);
        const char* expr = r < rows ? v.watches[size_t(r)].first.c_str() : "";
        if (ImGui::Selectable(expr, st.selected == r,
                              ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick)) {
            st.selected = r;
            // A double click asks at once: change on a watch, add on the empty row.
            if (ImGui::IsMouseDoubleClicked(0))
                Ask(st, r < rows ? kAskChange : kAskAdd, r < rows ? v.watches[size_t(r)].first : "");
        }
        ImGui::PopID();
        ImGui::TableNextColumn();
        if (r < rows) ImGui::TextUnformatted(v.watches[size_t(r)].second.c_str());
    }
    ImGui::EndTable();
}

void Question(DebugWindowState& st, const DebugWindowView& v, DebugWindowInput& in) {
    if (st.asking == kAskNone) return;
    // The view's asks are indexed by DebugAsk.
    const DebugWindowAsk& ask = v.asks[st.asking];
    if (!st.askOpened) {
        ImGui::OpenPopup(ask.caption.c_str());
        st.askOpened = true;
    }
    // If the popup is not showing, the question ends with no answer.
    if (!ImGui::BeginPopupModal(ask.caption.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        st.asking = kAskNone;
        return;
    }
    ImGui::TextUnformatted(ask.prompt.c_str());
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    bool multiline = st.asking == kAskExecute;
    // In the multiline field Enter adds a line, so only OK answers it; the comma expression yields
    // false.
    bool entered = multiline ? (ImGui::InputTextMultiline("##answer", st.answer, sizeof st.answer), false)
                             : ImGui::InputText("##answer", st.answer, sizeof st.answer,
                                                ImGuiInputTextFlags_EnterReturnsTrue);
    if (ImGui::Button("OK") || entered) {
        in.answered = st.asking;
        in.answer = st.answer;
        in.row = st.selected;
        st.asking = kAskNone;
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    // Escape cancels like the Cancel button.
    if (ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
        st.asking = kAskNone;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void Texts(DebugWindowView& v, DebugWindowInput& in) {
    int32_t n = 0;
    for (DebugWindowText& t : v.texts) {
        // Closed texts still count, so index is the text's position in v.texts, as saveText and
        // printText report.
        const int32_t index = n++;
        if (!t.open) continue;
        ImGui::SetNextWindowSize(ImVec2(360, 300), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowPos(ImVec2(30.0f + 20.0f * float(index), 60.0f + 20.0f * float(index)),
                                ImGuiCond_FirstUseEver);
        // The "##" suffix keeps texts with the same title apart; ImGui shows only the title.
        std::string id = t.title + "##" + std::to_string(index);
        // Closing the window clears t.open in the caller's view.
        if (ImGui::Begin(id.c_str(), &t.open)) {
            if (ImGui::Button("Save")) in.saveText = index;
            Hint(v.saveHint);
            ImGui::SameLine();
            if (ImGui::Button("Print")) in.printText = index;
            Hint(v.printHint);
            ImGui::Separator();
            ImGui::BeginChild("text", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
            ImGui::TextUnformatted(t.text.c_str());
            ImGui::EndChild();
        }
        // End is paired with every Begin, whatever Begin returned.
        ImGui::End();
    }
}

} // namespace

bool Platform_DebugWindowOpen() {
    DebugWindowState& st = W();
    if (st.window) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // No window on the offscreen or dummy drivers, or when no driver is running.
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) return false;
    // Creating the context below makes it current; the guard gives the game back its own on
    // return.
    CContextGuard keep;
    st.window = SDL_CreateWindow("Debug Information", 10, 10, 420, 520,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!st.window) return false;
    SDL_SetWindowMinimumSize(st.window, 276, 400);
    st.context = SDL_GL_CreateContext(st.window);
    if (!st.context) {
        SDL_DestroyWindow(st.window);
        st.window = nullptr;
        return false;
    }
    st.id = SDL_GetWindowID(st.window);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    st.imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(st.imgui);
    // Nothing of the window's layout is written to disk.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(st.window, st.context);
    // Shaders are built for GLSL 330 core.
    ImGui_ImplOpenGL3_Init("#version 330 core");
    ImGui::SetCurrentContext(previous);
    Platform_AddEventHook(Hook);
    return true;
}

void Platform_DebugWindowClose() {
    DebugWindowState& st = W();
    if (!st.window) return;
    // The hook goes first, so no event reaches a half-destroyed window.
    Platform_RemoveEventHook(Hook);
    {
        CContextGuard keep;
        // The back ends and the context are torn down with the debug context current; the guard
        // restores the game's afterwards.
        SDL_GL_MakeCurrent(st.window, st.context);
        ImGui::SetCurrentContext(st.imgui);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(st.imgui);
        SDL_GL_DeleteContext(st.context);
    }
    SDL_DestroyWindow(st.window);
    // Resetting drops pending keys, releases and any open question.
    st = DebugWindowState{};
}

bool Platform_DebugWindowShown() {
    return W().window != nullptr;
}

void Platform_DebugWindowFrame(DebugWindowView& view, DebugWindowInput& in) {
    DebugWindowState& st = W();
    in = DebugWindowInput{};
    if (!st.window) return;
    // A close click is only reported; the window stays until Platform_DebugWindowClose.
    in.closed = st.closeAsked;
    st.closeAsked = false;
    // A question from the game opens only when none is pending.
    if (view.askNow != kAskNone && st.asking == kAskNone)
        Ask(st, view.askNow, view.asks[view.askNow].offered);
    CContextGuard keep;
    SDL_GL_MakeCurrent(st.window, st.context);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(st.imgui);
    // Releases held back last turn reach ImGui before this frame, so it sees the key down for one
    // frame and then up.
    for (const SDL_Event& e : st.releasesNextTurn) ImGui_ImplSDL2_ProcessEvent(&e);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    // Clearing after the move leaves lateReleases empty for the next turn.
    st.releasesNextTurn = std::move(st.lateReleases);
    st.lateReleases.clear();
    st.downThisTurn.clear();
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The main window covers the whole window's work area.
    ImGui::SetNextWindowPos(vp->WorkPos);
    ImGui::SetNextWindowSize(vp->WorkSize);
    ImGui::Begin("##debug", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_MenuBar |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    Menus(st, view, in);
    Toolbar(st, view, in);
    // Shortcuts run after menus and toolbar, which may open a question that then blocks them.
    Shortcuts(st, view, in);
    Watches(st, view);
    ImGui::TextUnformatted((view.panels[0] + "   " + view.panels[1] + "   " + view.panels[2]).c_str());
    // The question popup is opened inside the main window, before its End.
    Question(st, view, in);
    ImGui::End();
    // Text windows are separate ImGui windows, drawn after the main one ends.
    Texts(view, in);
    ImGui::Render();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(st.window, &w, &h);
    glViewport(0, 0, w, h);
    // The window is cleared to light grey before ImGui draws.
    glClearColor(0.94f, 0.94f, 0.94f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(st.window);
    // The caller's ImGui context is restored here, and the GL context by the guard at return.
    ImGui::SetCurrentContext(previous);
}
