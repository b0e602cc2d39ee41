/*
 * Keeps backgrounds in the run's graphics state and reads and writes them as records, each a
 * version number followed by the image. The section calls wrap the whole table with their own
 * version and hand each entry to these record methods.
 */
#include "graphics/Background_Class.h"

#include "graphics/BM32_Record.h"
#include "graphics/Graphics_State.h"
#include "core/Runner_Sections.h"
#include "core/Support_Stream.h"

CResourceTable<CBackground>& Background_Table() {
    return g_Run->Get<GraphicsState>().backgrounds;
}

bool CBackground::LoadFromStream(CStream& s) {
    // Cleared first, so a record rejected for its version leaves an empty background rather than
    // the previous image.
    Clear();
    if (s.ReadInteger() != kBackgroundRecordVersion) return false;
    return TBitmap32_LoadFromStream(s, i_bitmap);
}

void CBackground::SaveToStream(CStream& s) const {
    s.WriteInteger(kBackgroundRecordVersion);
    TBitmap32_SaveToStream(s, i_bitmap);
}

bool Background_LoadSection(CStream& s) {
    return Resource_LoadSection(s, kBackgroundSectionVersion, Background_Table(),
                                [](CStream& e, CBackground& b) { return b.LoadFromStream(e); });
}

void Background_SaveSection(CStream& s) {
    Resource_SaveSection(s, kBackgroundSectionVersion, Background_Table(),
                         [](CStream& e, const CBackground& b) { b.SaveToStream(e); });
}
