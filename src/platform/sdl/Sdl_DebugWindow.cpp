// The debug window: its own SDL window and OpenGL context (separate from the game's, so neither sees
// the other's state), drawn with Dear ImGui through its SDL2 and OpenGL 3 back ends.
#include <epoxy/gl.h>

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "platform/Platform_DebugWindow.h"
#include "platform/sdl/Sdl_Internal.h"

#include <cstring>

namespace {

struct DebugWindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    uint32_t id = 0;
    ImGuiContext* imgui = nullptr;
    bool closeAsked = false;
    DebugAsk asking = kAskNone;
    bool askOpened = false;
    int32_t selected = 0;
    char answer[4096] = {};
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
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(st.imgui);
    ImGui_ImplSDL2_ProcessEvent(&e);
    ImGui::SetCurrentContext(previous);
    return true;
}

// Makes the game's context current again, whatever the debug window did.
class CContextGuard {
  public:
    CContextGuard() : window_(SDL_GL_GetCurrentWindow()), context_(SDL_GL_GetCurrentContext()) {}
    ~CContextGuard() { SDL_GL_MakeCurrent(window_, context_); }
    CContextGuard(const CContextGuard&) = delete;
    CContextGuard& operator=(const CContextGuard&) = delete;

  private:
    SDL_Window* window_;
    SDL_GLContext context_;
};

bool Button(const char* label, bool enabled) {
    ImGui::BeginDisabled(!enabled);
    bool pressed = ImGui::Button(label);
    ImGui::EndDisabled();
    return pressed;
}

void Ask(DebugWindowState& st, DebugAsk ask, const std::string& offered) {
    st.asking = ask;
    st.askOpened = false;
    std::strncpy(st.answer, offered.c_str(), sizeof st.answer - 1);
    st.answer[sizeof st.answer - 1] = 0;
}

void Controls(DebugWindowState& st, const DebugWindowView& v, DebugWindowInput& in) {
    in.run = Button("Run", v.running && v.paused);
    ImGui::SameLine();
    in.pause = Button("Pause", v.running && !v.paused);
    ImGui::SameLine();
    in.step = Button("Step", v.running && v.paused);
    ImGui::SameLine();
    in.restart = Button("Restart", v.running);
    ImGui::SameLine();
    in.stop = Button("Stop", v.running);

    int32_t rows = int32_t(v.watches.size());
    if (ImGui::Button("Add")) Ask(st, kAskAdd, "");
    ImGui::SameLine();
    if (ImGui::Button("Change"))
        Ask(st, st.selected < rows ? kAskChange : kAskAdd,
            st.selected < rows ? v.watches[st.selected].first : "");
    ImGui::SameLine();
    if (ImGui::Button("Delete")) in.deleteRow = st.selected;
    ImGui::SameLine();
    in.clear = ImGui::Button("Clear");
    ImGui::SameLine();
    if (ImGui::Button("Load ...")) Ask(st, kAskLoad, v.asks[kAskLoad].offered);
    ImGui::SameLine();
    if (ImGui::Button("Save ...")) Ask(st, kAskSave, v.asks[kAskSave].offered);

    if (ImGui::Button("Execute Code ...")) Ask(st, kAskExecute, v.asks[kAskExecute].offered);
    ImGui::SameLine();
    if (ImGui::Button("Set Speed ...")) Ask(st, kAskSpeed, v.asks[kAskSpeed].offered);
    in.showGlobal = ImGui::Button("Show Global Variables");
    ImGui::SameLine();
    if (ImGui::Button("Show Local Variables")) Ask(st, kAskLocal, "");
    in.showInstances = ImGui::Button("Show Instances");
    ImGui::SameLine();
    in.showMessages = ImGui::Button("Show Messages");
}

