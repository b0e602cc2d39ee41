// CD audio and command strings. There is no disc drive here: every cd_ function answers as a
// machine without a disc does (nothing present, every query 0 or false, commands do nothing).
// MCI_command understands open, play, stop, close and status for sound files, played through the
// multimedia player; any other command is answered with "" and nothing written.
#include "script/Function_Args.h"
#include "sound/Sound_Engine.h"
#include "sound/Sound_State.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace {

ZV_FUNCTION(f_cd_nothing) {}
ZV_FUNCTION(f_cd_zero) {
    result.SetReal(0);
}

// Words of a command string; a word in double quotes may hold spaces.
std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i >= s.size()) break;
        std::string w;
        if (s[i] == '"') {
            size_t end = s.find('"', i + 1);
            w = std::string(
                s.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
            i = end == std::string_view::npos ? s.size() : end + 1;
        } else {
            while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) w += s[i++];
        }
        out.push_back(std::move(w));
    }
    return out;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::map<std::string, std::string>& Devices() {
    return g_Run->Get<SoundState>().engine.mciDevices;
}

bool Has(const std::vector<std::string>& w, const char* word) {
    for (size_t i = 2; i < w.size(); ++i)
        if (Lower(w[i]) == word) return true;
    return false;
}

std::string Command(std::string_view text) {
    std::vector<std::string> w = Words(text);
    if (w.size() < 2) return "";
    std::string verb = Lower(w[0]), name = Lower(w[1]);
    auto& devices = Devices();
    if (verb == "open") {
        // Only existing sound files open; "new" devices (for recording) and the CD drive do not.
        if (name == "new" || name == "cdaudio") return "";
        std::string alias = name;
        for (size_t i = 2; i + 1 < w.size(); ++i)
            if (Lower(w[i]) == "alias") alias = Lower(w[i + 1]);
        devices[alias] = w[1];
        return "";
    }
    if (verb == "close" && name == "all") {
        for (auto& [alias, file] : devices) Sound_PlayerStop(file);
        devices.clear();
        return "";
    }
    auto it = devices.find(name);
    if (it == devices.end()) return "";
    const std::string& file = it->second;
    if (verb == "play") {
        Sound_PlayerPlay(file, Has(w, "repeat"));
    } else if (verb == "stop" || verb == "pause") {
        Sound_PlayerStop(file);
    } else if (verb == "close") {
        Sound_PlayerStop(file);
        devices.erase(it);
    } else if (verb == "status" && w.size() >= 3) {
        std::string what = Lower(w[2]);
        if (what == "mode") return Sound_PlayerPlaying(file) ? "playing" : "stopped";
        if (what == "ready") return "true";
        if (what == "length") return std::to_string(std::llround(Sound_PlayerLengthMs(file)));
    }
    // Everything else, among them save and record, is answered with nothing and writes nothing.
    return "";
}

ZV_FUNCTION(f_MCI_command) {
    std::string reply = Command(CArgs{args, argc}.Str(0));
    result.SetString(reply.substr(0, 255));
}

const RFunctionEntry kCdFunctions[] = {
    {"cd_init", 0, f_cd_nothing},         {"cd_present", 0, f_cd_zero},
    {"cd_number", 0, f_cd_zero},          {"cd_playing", 0, f_cd_zero},
    {"cd_paused", 0, f_cd_zero},          {"cd_track", 0, f_cd_zero},
    {"cd_length", 0, f_cd_zero},          {"cd_track_length", 1, f_cd_zero},
    {"cd_position", 0, f_cd_zero},        {"cd_track_position", 0, f_cd_zero},
    {"cd_play", 2, f_cd_nothing},         {"cd_stop", 0, f_cd_nothing},
    {"cd_pause", 0, f_cd_nothing},        {"cd_resume", 0, f_cd_nothing},
    {"cd_set_position", 1, f_cd_nothing}, {"cd_set_track_position", 1, f_cd_nothing},
    {"cd_open_door", 0, f_cd_nothing},    {"cd_close_door", 0, f_cd_nothing},
    {"MCI_command", 1, f_MCI_command},
};

} // namespace

ZV_FUNCTION_FAMILY(SoundCD, kCdFunctions);
