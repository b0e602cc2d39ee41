// The global built-in variables kept by the runner core: score, lives and health, the directories,
// frames per second, the debug flag, the cursor sprite, the pending transition and the input state.
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "script/Function_Args.h"
#include "script/Variable_BuiltIn.h"
#include "world/World_Game.h"

namespace {

RunGlobal& G() {
    return Run_Global();
}

// Real and Text fill the result and report success, so each getter is one line; no accessor in
// this file reports failure.
bool Real(RValue& out, double v) {
    out.SetReal(v);
    return true;
}
bool Text(RValue& out, const std::string& v) {
    out.SetString(v);
    return true;
}

bool GetScore(CInstance*, int32_t, RValue& out) {
    return Real(out, G().score);
}
bool SetScore(CInstance*, int32_t, const RValue& v) {
    // Score is rounded with Value_Round and stored plainly with no notification, unlike lives and
    // health.
    G().score = double(Value_Round(v.val));
    return true;
}
// Lives and health falling from above 0 to 0 or below tell every instance, whoever wrote them.
bool GetLives(CInstance*, int32_t, RValue& out) {
    return Real(out, G().lives);
}
bool SetLives(CInstance*, int32_t, const RValue& v) {
    // Lives are rounded like score before Run_SetLives stores them.
    Run_SetLives(double(Value_Round(v.val)));
    return true;
}
bool GetHealth(CInstance*, int32_t, RValue& out) {
    return Real(out, G().health);
}
bool SetHealth(CInstance*, int32_t, const RValue& v) {
    // Health is not rounded, so a fraction such as 0.5 stays as written.
    Run_SetHealth(v.val);
    return true;
}
bool GetTransitionKind(CInstance*, int32_t, RValue& out) {
    return Real(out, G().PendingTransition);
}
bool SetTransitionKind(CInstance*, int32_t, const RValue& v) {
    G().PendingTransition = Value_RoundInt(v.val);
    return true;
}
bool GetGameId(CInstance*, int32_t, RValue& out) {
    return Real(out, G().GameId);
}
bool GetWorkingDirectory(CInstance*, int32_t, RValue& out) {
    return Text(out, G().WorkingDirectory);
}
bool GetTempDirectory(CInstance*, int32_t, RValue& out) {
    return Text(out, G().TempDirectory);
}
bool GetProgramDirectory(CInstance*, int32_t, RValue& out) {
    return Text(out, G().ProgramDirectory);
}
bool GetFps(CInstance*, int32_t, RValue& out) {
    return Real(out, G().FramesPerSecond);
}
bool GetDebugMode(CInstance*, int32_t, RValue& out) {
    return Real(out, G().DebugMode ? 1 : 0);
}
bool GetCursorSprite(CInstance*, int32_t, RValue& out) {
    return Real(out, G().cursor_sprite);
}
bool SetCursorSprite(CInstance*, int32_t, const RValue& v) {
    G().cursor_sprite = Value_RoundInt(v.val);
    return true;
}

bool GetShowScore(CInstance*, int32_t, RValue& out) {
    return Real(out, G().show_score ? 1 : 0);
}
bool SetShowScore(CInstance*, int32_t, const RValue& v) {
    // Setting show_score_set makes Run_Caption show the score even at 0 or below. Until it is set,
    // the score shows only while it is above 0.
    G().show_score = Builtin_Bool(v);
    G().show_score_set = true;
    return true;
}
bool GetShowLives(CInstance*, int32_t, RValue& out) {
    return Real(out, G().show_lives ? 1 : 0);
}
bool SetShowLives(CInstance*, int32_t, const RValue& v) {
    G().show_lives = Builtin_Bool(v);
    return true;
}
bool GetShowHealth(CInstance*, int32_t, RValue& out) {
    return Real(out, G().show_health ? 1 : 0);
}
bool SetShowHealth(CInstance*, int32_t, const RValue& v) {
    G().show_health = Builtin_Bool(v);
    return true;
}
bool GetCaptionScore(CInstance*, int32_t, RValue& out) {
    return Text(out, G().caption_score);
}
bool SetCaptionScore(CInstance*, int32_t, const RValue& v) {
    G().caption_score = v.StdStr();
    return true;
}
bool GetCaptionLives(CInstance*, int32_t, RValue& out) {
    return Text(out, G().caption_lives);
}
bool SetCaptionLives(CInstance*, int32_t, const RValue& v) {
    G().caption_lives = v.StdStr();
    return true;
}
bool GetCaptionHealth(CInstance*, int32_t, RValue& out) {
    return Text(out, G().caption_health);
}
bool SetCaptionHealth(CInstance*, int32_t, const RValue& v) {
    G().caption_health = v.StdStr();
    return true;
}

// The error routine keeps these two.
bool GetErrorOccurred(CInstance*, int32_t, RValue& out) {
    return Real(out, G().error_occurred ? 1 : 0);
}
bool SetErrorOccurred(CInstance*, int32_t, const RValue& v) {
    G().error_occurred = Builtin_Bool(v);
    return true;
}
bool GetErrorLast(CInstance*, int32_t, RValue& out) {
    return Text(out, G().error_last);
}
bool SetErrorLast(CInstance*, int32_t, const RValue& v) {
    G().error_last = v.StdStr();
    return true;
}

bool GetMouseButton(CInstance*, int32_t, RValue& out) {
    return Real(out, G().Input.mouse_button);
}
bool SetMouseButton(CInstance*, int32_t, const RValue& v) {
    // Input values set from scripts go into the same record the input variables read from, so the
    // next read sees the write.
    G().Input.mouse_button = Value_RoundInt(v.val);
    return true;
}
bool GetMouseLastButton(CInstance*, int32_t, RValue& out) {
    return Real(out, G().Input.mouse_lastbutton);
}
bool SetMouseLastButton(CInstance*, int32_t, const RValue& v) {
    G().Input.mouse_lastbutton = Value_RoundInt(v.val);
    return true;
}
bool GetKeyboardKey(CInstance*, int32_t, RValue& out) {
    return Real(out, G().Input.keyboard_key);
}
bool SetKeyboardKey(CInstance*, int32_t, const RValue& v) {
    G().Input.keyboard_key = Value_RoundInt(v.val);
    return true;
}
bool GetKeyboardLastKey(CInstance*, int32_t, RValue& out) {
    return Real(out, G().Input.keyboard_lastkey);
}
bool SetKeyboardLastKey(CInstance*, int32_t, const RValue& v) {
    G().Input.keyboard_lastkey = Value_RoundInt(v.val);
    return true;
}
bool GetKeyboardLastChar(CInstance*, int32_t, RValue& out) {
    return Text(out, G().Input.keyboard_lastchar);
}
bool SetKeyboardLastChar(CInstance*, int32_t, const RValue& v) {
    G().Input.keyboard_lastchar = v.StdStr();
    return true;
}
bool GetKeyboardString(CInstance*, int32_t, RValue& out) {
    return Text(out, G().Input.keyboard_string);
}
bool SetKeyboardString(CInstance*, int32_t, const RValue& v) {
    G().Input.keyboard_string = v.StdStr();
    return true;
}

// Each entry names a script variable with its getter and setter; a null setter makes it read-only,
// as for game_id, the three directories, fps and debug_mode. None of these entries carries the
// kBuiltinInstance flag that the instance variables use.
const RBuiltinAccessor kCoreVariables[] = {
    {"transition_kind", GetTransitionKind, SetTransitionKind},
    {"score", GetScore, SetScore},
    {"lives", GetLives, SetLives},
    {"health", GetHealth, SetHealth},
    {"game_id", GetGameId, nullptr},
    {"working_directory", GetWorkingDirectory, nullptr},
    {"temp_directory", GetTempDirectory, nullptr},
    {"program_directory", GetProgramDirectory, nullptr},
    {"mouse_button", GetMouseButton, SetMouseButton},
    {"mouse_lastbutton", GetMouseLastButton, SetMouseLastButton},
    {"keyboard_key", GetKeyboardKey, SetKeyboardKey},
    {"keyboard_lastkey", GetKeyboardLastKey, SetKeyboardLastKey},
    {"keyboard_lastchar", GetKeyboardLastChar, SetKeyboardLastChar},
    {"keyboard_string", GetKeyboardString, SetKeyboardString},
    {"cursor_sprite", GetCursorSprite, SetCursorSprite},
    {"show_score", GetShowScore, SetShowScore},
    {"show_lives", GetShowLives, SetShowLives},
    {"show_health", GetShowHealth, SetShowHealth},
    {"caption_score", GetCaptionScore, SetCaptionScore},
    {"caption_lives", GetCaptionLives, SetCaptionLives},
    {"caption_health", GetCaptionHealth, SetCaptionHealth},
    {"fps", GetFps, nullptr},
    {"debug_mode", GetDebugMode, nullptr},
    {"error_occurred", GetErrorOccurred, SetErrorOccurred},
    {"error_last", GetErrorLast, SetErrorLast},
};

} // namespace

