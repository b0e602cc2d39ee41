// Pixel operations on 32-bit images and the loaders of picture files that games read at run time.
#pragma once

#include "graphics/BM32_Bitmap.h"
#include "graphics/Sprite_Mask.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// True when a w x h image may be made: neither side negative and at most kMaxImagePixels pixels
// (computed without overflow for any two int32 sides).
bool TBitmap32_SizeOK(int64_t w, int64_t h);

// Empties the image (0 x 0, no buffer).
void TBitmap32_Clear(TBitmap32& bm);
// Every pixel set to argb (0xAARRGGBB).
void TBitmap32_Fill(TBitmap32& bm, uint32_t argb);
// The image scaled to w x h: bilinear when growing, area average when shrinking, per axis. A side of 0
// gives an empty image; an unacceptable size leaves dst empty and returns false.
bool TBitmap32_Stretch(const TBitmap32& src, int32_t w, int32_t h, TBitmap32& dst);
// The w x h part at (x, y); what lies outside the source is transparent black.
bool TBitmap32_Crop(const TBitmap32& src, int32_t x, int32_t y, int32_t w, int32_t h, TBitmap32& dst);
// Copies the w x h part of src at (sx, sy) over dst at (dx, dy), pixels replaced, clipped to both.
void TBitmap32_DrawPart(TBitmap32& dst, const TBitmap32& src, int32_t sx, int32_t sy, int32_t w, int32_t h,
                        int32_t dx, int32_t dy);
// The box of the pixels whose alpha exceeds tolerance; false (box untouched) when there are none.
bool TBitmap32_AlphaBox(const TBitmap32& bm, int32_t tolerance, RRect& box);

// Formats without alpha leave every alpha 0: such an image is made opaque.
void TBitmap32_OpaqueTest(TBitmap32& bm);
void TBitmap32_MakeOpaque(TBitmap32& bm);
// Pixels of the bottom-left pixel's colour become transparent.
void TBitmap32_RemoveBackground(TBitmap32& bm);
// Softens the border of transparent areas: neighbours of each transparent pixel lose some alpha.
void TBitmap32_SmoothEdges(TBitmap32& bm);
// Gives transparent pixels the colour of an opaque neighbour, so filtering does not darken edges.
void TBitmap32_FixEdgeColours(TBitmap32& bm);
// Alpha from the brightness of the other image's pixels, over the overlap of both.
void TBitmap32_SetAlphaFrom(TBitmap32& bm, const TBitmap32& other);

// Script colours are 0x00BBGGRR; images hold 0xAARRGGBB.
uint32_t TBitmap32_ColourToArgb(int32_t colour, uint8_t alpha = 255);
// The gradient kinds of background_create_gradient: 0 horizontal, 1 vertical, 2 rectangle,
// 3 ellipse, 4 double horizontal, 5 double vertical, 6 and 7 diagonal. Other kinds give col1 alone.
// The canvas is at least 1 x 1; false for an unacceptable size.
bool TBitmap32_Gradient(TBitmap32& bm, int32_t w, int32_t h, int32_t col1, int32_t col2, int32_t kind);

// The colour a GIF frame's canvas starts with (and returns to between frames).
constexpr int32_t kGifCanvasColour = 32832;

// The largest picture a file may give; lowered by the fuzz target so hostile headers stay cheap.
extern int64_t TBitmap32_LoadPixelLimit;

// Decoders of picture files by content (PNG, JPEG, GIF's first frame, BMP); null when the bytes
// are none of these or are damaged. The opaque test is not applied here.
std::unique_ptr<TBitmap32> TBitmap32_FromJPEG(const uint8_t* data, size_t size);
// Every frame of a GIF rendered over the canvas in turn; empty when the file is not a good GIF.
std::vector<TBitmap32> TBitmap32_FramesFromGIF(const uint8_t* data, size_t size);
std::unique_ptr<TBitmap32> TBitmap32_FromImageBytes(const uint8_t* data, size_t size);

// Reads a whole file; false when it cannot be opened.
bool TBitmap32_ReadFile(const std::string& path, std::vector<uint8_t>& bytes);
// A picture file as games load it: decoded by content, then the opaque test.
std::unique_ptr<TBitmap32> TBitmap32_LoadImageFile(const std::string& path);
// Writes ".png" names (any case) as PNG and everything else as a 32-bit bitmap; false on failure.
bool TBitmap32_SaveImageFile(const TBitmap32& bm, const std::string& path);
