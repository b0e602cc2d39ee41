/*
 * Evaluates the language's unary and binary operators on RValue operands, which are reals or
 * texts, writing the result to out and returning null or a ScriptText error. Truth is a real of at
 * least 0.5, and logical and comparison operators yield 1 or 0. Bitwise and shift operators work
 * on the integers from Value_Round and turn them back into reals. Relational operators on texts
 * use Op_CompareText, while Op_SameValue is a separate exact test with no tolerance.
 */
#include "script/Code_Operator.h"

#include "script/Code_Class.h"
#include "script/Script_Texts.h"

#include <cmath>
#include <string>

namespace {

// Tolerance for comparisons of reals: 0.1 + 0.2 and 0.3 differ by about 5.5e-17, well inside it,
// so == gives 1. Text comparisons yield -1, 0 or 1, so the tolerance does not change them.
constexpr double kEpsilon = 1e-13;

// Turns the right operand of << or >> into a shift count and sets zero when the result must be 0.
// Counts 32..63 pass unchanged and 64..127 force zero. Lower values, negatives included, keep only
// their low five bits: 3 gives 3, 40 gives 40 and -1 gives 31.
double ShiftCount(double right, bool& zero) {
    int8_t c = int8_t(Value_Round(right)); // only the low byte counts, as a signed value
    zero = c >= 64;
    if (c >= 32) return c;
    return c & 31;
}

} // namespace

int Op_CompareText(const RValue& a, const RValue& b) {
    std::string_view x = a.Str(), y = b.Str();
    size_t n = std::min(x.size(), y.size()), i = 0;
    while (i < n && x[i] == y[i]) ++i;
    // One text is a prefix of the other, or both are equal, so the shorter sorts first: "ab"
    // against "abc" gives -1.
    if (i == n) return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    // UTF-8 byte order is code point order; UTF-16 differs only where a character beyond the basic
    // plane (a surrogate pair, lead byte F0..F4) meets one from U+E000 to U+FFFF (lead byte EE or EF).
    size_t k = i;
    while (k > 0 && (static_cast<unsigned char>(x[k]) & 0xC0) == 0x80) --k;
    // k is the lead byte of the character holding the first difference. When k < i both texts
    // share that lead byte, so neither cross-plane test can fire and the final byte comparison
    // decides.
    unsigned char la = x[k], lb = y[k];
    bool supA = la >= 0xF0 && la <= 0xF4, supB = lb >= 0xF0 && lb <= 0xF4;
    bool highA = la == 0xEE || la == 0xEF, highB = lb == 0xEE || lb == 0xEF;
    // Example: U+1F600 (lead F0) against U+FFFD (lead EF) is greater by bytes, but its UTF-16 lead
    // surrogate D83D is below FFFD, so the result is -1.
    if (supA && highB) return -1;
    if (supB && highA) return 1;
    return static_cast<unsigned char>(x[i]) < static_cast<unsigned char>(y[i]) ? -1 : 1;
}

bool Op_SameValue(const RValue& a, const RValue& b) {
    // A real and a text are never the same value. Reals compare exactly here, with none of the
    // kEpsilon tolerance that kOpEqual uses.
    if (a.IsReal() != b.IsReal()) return false;
    if (a.IsReal()) return a.val == b.val;
    return a.Str() == b.Str();
}

const char* Op_Unary(int32_t op, const RValue& a, RValue& out) {
    // Every unary operator takes only reals, so a text fails before the operator is even looked
    // at.
    if (a.IsString()) return ScriptText::WrongTypeUnary;
    switch (op) {
    case kOpNot:
        // Uses the same 0.5 threshold as and, or and xor: not 0.4 gives 1, and not 0.5 gives 0.
        out.SetReal(a.val < 0.5 ? 1 : 0);
        return nullptr;
    case kOpSub:
        out.SetReal(-a.val);
        return nullptr;
    case kOpAdd:
        out.SetReal(a.val);
        return nullptr;
    case kOpBitNot:
        out.SetReal(double(~Value_Round(a.val)));
        return nullptr;
    default:
        return ScriptText::UnknownUnary;
    }
}

