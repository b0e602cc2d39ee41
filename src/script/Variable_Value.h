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
};

struct RValue {
    int32_t kind = 0; // 0 real, 1 string
    double val = 0;
    RStringRep* str = nullptr; // null is the empty string

    RValue() = default;
    RValue(double v) : val(v) {}
    RValue(std::string_view s) : kind(1), str(s.empty() ? nullptr : RStringRep::Make(s)) {}
    RValue(const char* s) : RValue(std::string_view(s)) {}
    RValue(const std::string& s) : RValue(std::string_view(s)) {}
    RValue(const RValue& o) : kind(o.kind), val(o.val), str(o.str) {
        if (str) ++str->refs;
    }
    RValue(RValue&& o) noexcept : kind(o.kind), val(o.val), str(o.str) { o.str = nullptr; }
    ~RValue() { Release(); }
    RValue& operator=(const RValue& o) {
        if (!str && !o.str) { // two values without text: the interpreter's common case
            kind = o.kind;
            val = o.val;
            return *this;
        }
        if (o.str) ++o.str->refs;
        Release();
        kind = o.kind;
        val = o.val;
        str = o.str;
        return *this;
    }
    RValue& operator=(RValue&& o) noexcept {
        if (this != &o) {
            Release();
            kind = o.kind;
            val = o.val;
            str = o.str;
            o.str = nullptr;
        }
        return *this;
    }

    bool IsReal() const { return kind == 0; }
    bool IsString() const { return kind == 1; }
    // Makes the value the real v (the string member becomes empty).
    void SetReal(double v) {
        Release();
        kind = 0;
        val = v;
    }
    void SetString(std::string_view s) {
        Release();
        kind = 1;
        val = 0;
        str = s.empty() ? nullptr : RStringRep::Make(s);
    }
    void Clear() { SetReal(0); }
    std::string_view Str() const {
        return str ? std::string_view(str->chars, str->length) : std::string_view();
    }
    std::string StdStr() const { return std::string(Str()); }

  private:
    void Release() {
        if (str && --str->refs == 0) ::operator delete(str);
        str = nullptr;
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
