// For the platform's own drawing code: the OpenGL objects behind Platform_Device.h.
#pragma once

#include <cstdint>
#include <vector>

// The framebuffer the game draws into (the drawing area); 0 when there is no device. Its rows run
// top-down: GL row 0 holds the picture's top line, so the drawing calls' fill rule (top and left
// edges in, bottom and right out) holds in picture coordinates and read-back needs no flip.
uint32_t Gl_TargetFramebuffer();
// Binds the target framebuffer with the viewport on the drawing area.
void Gl_BindTarget();
// The same for an operation that replaces every pixel of the target (a full clear), which need not
// see what the target held.
void Gl_BindTargetToReplace();
// Composes the last presented picture into the window as a present would and reads the window's
// pixels back (BGRA, top-down) without showing them; lets tests check the scaling and the bands.
bool Gl_ReadWindowPixels(std::vector<uint8_t>& bgra, int32_t& w, int32_t& h);
// The drawing calls' batch goes to the card before anything reads, presents or resizes the target;
// their objects go before the context does.
void Gl_RenderFlush();
void Gl_RenderDestroy();
