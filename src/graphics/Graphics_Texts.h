// Message texts of the graphics (display, images, drawing, room drawing, fonts), in one place.
#pragma once

namespace GraphicsText {
inline constexpr const char* DrawSprite = "Trying to draw non-existing sprite.";
inline constexpr const char* DrawBackground = "Trying to draw non-existing background.";
inline constexpr const char* SpriteTexture = "Trying to get texture from non-existing sprite.";
inline constexpr const char* BackgroundTexture = "Trying to get texture from non-existing background.";
inline constexpr const char* DrawPath = "Trying to drawn non-existing path.";
} // namespace GraphicsText
