// The byte stream of the game data, saved games and data-structure texts: little-endian primitives,
// nested raw, compressed and scrambled blocks, and the container's checksum and scrambling helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Reading past the end of a block, a block that does not inflate, or bad hex text.
class EStreamError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class CStream {
  public:
    CStream() = default;
    explicit CStream(std::vector<uint8_t> bytes) : m_data(std::move(bytes)) {}

    // Largest content a compressed block may inflate to; a guard against bombs in outside data.
    static size_t MaxInflatedSize;
    // Sees the bytes of every compressed block as it is read (measurements only; normally null).
    static void (*CompressedBlockObserver)(const uint8_t* data, size_t size);

    std::vector<uint8_t>& Data() { return m_data; }
    const std::vector<uint8_t>& Data() const { return m_data; }
    size_t Size() const { return m_data.size(); }
    size_t Position() const { return m_pos; }
    void SetPosition(size_t pos) { m_pos = pos; }
    size_t Remaining() const { return m_pos < m_data.size() ? m_data.size() - m_pos : 0; }
    void Clear() {
        m_data.clear();
        m_pos = 0;
    }

    // The primitives are inline: saved games and data-structure texts read and write them by the million.
    int32_t ReadInteger() {
        if (Remaining() < 4) Need(4);
        const uint8_t* p = m_data.data() + m_pos;
        m_pos += 4;
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
    bool ReadBoolean() { return ReadInteger() > 0; }
    double ReadReal() {
        if (Remaining() < 8) Need(8);
        double v;
        std::memcpy(&v, m_data.data() + m_pos, 8);
        m_pos += 8;
        return v;
    }
    std::string ReadString();
    // The same text without a copy, valid while the stream's bytes are unchanged.
    std::string_view ReadStringView();
    std::unique_ptr<CStream> ReadStream();
    // expected: the content size when the caller knows it (only a hint for the buffer).
    std::unique_ptr<CStream> ReadStreamC(size_t expected = 0);
    std::unique_ptr<CStream> ReadStreamE();
    void ReadBytes(void* dst, size_t n);
    void Skip(size_t n);

    void WriteInteger(int32_t v) {
        const uint32_t u = uint32_t(v);
        const uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
        WriteBytes(b, 4);
    }
    void WriteBoolean(bool v) { WriteInteger(v ? 1 : 0); }
    void WriteReal(double v) { WriteBytes(&v, 8); }
    void WriteString(std::string_view s);
    void WriteStream(const CStream& s);
    void WriteStreamC(const CStream& s);
    void WriteStreamE(const CStream& s);
    void WriteBytes(const void* src, size_t n) {
        // Appending, the usual case, grows the buffer without first filling it with zeros. It stays out of
        // line: inlined into every writer, GCC 12 warns falsely of an overflow in the vector's insert.
        if (m_pos == m_data.size()) return Append(src, n);
        Overwrite(src, n);
    }

    std::string ConvertToString() const;
    void ConvertFromString(std::string_view hex);

    // Unscrambles the appended game data whose marker starts at base; false when the checksum
    // does not match.
    bool DecryptWad(size_t base);
    // Inverse of DecryptWad, used by the packaging tool: scrambles the payload behind base in place
    // and fills in the seed, checksum and version words.
    void EncryptWad(size_t base, uint32_t seed, uint32_t markerA, uint32_t markerB, int32_t version);
    // Byte substitution used by extension package contents; count < 1 means to the end.
    void Decrypt(int32_t key, size_t pos, int32_t count);
    void Encrypt(int32_t key, size_t pos, int32_t count);

  private:
    // Throws EStreamError when fewer than n bytes remain.
    void Need(size_t n) const;
    void Append(const void* src, size_t n);
    void Overwrite(const void* src, size_t n);
    std::vector<uint8_t> m_data;
    size_t m_pos = 0;
};

void CStream_InitFastCRC();
uint32_t CStream_CalcCRC(const void* buffer, int64_t size);
uint32_t CStream_LocalRandom(uint32_t& z, uint32_t& w);
// Random words for the writer's filler and permutation; seeded so packed games are reproducible.
void CStream_SetWriterSeed(uint32_t seed);

// The marker words: (A and 0xFF00FF00) + (B and 0x00FF00FF) must give this.
constexpr uint32_t kMarkerSum = 0xF7140067u;
// The marker search never looks before this offset, so the runner image itself is skipped.
constexpr size_t kMarkerSearchStart = 1257539;
constexpr int32_t kContainerVersion = 810;
