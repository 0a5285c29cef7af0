#pragma once
// What the three-body window keeps for its runs: the random generator of new systems, the most
// points an export may hold, and the items whose collision was already reported.

#include <cstdint>
#include <set>

#include "plot2d/core/nbody_system.h"

namespace marlith::nbody {

struct SimulationState {
    // The window's random generator (the program's by default; tests install their own).
    RandomSource random;
    // Test seam: the most points an export may hold before it counts as out of memory (below 0:
    // as many as the machine gives).
    std::int64_t exportPointLimit = -1;
    // Items whose collision was already reported (until the item changes).
    std::set<int> collisionsReported;
};

}  // namespace marlith::nbody
