// The drawing state and the textured-quad family through which every sprite, background, surface and
// glyph is drawn, plus the untextured shapes. Colours are script colours (0x00BBGGRR), alpha 0..1,
// angles of the quad family in radians (counter-clockwise on the screen).
#pragma once

#include <cstdint>

struct DrawState {
    DrawState();
    // Rebuilds the circle table for a precision (clamped to 4..64, down to a multiple of 4).
    void SetPrecision(int32_t p);
    uint32_t color = 0xFF000000; // device colour 0xAARRGGBB with the current alpha in the top byte
    double alpha = 1.0;
    double depth = 0.0;
    int32_t precision = 24; // segments of circles and ellipses
    double cosTable[65] = {}, sinTable[65] = {};
    int32_t blendSrc = 5, blendDest = 6;
    // Texture settings of the game; the quad family clamps its own addressing.
    bool interpolate = false, blendTexture = true, repeat = false;
};

DrawState& Draw_State();
// Back to the starting state (black, alpha 1, depth 0, precision 24, normal blending).
void Draw_ResetState();

// Device colour of a script colour with an alpha (clamped to 0..1).
uint32_t GR_DeviceColor(int32_t color, double alpha);
// Script colour of a device colour.
int32_t GR_ScriptColor(uint32_t argb);
// Per channel round((1 - amount) * c1 + amount * c2), halves to even.
int32_t GR_MergeColor(int32_t c1, int32_t c2, double amount);

// The quad family. An invalid texture id draws nothing.
void GR_Draw_Simple(int32_t tex, double x, double y);
void GR_Draw_Transformed(int32_t tex, int32_t color, double alpha, double angle, double xscale, double yscale,
                         double x, double y, double xorig, double yorig);
// GR_Draw_Transformed unturned and scaled alike both ways, for pictures drawn by the thousand (the
// particles): a square picture filling its texture may reach the card as one point sprite.
void GR_Draw_Upright(int32_t tex, int32_t color, double alpha, double scale, double x, double y, double xorig,
                     double yorig);
// Corners top-left, top-right, bottom-right, bottom-left; white with that alpha.
void GR_Draw_FreeQuad(int32_t tex, double alpha, double x1, double y1, double x2, double y2, double x3,
                      double y3, double x4, double y4);
// The part (left, top, width, height) of the picture at (x, y), scaled and rotated about (x, y).
void GR_Draw_Part(int32_t tex, int32_t color, double alpha, double angle, double left, double top,
                  double width, double height, double x, double y, double xscale, double yscale);
// As the part, with corner colours top-left, top-right, bottom-right, bottom-left.
void GR_Draw_General(int32_t tex, int32_t c1, int32_t c2, int32_t c3, int32_t c4, double alpha, double angle,
                     double left, double top, double width, double height, double x, double y, double xscale,
                     double yscale);
// Tiles the picture over the region (rx, ry, rw, rh) in the directions asked, one tile placed at
// (x, y) with its origin.
void GR_Draw_Tiled(int32_t tex, bool htiled, bool vtiled, double alpha, int32_t color, double rx, double ry,
                   double rw, double rh, double xscale, double yscale, double x, double y, double xorig,
                   double yorig);

// A line in the drawing colour between two points (each moved by 0.01 as every line is).
void GR_DrawLine(double x1, double y1, double x2, double y2);
// A filled rectangle in a script colour with the current alpha, between the edges (x1, y1) and
// (x2, y2): it covers the pixels whose centres lie inside, so rectangles sharing an edge neither
// overlap nor leave a gap.
void GR_FillRectangle(double x1, double y1, double x2, double y2, int32_t color);

// Clears the viewport to the colour with that alpha (depth to 1).
void GR_Clear(int32_t color, double alpha);
// The 2D view: the room rectangle (x, y, w, h) turned by angle degrees shown in the viewport.
void GR_SetProjection(double angle, double w, double h, double x, double y);
// The viewport in pixels of the drawing area.
void GR_SetViewport(int32_t x, int32_t y, int32_t w, int32_t h);
