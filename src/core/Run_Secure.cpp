/*
 * Keeps the secure-mode flag in the run state and sets it once at start from two preference values
 * in the registry store. It also decides whether a file name stays inside the game's folder, and
 * the refusal helpers combine both checks to report a non-fatal error.
 */
#include "core/Run_Secure.h"

#include "platform/Platform_Registry.h"
#include "platform/Platform_Storage.h"
#include "core/Run_Error.h"
#include "core/Run_Global.h"
#include "core/Run_State.h"

namespace {

const char* const kPreferencesKey = "\\Software\\Zorvane\\Version 8.1\\Preferences";
const char* const kWarningValue = "Warning";
const char* const kMakerRunningValue = "MakerRunning";

struct SecureState {
    bool on = false;
};

SecureState& State() {
    return g_Run->Get<SecureState>();
}

// A stored flag: a real from one half up, or a text naming truth.
bool FlagValue(const RRegistryValue& v) {
    // A real of 0.5 or more is true and 0.4 is not; a text must be exactly one of the four
    // spellings, so "yes" is false.
    if (!v.isString) return v.real >= 0.5;
    return v.text == "1" || v.text == "true" || v.text == "True" || v.text == "TRUE";
}

std::string GameFolder() {
    const std::string& wd = Run_Global().WorkingDirectory;
    // An empty working directory falls back to the process's current directory.
    return wd.empty() ? Platform_CurrentDirectory() : wd;
}

} // namespace

bool Secure_Mode() {
    // False when no run state is current, without making one.
    return g_Run && State().on;
}

void Secure_SetMode(bool on) {
    State().on = on;
}

void Secure_ReadAtStart() {
    RRegistryValue warning, maker;
    // On only when the warning value is present and true; a present maker-running value then
    // decides alone, and an absent one leaves it on.
    bool on = Platform_RegistryRead(kRegistryCurrentUser, kPreferencesKey, kWarningValue, warning) &&
              FlagValue(warning);
    if (on && Platform_RegistryRead(kRegistryCurrentUser, kPreferencesKey, kMakerRunningValue, maker))
        on = FlagValue(maker);
    Secure_SetMode(on);
}

bool Secure_Outside(std::string_view name) {
    // Checked before resolving: any separator, an empty name, "." or ".." counts as outside.
    if (name.find('\\') != std::string_view::npos || name.find('/') != std::string_view::npos) return true;
    if (name.empty() || name == "." || name == "..") return true;
    // A plain name may still be a link that leads elsewhere.
    return !Platform_PathInside(Platform_FindPath(name), GameFolder());
}

bool Secure_Refuses(std::initializer_list<std::string_view> names, const std::string& message) {
    if (!Secure_Mode()) return false;
    // Reports once, at the first outside name, and stops there.
    for (std::string_view n : names) {
        if (Secure_Outside(n)) {
            ShowErrorInContext(message, false);
            return true;
        }
    }
    return false;
}

bool Secure_RefusesAlways(const std::string& message) {
    if (!Secure_Mode()) return false;
    ShowErrorInContext(message, false);
    return true;
}
