// What the splash needs of the sound: the audio output opened, so a video's sound can play through
// it. Declared here, implemented by the sound engine.
#pragma once

// Opens the audio output when it is not open yet; false when the game has no sound.
bool Sound_EngineStart();
