/*
 * Implements CStream, a byte buffer read from a position; every read checks the remaining bytes
 * and throws EStreamError, and sub-blocks come back as new CStream objects. Blocks are stored
 * plain, zlib-compressed under a size cap, or scrambled by a random byte table with chained bytes.
 * Whole containers are XORed with a keystream seeded from their header, and a keyed table
 * substitutes single bytes. CRC-32 comes from zlib, and the writer's random generator is
 * process-wide, not part of the run state.
 */
#include "core/Support_Stream.h"

#include <array>
#include <cstring>
#include <zlib.h>

// Caps an inflated block at 1 GiB; reaching the cap fails the read.
size_t CStream::MaxInflatedSize = size_t(1) << 30;
// When set, it receives each compressed block's raw bytes before they are inflated.
void (*CStream::CompressedBlockObserver)(const uint8_t*, size_t) = nullptr;

namespace {

// The writer's own generator: only needs to look random, and to repeat for the same seed.
uint32_t g_writerZ = 0x1234567u, g_writerW = 0x89abcdefu;
// Draws from the process-wide pair, so the scrambled writer's output depends on every draw since
// the last CStream_SetWriterSeed.
uint32_t WriterRandom(uint32_t range) {
    return CStream_LocalRandom(g_writerZ, g_writerW) % range;
}

// Affixes around the seed digits whose checksum starts the payload generator.
constexpr char kSeedPrefix[] = "ZvR@";
constexpr char kSeedSuffix[] = "#rVz";

uint32_t SeedChecksum(uint32_t seed) {
    // Each character is widened to two bytes with a zero high byte before the CRC; seed 7 gives
    // nine characters and 18 bytes.
    std::string text = kSeedPrefix + std::to_string(seed) + kSeedSuffix;
    std::vector<uint8_t> wide;
    wide.reserve(text.size() * 2);
    for (char c : text) {
        wide.push_back(uint8_t(c));
        wide.push_back(0);
    }
    return CStream_CalcCRC(wide.data(), int64_t(wide.size()));
}

uint32_t LoadWord(const uint8_t* p) {
    // Little-endian: bytes 01 02 03 04 read as 0x04030201, and StoreWord writes them back in that
    // order.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void StoreWord(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// The substitution table of the extension package scrambling: F maps plain to scrambled bytes.
std::array<uint8_t, 256> SubstitutionTable(int32_t key) {
    // Key 1000 gives a 6 and b 4, so the first swap (i 1) is at p 11; key -1000 gives a 6 and b
    // -4, moved up to 252.
    int64_t a = int64_t(key) % 250 + 6;
    int64_t b = int64_t(key) / 250;
    if (a < 0) a += 256;
    if (b < 0) b += 256;
    std::array<uint8_t, 256> f;
    for (int k = 0; k < 256; ++k) f[k] = uint8_t(k);
    // Every swap touches entries 1 to 255 only, so f[0] stays 0 and byte 0 always maps to itself.
    for (int64_t i = 1; i <= 10000; ++i) {
        // Kept non-negative so a hostile key can never index outside the table.
        int64_t p = ((i * a + b) % 254 + 254) % 254 + 1;
        std::swap(f[p], f[p + 1]);
    }
    return f;
}

} // namespace

void CStream_InitFastCRC() {
    // zlib builds its tables once on first use; asking for them here keeps that out of timed work.
    get_crc_table();
}

uint32_t CStream_CalcCRC(const void* buffer, int64_t size) {
    // No bytes gives 0xFFFFFFFF, the same result the zlib path gives for an empty buffer.
    if (size <= 0) return 0xFFFFFFFFu;
    // zlib computes the same reflected CRC, inverted at both ends; undoing its final inversion gives
    // ours, at zlib's speed.
    uLong crc = crc32(0L, Z_NULL, 0);
    const Bytef* p = static_cast<const Bytef*>(buffer);
    while (size > 0) {
        // Fed in pieces of at most 1 GiB because zlib takes its length as an unsigned int.
        uInt chunk = uInt(std::min<int64_t>(size, 1 << 30));
        crc = crc32(crc, p, chunk);
        p += chunk;
        size -= chunk;
    }
    return ~uint32_t(crc);
}

uint32_t CStream_LocalRandom(uint32_t& z, uint32_t& w) {
    // Two 16-bit multiply-with-carry halves stepped together; a half whose state is 0 stays 0.
    z = 36969u * (z & 0xFFFFu) + (z >> 16);
    w = 18000u * (w & 0xFFFFu) + (w >> 16);
    return (z << 16) + (w & 0xFFFFu);
}

void CStream_SetWriterSeed(uint32_t seed) {
    g_writerZ = seed ^ 0x5bd1e995u;
    g_writerW = seed * 2654435761u + 1;
    // Zero is replaced by 1 because a zero state would make its half yield zeros forever.
    if (g_writerZ == 0) g_writerZ = 1;
    if (g_writerW == 0) g_writerW = 1;
}

void CStream::Need(size_t n) const {
    // Compares against what remains, so a huge n cannot overflow a position sum.
    if (n > Remaining()) throw EStreamError("read past the end of the stream");
}

void CStream::ReadBytes(void* dst, size_t n) {
    Need(n);
    // A zero-length read copies nothing and leaves dst untouched.
    if (n) std::memcpy(dst, m_data.data() + m_pos, n);
    m_pos += n;
}

void CStream::Skip(size_t n) {
    Need(n);
    m_pos += n;
}

std::string CStream::ReadString() {
    return std::string(ReadStringView());
}

std::string_view CStream::ReadStringView() {
    int32_t n = ReadInteger();
    // Zero or negative lengths read as empty and consume only the length integer. The view points
    // into this stream's buffer and goes stale once the buffer changes.
    if (n <= 0) return {};
    Need(size_t(n));
    std::string_view s(reinterpret_cast<const char*>(m_data.data() + m_pos), size_t(n));
    m_pos += size_t(n);
    return s;
}

std::unique_ptr<CStream> CStream::ReadStream() {
    int32_t n = ReadInteger();
    auto out = std::make_unique<CStream>();
    if (n <= 0) return out;
    Need(size_t(n));
    // The bytes are copied, so the new stream does not share this one's buffer.
    out->m_data.assign(m_data.begin() + m_pos, m_data.begin() + m_pos + n);
    m_pos += size_t(n);
    return out;
}

std::unique_ptr<CStream> CStream::ReadStreamC(size_t expected) {
    int32_t n = ReadInteger();
    // Unlike ReadStream, a negative size is an error; size 0 fails too, since inflate then gets no
    // input and ends in the data error below.
    if (n < 0) throw EStreamError("negative block size");
    Need(size_t(n));
    if (CompressedBlockObserver) CompressedBlockObserver(m_data.data() + m_pos, size_t(n));
    auto out = std::make_unique<CStream>();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) throw EStreamError("inflate init failed");
    zs.next_in = const_cast<Bytef*>(m_data.data() + m_pos);
    zs.avail_in = uInt(n);
    // Start from a guess of the usual ratio and grow; the cap keeps hostile data bounded.
    std::vector<uint8_t>& dst = out->m_data;
    // With the size known the content is inflated in one go; one spare byte shows a longer content.
    size_t first = expected ? expected + 1 : std::max<size_t>(size_t(n) * 4, 256);
    dst.resize(std::min<size_t>(MaxInflatedSize, first));
    int rc = Z_OK;
    while (true) {
        zs.next_out = dst.data() + zs.total_out;
        zs.avail_out = uInt(std::min<size_t>(dst.size() - zs.total_out, 1u << 30));
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK && rc != Z_BUF_ERROR) break;
        // A full buffer grows; one already at the cap fails the read instead.
        if (zs.avail_out == 0) {
            if (dst.size() >= MaxInflatedSize) {
                rc = Z_MEM_ERROR;
                break;
            }
            dst.resize(std::min(MaxInflatedSize, dst.size() * 2));
        } else if (rc == Z_BUF_ERROR || zs.avail_in == 0) {
            rc = Z_DATA_ERROR; // input ended before the zlib stream did
            break;
        }
    }
    size_t produced = zs.total_out;
    inflateEnd(&zs);
    // The block's bytes are passed over only after a successful inflate; on failure the position
    // stays just after the size integer.
    if (rc != Z_STREAM_END) throw EStreamError("compressed block does not inflate");
    dst.resize(produced);
    m_pos += size_t(n);
    return out;
}

