// What the dialogs take from outside: the texts a game shows (with its line and shortcut marks), the
// answers a player or a script gives, and the high-score entries stored in the registry, which anyone
// can edit. None may crash; an entry read back and written again reads back the same (the bytes between
// the score and the name are not kept, so the text itself may differ).
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <string>

#include "ui/Dialog_Message.h"
#include "ui/HighScore_Class.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The line marks never make a text longer.
    if (Dialog_Text(text).size() > text.size()) std::abort();
    Dialog_Shortcut(text);

    const std::string buttons[3] = {text.substr(0, size / 3), "&Yes", text.substr(size / 2)};
    const int32_t b = Dialog_ButtonOfAnswer(text, buttons);
    if (b < 0 || b > 3) std::abort();
    double v = 0;
    // A whole number, however large (a cast to a 64-bit integer would overflow past 2^63).
    if (Dialog_ParseInteger(text, v) && (!std::isfinite(v) || v != std::trunc(v))) std::abort();

    const int32_t game = size ? int32_t(data[0]) * 977 : 0;
    RHighScoreEntry e;
    if (HighScore_Decode(text, game, e)) {
        RHighScoreEntry again;
        if (!HighScore_Decode(HighScore_Encode(e, game), game, again) || again.name != e.name ||
            again.score != e.score)
            std::abort();
    }
    RHighScoreEntry back;
    if (!HighScore_Decode(HighScore_Encode({text, int32_t(size)}, game), game, back) ||
        back.score != int32_t(size))
        std::abort();
    return 0;
}
