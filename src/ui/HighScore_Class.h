// The table of the ten best scores with the players' names, kept between runs in the registry under
// the game's id, and its window.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kHighScoreRanks = 10;

struct RHighScoreEntry {
    std::string name; // UTF-8; stored as one byte a character
    int32_t score = 0;
};

struct HighScoreOptions {
    int32_t background = -1; // a background resource, -1 none
    int32_t backColor = 15793151, newColor = 255, otherColor = 0;
    std::string font = "Times New Roman";
    int32_t size = 12, style = 0;
    bool border = true;
    std::string caption = "Top Ten Players", nobody = "<nobody>", escape = "press <Escape> to close";
};
HighScoreOptions& HighScore_Options();

// The stored text of an entry for a game, and back; false when the text is no entry.
std::string HighScore_Encode(const RHighScoreEntry& e, int32_t gameId);
bool HighScore_Decode(const std::string& text, int32_t gameId, RHighScoreEntry& out);

// Rank 1 to 10 as stored (a missing one: the nobody text and 0).
RHighScoreEntry HighScore_Get(int32_t rank);
void HighScore_Set(int32_t rank, const RHighScoreEntry& e);
// Inserts before the first rank of a smaller score; the rank taken (1 to 10), 0 when none.
int32_t HighScore_Insert(const RHighScoreEntry& e);
// Shows the table with the score numb: a place reached takes the name the player types.
void HighScore_Show(int32_t numb);