std::unique_ptr<CStream> CStream::ReadStreamE() {
    int32_t p = ReadInteger();
    int32_t q = ReadInteger();
    if (p < 0 || q < 0) throw EStreamError("bad scrambled block");
    // Layout: p and q, p filler words, the 256-byte table t, q filler words, then the length and
    // the data; the filler is skipped unread.
    Skip(size_t(p) * 4);
    uint8_t t[256];
    ReadBytes(t, 256);
    Skip(size_t(q) * 4);
    uint8_t u[256] = {};
    // u inverts t, turning a scrambled byte back into its index.
    for (int k = 0; k < 256; ++k) u[t[k]] = uint8_t(k);
    int32_t n = ReadInteger();
    auto out = std::make_unique<CStream>();
    if (n <= 0) return out;
    Need(size_t(n));
    std::vector<uint8_t>& d = out->m_data;
    d.resize(size_t(n));
    // Each byte is undone against its scrambled predecessor, so undoing while copying forward gives
    // the same as walking backwards over a copy.
    const uint8_t* src = m_data.data() + m_pos;
    m_pos += size_t(n);
    d[0] = src[0];
    for (int64_t i = 1; i < n; ++i) d[i] = uint8_t(u[src[i]] - src[i - 1] - i);
    // Undoes the writer's swaps in reverse order. The writer swaps d[i] with d[i - t[i & 0xFF]]
    // (clamped at 0) for rising i, so t[5] of 3 pairs 5 with 2, and t[5] of 9 pairs 5 with 0.
    for (int64_t i = n - 1; i >= 0; --i) {
        int64_t j = i - t[i & 0xFF];
        if (j < 0) j = 0;
        std::swap(d[i], d[j]);
    }
    return out;
}

