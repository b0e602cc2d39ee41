// Phase 2 of the compiler: identifiers become functions, constants or variables; literals become values.
#include "script/Script_State.h"
#include "script/Script_Texts.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

double ParseNumber(const std::string& s) {
    double v = 0;
    if (!s.empty() && s[0] == '$') {
        for (size_t i = 1; i < s.size(); ++i) {
            char c = s[i];
            int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
            v = v * 16 + d;
        }
        return v;
    }
    // Digits after the first point add digit * 10^-k; any later point is ignored (1.2.3 is 1.23). The sum
    // is taken exactly and rounded once, so a literal is the real nearest to what is written: 0.75 is
    // exactly 0.75, and 0.3 is not the 0.1 + 0.2 that adding rounded tenths would give.
    std::string digits;
    digits.reserve(s.size() + 1);
    bool point = false, whole = false;
    for (char c : s) {
        if (c == '.') {
            if (!point) digits += '.';
            point = true;
            continue;
        }
        if (!point && c != '0') whole = true;
        digits += c;
    }
    if (digits.front() == '.') digits.insert(digits.begin(), '0');
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // Too large to hold is infinite; too small to hold is 0.
    if (ec == std::errc::result_out_of_range) v = whole ? HUGE_VAL : 0;
    return v;
}

} // namespace

bool Code_Phase2(CCode& code, const std::vector<RToken1>& in, std::vector<RToken2>& out) {
    auto& st = ScriptState();
    out.clear();
    out.reserve(in.size());
    const int32_t argFirst = Variable_BuiltinId("argument0");
    const int32_t argArray = Variable_BuiltinId("argument");
    for (size_t i = 0; i < in.size(); ++i) {
        const RToken1& t = in[i];
        RToken2 r;
        r.symbol = t.symbol;
        r.position = t.position;
        switch (t.symbol) {
        case kTokIdent:
            if (i + 1 < in.size() && in[i + 1].symbol == kTokOpen) {
                int32_t id = Function_Find(t.str);
                if (id < 0) {
                    Code_RecordError(code, t.position, ScriptText::UnknownFunction + t.str);
                    return false;
                }
                r.symbol = kTokFunction;
                r.ind = id;
                break;
            }
            {
                double index;
                if (st.resourceLookup && st.resourceLookup(t.str, index)) {
                    r.symbol = kTokValue;
                    r.val = RValue(index);
                    break;
                }
                if (!st.resourceLookup) {
                    auto it = st.scriptIndex.find(t.str);
                    if (it != st.scriptIndex.end()) {
                        r.symbol = kTokValue;
                        r.val = RValue(double(it->second));
                        break;
                    }
                }
                if (Constant_Find(t.str, r.val)) {
                    r.symbol = kTokValue;
                    break;
                }
            }
            r.symbol = kTokVariable;
            r.ind = Variable_Find(t.str);
            if (argFirst >= 0 && r.ind >= argFirst && r.ind < argFirst + kMaxArgs) {
                st.compileArgs = std::max(st.compileArgs, r.ind - argFirst + 1);
            } else if (argArray >= 0 && r.ind == argArray && i + 1 < in.size() &&
                       in[i + 1].symbol == kTokOpenBracket) {
                st.compileArgArray = true;
            }
            break;
        case kTokNumber:
            r.symbol = kTokValue;
            r.val = RValue(ParseNumber(t.str));
            break;
        case kTokString:
            r.symbol = kTokValue;
            r.val.SetString(t.str);
            break;
        default:
            break;
        }
        out.push_back(std::move(r));
    }
    return true;
}
