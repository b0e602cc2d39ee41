// Whole projects: reading a project folder into the running state and writing it back, and the game
// executable built from it.
#pragma once

#include "Project_Common.h"

#include <nlohmann/json_fwd.hpp>

// Reads game.json and every resource of the project into the running state (throws ProjectError).
void Project_Load(const fs::path& dir);
// Writes the running state as a project folder (created if missing).
void Project_Save(const fs::path& dir);

// The settings, header and library init code kept in game.json.
void Project_LoadGame(const fs::path& dir, const nlohmann::json& game);
void Project_SaveGame(const fs::path& dir, nlohmann::json& game);

// Builds the game data of the loaded project and appends it to the runner image at runnerPath.
void Project_BuildGame(const fs::path& runnerPath, const fs::path& outPath);
// Loads a game executable into the running state; throws ProjectError with the runner's message.
void Project_ReadGame(const fs::path& gamePath);
