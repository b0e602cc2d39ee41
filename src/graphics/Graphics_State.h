// The graphics subsystem's part of the running state.
#pragma once

#include "graphics/Background_Class.h"
#include "graphics/Font_Class.h"
#include "graphics/Sprite_Class.h"
#include "core/Run_State.h"

struct GraphicsState {
    CResourceTable<CSprite> sprites;
    CResourceTable<CBackground> backgrounds;
    CResourceTable<CFont> fonts;
    RTextState text;
};
