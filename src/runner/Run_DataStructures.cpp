// What the data structures ask of the rest of the engine (datastructures/DS_Seams.h): their shuffles draw
// from the game's one random generator, which the general function library keeps.
#include "datastructures/DS_Seams.h"
#include "library/Function_Math.h"

uint32_t DS_RandomBelow(uint32_t n) {
    return Random_Below(n);
}
