// Compiling a unit through the four phases, and the error state with its message layout.
#include "script/Code_Node.h"
#include "script/Script_Texts.h"

#include <algorithm>

// Create resets every result of an earlier compile (tree, value, argument count, lowered program),
// so a unit can be filled with new text and compiled again; the recompile guard in Compile looks
// only at i_compiled.
void CCode::Create(const std::string& text, bool isExpression) {
    i_str = text;
    i_kind = isExpression ? kCodeExpression : kCodeProgram;
    i_compiled = false;
    i_token = RToken();
    i_value = RValue();
    i_Args = 0;
    i_ArgArray = false;
    i_program.reset();
    i_runnable = false;
}

bool CCode::Compile() {
    auto& st = ScriptState();
    // A second Compile without a new Create is refused with the recompiling text, and the tree,
    // value and program of the first compile stay as they were.
    if (i_compiled) {
        Code_RecordErrorText(ScriptText::Recompiling);
        return false;
    }
    // Clearing first is needed because Code_RecordErrorText keeps only the first error; a flag
    // left over from earlier would swallow this compile's message.
    Code_ClearError();
    // Units compile one at a time, but a constant's value may compile while a loader compiles.
    int32_t savedArgs = st.compileArgs;
    bool savedArray = st.compileArgArray;
    st.compileArgs = 0;
    st.compileArgArray = false;
    std::vector<RToken1> tokens1;
    std::vector<RToken2> tokens2;
    RToken root;
    // The && chain stops at the first phase that fails, so a later phase never works on the output
    // of a failed one; the failing phase has already recorded its error.
    bool ok = Code_Phase1(*this, tokens1) && Code_Phase2(*this, tokens1, tokens2) &&
              Code_Phase3(*this, tokens2, root) && Code_Phase4(*this, root);
    if (ok) {
        i_Args = st.compileArgs;
        i_ArgArray = st.compileArgArray;
        i_token = std::move(root);
        i_compiled = true;
        // An expression whose whole tree is one constant node becomes kCodeConstant and keeps that
        // node's value, so it needs nothing run to give its result.
        if (i_kind == kCodeExpression && i_token.kind == kNodeConstant) {
            i_kind = kCodeConstant;
            i_value = i_token.value;
        }
        // Lowering comes after the kind may have changed to constant, so Code_Lower sees the final
        // kind.
        i_program = Code_Lower(*this);
        // Only a statement program whose root is a block and whose lowered form has a root is
        // runnable; expressions and constants never are.
        i_runnable = i_kind == kCodeProgram && i_token.kind == kNodeBlock && i_program->root;
    }
    // Restored on success and failure alike, so a compile nested inside another leaves the outer
    // one's counts as they were.
    st.compileArgs = savedArgs;
    st.compileArgArray = savedArray;
    return ok;
}

bool Code_ErrorFlag() {
    return ScriptState().errorFlag;
}
const std::string& Code_ErrorText() {
    return ScriptState().errorText;
}

// Only the flags are reset; the old text stays readable until the next recorded error replaces it.
void Code_ClearError() {
    auto& st = ScriptState();
    st.errorFlag = false;
    st.errorFatal = false;
}

void Code_RecordErrorText(const std::string& text) {
    auto& st = ScriptState();
    if (st.errorFlag) return;
    st.errorFlag = true;
    st.errorText = text;
}

void Code_RecordError(const CCode& code, int32_t position, const std::string& message) {
    // Checked before formatting so no message is built when it would be dropped anyway.
    if (ScriptState().errorFlag) return;
    Code_RecordErrorText(Code_FormatError(code, position, message));
}

// The prefix is inserted even when no error flag is set.
void Code_PrefixError(const std::string& prefix) {
    auto& st = ScriptState();
    st.errorText.insert(0, prefix);
}

std::string Code_FormatError(const CCode& code, int32_t position, const std::string& message) {
    const std::string& t = code.i_str;
    // Positions are 1-based and clamped into the text: 0 or less maps to index 0, 50 in a
    // 10-character text to index 9, and an empty text gives index 0.
    size_t pos = size_t(std::clamp<int64_t>(position, 1, std::max<int64_t>(1, int64_t(t.size())))) - 1;
    // Lines break at CR, at LF, and once at CR LF. Columns count characters, not bytes.
    int32_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < pos && i < t.size(); ++i) {
        if (t[i] == '\r' || (t[i] == '\n' && (i == 0 || t[i - 1] != '\r'))) ++line;
        if (t[i] == '\r' || t[i] == '\n') lineStart = i + 1;
    }
    size_t lineEnd = lineStart;
    while (lineEnd < t.size() && t[lineEnd] != '\r' && t[lineEnd] != '\n') ++lineEnd;
    int32_t column = 0;
    // Only bytes that are not UTF-8 continuation bytes are counted, up to and including pos: for
    // the line "é=1" with the error at '=', the bytes C3 A9 3D count C3 and 3D, giving column 2.
    for (size_t i = lineStart; i <= pos && i < t.size(); ++i)
        if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) ++column;
    // With an empty text the loop counts nothing, so column is forced to 1.
    if (t.empty()) column = 1;
    if (code.i_kind == kCodeProgram)
        return "Error in code at line " + std::to_string(line) + ":\r   " +
               t.substr(lineStart, lineEnd - lineStart) + "\r" + std::string(size_t(column) + 1, ' ') +
               "^\rat position " + std::to_string(column) + ": " + message;
    // Expressions get a single-line layout with the whole text and no caret line.
    return "Error in expression:" + t + "\r position " + std::to_string(column) + ": " + message;
}
