// Writing and reading the string forms. Writing measures the form first and then fills one string of
// exactly that length; reading decodes the text into bytes, parses into a new structure, and only then
// swaps it in.
#include "datastructures/DS_Form.h"
#include "datastructures/DS_Texts.h"

#include "core/Run_Error.h"

#include <cstring>
#include <utility>

namespace {

constexpr int32_t kKindReal = 0;
constexpr int32_t kKindString = 1;
// A value takes at least its kind, its real part and its string's byte count.
constexpr size_t kMinValueBytes = 4 + 8 + 4;

// Counts the bytes of a form (out null) or writes them as hexadecimal digits.
class CFormWriter {
  public:
    explicit CFormWriter(char* out) : m_out(out) {}
    size_t Bytes() const { return m_bytes; }

    void Int(int32_t v) {
        uint8_t b[4];
        const uint32_t u = uint32_t(v);
        for (int i = 0; i < 4; ++i) b[i] = uint8_t(u >> (8 * i));
        Raw(b, 4);
    }
    void Real(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        uint8_t b[8];
        for (int i = 0; i < 8; ++i) b[i] = uint8_t(u >> (8 * i));
        Raw(b, 8);
    }
    void Text(std::string_view s) {
        Int(int32_t(s.size()));
        Raw(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }
    // Both parts whatever the kind; a real has no string part of its own.
    void Value(const RValue& v) {
        Int(v.IsString() ? kKindString : kKindReal);
        Real(v.val);
        Text(v.Str());
    }
    void Values(const RValue* v, size_t n) {
        if (!m_out) {
            // Measuring needs only the string lengths.
            m_bytes += n * kMinValueBytes;
            for (size_t i = 0; i < n; ++i) m_bytes += v[i].Str().size();
            return;
        }
        for (size_t i = 0; i < n; ++i) Value(v[i]);
    }

  private:
    void Raw(const uint8_t* b, size_t n) {
        m_bytes += n;
        if (!m_out) return;
        static const char digits[] = "0123456789ABCDEF";
        for (size_t i = 0; i < n; ++i) {
            *m_out++ = digits[b[i] >> 4];
            *m_out++ = digits[b[i] & 15];
        }
    }
    char* m_out;
    size_t m_bytes = 0;
};

// Runs emit twice: once to measure, once to fill the result's text.
template <class Emit> void WriteForm(RValue& out, Emit emit) {
    CFormWriter measure(nullptr);
    emit(measure);
    const size_t bytes = measure.Bytes();
    if (bytes > kMaxTextBytes / 2) {
        ShowErrorInContext(DSText::WriteTooLarge, false);
        out.SetString("");
        return;
    }
    RStringRep* rep = RStringRep::Alloc(bytes * 2);
    CFormWriter fill(rep->chars);
    emit(fill);
    out.AdoptString(rep);
}

int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes of a form and a cursor over them; every read checks what is left first.
class CFormReader {
  public:
    const char* error = nullptr;

    // False with error set when a pair is not two hexadecimal digits; a last unpaired character is
    // ignored.
    bool Decode(std::string_view hex) {
        m_bytes.resize(hex.size() / 2);
        for (size_t i = 0; i < m_bytes.size(); ++i) {
            const int hi = Nibble(hex[2 * i]), lo = Nibble(hex[2 * i + 1]);
            if (hi < 0 || lo < 0) return Fail(DSText::FormNotHex);
            m_bytes[i] = uint8_t(hi * 16 + lo);
        }
        return true;
    }
    bool Empty() const { return m_bytes.empty(); }
    size_t Left() const { return m_bytes.size() - m_pos; }

    bool Int(int32_t& v) {
        if (Left() < 4) return Fail(DSText::FormShort);
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= uint32_t(m_bytes[m_pos + size_t(i)]) << (8 * i);
        m_pos += 4;
        v = int32_t(u);
        return true;
    }
    bool Real(double& v) {
        if (Left() < 8) return Fail(DSText::FormShort);
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= uint64_t(m_bytes[m_pos + size_t(i)]) << (8 * i);
        m_pos += 8;
        std::memcpy(&v, &u, 8);
        return true;
    }
    bool Value(RValue& v) {
        int32_t kind, length;
        double real;
        if (!Int(kind) || !Real(real) || !Int(length)) return false;
        if (kind != kKindReal && kind != kKindString) return Fail(DSText::FormBadKind);
        if (length < 0) return Fail(DSText::FormBadSize);
        if (size_t(length) > Left()) return Fail(DSText::FormShort);
        const std::string_view text(reinterpret_cast<const char*>(m_bytes.data() + m_pos), size_t(length));
        m_pos += size_t(length);
        if (kind == kKindReal) {
            v.SetReal(real);
        } else {
            v.SetString(text);
            v.val = real;
        }
        return true;
    }
    // A count of values still to come: not negative, and no more than the bytes left can hold.
    bool Count(int32_t& n, size_t valuesEach = 1) {
        if (!Int(n)) return false;
        if (n < 0) return Fail(DSText::FormBadSize);
        if (uint64_t(n) * valuesEach * kMinValueBytes > Left()) return Fail(DSText::FormShort);
        return true;
    }
    template <class Array> bool Values(Array& out, size_t n) {
        out.resize(n);
        for (RValue& v : out)
            if (!Value(v)) return false;
        return true;
    }
    bool Fail(const char* message) {
        if (!error) error = message;
        return false;
    }

