#pragma once
// What reading a file leaves in a window beside its items: the newest solution items of each
// kind, and whether the items are being recomputed after the file was read.

#include <array>
#include <cstdint>

namespace marlith {

struct LoadState {
    // Newest dx/dt, dy/dx, sequence and xdot(n) items.
    std::array<std::int16_t, 4> NewestOdeItems{-1, -1, -1, -1};
    bool RecomputingAfterLoad = false;
};

}  // namespace marlith