const char* Op_Binary(int32_t op, const RValue& a, const RValue& b, RValue& out) {
    const bool reals = a.IsReal() && b.IsReal();
    switch (op) {
    case kOpAdd:
        if (reals) {
            out.SetReal(a.val + b.val);
        } else if (a.IsString() && b.IsString()) {
            std::string_view x = a.Str(), y = b.Str();
            // The limit is checked before allocating, so an overlong result allocates nothing.
            if (x.size() + y.size() > kMaxTextBytes) return ScriptText::StringTooLong;
            // Straight into the new text: no intermediate copy.
            RStringRep* rep = RStringRep::Alloc(x.size() + y.size());
            std::memcpy(rep->chars, x.data(), x.size());
            std::memcpy(rep->chars + x.size(), y.data(), y.size());
            out.AdoptString(rep);
        } else {
            return ScriptText::WrongTypeAdd;
        }
        return nullptr;
    case kOpSub:
        if (!reals) return ScriptText::WrongTypeSub;
        out.SetReal(a.val - b.val);
        return nullptr;
    case kOpMul:
        if (reals) {
            out.SetReal(a.val * b.val);
        } else if (a.IsReal() && b.IsString()) {
            // Repetition needs the count on the left: 3 * "ab" gives "ababab", while "ab" * 3
            // falls through to WrongTypeMul. A count of zero or less, or an empty piece, yields an
            // empty text.
            int64_t n = Value_Round(a.val);
            std::string s;
            std::string_view piece = b.Str();
            // A count beyond any memory we could hold only happens in hostile code.
            if (n > 0 && !piece.empty() && uint64_t(n) * piece.size() > kMaxTextBytes)
                return ScriptText::StringTooLong;
            for (int64_t i = 0; i < n && !piece.empty(); ++i) s.append(piece);
            out.SetString(s);
        } else {
            return ScriptText::WrongTypeMul;
        }
        return nullptr;
    case kOpDiv:
        if (!reals) return ScriptText::WrongTypeDiv;
        // Only an exact zero divisor is refused; 1 / 1e-300 gives a huge real rather than an
        // error.
        if (b.val == 0) return ScriptText::DivisionByZero;
        out.SetReal(a.val / b.val);
        return nullptr;
    case kOpIntDiv: {
        if (!reals) return ScriptText::WrongTypeIntDiv;
        if (b.val == 0) return ScriptText::DivisionByZero;
        double q = a.val / b.val;
        // Truncation is towards zero: 7 div 2 is 3 and -7 div 2 is -3.
        out.SetReal(Op_Trunc(q));
        return nullptr;
    }
    case kOpMod:
        if (!reals) return ScriptText::WrongTypeMod;
        if (b.val == 0) return ScriptText::ModuloByZero;
        // The remainder takes the sign of a: -7 mod 2 is -7 - (-3 * 2) = -1, and 7.5 mod 2 is 1.5.
        out.SetReal(a.val - Op_Trunc(a.val / b.val) * b.val);
        return nullptr;
    case kOpAnd:
        if (!reals) return ScriptText::WrongTypeAnd;
        out.SetReal(a.val >= 0.5 && b.val >= 0.5 ? 1 : 0);
        return nullptr;
    case kOpOr:
        if (!reals) return ScriptText::WrongTypeOr;
        out.SetReal(a.val >= 0.5 || b.val >= 0.5 ? 1 : 0);
        return nullptr;
    case kOpXor:
        if (!reals) return ScriptText::WrongTypeXor;
        out.SetReal((a.val >= 0.5) != (b.val >= 0.5) ? 1 : 0);
        return nullptr;
    case kOpBitOr:
        if (!reals) return ScriptText::WrongTypeBitOr;
        out.SetReal(double(Value_Round(a.val) | Value_Round(b.val)));
        return nullptr;
    case kOpBitAnd:
        if (!reals) return ScriptText::WrongTypeBitAnd;
        out.SetReal(double(Value_Round(a.val) & Value_Round(b.val)));
        return nullptr;
    case kOpBitXor:
        if (!reals) return ScriptText::WrongTypeBitXor;
        out.SetReal(double(Value_Round(a.val) ^ Value_Round(b.val)));
        return nullptr;
    case kOpShl:
    case kOpShr: {
        if (!reals) return op == kOpShl ? ScriptText::WrongTypeShl : ScriptText::WrongTypeShr;
        bool zero;
        int c = int(ShiftCount(b.val, zero));
        // The shift runs on the unsigned 64-bit pattern, so >> fills the top with zeros and a
        // negative value shifted right loses its sign.
        uint64_t v = uint64_t(Value_Round(a.val));
        uint64_t r = zero ? 0 : op == kOpShl ? v << c : v >> c;
        out.SetReal(double(int64_t(r)));
        return nullptr;
    }
    case kOpLess:
    case kOpLessEqual:
    case kOpEqual:
    case kOpNotEqual:
    case kOpGreaterEqual:
    case kOpGreater: {
        double d;
        // For reals d is the difference, tested against kEpsilon below; for texts it is the -1, 0
        // or 1 from Op_CompareText. A real against a text cannot be compared, not even for
        // equality.
        if (reals)
            d = a.val - b.val;
        else if (a.IsString() && b.IsString())
            d = Op_CompareText(a, b);
        else
            return ScriptText::CannotCompare;
        bool r;
        switch (op) {
        case kOpLess:
            r = d < -kEpsilon;
            break;
        case kOpLessEqual:
            r = d <= kEpsilon;
            break;
        case kOpEqual:
            r = d > -kEpsilon && d < kEpsilon;
            break;
        case kOpNotEqual:
            r = d < -kEpsilon || d > kEpsilon;
            break;
        case kOpGreaterEqual:
            r = d >= -kEpsilon;
            break;
        // Only kOpGreater reaches here, since the outer case list admits no other operator.
        default:
            r = d > kEpsilon;
            break;
        }
        out.SetReal(r ? 1 : 0);
        return nullptr;
    }
    default:
        return ScriptText::UnknownBinary;
    }
}
