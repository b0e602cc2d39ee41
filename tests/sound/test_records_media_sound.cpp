// The sound record and section against their writer.
#include "core/Run_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"
#include "sound/Sound_Class.h"

#include <gtest/gtest.h>

// Three slots are saved, one of them empty, and the table is cleared before loading so that every
// value checked comes from the stream.
TEST(SoundRecord, SectionRoundTripWithAndWithoutData) {
    CRunStateScope scope;
    auto wav = std::make_unique<CSound>();
    wav->s_kind = kSoundMultimedia;
    wav->s_extension = ".wav";
    wav->s_origname = "C:\\sounds\\shot.wav";
    wav->s_sound = std::make_unique<CStream>(std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 1, 2});
    wav->s_effects = 2 | 16;
    wav->s_volume = 0.25;
    wav->s_pan = -0.5;
    wav->s_preload = false;
    Sound_Table().Add(std::move(wav), "snd_shot");
    // A null record keeps index 1 taken; after reloading it is still counted but does not exist.
    Sound_Table().Add(nullptr, "");
    auto silent = std::make_unique<CSound>();
    silent->s_kind = kSoundNormal;
    Sound_Table().Add(std::move(silent), "snd_silent");

    CStream sec;
    Sound_SaveSection(sec);
    Sound_Table().Clear();
    sec.SetPosition(0);
    ASSERT_TRUE(Sound_LoadSection(sec));
    ASSERT_EQ(Sound_Table().Count(), 3);
    EXPECT_FALSE(Sound_Table().Exists(1));
    const CSound* a = Sound_Table().Get(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->s_kind, kSoundMultimedia);
    EXPECT_EQ(a->s_extension, ".wav");
    EXPECT_EQ(a->s_origname, "C:\\sounds\\shot.wav");
    ASSERT_NE(a->s_sound, nullptr);
    EXPECT_EQ(a->s_sound->Data(), (std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 1, 2}));
    // The flags 2 | 16 come back as 18.
    EXPECT_EQ(a->s_effects, 18);
    EXPECT_EQ(a->s_volume, 0.25);
    EXPECT_EQ(a->s_pan, -0.5);
    EXPECT_FALSE(a->s_preload);
    // Loading assigns no engine id, so s_soundid reads -1.
    EXPECT_EQ(a->s_soundid, -1);
    const CSound* b = Sound_Table().Get(2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->s_sound, nullptr);
    // These are defaults of a record whose fields were never set, and they survive the round trip.
    EXPECT_TRUE(b->s_preload);
    EXPECT_EQ(b->s_volume, 1.0);

    // Assign copies the bytes, not the pointer.
    CSound copy = *a;
    ASSERT_NE(copy.s_sound, nullptr);
    EXPECT_NE(copy.s_sound.get(), a->s_sound.get());
    EXPECT_EQ(copy.s_sound->Data(), a->s_sound->Data());

    // Saving the reloaded table must reproduce the first section byte for byte.
    CStream again;
    Sound_SaveSection(again);
    EXPECT_EQ(again.Data(), sec.Data());
}

TEST(SoundRecord, Failures) {
    CSound snd;
    snd.s_kind = 0;
    snd.s_sound = std::make_unique<CStream>(std::vector<uint8_t>(10, 1));
    CStream bytes;
    snd.SaveToStream(bytes);

    CStream wrong = bytes;
    wrong.Data()[0] = 0x21; // 801
    wrong.SetPosition(0);
    CSound out;
    // A changed header makes LoadFromStream return false instead of throwing.
    EXPECT_FALSE(out.LoadFromStream(wrong));

    // A stream cut short at 3 bytes, at 20 bytes or one byte before the end throws EStreamError
    // instead of returning false.
    for (size_t cut : {size_t(3), size_t(20), bytes.Size() - 1}) {
        CStream s(std::vector<uint8_t>(bytes.Data().begin(), bytes.Data().begin() + long(cut)));
        EXPECT_THROW(out.LoadFromStream(s), EStreamError) << cut;
    }

    CRunStateScope scope;
    CStream sec;
    sec.WriteInteger(800);
    sec.WriteInteger(1);
    CStream entry;
    entry.WriteBoolean(true);
    entry.WriteString("s");
    entry.WriteInteger(700);
    // The entry goes in through WriteStreamC, as the section writer frames its records. Because
    // the record loader refuses that entry, the whole section load returns false.
    sec.WriteStreamC(entry);
    sec.SetPosition(0);
    EXPECT_FALSE(Sound_LoadSection(sec));
}
