// What the families of action functions share: the relative flag, positions taken relative to the
// instance, and calling the built-in routine of another family where an action does what a function
// of that family does.
#pragma once

#include "script/Code_Function.h"
#include "script/Function_Args.h"

#include <cstdint>
#include <cstddef>
#include <initializer_list>
#include <string>

class CInstance;

// Whether the running action has its relative option chosen.
bool Function_ArgumentRelative();

// A position argument pair, taken from the instance's position when the action is relative.
struct RActionPoint {
    double x, y;
};
RActionPoint Action_Point(const CInstance* self, double x, double y);

// A built-in function an action calls by name. Every such name the program holds is known before main
// runs (each reference enters one list as it is made), and the whole list is bound when a game loads:
// a name that is not registered stops the load with its name rather than making an action that does
// nothing.
class CBuiltinRef {
  public:
    explicit CBuiltinRef(const char* name);
    ~CBuiltinRef();
    CBuiltinRef(const CBuiltinRef&) = delete;
    CBuiltinRef& operator=(const CBuiltinRef&) = delete;

    const char* Name() const { return m_name; }
    // The routine; bound on first use where no game was loaded (tools and tests).
    FunctionRoutine Routine() { return m_fn ? m_fn : Bind(); }

  private:
    friend bool Action_BindBuiltins(std::string& missing);
    FunctionRoutine Bind();
    const char* m_name;
    FunctionRoutine m_fn = nullptr;
};

// Binds every built-in the actions call; false with the names that are not registered (one per line).
bool Action_BindBuiltins(std::string& missing);

namespace action_detail {
// A name as a template argument, so that each name has one reference wherever it is used.
template <size_t N> struct RName {
    char text[N];
    constexpr RName(const char (&s)[N]) {
        for (size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};
template <RName name> struct CBuiltin { static inline CBuiltinRef ref{name.text}; };
} // namespace action_detail

// The routine of built-in function `name` (a string literal).
#define ZV_ROUTINE(name) (action_detail::CBuiltin<action_detail::RName(name)>::ref.Routine())

// Calls a built-in routine for (self, other) with the given arguments; its result.
RValue Action_Forward(FunctionRoutine fn, CInstance* self, CInstance* other,
                      std::initializer_list<RValue> args);

// The comparison of the score, lives and health questions and of action_if_number: operation 1 less,
// 2 greater, any other equal.
bool Action_Compare(double current, double value, int64_t operation);

// Forgets the particle system, types and emitters the particle actions made (at game end, when every
// particle system and type is freed).
void Action_ParticlesForget();
