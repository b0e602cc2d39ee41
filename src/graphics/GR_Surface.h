// Surfaces: pictures of the game's own size that it draws into and then uses as images (drawn,
// copied, read back, saved). Ids are slots of one table, the lowest free one reused.
#pragma once

#include <cstdint>

struct TBitmap32;

// -1 when the size is not positive or the card cannot make it.
int32_t Surface_Create(int32_t w, int32_t h);
bool Surface_Exists(int32_t id);
// Frees it, drawing to what was drawn to before first when it is the target.
void Surface_Free(int32_t id);
// Each surface made gets a new serial, so that a holder of an id can tell whether the slot still holds
// the surface it made (0 for an invalid id).
uint32_t Surface_Serial(int32_t id);
int32_t Surface_Width(int32_t id);   // -1 for an invalid id
int32_t Surface_Height(int32_t id);  // -1 for an invalid id
int32_t Surface_Texture(int32_t id); // the texture id, -1 for an invalid id

// Draws into the surface: its own viewport and a projection of its whole size. The viewport and
// projection in force before are kept and come back with the reset.
bool Surface_SetTarget(int32_t id);
void Surface_ResetTarget();
int32_t Surface_Target(); // -1: the drawing area

// The rectangle (x, y, w, h) of the surface; the corner moves to at least (0, 0) and the size is cut
// to the surface. False (out emptied) when nothing is left.
bool Surface_Read(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, TBitmap32& out);
// Replaces the surface's pixels with a picture of its own size; false when the id is invalid or the
// sizes differ.
bool Surface_Write(int32_t id, const TBitmap32& bm);
// Copies the part (xs, ys, ws, hs) of src to (x, y) of dst, cut to both surfaces.
void Surface_CopyPart(int32_t dst, int32_t x, int32_t y, int32_t src, int32_t xs, int32_t ys, int32_t ws,
                      int32_t hs);
// Frees every surface (a device reset, the end of the game).
void Surface_FreeAll();
