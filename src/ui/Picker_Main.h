// What the pickers and pop-up menus read from the game's texts and from scripted answers, apart from
// the desktop's windows that show them.
#pragma once

#include "platform/Platform_Pickers.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A file chooser's filter text: descriptions and patterns in turn, separated by "|"; a pattern may
// list several, separated by ";". Spaces around each part are dropped; a pair without a pattern is
// left out, and a pair without a description is named after its patterns.
std::vector<PlatformFileFilter> Picker_ParseFilter(std::string_view filter);

// A menu's text: its captions, split at every "|", in order ("-" stands for a separator).
std::vector<std::string> Picker_MenuCaptions(std::string_view text);

// The item a scripted answer names: its number counted from 0 without the separators, or its caption
// (letter case ignored); -1 when it names none.
int32_t Picker_MenuItemOfAnswer(std::string_view answer, const std::vector<std::string>& captions);

// The colour a scripted answer gives, as 0x00BBGGRR: a whole number 0 .. 16777215 as the game
// writes colours, "$BBGGRR" as the game writes them in hexadecimal, or "#RRGGBB" as web pages do;
// -1 for anything else.
int32_t Picker_ColorOfAnswer(std::string_view answer);
