// The image record of the game data: the form in which sprite subimages and background images are stored.
#pragma once

#include <cstdint>
#include <memory>

class CStream;
struct TBitmap32;

constexpr int32_t kImageRecordVersion = 800;
// First word of the sprite and background exchange files, before their compressed body.
constexpr int32_t kExchangeFileMagic = 1234321;

// Reads one image record into bm. False (bm left empty) for a wrong version, a negative or oversized
// size, or pixel data that is not exactly width x height x 4 bytes; throws EStreamError on truncation.
bool TBitmap32_LoadFromStream(CStream& s, TBitmap32& bm);
void TBitmap32_SaveToStream(CStream& s, const TBitmap32& bm);

// An optional picture stored as a flag and, when set, a compressed block holding a BMP file (the
// loading bar and loading image of the settings). Null when the flag is false or the content is not a
// bitmap we can decode.
std::unique_ptr<TBitmap32> Stream_ReadBitmap(CStream& s);
void Stream_WriteBitmap(CStream& s, const TBitmap32* bm);
