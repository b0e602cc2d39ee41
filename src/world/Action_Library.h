// What the families of action functions share: the relative flag, positions taken relative to the
// instance, and calling the built-in routine of another family where an action does what a function
// of that family does.
#pragma once

#include "script/Code_Function.h"
#include "script/Function_Args.h"

#include <cstdint>
#include <initializer_list>

class CInstance;

// Whether the running action has its relative option chosen.
bool Function_ArgumentRelative();

// A position argument pair, taken from the instance's position when the action is relative.
struct RActionPoint {
    double x, y;
};
RActionPoint Action_Point(const CInstance* self, double x, double y);

// The routine of built-in function `name`; a routine doing nothing when no such function exists (a
// misspelt name shows in the tests, not as a crash).
FunctionRoutine Action_Routine(const char* name);

// Looks the routine up once per call site: routines are fixed when the program is built, whatever
// game runs.
#define ZV_ROUTINE(name)                                                                                     \
    ([]() {                                                                                                  \
        static const FunctionRoutine routine = Action_Routine(name);                                         \
        return routine;                                                                                      \
    }())

// Calls a built-in routine for (self, other) with the given arguments; its result.
RValue Action_Forward(FunctionRoutine fn, CInstance* self, CInstance* other,
                      std::initializer_list<RValue> args);

// The comparison of the score, lives and health questions and of action_if_number: operation 1 less,
// 2 greater, any other equal.
bool Action_Compare(double current, double value, int64_t operation);

// Forgets the particle system, types and emitters the particle actions made (at game end, when every
// particle system and type is freed).
void Action_ParticlesForget();
