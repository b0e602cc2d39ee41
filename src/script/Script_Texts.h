// Message texts of the script subsystem that are not compiler or run-time errors of game code.
#pragma once

#include <string>
#include <string_view>

namespace ScriptText {
// What string() and the other number-to-text conversions give for a value that is not a number.
inline constexpr const char* NotANumber = "ERROR";
// A built-in name registered a second time; names both places.
inline std::string RegisteredTwice(std::string_view name, const char* kind1, const char* family1,
                                   const char* kind2, const char* family2) {
    // RegisteredTwice("tick", KindFunction, "Time", KindVariable, "Game") gives "The built-in name
    // "tick" is registered twice: as a function of the family Time and as a variable of the family
    // Game." The kinds are joined after "as a", so they must be singular nouns that read after
    // that article.
    return "The built-in name \"" + std::string(name) + "\" is registered twice: as a " + kind1 +
           " of the family " + family1 + " and as a " + kind2 + " of the family " + family2 + ".";
}
// Compiler and run-time messages of game code.
inline constexpr const char* AssignmentExpected = "Assignment operator expected.";
// The plain constants are complete sentences, used as they stand; the few that end in ": " are
// prefixes that a name or other text is appended to.
inline constexpr const char* RedeclareBuiltin = "Cannot redeclare a builtin variable.";
inline constexpr const char* NestedTooDeeply = "Code is nested too deeply.";
inline constexpr const char* FunctionNameExpected = "Function name expected.";
// The "Internal Error" texts are spelled with a capital E here and in NilInstance and NotCompiled,
// but with a small e in UnknownBinary and UnknownUnary. Callers get exactly these strings, so any
// change shows in the messages.
inline constexpr const char* Recompiling = "Internal Error: Recompiling compiled code.";
inline constexpr const char* UntilExpected = "Keyword until expected.";
inline constexpr const char* LeftSideReal = "Left hand side must be a real value.";
inline constexpr const char* ArrayDimensions = "Only 1- and 2-dimensional arrays are supported.";
inline constexpr const char* ProgramEndsEarly = "Program ends before end of the code.";
inline constexpr const char* OpenParenExpected = "Symbol ( expected.";
inline constexpr const char* CloseParenExpected = "Symbol ) expected.";
inline constexpr const char* CommaOrCloseParenExpected = "Symbol , or ) expected.";
inline constexpr const char* CommaOrCloseBracketExpected = "Symbol , or ] expected.";
inline constexpr const char* ColonExpected = "Symbol : expected.";
inline constexpr const char* CloseBracketExpected = "Symbol ] expected.";
inline constexpr const char* OpenBraceExpected = "Symbol { expected.";
inline constexpr const char* CloseBraceExpected = "Symbol } expected.";
inline constexpr const char* UnexpectedEnd = "Unexpected end of code reached.";
inline constexpr const char* UnexpectedSymbolInExpression = "Unexpected symbol in expression.";
inline constexpr const char* UnexpectedSymbol = "Unexpected symbol.";
inline constexpr const char* VariableNameExpected = "Variable name expected.";
inline constexpr const char* WrongArgumentCount = "Wrong number of arguments to function or script.";
// A prefix: the unknown name follows the ": ", as in "Unknown function or script: foo".
inline constexpr const char* UnknownFunction = "Unknown function or script: ";
inline constexpr const char* NoFileToExecute = "Trying to execute non-existing file.";
inline constexpr const char* NoScriptToExecute = "Trying to execute non-existing script.";
// A prefix for the script's name. Unlike FileCompile and StringCompile just below, it ends in ":
// ", because only a script has a name to append.
inline constexpr const char* ScriptCompile = "COMPILATION ERROR in Script: ";
inline constexpr const char* FileCompile = "COMPILATION ERROR in file to be executed";
inline constexpr const char* StringCompile = "COMPILATION ERROR in string to be executed";
// The text names the limit 32000 and says ">=", so an index of exactly 32000 is already reported
// as too large.
inline constexpr const char* ArrayIndexTooLarge = "Array index >= 32000";
inline constexpr const char* BadGlobals = "Bad globals";
inline constexpr const char* BadVariableList = "Bad variable list";
// Both texts keep the two spaces before "is".
inline std::string BadConstantName(const std::string& name) {
    // BadConstantName("MAX") gives "Constant name MAX  is not valid."
    return "Constant name " + name + "  is not valid.";
}
inline std::string BadConstantValue(const std::string& name) {
    return "Value for constant " + name + "  is not valid.";
}
inline std::string ArgumentMissing(const std::string& script, int index, int count) {
    // "\r" breaks the message into two lines. ArgumentMissing("move", 3, 2) gives "Illegal array
    // index in script "move". trying to access argument[3], but only 2 arguments have been
    // supplied." The count is not made singular, so a count of 1 reads "1 arguments".
    return "Illegal array index in script \"" + script + "\".\rtrying to access argument[" +
           std::to_string(index) + "], but only " + std::to_string(count) + " arguments have been supplied.";
}

// Run-time messages of the interpreter and the operators; FailedValue is what a failed call gives.
inline constexpr const char* BooleanExpected = "Boolean expression expected";
// Unlike many of the texts around it, CannotAssign has no closing full stop; the texts are kept
// character for character.
inline constexpr const char* CannotAssign = "Cannot assign to the variable";
inline constexpr const char* CannotCompare = "Cannot compare arguments.";
inline constexpr const char* WithGlobal = "Cannot use global in with statement.";
inline constexpr const char* WithLocal = "Cannot use local in with statement.";
inline constexpr const char* CaseOutsideSwitch = "Case statement only allowed inside switch statement.";
inline constexpr const char* DefaultOutsideSwitch = "Default statement only allowed inside switch statement.";
inline constexpr const char* DivisionByZero = "Division by 0.";
inline constexpr const char* ExpressionExpected = "Expression expected";
inline constexpr const char* NilInstance = "Internal Error: Executing code for nil instance.";
inline constexpr const char* NotCompiled = "Internal Error: Executing non-compiled code.";
inline constexpr const char* UnknownBinary = "Internal error: unknown binary operator.";
inline constexpr const char* UnknownUnary = "Internal error: unknown unary operator.";
inline constexpr const char* ModuloByZero = "Modulo by 0.";
inline constexpr const char* NegativeIndex = "Negative array index";
inline constexpr const char* ObjectIdExpected = "Object id expected";
inline constexpr const char* RepeatCountNumber = "Repeat count must be a number";
inline constexpr const char* StatementExpected = "Statement expected.";
inline constexpr const char* StepBudget = "Step budget exhausted.";
inline constexpr const char* StringTooLong = "String too long.";
inline constexpr const char* NotAProgram = "This is not a program.";
// Each WrongType text names its operator: the logical and bitwise forms (&& and &, ^^ and ^, ||
// and |) each have their own text. The texts for arithmetic operators say "to", those for logical
// and bitwise ones say "for".
inline constexpr const char* WrongTypeAnd = "Wrong type of arguments for &&.";
inline constexpr const char* WrongTypeBitAnd = "Wrong type of arguments for &.";
inline constexpr const char* WrongTypeShl = "Wrong type of arguments for <<.";
inline constexpr const char* WrongTypeShr = "Wrong type of arguments for >>.";
inline constexpr const char* WrongTypeBitXor = "Wrong type of arguments for ^.";
inline constexpr const char* WrongTypeXor = "Wrong type of arguments for ^^.";
inline constexpr const char* WrongTypeBitOr = "Wrong type of arguments for |.";
inline constexpr const char* WrongTypeOr = "Wrong type of arguments for ||.";
inline constexpr const char* WrongTypeMul = "Wrong type of arguments to *.";
inline constexpr const char* WrongTypeAdd = "Wrong type of arguments to +.";
inline constexpr const char* WrongTypeSub = "Wrong type of arguments to -.";
inline constexpr const char* WrongTypeDiv = "Wrong type of arguments to /.";
inline constexpr const char* WrongTypeIntDiv = "Wrong type of arguments to div.";
inline constexpr const char* WrongTypeMod = "Wrong type of arguments to mod.";
inline constexpr const char* WrongTypeUnary = "Wrong type of arguments to unary operator.";
inline constexpr const char* WrongIndexType = "Wrong type of array index";
inline constexpr const char* WrongVariableIndexType = "Wrong type of variable index";
// FailedValue has the same characters as NotANumber, but the two are separate constants with
// separate roles: one is what a failed call gives, the other what a number-to-text conversion
// gives for a non-number.
inline constexpr const char* FailedValue = "ERROR";
inline std::string CallsTooDeep(const std::string& script) {
    // CallsTooDeep("walk") gives "Script calls are nested too deeply in script "walk"."
    return "Script calls are nested too deeply in script \"" + script + "\".";
}
inline std::string InScript(const std::string& script) {
    // A prefix ending in "\r", so the message appended to it starts on a line of its own:
    // InScript("walk") + DivisionByZero gives "In script walk:" then a line break, then "Division
    // by 0.".
    return "In script " + script + ":\r";
}
inline std::string BadArgumentCount(const std::string& script, bool atLeast, int required, int given) {
    // BadArgumentCount("hit", true, 2, 1) gives "Illegal argument count calling script "hit".
    // Script requires at least 2 arguments, 1 have been supplied." With atLeast false the "at
    // least " is left out, which suits a script that takes an exact count.
    return "Illegal argument count calling script \"" + script + "\".\rScript requires " +
           (atLeast ? "at least " : "") + std::to_string(required) + " arguments, " + std::to_string(given) +
           " have been supplied.";
}
inline std::string UnknownVariable(const std::string& name, bool indexed) {
    // With indexed true, UnknownVariable("hp", true) gives "Unknown variable hp or array index out
    // of bounds". With indexed false the text stops after the name.
    return "Unknown variable " + name + (indexed ? " or array index out of bounds" : "");
}
// Said after the unknown variable when the instance it was read through does not exist.
inline constexpr const char* ThroughNoone = ": noone (-4) is no instance";
inline constexpr const char* ThroughNoOther = ": there is no other instance";
inline constexpr const char* ThroughNoInstance = ": no instance exists";
// Used as UnknownVariable("hp", false) + ThroughMissingId(7), which gives "Unknown variable hp:
// instance 7 does not exist". Each Through text starts with ": " for that reason.
inline std::string ThroughMissingId(int32_t id) {
    return ": instance " + std::to_string(id) + " does not exist";
}
inline std::string ThroughObjectWithout(int32_t object) {
    // Takes the object's index, not its name: ThroughObjectWithout(3) gives ": no instance of
    // object 3 exists".
    return ": no instance of object " + std::to_string(object) + " exists";
}

// The kind words passed as kind1 and kind2 to RegisteredTwice. They are pointers to static text,
// so they stay valid wherever a registration keeps them.
inline constexpr const char* KindFunction = "function";
inline constexpr const char* KindVariable = "variable";
inline constexpr const char* KindConstant = "constant";
inline constexpr const char* TooManyVariables = "INTERNAL ERROR: Adding too many variables";
} // namespace ScriptText