void CStream::Append(const void* src, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(src);
    // Adds at the end and moves the position by n, so a position that was at the end stays there.
    m_data.insert(m_data.end(), p, p + n);
    m_pos += n;
}

void CStream::Overwrite(const void* src, size_t n) {
    if (!n) return;
    // Writes at the position and grows the buffer only by what passes its end; bytes already there
    // are replaced.
    if (m_pos + n > m_data.size()) m_data.resize(m_pos + n);
    std::memcpy(m_data.data() + m_pos, src, n);
    m_pos += n;
}

void CStream::WriteString(std::string_view s) {
    // An empty string writes only the length 0, which ReadStringView reads back as empty.
    WriteInteger(int32_t(s.size()));
    WriteBytes(s.data(), s.size());
}

void CStream::WriteStream(const CStream& s) {
    WriteInteger(int32_t(s.Size()));
    WriteBytes(s.m_data.data(), s.Size());
}

void CStream::WriteStreamC(const CStream& s) {
    uLongf bound = compressBound(uLong(s.Size()));
    std::vector<uint8_t> packed(bound);
    if (compress2(packed.data(), &bound, s.m_data.data(), uLong(s.Size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EStreamError("compression failed");
    // compress2 shrinks bound to the packed size, so only the used bytes are written.
    WriteInteger(int32_t(bound));
    WriteBytes(packed.data(), bound);
}

void CStream::WriteStreamE(const CStream& s) {
    // p and q are 100 to 599, so the filler adds 800 to 4792 bytes, on top of 268 bytes of counts
    // and table plus the data.
    int32_t p = int32_t(100 + WriterRandom(500));
    int32_t q = int32_t(100 + WriterRandom(500));
    uint8_t t[256];
    for (int k = 0; k < 256; ++k) t[k] = uint8_t(k);
    // Swaps each entry with one of the first 255, which keeps t a permutation of all 256 bytes for
    // ReadStreamE to invert.
    for (int k = 0; k < 256; ++k) std::swap(t[k], t[WriterRandom(255)]);
    WriteInteger(p);
    WriteInteger(q);
    for (int32_t i = 0; i < p; ++i) WriteInteger(int32_t(WriterRandom(0xFFFFFFFFu)));
    WriteBytes(t, 256);
    for (int32_t i = 0; i < q; ++i) WriteInteger(int32_t(WriterRandom(0xFFFFFFFFu)));
    std::vector<uint8_t> d = s.m_data;
    int64_t n = int64_t(d.size());
    for (int64_t i = 0; i < n; ++i) {
        int64_t j = i - t[i & 0xFF];
        if (j < 0) j = 0;
        std::swap(d[i], d[j]);
    }
    // Runs forward over d in place, so each byte is chained to its already scrambled predecessor;
    // byte 0 is left as is.
    for (int64_t i = 1; i < n; ++i) d[i] = t[uint8_t(d[i] + d[i - 1] + i)];
    WriteInteger(int32_t(n));
    WriteBytes(d.data(), d.size());
}

std::string CStream::ConvertToString() const {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(m_data.size() * 2);
    for (uint8_t b : m_data) {
        // Uppercase, high nibble first: 0x3A becomes "3A".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

void CStream::ConvertFromString(std::string_view hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    m_data.clear();
    m_pos = 0;
    m_data.reserve(hex.size() / 2);
    // The stream was cleared first. An odd final digit is dropped, so "3a7" gives the single byte
    // 0x3A, and a bad digit throws with the bytes before it kept.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) throw EStreamError("not a hexadecimal text");
        m_data.push_back(uint8_t(hi << 4 | lo));
    }
}

bool CStream::DecryptWad(size_t base) {
    // The 20-byte header at base holds two markers, the seed, the CRC of the plain payload and the
    // masked version; the payload runs to the end of the buffer.
    if (base + 20 > m_data.size()) throw EStreamError("container header past the end");
    uint8_t* head = m_data.data() + base;
    uint32_t seed = LoadWord(head + 8);
    uint32_t check = LoadWord(head + 12);
    uint8_t* payload = head + 20;
    int64_t len = int64_t(m_data.size() - base - 20);
    uint32_t w = SeedChecksum(seed);
    uint32_t z = check;
    // The keystream starts from the seed's checksum and the stored CRC, at offset (w & 0xFF) + 6,
    // one word every 4 bytes. A low byte of 10 starts at 16, and a 100-byte payload ends with the
    // word at 92, leaving the rest plain.
    for (int64_t i = int64_t(w & 0xFF) + 6; i < len - 5; i += 4)
        StoreWord(payload + i, LoadWord(payload + i) ^ CStream_LocalRandom(z, w));
    // XOR undoes itself with the same keystream, so true means the restored payload's CRC matches
    // the header.
    return CStream_CalcCRC(payload, len) == check;
}

void CStream::EncryptWad(size_t base, uint32_t seed, uint32_t markerA, uint32_t markerB, int32_t version) {
    if (base + 20 > m_data.size()) throw EStreamError("container header past the end");
    uint8_t* head = m_data.data() + base;
    uint8_t* payload = head + 20;
    int64_t len = int64_t(m_data.size() - base - 20);
    // Taken before the XOR and reused to seed z, so DecryptWad can rebuild the keystream from the
    // header alone.
    uint32_t check = CStream_CalcCRC(payload, len);
    // v takes bytes 0 and 2 of markerA and bytes 1 and 3 of markerB: markers 0x11223344 and
    // 0x55667788 give 0x55227744.
    uint32_t v = (markerA & 0x00FF00FFu) + (markerB & 0xFF00FF00u);
    StoreWord(head, markerA);
    StoreWord(head + 4, markerB);
    StoreWord(head + 8, seed);
    StoreWord(head + 12, check);
    StoreWord(head + 16, uint32_t(version) ^ v);
    uint32_t w = SeedChecksum(seed);
    uint32_t z = check;
    for (int64_t i = int64_t(w & 0xFF) + 6; i < len - 5; i += 4)
        StoreWord(payload + i, LoadWord(payload + i) ^ CStream_LocalRandom(z, w));
}

void CStream::Decrypt(int32_t key, size_t pos, int32_t count) {
    auto f = SubstitutionTable(key);
    uint8_t r[256] = {};
    // Starts at 1 because f[0] is always 0; r[0] stays 0 to match.
    for (int k = 1; k < 256; ++k) r[f[k]] = uint8_t(k);
    // A count below 1 means to the end of the buffer; a range past the end is cut to it, and a
    // start past the end changes nothing.
    size_t end = count < 1 ? m_data.size() : std::min(m_data.size(), pos + size_t(count));
    for (size_t i = pos; i < end; ++i) m_data[i] = r[m_data[i]];
}

void CStream::Encrypt(int32_t key, size_t pos, int32_t count) {
    auto f = SubstitutionTable(key);
    size_t end = count < 1 ? m_data.size() : std::min(m_data.size(), pos + size_t(count));
    for (size_t i = pos; i < end; ++i) m_data[i] = f[m_data[i]];
}
