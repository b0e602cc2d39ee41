// `zvpack eval`: runs a piece of code in an empty game and prints its result or its error.
#pragma once

#include "script/Variable_Value.h"

#include <string>

// argv holds the words after "eval". Returns the process exit code: 0 on success, 1 when the code
// failed to compile or run, 2 for a bad command line.
int Zvpack_Eval(int argc, char** argv);

// `zvpack functions [--variables | --constants]`: prints every built-in name of the runner, one a line,
// for editors and documentation tools. Returns 0, 1 when a name is registered twice, 2 for a bad command
// line.
int Zvpack_Functions(int argc, char** argv);

// A value as the tools print it: a text as it is, a real in its shortest exact form.
std::string Zvpack_ShowValue(const RValue& v);
