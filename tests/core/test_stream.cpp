/*
 * Tests for CStream: values are written, the position is set back to 0, and they are read back in
 * the same order and checked. Malformed or truncated input must throw EStreamError, and compressed
 * blocks are bounded by the static MaxInflatedSize. Scrambled blocks, container scrambling and key
 * substitution are each checked to round-trip, with the CRC and the local generator pinned to
 * fixed values. Hex conversion covers both directions and rejects digits that are not hex.
 */
#include "core/Support_Stream.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Builds a stream from literal bytes, for hand-made input such as a count with too few bytes after
// it.
CStream Bytes(std::initializer_list<uint8_t> b) {
    return CStream(std::vector<uint8_t>(b));
}

// The same seed always gives the same bytes, so a failure can be reproduced; each byte takes the
// low 8 bits of one draw.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = uint8_t(rng());
    return v;
}

} // namespace

TEST(Stream, PrimitivesRoundTrip) {
    CStream s;
    s.WriteInteger(-123456);
    s.WriteBoolean(true);
    s.WriteReal(3.25);
    s.WriteString("héllo");
    s.WriteString("");
    CStream inner(std::vector<uint8_t>{1, 2, 3});
    s.WriteStream(inner);
    s.WriteStreamC(inner);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadInteger(), -123456);
    EXPECT_TRUE(s.ReadBoolean());
    EXPECT_EQ(s.ReadReal(), 3.25);
    EXPECT_EQ(s.ReadString(), "héllo");
    EXPECT_EQ(s.ReadString(), "");
    EXPECT_EQ(s.ReadStream()->Data(), inner.Data());
    EXPECT_EQ(s.ReadStreamC()->Data(), inner.Data());
    // Nothing is left, so each read consumed exactly what its write produced.
    EXPECT_EQ(s.Remaining(), 0u);
}

TEST(Stream, BooleanIsTrueOnlyWhenPositive) {
    struct Case {
        int32_t stored;
        bool expected;
    };
    // Stored as an integer and true only above zero: 7 gives true, while 0, -1 and INT32_MIN give
    // false.
    for (Case c : {Case{1, true}, Case{7, true}, Case{0, false}, Case{-1, false}, Case{INT32_MIN, false}}) {
        CStream s;
        s.WriteInteger(c.stored);
        s.SetPosition(0);
        EXPECT_EQ(s.ReadBoolean(), c.expected) << c.stored;
    }
}

TEST(Stream, StringWithZeroOrNegativeCountConsumesOnlyTheCount) {
    for (int32_t n : {0, -5}) {
        CStream s;
        s.WriteInteger(n);
        // The 42 after the count reads back intact, so a count of 0 or -5 consumes only its own 4
        // bytes.
        s.WriteInteger(42);
        s.SetPosition(0);
        EXPECT_EQ(s.ReadString(), "");
        EXPECT_EQ(s.ReadInteger(), 42);
    }
}

TEST(Stream, ReadingPastTheEndThrows) {
    CStream a = Bytes({1, 2, 3});
    EXPECT_THROW(a.ReadInteger(), EStreamError);
    // A count of 10 with only one byte after it throws instead of returning a short string.
    CStream b = Bytes({10, 0, 0, 0, 'a'});
    EXPECT_THROW(b.ReadString(), EStreamError);
    CStream c = Bytes({0xFF, 0xFF, 0xFF, 0x7F});
    EXPECT_THROW(c.ReadStream(), EStreamError);
    CStream d = Bytes({4, 0, 0, 0, 1, 2, 3, 4}); // not a zlib stream
    EXPECT_THROW(d.ReadStreamC(), EStreamError);
}

// A mebibyte of zeros compresses into a small block. Lowering the static MaxInflatedSize to 64 KiB
// makes the read throw, and restoring it lets the same block inflate to its full size.
TEST(Stream, CompressedBlockCannotInflateBeyondTheCap) {
    CStream big(std::vector<uint8_t>(1 << 20, 0));
    CStream s;
    s.WriteStreamC(big);
    size_t saved = CStream::MaxInflatedSize;
    CStream::MaxInflatedSize = 1 << 16;
    s.SetPosition(0);
    EXPECT_THROW(s.ReadStreamC(), EStreamError);
    // Restored before the next check; an EXPECT failure does not leave the test, so the cap never
    // stays lowered for later tests.
    CStream::MaxInflatedSize = saved;
    s.SetPosition(0);
    EXPECT_EQ(s.ReadStreamC()->Size(), size_t(1) << 20);
}

TEST(Stream, ScrambledBlockRoundTripsRandomData) {
    // Sizes from empty up to several thousand, including both sides of 256, each with its own
    // writer seed. The 99 written after the block must still read back, so the block consumes
    // exactly its length.
    for (size_t n : {0u, 1u, 2u, 255u, 256u, 257u, 5000u}) {
        CStream plain(RandomBytes(n, uint32_t(n) + 1));
        CStream s;
        CStream_SetWriterSeed(uint32_t(n) * 7);
        s.WriteStreamE(plain);
        s.WriteInteger(99);
        s.SetPosition(0);
        EXPECT_EQ(s.ReadStreamE()->Data(), plain.Data()) << n;
        EXPECT_EQ(s.ReadInteger(), 99);
    }
}

