// Running time lines and triggers: the moments an instance passes, and the compiled conditions.
#pragma once

#include <cstdint>

class CCode;
class CInstance;

// Advances the instance's time line by its speed and performs the moments passed.
void TimeLine_Advance(CInstance* inst);
void PerformMoment(CInstance* self, CInstance* other, int32_t timeline, int32_t moment);
// The compiled condition of trigger index, or null.
const CCode* Trigger_Code(int32_t index);
