// Checking a loaded project before anything is built: every piece of its code compiles, and every
// action list calls functions the runner has with the arguments they take. Errors are reported as
// compilers report them, file:line:column: message, in the file the author edits.
#pragma once

#include "Project_Common.h"

#include <string>
#include <vector>

// Where a piece of code or an action was read from: a JSON file and the field path inside it (as the
// project's errors write it, "events[0].actions[2]"), and for code kept in a file of its own, that file.
struct ProjectCodeSite {
    fs::path file;
    std::string field;
    fs::path codeFile;
};

// The loaders note where each item came from; items are the records in the running state (an action,
// a script, a trigger, a room's or an instance's code text). Project_Load clears the notes.
void Project_NoteSite(const void* item, ProjectCodeSite site);
void Project_ClearSites();

// Compiles every piece of code of the loaded project and checks its action lists. Returns the errors,
// one a line, in the order the items were loaded; empty when the game is fine.
std::vector<std::string> Project_Check();

// The line and column (both from 1) in a JSON text of byte offsetInString of the string at a field path,
// or with npos of the value itself. False when the path is not found in the text.
bool Project_LocateJson(const std::string& text, const std::string& field, size_t offsetInString, int& line,
                        int& column);