  private:
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
};

// The outcome of the start of every read: go on, stop silently (empty text, another kind), or stop
// with the reader's error.
enum class Start { Go, Ignore, Broken };

Start Begin(CFormReader& r, std::string_view text, int32_t magic) {
    if (!r.Decode(text)) return Start::Broken;
    if (r.Empty()) return Start::Ignore;
    int32_t found;
    if (!r.Int(found)) return Start::Broken;
    return found == magic ? Start::Go : Start::Ignore;
}

// Reads a form whose body is one count and that many values (stacks and lists).
const char* ReadCounted(CDSValues& target, std::string_view text, int32_t magic) {
    CFormReader r;
    const Start s = Begin(r, text, magic);
    if (s != Start::Go) return s == Start::Broken ? r.error : nullptr;
    int32_t n;
    CDSValues vals;
    if (!r.Count(n) || !r.Values(vals, size_t(n))) return r.error;
    target.swap(vals);
    return nullptr;
}

} // namespace

void DS_Write(const CDS_Stack& s, RValue& out) {
    WriteForm(out, [&](CFormWriter& w) {
        w.Int(kDSMagicStack);
        w.Int(int32_t(s.i_val.size()));
        w.Values(s.i_val.data(), s.i_val.size());
    });
}

void DS_Write(const CDS_Queue& s, RValue& out) {
    WriteForm(out, [&](CFormWriter& w) {
        w.Int(kDSMagicQueue);
        w.Int(s.i_first);
        w.Int(s.i_last);
        w.Int(s.i_capacity);
        w.Values(s.i_val.data(), size_t(s.i_capacity));
    });
}

void DS_Write(const CDS_List& s, RValue& out) {
    WriteForm(out, [&](CFormWriter& w) {
        w.Int(kDSMagicList);
        w.Int(int32_t(s.i_val.size()));
        w.Values(s.i_val.data(), s.i_val.size());
    });
}

void DS_Write(const CDS_Map& s, RValue& out) {
    WriteForm(out, [&](CFormWriter& w) {
        w.Int(kDSMagicMap);
        w.Int(s.Size());
        for (int32_t i = 0; i < s.Size(); ++i) w.Values(&s.Key(i), 1);
        for (int32_t i = 0; i < s.Size(); ++i) w.Values(&s.Val(i), 1);
    });
}

void DS_Write(const CDS_Priority& s, RValue& out) {
    WriteForm(out, [&](CFormWriter& w) {
        w.Int(kDSMagicPriority);
        w.Int(s.Size());
        w.Values(s.i_priority.data(), s.i_priority.size());
        w.Values(s.i_val.data(), s.i_val.size());
    });
}

void DS_Write(const CDS_Grid& s, RValue& out) {
    WriteForm(out, [&](CFormWriter& w) {
        w.Int(kDSMagicGrid);
        w.Int(s.i_w);
        w.Int(s.i_h);
        w.Values(s.i_val.data(), s.i_val.size());
    });
}

const char* DS_Read(CDS_Stack& s, std::string_view text) {
    return ReadCounted(s.i_val, text, kDSMagicStack);
}

const char* DS_Read(CDS_List& s, std::string_view text) {
    return ReadCounted(s.i_val, text, kDSMagicList);
}

const char* DS_Read(CDS_Queue& s, std::string_view text) {
    CFormReader r;
    const Start st = Begin(r, text, kDSMagicQueue);
    if (st != Start::Go) return st == Start::Broken ? r.error : nullptr;
    int32_t first, last, capacity;
    if (!r.Int(first) || !r.Int(last) || !r.Count(capacity)) return r.error;
    if (last < 0 || last > first || first > capacity) return DSText::FormBadPosition;
    CDSValues slots;
    if (!r.Values(slots, size_t(capacity))) return r.error;
    s.i_val.swap(slots);
    s.i_capacity = capacity;
    s.i_first = first;
    s.i_last = last;
    return nullptr;
}

const char* DS_Read(CDS_Map& s, std::string_view text) {
    CFormReader r;
    const Start st = Begin(r, text, kDSMagicMap);
    if (st != Start::Go) return st == Start::Broken ? r.error : nullptr;
    int32_t n;
    CDSValues keys, vals;
    if (!r.Count(n, 2) || !r.Values(keys, size_t(n)) || !r.Values(vals, size_t(n))) return r.error;
    s.Assign(std::move(keys), std::move(vals));
    return nullptr;
}

const char* DS_Read(CDS_Priority& s, std::string_view text) {
    CFormReader r;
    const Start st = Begin(r, text, kDSMagicPriority);
    if (st != Start::Go) return st == Start::Broken ? r.error : nullptr;
    int32_t n;
    CDSValues prios, vals;
    if (!r.Count(n, 2) || !r.Values(prios, size_t(n)) || !r.Values(vals, size_t(n))) return r.error;
    s.Assign(std::move(vals), std::move(prios));
    return nullptr;
}

const char* DS_Read(CDS_Grid& s, std::string_view text) {
    CFormReader r;
    const Start st = Begin(r, text, kDSMagicGrid);
    if (st != Start::Go) return st == Start::Broken ? r.error : nullptr;
    int32_t w, h;
    if (!r.Int(w) || !r.Int(h)) return r.error;
    if (w < 0 || h < 0) return DSText::FormBadSize;
    const uint64_t cells = uint64_t(w) * uint64_t(h);
    // A grid with no columns or rows holds no values, whatever its other side says.
    if (cells > r.Left() / kMinValueBytes) return DSText::FormShort;
    CDSValues vals;
    if (!r.Values(vals, size_t(cells))) return r.error;
    s.i_val.swap(vals);
    s.i_w = w;
    s.i_h = h;
    return nullptr;
}
