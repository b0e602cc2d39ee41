// Message texts of the script subsystem that are not compiler or run-time errors of game code.
#pragma once

#include <string>
#include <string_view>

namespace ScriptText {
// A built-in name registered a second time; names both places.
inline std::string RegisteredTwice(std::string_view name, const char* kind1, const char* family1,
                                   const char* kind2, const char* family2) {
    return "The built-in name \"" + std::string(name) + "\" is registered twice: as a " + kind1 +
           " of the family " + family1 + " and as a " + kind2 + " of the family " + family2 + ".";
}
inline std::string ListedTwice(std::string_view name) {
    return "The built-in variable \"" + std::string(name) +
           "\" is listed twice in the order of built-in variables.";
}
inline std::string WithoutPlace(std::string_view name) {
    return "The built-in variable \"" + std::string(name) +
           "\" has no place in the order of built-in variables.";
}
// Compiler and run-time messages of game code.
inline constexpr const char* AssignmentExpected = "Assignment operator expected.";
inline constexpr const char* RedeclareBuiltin = "Cannot redeclare a builtin variable.";
inline constexpr const char* NestedTooDeeply = "Code is nested too deeply.";
inline constexpr const char* FunctionNameExpected = "Function name expected.";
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
inline constexpr const char* UnknownFunction = "Unknown function or script: ";
inline constexpr const char* NoFileToExecute = "Trying to execute non-existing file.";
inline constexpr const char* NoScriptToExecute = "Trying to execute non-existing script.";
inline constexpr const char* ScriptCompile = "COMPILATION ERROR in Script: ";
inline constexpr const char* FileCompile = "COMPILATION ERROR in file to be executed";
inline constexpr const char* StringCompile = "COMPILATION ERROR in string to be executed";
inline constexpr const char* ArrayIndexTooLarge = "Array index >= 32000";
inline constexpr const char* BadGlobals = "Bad globals";
inline constexpr const char* BadVariableList = "Bad variable list";
// Both texts keep the two spaces before "is".
inline std::string BadConstantName(const std::string& name) {
    return "Constant name " + name + "  is not valid.";
}
inline std::string BadConstantValue(const std::string& name) {
    return "Value for constant " + name + "  is not valid.";
}
inline std::string ArgumentMissing(const std::string& script, int index, int count) {
    return "Illegal array index in script \"" + script + "\".\rtrying to access argument[" +
           std::to_string(index) + "], but only " + std::to_string(count) + " arguments have been supplied.";
}

inline constexpr const char* KindFunction = "function";
inline constexpr const char* KindVariable = "variable";
inline constexpr const char* KindConstant = "constant";
inline constexpr const char* TooManyVariables = "INTERNAL ERROR: Adding too many variables";
} // namespace ScriptText
