// Helpers shared by the world's kinds of the project format (objects, time lines, rooms, paths,
// triggers): resource references by index or name, event names, and event and action lists with
// their code kept in .zvs files.
#pragma once

#include "Project_Common.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>
#include <vector>

class CEvent;

// The slots of a kind from game.json (missing key: no resources).
std::vector<ProjectSlot> World_Slots(const fs::path& dir, const nlohmann::json& game, const char* kind);

// A code file named in the project: a plain name that stays inside its folder.
std::string World_PlainName(const ProjectObject& o, const char* key);

// Resolves references to other resources: an integer is the index itself, a string the name of a
// resource of that kind in game.json.
class WorldRefs {
  public:
    WorldRefs(const fs::path& dir, const nlohmann::json& game) : m_dir(dir), m_game(game) {}
    int32_t Ref(const ProjectObject& o, const char* key, int32_t def, const char* kind);
    // -1 when the kind has no resource of that name.
    int32_t Find(const std::string& name, const char* kind);

  private:
    const fs::path& m_dir;
    const nlohmann::json& m_game;
    std::map<std::string, std::map<std::string, int32_t>> m_names; // per kind, first index of each name
};

// "create", "step_begin", "alarm_3", "collision_4", "keyboard_37", "room_start", "mouse_left_press"...
std::string World_EventName(int32_t kind, int32_t number);
// The kind and number of an event name; a collision or trigger event may also name its object or
// trigger. False when the name is not one of ours.
bool World_ParseEventName(const std::string& name, int32_t& kind, int32_t& number, WorldRefs& refs);

// An action list in JSON: either {"code": "<file>.zvs"} for a single plain code action, or
// {"actions": [...]}. Code files live in codeDir.
void World_LoadEvent(const ProjectObject& o, const fs::path& codeDir, CEvent& ev, WorldRefs& refs);
// Adds "code" or "actions" to out; code files are written as codeDir/<base>.zvs, <base>.2.zvs ...
void World_SaveEvent(const CEvent& ev, const fs::path& codeDir, const std::string& base, nlohmann::json& out);