void Watches(DebugWindowState& st, const DebugWindowView& v) {
    float height = ImGui::GetContentRegionAvail().y - ImGui::GetFrameHeightWithSpacing();
    if (!ImGui::BeginTable("watches", 2,
                           ImGuiTableFlags_Borders | ImGuiTableFlags_ScrollY | ImGuiTableFlags_Resizable,
                           ImVec2(0, height > 40 ? height : 40)))
        return;
    ImGui::TableSetupColumn("Expression");
    ImGui::TableSetupColumn("Value");
    ImGui::TableHeadersRow();
    int32_t rows = int32_t(v.watches.size());
    if (st.selected > rows) st.selected = rows;
    // The last row is always empty: selecting it and changing it adds a watch.
    for (int32_t r = 0; r <= rows; ++r) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::PushID(r);
        const char* expr = r < rows ? v.watches[size_t(r)].first.c_str() : "";
        if (ImGui::Selectable(expr, st.selected == r,
                              ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick)) {
            st.selected = r;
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
    const DebugWindowAsk& ask = v.asks[st.asking];
    if (!st.askOpened) {
        ImGui::OpenPopup(ask.caption.c_str());
        st.askOpened = true;
    }
    if (!ImGui::BeginPopupModal(ask.caption.c_str(), nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        st.asking = kAskNone;
        return;
    }
    ImGui::TextUnformatted(ask.prompt.c_str());
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    bool multiline = st.asking == kAskExecute;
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
    if (ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGuiKey_Escape)) {
        st.asking = kAskNone;
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void Texts(DebugWindowView& v) {
    int32_t n = 0;
    for (DebugWindowText& t : v.texts) {
        if (!t.open) continue;
        ImGui::SetNextWindowSize(ImVec2(360, 300), ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowPos(ImVec2(30.0f + 20.0f * float(n), 60.0f + 20.0f * float(n)),
                                ImGuiCond_FirstUseEver);
        ++n;
        std::string id = t.title + "##" + std::to_string(n);
        if (ImGui::Begin(id.c_str(), &t.open)) ImGui::TextUnformatted(t.text.c_str());
        ImGui::End();
    }
}

} // namespace

bool Platform_DebugWindowOpen() {
    DebugWindowState& st = W();
    if (st.window) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) return false;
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
    ImGui_ImplOpenGL3_Init("#version 330 core");
    ImGui::SetCurrentContext(previous);
    Platform_AddEventHook(Hook);
    return true;
}

void Platform_DebugWindowClose() {
    DebugWindowState& st = W();
    if (!st.window) return;
    Platform_RemoveEventHook(Hook);
    {
        CContextGuard keep;
        SDL_GL_MakeCurrent(st.window, st.context);
        ImGui::SetCurrentContext(st.imgui);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(st.imgui);
        SDL_GL_DeleteContext(st.context);
    }
    SDL_DestroyWindow(st.window);
    st = DebugWindowState{};
}

bool Platform_DebugWindowShown() {
    return W().window != nullptr;
}

void Platform_DebugWindowFrame(DebugWindowView& view, DebugWindowInput& in) {
    DebugWindowState& st = W();
    in = DebugWindowInput{};
    if (!st.window) return;
    in.closed = st.closeAsked;
    st.closeAsked = false;
    if (view.askNow != kAskNone && st.asking == kAskNone)
        Ask(st, view.askNow, view.asks[view.askNow].offered);
    CContextGuard keep;
    SDL_GL_MakeCurrent(st.window, st.context);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(st.imgui);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->WorkPos);
    ImGui::SetNextWindowSize(vp->WorkSize);
    ImGui::Begin("##debug", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    Controls(st, view, in);
    Watches(st, view);
    ImGui::TextUnformatted((view.panels[0] + "   " + view.panels[1] + "   " + view.panels[2]).c_str());
    Question(st, view, in);
    ImGui::End();
    Texts(view);
    ImGui::Render();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(st.window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0.94f, 0.94f, 0.94f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SDL_GL_SwapWindow(st.window);
    ImGui::SetCurrentContext(previous);
}
