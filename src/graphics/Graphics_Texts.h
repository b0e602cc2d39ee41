// Message texts of the graphics (display, images, drawing, room drawing, fonts), in one place.
#pragma once

namespace GraphicsText {
// These texts name the kind of resource whose id did not resolve.
inline constexpr const char* DrawSprite = "Trying to draw non-existing sprite.";
inline constexpr const char* DrawBackground = "Trying to draw non-existing background.";
inline constexpr const char* SpriteTexture = "Trying to get texture from non-existing sprite.";
inline constexpr const char* BackgroundTexture = "Trying to get texture from non-existing background.";
inline constexpr const char* DrawPath = "Trying to drawn non-existing path.";
// The display and the window.
inline constexpr const char* AskColorMode =
    "This application requires 16-bit or 32-bit color mode. Should I switch to a valid color mode?";
inline constexpr const char* ColorModeRequired =
    "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change this in your "
    "display properties and run again.";
// This text stops after "(Error: ", so the error detail and anything that closes it are added
// where the message is used.
inline constexpr const char* DeviceFailed =
    "The graphics could not be started: please check that your graphics card meets the minimum "
    "requirements and that your drivers are up-to-date. (Error: ";
// Like DeviceFailed, this text is left open after "(Error: " for the error detail to follow.
inline constexpr const char* WindowFailed = "The game window could not be opened. (Error: ";
// This is for a screen save whose file name is empty. SpriteSaveNoName and SurfaceSaveNoName cover
// the same case for sprites and surfaces.
inline constexpr const char* ScreenSaveEmptyName = "Trying to save screen to empty image file name.";
// Fonts.
inline constexpr const char* FontFromSprite = "Trying to create font from non-existing sprite.";
// Each font, sprite and background operation has its own text, so the message shows which
// operation was given an id with nothing behind it.
inline constexpr const char* FontReplace = "Trying to replace non-existing font.";
inline constexpr const char* FontDelete = "Trying to delete non-existing font.";
// Images, sprites and backgrounds.
inline constexpr const char* SpriteAddTo = "Trying to add to non-existing sprite.";
inline constexpr const char* SpriteReplace = "Trying to replace non-existing sprite.";
inline constexpr const char* SpriteDelete = "Trying to delete non-existing sprite.";
inline constexpr const char* SpriteDuplicate = "Trying to duplicate non-existing sprite.";
// The assign texts are worded as a failure rather than a missing resource, unlike the others in
// this group.
inline constexpr const char* SpriteAssign = "Error assigning a sprite.";
inline constexpr const char* SpriteMergeTo = "Trying to merge to non-existing sprite.";
inline constexpr const char* SpriteMergeFrom = "Trying to merge from non-existing sprite.";
inline constexpr const char* SpriteSaveMissing = "Trying to save non-existing sprite bitmap.";
inline constexpr const char* SpriteSaveNoName = "Trying to save sprite bitmap to empty image file name.";
inline constexpr const char* BackgroundReplace = "Trying to replace non-existing background.";
inline constexpr const char* BackgroundDelete = "Trying to delete non-existing background.";
inline constexpr const char* BackgroundDuplicate = "Trying to duplicate non-existing background.";
inline constexpr const char* BackgroundAssign = "Error assigning a background.";
// Surfaces and transitions.
inline constexpr const char* SurfaceMissing = "Trying to use non-existing surface.";
inline constexpr const char* SurfaceSaveNoName = "Trying to save surface to empty image file name.";
// This text ends with a space, so the transition function's name can follow it directly.
inline constexpr const char* TransitionFailed = "ERROR in transition function ";
inline constexpr const char* TransitionMissing = "Transition Function does not exist.";
// Saving an image outside the game's folder in secure mode; the file name follows.
inline constexpr const char* SecureSave = "In secure mode you cannot write file ";
// The splash.
inline constexpr const char* SplashVideoMissing = "Video file not found (or name too long).";
// The splash texts are for files the splash is asked to show but cannot find.
inline constexpr const char* SplashImageMissing = "Image file not found.";
inline constexpr const char* SplashTextMissing = "Text file not found.";
inline constexpr const char* SplashWebFailed = "Failed to display the webpage";
// The name of an invalid resource id.
inline constexpr const char* Undefined = "<undefined>";
} // namespace GraphicsText