// Builds the block by hand: two zero integers, a 256-byte table, a count of 1 and one byte. With a
// one-byte payload, that byte comes back as is.
TEST(Stream, ScrambledBlockOfOneByteIsUnchanged) {
    CStream s;
    s.WriteInteger(0);
    s.WriteInteger(0);
    std::vector<uint8_t> perm(256);
    for (int i = 0; i < 256; ++i) perm[i] = uint8_t(255 - i);
    s.WriteBytes(perm.data(), 256);
    s.WriteInteger(1);
    uint8_t b = 0x5A;
    s.WriteBytes(&b, 1);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadStreamE()->Data(), std::vector<uint8_t>{0x5A});
}

TEST(Stream, CrcAndGenerator) {
    const char* text = "123456789";
    EXPECT_EQ(CStream_CalcCRC(text, 9), 0x340BC6D9u); // the usual check value, not inverted
    // A length of zero or below returns 0xFFFFFFFF without reading any byte.
    EXPECT_EQ(CStream_CalcCRC(text, 0), 0xFFFFFFFFu);
    EXPECT_EQ(CStream_CalcCRC(text, -3), 0xFFFFFFFFu);
    uint32_t z = 1, w = 2;
    // The result is the new z shifted left 16 plus the new w, as the expected z and w below show.
    EXPECT_EQ(CStream_LocalRandom(z, w), (36969u << 16) + 36000u);
    EXPECT_EQ(z, 36969u);
    EXPECT_EQ(w, 36000u);
}

TEST(Stream, ContainerScramblingRoundTripsAndChecksTheCrc) {
    for (size_t payload : {0u, 3u, 40u, 300u, 10000u}) {
        // A 50-byte head, then 20 bytes at offset base, then the payload, which is what DecryptWad
        // must restore.
        std::vector<uint8_t> file = RandomBytes(50, 1);
        size_t base = file.size();
        file.resize(base + 20);
        std::vector<uint8_t> body = RandomBytes(payload, uint32_t(payload));
        file.insert(file.end(), body.begin(), body.end());
        CStream s(file);
        s.EncryptWad(base, 12345, 0xF7001234u, 0xAB14CD67u, 810);
        std::vector<uint8_t> scrambled = s.Data();
        // The last two bytes are never touched.
        if (payload >= 2) {
            EXPECT_EQ(scrambled[scrambled.size() - 1], file.back());
        }
        EXPECT_TRUE(s.DecryptWad(base)) << payload;
        EXPECT_TRUE(std::equal(body.begin(), body.end(), s.Data().begin() + base + 20));
        if (payload > 300) {
            CStream bad(scrambled);
            // One flipped bit in the middle of the payload must make DecryptWad return false.
            bad.Data()[base + 20 + payload / 2] ^= 1;
            EXPECT_FALSE(bad.DecryptWad(base));
        }
    }
}

TEST(Stream, KeySubstitutionIsInvertedByDecrypt) {
    for (int32_t key : {0, 1, 249, 250, 123456, -1, -250, -100000000, INT32_MIN}) {
        CStream s(RandomBytes(512, 3));
        std::vector<uint8_t> orig = s.Data();
        // Only bytes 10 to 109 may change: the first 10 bytes and everything from 110 on must
        // match the original.
        s.Encrypt(key, 10, 100);
        EXPECT_TRUE(std::equal(orig.begin(), orig.begin() + 10, s.Data().begin()));
        EXPECT_TRUE(std::equal(orig.begin() + 110, orig.end(), s.Data().begin() + 110));
        s.Decrypt(key, 10, 100);
        EXPECT_EQ(s.Data(), orig) << key;
        // A count of 0 and a count of -1 both reach the end, so the two calls cover the same
        // bytes.
        s.Encrypt(key, 0, 0); // count below 1 runs to the end
        s.Decrypt(key, 0, -1);
        EXPECT_EQ(s.Data(), orig);
    }
}

TEST(Stream, HexConversions) {
    CStream s = Bytes({0x00, 0xAB, 0x7F});
    // Two uppercase hex digits per byte, with leading zeros kept.
    EXPECT_EQ(s.ConvertToString(), "00AB7F");
    CStream t;
    // Both letter cases are accepted and the odd last digit is dropped, so "0aFf1" gives two
    // bytes, and the position is left at 0.
    t.ConvertFromString("0aFf1");
    EXPECT_EQ(t.Data(), (std::vector<uint8_t>{0x0A, 0xFF}));
    EXPECT_EQ(t.Position(), 0u);
    EXPECT_THROW(t.ConvertFromString("0G"), EStreamError);
}
