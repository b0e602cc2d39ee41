// Sections of the game data for the world's record tests: entries framed as the writers frame them,
// sections made by hand, and what a writer writes, ready to be read back.
#pragma once

#include "core/Run_State.h"
#include "core/Support_Stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One section entry in the standard framing.
inline void WriteEntry(CStream& section, const std::string& name, const CStream& record) {
    CStream entry;
    entry.WriteBoolean(true);
    entry.WriteString(name);
    entry.WriteBytes(record.Data().data(), record.Size());
    section.WriteStreamC(entry);
}

inline CStream Section(int32_t version, const std::vector<std::pair<std::string, CStream>>& entries) {
    CStream s;
    s.WriteInteger(version);
    s.WriteInteger(int32_t(entries.size()));
    for (const auto& [name, rec] : entries) WriteEntry(s, name, rec);
    s.SetPosition(0);
    return s;
}

inline CStream Saved(void (*save)(CStream&)) {
    CStream s;
    save(s);
    s.SetPosition(0);
    return s;
}

// Writes the state's section, reads it into a fresh state and writes it again: same bytes.
inline void ExpectSectionRoundTrip(bool (*load)(CStream&), void (*save)(CStream&)) {
    CStream first = Saved(save);
    CRunStateScope fresh;
    ASSERT_TRUE(load(first));
    EXPECT_EQ(first.Remaining(), 0u);
    EXPECT_EQ(Saved(save).Data(), first.Data());
}
