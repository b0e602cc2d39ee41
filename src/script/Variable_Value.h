// The one value type of game code: a real or a UTF-8 string. Copies are cheap: the text is shared
// and reference-counted, so passing values around the interpreter never copies characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Shared, immutable text of a string value. Built once, never changed while shared.
struct RStringRep {
    int32_t refs;
    uint32_t length;
    char chars[1]; // length bytes follow, then a terminating zero

    static RStringRep* Make(std::string_view s);
    // A text of length bytes for the caller to fill (the terminating zero is in place); one reference.
    static RStringRep* Alloc(size_t length);
};

// The text of every empty string: shared, never freed (its count starts far from zero).
extern RStringRep g_EmptyText;

// Sixteen bytes: the real member and the text. A value without text is a real; a string's real
// member is normally 0 but is kept as stored.
struct RValue {
    double val = 0;
    RStringRep* str = nullptr; // null for a real; g_EmptyText for ""

    RValue() = default;
    RValue(double v) : val(v) {}
    RValue(std::string_view s) : str(Rep(s)) {}
    RValue(const char* s) : RValue(std::string_view(s)) {}
    RValue(const std::string& s) : RValue(std::string_view(s)) {}
    RValue(const RValue& o) : val(o.val), str(o.str) {
        if (str) ++str->refs;
    }
    RValue(RValue&& o) noexcept : val(o.val), str(o.str) { o.str = nullptr; }
    ~RValue() { Release(); }
    RValue& operator=(const RValue& o) {
        if (o.str) ++o.str->refs;
        Release();
        val = o.val;
        str = o.str;
        return *this;
    }
    RValue& operator=(RValue&& o) noexcept {
        if (this != &o) {
            Release();
            val = o.val;
            str = o.str;
            o.str = nullptr;
        }
        return *this;
    }

    bool IsReal() const { return !str; }
    bool IsString() const { return str != nullptr; }
    // 0 for a real, 1 for a string: the kind as stored and as `is_real` and friends see it.
    int32_t Kind() const { return str ? 1 : 0; }
    // Makes the value the real v.
    void SetReal(double v) {
        Release();
        val = v;
    }
    void SetString(std::string_view s) {
        RStringRep* rep = Rep(s);
        Release();
        val = 0;
        str = rep;
    }
    // Takes over a text built by the caller (its one reference passes to the value).
    void AdoptString(RStringRep* rep) {
        Release();
        val = 0;
        str = rep;
    }
    void Clear() { SetReal(0); }
    std::string_view Str() const {
        return str ? std::string_view(str->chars, str->length) : std::string_view();
    }
    std::string StdStr() const { return std::string(Str()); }

  private:
    static RStringRep* Rep(std::string_view s) {
        if (s.empty()) {
            ++g_EmptyText.refs;
            return &g_EmptyText;
        }
        return RStringRep::Make(s);
    }
    // Reals, the common case, only test the pointer here; giving back a text stays out of line.
    [[gnu::always_inline]] void Release() {
        if (str) ReleaseText();
        str = nullptr;
    }
    [[gnu::noinline]] void ReleaseText() {
        if (--str->refs == 0) ::operator delete(str);
    }
};

// Longest text a value may hold; longer results are errors rather than exhausted memory.
#ifdef ZV_FUZZ
constexpr size_t kMaxTextBytes = size_t(1) << 20;
#else
constexpr size_t kMaxTextBytes = size_t(1) << 30;
#endif

// True is "at least one half" throughout the language.
inline bool Value_IsTrue(double v) {
    return v >= 0.5;
}

// Nearest integer, halves to even: the one conversion of a real to an integer everywhere.
int64_t Value_RoundSlow(double v);
inline int64_t Value_Round(double v) {
    // Adding and taking away 2^52 rounds to an integer in the default mode (halves to even).
    if (v >= 0 && v < 4503599627370496.0) return int64_t((v + 4503599627370496.0) - 4503599627370496.0);
    if (v < 0 && v > -4503599627370496.0) return -int64_t((-v + 4503599627370496.0) - 4503599627370496.0);
    return Value_RoundSlow(v);
}
inline int32_t Value_RoundInt(double v) {
    return int32_t(Value_Round(v));
}
