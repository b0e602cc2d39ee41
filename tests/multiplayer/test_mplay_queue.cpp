// The packet of a message or data update and the queue of received messages, without a network.
#include "core/Run_State.h"
#include "multiplayer/DPlay_Main.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
    std::vector<uint8_t> v;
    for (int x : b) v.push_back(uint8_t(x));
    return v;
}

TMess From(int32_t sender, int32_t id) {
    TMess m;
    m.sender = sender;
    m.isMessage = 1;
    m.id = id;
    m.value = RValue(double(id));
    return m;
}

} // namespace

TEST(MultiplayerPacket, RoundTripsRealsAndTextsAndCutsLongTexts) {
    struct Case {
        RValue value;
        size_t size;
        std::string text;
    };
    const std::string utf8 = std::string(31999, 'a') + "\xC3\xA9"; // the cut would split the last letter
    const Case cases[] = {
        {RValue(-2.5), 14, ""},
        {RValue("hello"), 15, "hello"},
        {RValue(""), 10, ""},
        {RValue(std::string(40000, 'x')), 32010, std::string(32000, 'x')},
        {RValue(utf8), 10 + 31999, std::string(31999, 'a')},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> p = MPlay_Encode(true, -7, c.value);
        ASSERT_EQ(p.size(), c.size);
        TMess m;
        ASSERT_TRUE(MPlay_Decode(p.data(), p.size(), m));
        EXPECT_EQ(m.isMessage, 1);
        EXPECT_EQ(m.id, -7);
        EXPECT_EQ(m.value.IsString(), c.value.IsString());
        if (c.value.IsString())
            EXPECT_EQ(m.value.StdStr(), c.text);
        else
            EXPECT_EQ(m.value.val, -2.5);
    }
    // The layout on the wire: flag, little-endian id, string flag, length, bytes.
    EXPECT_EQ(MPlay_Encode(false, 0x01020304, RValue("ab")), Bytes({0, 4, 3, 2, 1, 1, 2, 0, 0, 0, 'a', 'b'}));
}

TEST(MultiplayerPacket, MalformedPacketsAreRefused) {
    const std::vector<uint8_t> bad[] = {
        {},
        Bytes({1, 0, 0, 0, 0}),                               // no value flag
        Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),    // message flag neither 0 nor 1
        Bytes({1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}),    // string flag neither 0 nor 1
        Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),       // a real one byte short
        Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), // a byte after the real
        Bytes({1, 0, 0, 0, 0, 1, 3, 0, 0, 0, 'a', 'b'}),      // fewer bytes than the length
        Bytes({1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 'a', 'b'}),      // more bytes than the length
        Bytes({1, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}),    // negative length
        Bytes({1, 0, 0, 0, 0, 1, 0x01, 0x7D, 0, 0}),          // 32,001 bytes announced
    };
    for (const auto& p : bad) {
        TMess m = From(5, 5);
        EXPECT_FALSE(MPlay_Decode(p.data(), p.size(), m)) << p.size();
        EXPECT_EQ(m.id, 5); // left alone
    }
}

TEST(MultiplayerQueue, FilterLeavesOthersQueuedAndReadPositionAdvances) {
    RMessageQueue q;
    for (int i = 0; i < 5; ++i) q.Add(From(i % 2 ? 20 : 10, i)); // 10,20,10,20,10
    EXPECT_EQ(q.Count(0), 5u);
    EXPECT_EQ(q.Count(20), 2u);
    EXPECT_EQ(q.Take(20), 1);
    EXPECT_EQ(q.readPos, 0u);  // the first record is still unread
    EXPECT_EQ(q.Take(-1), -1); // a negative sender matches nothing
    EXPECT_EQ(q.Take(30), -1);
    EXPECT_EQ(q.Take(0), 0);
    EXPECT_EQ(q.readPos, 2u);
    EXPECT_EQ(q.Count(10), 2u);
    q.MarkRead(10);
    EXPECT_EQ(q.Count(0), 1u);
    q.Compact();
    ASSERT_EQ(q.records.size(), 1u);
    EXPECT_EQ(q.records[0].id, 3);
    EXPECT_EQ(q.readPos, 0u);
}

TEST(MultiplayerQueue, FullQueueCompactsThenDrops) {
    RMessageQueue q;
    for (int i = 0; i < 4000; ++i) ASSERT_TRUE(q.Add(From(1, i)));
    EXPECT_FALSE(q.Add(From(1, 4000))); // the 4,001st unread message
    EXPECT_EQ(q.records.size(), 4000u);
    EXPECT_EQ(q.Take(0), 0);
    EXPECT_EQ(q.Take(0), 1);
    // Two read records make room for two more, kept in order after the unread ones.
    EXPECT_TRUE(q.Add(From(1, 4001)));
    EXPECT_TRUE(q.Add(From(1, 4002)));
    EXPECT_FALSE(q.Add(From(1, 4003)));
    ASSERT_EQ(q.records.size(), 4000u);
    EXPECT_EQ(q.records.front().id, 2);
    EXPECT_EQ(q.records.back().id, 4002);
    EXPECT_EQ(q.Count(0), 4000u);
}

TEST(MultiplayerData, StoredWithinRangeOnly) {
    CRunStateScope run;
    MPlay_StoreData(3, RValue("x"));
    MPlay_StoreData(1000001, RValue(1.0));
    MPlay_StoreData(-1, RValue(1.0));
    ASSERT_EQ(MPlay_State().data.size(), 4u);
    EXPECT_TRUE(MPlay_State().data[0].IsReal());
    EXPECT_EQ(MPlay_State().data[3].StdStr(), "x");
}