// Passes kCoreVariables to the family macro under the name Game.
ZV_VARIABLE_FAMILY(Game, kCoreVariables);

namespace {

// A value that tells every instance when it falls from above 0 to 0 or below.
void SetFalling(double& held, double value, void (*fell)()) {
    // The old value is taken before the store and fell() runs after it, so a handler sees the new
    // value. Lives going from 1 to 0 fires; 0 to -1 does not, because the old value is not above
    // 0; 0 to 3 does not either.
    const double old = held;
    held = value;
    if (old > 0 && value <= 0) fell();
}

} // namespace

std::string Run_Caption(const std::string& roomCaption) {
    const RunGlobal& g = G();
    // Appends a space, the caption text and the number for each part shown, in the order score,
    // lives, health; health is rounded with Value_Round first. With room caption Level, only lives
    // shown, caption Lives: and lives 3, the result is Level, a space, Lives: and the text
    // Value_ToString gives for 3.
    std::string c = roomCaption;
    auto number = [](double v) {
        RValue r(v);
        return Value_ToString(r);
    };
    if (g.show_score && (g.show_score_set || g.score > 0)) c += " " + g.caption_score + number(g.score);
    if (g.show_lives) c += " " + g.caption_lives + number(g.lives);
    if (g.show_health) c += " " + g.caption_health + number(double(Value_Round(g.health)));
    return c;
}

double Run_Score() {
    return G().score;
}
void Run_SetScore(double score) {
    // Stores the score as given, without the rounding that the score variable applies.
    G().score = score;
}
double Run_Lives() {
    return G().lives;
}
double Run_Health() {
    return G().health;
}

void Run_SetCaptionParts(bool showScore, const std::string& scoreCaption, bool showLives,
                         const std::string& livesCaption, bool showHealth, const std::string& healthCaption) {
    RunGlobal& g = G();
    g.show_score = showScore;
    // Marks the score as set, so from then on it shows whenever show_score is true, whatever its
    // value.
    g.show_score_set = true;
    g.caption_score = scoreCaption;
    g.show_lives = showLives;
    g.caption_lives = livesCaption;
    g.show_health = showHealth;
    g.caption_health = healthCaption;
}

void Run_SetCursorSprite(int32_t sprite) {
    G().cursor_sprite = sprite;
}

void Run_SetLives(double lives) {
    // Run_SetLives and Run_SetHealth store without rounding. The lives variable rounds before
    // calling; the health variable does not.
    SetFalling(G().lives, lives, Event_NoMoreLives);
}

void Run_SetHealth(double health) {
    SetFalling(G().health, health, Event_NoMoreHealth);
}
