// Drawing the running room through its views.
#pragma once

#include <cstdint>

class CRoom;

// What room drawing takes from the runner each time.
struct RoomDrawInputs {
    int32_t cursorSprite = -1;
    int64_t stepCounter = 0; // picks the cursor sprite's subimage
};

// Draws the room into the drawing area: each visible view (or the whole room when views are off)
// with its background colour, backgrounds, instances and tiles by depth, foregrounds and cursor.
// The views' positions and the drawn-view table are the caller's, set before.
void GR_DrawRoom(const CRoom& room, const RoomDrawInputs& in);
// The view being drawn; 0 outside room drawing and when views are off.
int32_t GR_CurrentView();
