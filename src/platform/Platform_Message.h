// Plain message boxes. Every text is also written to standard error; a box is shown only when a
// real display is there and no input script runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True when a box may be shown (a real video driver and no input script).
bool Platform_CanShowDialogs();

void Platform_ShowMessage(const std::string& caption, const std::string& text);
// Yes/No question. Without a box the answer is the next scripted answer ("yes"/"y"/"1"/"true" mean
// yes), else no.
bool Platform_AskQuestion(const std::string& caption, const std::string& text);
// A box with these buttons; returns the chosen index from 0. Without a box: the next scripted answer,
// a button number counted from 1 or a button caption (case ignored), else 0.
int32_t Platform_AskButtons(const std::string& caption, const std::string& text,
                            const std::vector<std::string>& buttons);
