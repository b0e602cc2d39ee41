/*
 * Builds, resets, reads and writes the stored fields of a CAction. LoadFromStream reads the fields
 * in the same order SaveToStream writes them, starting with kActionVersion. Each argument array is
 * written as a count followed by that many entries. Clear resets both the stored fields and the
 * compiled forms; loading clears first, so a version that does not match leaves a cleared action
 * behind.
 */
#include "world/Action_Class.h"

#include "core/Support_Stream.h"

// The code goes into the first argument text, not into act_codestring.
CAction CAction::CreateCode(const std::string& code) {
    CAction a(ACT_CODE);
    a.act_exetype = EXE_CODE;
    a.act_argumentcount = 1;
    a.act_argstring[0] = code;
    return a;
}

// Also drops the compiled forms and sets act_compiled to false, so a cleared or reloaded action
// has to be compiled again.
void CAction::Clear() {
    act_libid = 0;
    act_id = 0;
    act_kind = ACT_NORMAL;
    act_userelative = false;
    act_isquestion = false;
    act_useapplyto = false;
    act_exetype = EXE_NOTHING;
    act_functionname.clear();
    act_functionid = -1;
    act_codestring.clear();
    act_argumentcount = 0;
    act_argtype.fill(0);
    act_who = -1;
    act_relative = false;
    for (auto& a : act_argstring) a.clear();
    act_isnot = false;
    act_compiled = false;
    act_codecode.reset();
    for (auto& v : act_argvalue) v = RValue();
    for (auto& c : act_argcode) c.reset();
    act_routine = nullptr;
    // -1 in every slot: no argument is known to be a plain variable until compiling says so.
    act_argvar.fill(-1);
    act_varid = -1;
    act_varvalue = RValue();
}

bool CAction::LoadFromStream(CStream& s) {
    Clear();
    // On a mismatch only this one integer has been read.
    if (s.ReadInteger() != kActionVersion) return false;
    act_libid = s.ReadInteger();
    act_id = s.ReadInteger();
    act_kind = s.ReadInteger();
    act_userelative = s.ReadBoolean();
    act_isquestion = s.ReadBoolean();
    act_useapplyto = s.ReadBoolean();
    act_exetype = s.ReadInteger();
    act_functionname = s.ReadString();
    act_codestring = s.ReadString();
    act_argumentcount = s.ReadInteger();
    // Counts above the eight slots are read through so the stream stays in step; the extra
    // values have nowhere to go.
    int32_t n = s.ReadInteger();
    for (int32_t i = 0; i < n; ++i) {
        int32_t t = s.ReadInteger();
        if (i < kActionMaxArgs) act_argtype[i] = t;
    }
    act_who = s.ReadInteger();
    act_relative = s.ReadBoolean();
    // The argument texts have a count of their own, read the same way.
    n = s.ReadInteger();
    for (int32_t i = 0; i < n; ++i) {
        std::string text = s.ReadString();
        if (i < kActionMaxArgs) act_argstring[i] = std::move(text);
    }
    act_isnot = s.ReadBoolean();
    return true;
}

void CAction::SaveToStream(CStream& s) const {
    s.WriteInteger(kActionVersion);
    s.WriteInteger(act_libid);
    s.WriteInteger(act_id);
    s.WriteInteger(act_kind);
    s.WriteBoolean(act_userelative);
    s.WriteBoolean(act_isquestion);
    s.WriteBoolean(act_useapplyto);
    s.WriteInteger(act_exetype);
    s.WriteString(act_functionname);
    s.WriteString(act_codestring);
    s.WriteInteger(act_argumentcount);
    // All eight slots are always written, unused ones too, so a saved action loads back with a
    // count of 8.
    s.WriteInteger(kActionMaxArgs);
    for (int32_t t : act_argtype) s.WriteInteger(t);
    s.WriteInteger(act_who);
    s.WriteBoolean(act_relative);
    s.WriteInteger(kActionMaxArgs);
    for (const auto& a : act_argstring) s.WriteString(a);
    s.WriteBoolean(act_isnot);
}
