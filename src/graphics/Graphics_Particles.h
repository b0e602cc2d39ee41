// What room drawing needs from the particle systems: the systems drawn with the room and their
// depths, and drawing one of them. Declared here; the particles subsystem implements it.
#pragma once

#include <cstdint>
#include <vector>

struct RDrawParticleSystem {
    int32_t system = -1;
    double depth = 0;
};

// The systems drawn with the room, larger depth first, equal depths in the order of their ids.
void DrawParticles_Systems(std::vector<RDrawParticleSystem>& out);
// Draws one system as room drawing does; nothing when it no longer exists.
void DrawParticles_Draw(int32_t system);
