// The runner: finds the game data appended to its own executable (or ZV_GAME), loads and prepares
// it, and plays the game.
#include "platform/Platform_Device.h"
#include "platform/Platform_Files.h"
#include "platform/Platform_Input.h"
#include "platform/Platform_Process.h"
#include "platform/Platform_Window.h"
#include "library/DataNew_Class.h"
#include "core/Run_Error.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "driver/Run_Main.h"
#include "core/Run_Secure.h"
#include "driver/Runner_Form.h"
#include "driver/Runner_Load.h"
#include "driver/Runner_Texts.h"
#include "script/Code_Function.h"
#include "ui/Debug_Main.h"

#include <cstdlib>
#include <execinfo.h>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The environment is checked first; for example with argv = {runner, --WXTrace}, argc - 1 is 1, so
// the loop runs no iterations and tracing stays off.
bool TracingWanted(int argc, char** argv) {
    const char* env = std::getenv(RunnerText::TraceEnv);
    if (env && std::string(env) == "1") return true;
    // The last parameter is not examined.
    for (int i = 1; i < argc - 1; ++i)
        if (std::string(argv[i]) == RunnerText::TraceSwitch) return true;
    return false;
}

// Picks the base in order: the first non-empty line of the file beside the executable, then a
// non-empty TEMP, then TMP, then /tmp; an empty variable counts as unset.
std::string TempBase() {
    std::ifstream f(fs::path(Platform_ExecutableDirectory()) / RunnerText::TempDirFile);
    std::string line;
    if (f && std::getline(f, line)) {
        // Drops a carriage return left by a CRLF file so the path does not end in it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) return line;
    }
    for (const char* name : {"TEMP", "TMP"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return "/tmp";
}

// One preparation stage: the percent and text shown before it runs, the function run, and the
// message shown if it returns false.
struct Step {
    int percent;
    const char* text;
    bool (*run)();
    const char* failure;
};

// The rooms' creation code is compiled again when it runs; its names are numbered here, in the same
// order in every run, since saved games keep variables by number.
bool CompileObjectsAndNameRoomCode() {
    // With &&, room code is named only after every object compiled, and a failure in either half
    // reports the object-compilation message.
    return Object_CompileAll() && Room_NameCreationCode();
}

// Runs in array order with rising percentages; each step runs only after all earlier ones returned
// true, and the first false stops the rest.
const Step kPreparation[] = {
    {50, "Extracting included files", DataFile_ExportAtStart, RunnerText::ExtractIncluded},
    {55, "Preparing extension packages", Extension_PrepareAll, RunnerText::PrepareExtensions},
    {60, "Preparing constants", Constant_DefineAll, RunnerText::DefineConstants},
    {61, "Preparing triggers", Trigger_PrepareAll, RunnerText::PrepareTriggers},
    {62, "Compiling scripts", Script_CompileAll, RunnerText::CompileScripts},
    {70, "Compiling time line actions", TimeLine_CompileAll, RunnerText::CompileTimeLines},
    {72, "Compiling object actions", CompileObjectsAndNameRoomCode, RunnerText::CompileObjects},
    {80, "Preparing sounds", Sound_PrepareAll, RunnerText::PrepareSounds},
};

// Only shows the message and does not exit, so each caller returns its own status after it.
void Fatal(const std::string& text) {
    ShowMessage(text);
}

// The exception hook's trace: the text, then the call stack one frame a line.
void TraceException(const std::string& what) {
    Trace(RunnerText::UnhandledException + what);
    Trace(RunnerText::StackTrace);
    void* frames[64];
    // At most 64 frames are captured; deeper stacks are cut off.
    int n = backtrace(frames, 64);
    // The strings come back in one malloc'd block, so the single free below releases all of them;
    // a null result skips the frame lines.
    char** names = backtrace_symbols(frames, n);
    for (int i = 0; names && i < n; ++i) Trace(names[i]);
    std::free(names);
}

// Installed as the terminate handler: rethrowing the pending exception reveals its kind for the
// trace; with none pending nothing is traced before the abort.
void OnTerminate() {
    try {
        if (auto e = std::current_exception()) std::rethrow_exception(e);
    } catch (const std::exception& e) {
        TraceException(e.what());
    } catch (...) {
        TraceException("unknown");
    }
    std::abort();
}

// Returns 1 on any load, preparation, graphics or exception failure; after a normal game end it is
// 1 only if an abort was underway.
int LoadAndRun() {
    RunGlobal& rg = Run_Global();
    const char* gameEnv = std::getenv("ZV_GAME");
    // A non-empty ZV_GAME overrides the executable as the game file; an empty one counts as unset.
    std::string gamePath = gameEnv && *gameEnv ? gameEnv : Platform_ExecutablePath();
    // The caption is the file name without directory or extension, e.g. /games/demo.exe gives
    // demo.
    Platform_WindowSetCaption(fs::path(gamePath).stem().string());

    bool windowShown = false;
    // The load window appears on the first report and is first set to 0 with the loading text, so
    // a load failing before any report never shows it.
    auto progress = [&](int percent, const std::string& text) {
        if (!windowShown) {
            LoadForm_Show();
            LoadForm_Progress(0, RunnerText::ProgressLoading);
            windowShown = true;
        }
        LoadForm_Progress(percent, text);
    };
    LoadOutcome out = Runner_LoadGameFile(gamePath, Platform_TempDir(), progress);
    if (out.status == LoadStatus::ChecksumMismatch) return 1; // silently, as the data was tampered with
    if (out.status == LoadStatus::Failed) {
        LoadForm_Hide();
        Fatal(out.message);
        if (out.message == RunnerText::ExtensionPackages) Fatal(RunnerText::ResourceData);
        return 1;
    }

    try {
        // Normal leaves the priority the runner was started with.
        if (rg.Settings.Priority != 0) Platform_SetPriority(rg.Settings.Priority);
        for (const Step& step : kPreparation) {
            progress(step.percent, step.text);
            if (!step.run()) {
                LoadForm_Hide();
                Fatal(step.failure);
                return 1;
            }
        }
        progress(90, RunnerText::ProgressGraphics);
        // Unlike the steps above, this failure shows no message.
        if (!Graphics_Init()) {
            LoadForm_Hide();
            return 1;
        }
        RunnerForm_AttachInput();
        io_clear();
        Input_ResetKeyMap();
        progress(100, RunnerText::ProgressReady);
        LoadForm_Hide();
        Debug_WindowOpen();
        Run_Game();
    } catch (const std::exception& e) {
        TraceException(e.what());
        Fatal(RunnerText::Unexpected);
        return 1;
    }
    // Reached only when Run_Game returns normally; the early returns above skip this teardown.
    RunnerForm_DetachInput();
    Debug_WindowClose();
    Graphics_Shutdown();
    return rg.AbortUnderway ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
#ifdef ZV_SANITIZE
    // The leak checker would take the graphics driver's memory, dropped when it unloads, for ours.
    Platform_PinGLDriver();
#endif
    CRunState state;
    // The state lives on this frame, so the global pointer is set before anything else uses it and
    // cleared before main returns.
    g_Run = &state;
    std::set_terminate(OnTerminate);
    RunGlobal& rg = Run_Global();
    rg.ProgramDirectory = Platform_ExecutableDirectory();
    std::error_code ec;
    // The error_code overload keeps a failing current_path from throwing; it then yields an empty
    // path.
    rg.WorkingDirectory = fs::current_path(ec).string();
    rg.TraceEnabled = TracingWanted(argc, argv);
    Trace(std::string(15, ' ') + "Zorvane Runner v8.1." + "141" + "." + "11549");
    Trace(std::string(86, '*'));

    rg.TempDirectory = Platform_TempDirCreate(TempBase());
    if (rg.TempDirectory.empty()) Fatal(RunnerText::TempDir);

    Run_ReadModes();
    Secure_ReadAtStart();
    Error_SetPresenter(RunnerForm_ErrorPresenter);
    // Stays 1 unless the game is actually loaded and run.
    int status = 1;
    const char* script = std::getenv("ZV_INPUT");
    std::string error;
    // A built-in name registered twice would leave game code reaching one of the two at random.
    if (const std::string& registry = Function_RegistryErrors(); !registry.empty()) {
        Fatal(registry);
    } else if (script && *script && !Platform_InputScriptLoad(script, error)) {
        std::fprintf(stderr, "ZV_INPUT: %s\n", error.c_str());
    } else if (!Platform_VideoInit() || !Platform_WindowCreate(640, 480)) {
        std::fprintf(stderr, "%s%s\n", RunnerText::NoWindow, Platform_LastError().c_str());
    } else {
        status = LoadAndRun();
        Sound_Shutdown();
    }
    // These run on every path, including when the window was never created.
    Platform_VideoQuit();
    DataFile_RemoveAtEnd();
    Platform_TempDirRemove();
    g_Run = nullptr;
    return status;
}
