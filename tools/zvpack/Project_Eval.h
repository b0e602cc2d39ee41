// `zvpack eval`: runs a piece of code in an empty game and prints its result or its error.
#pragma once

// argv holds the words after "eval". Returns the process exit code: 0 on success, 1 when the code
// failed to compile or run, 2 for a bad command line.
int Zvpack_Eval(int argc, char** argv);
