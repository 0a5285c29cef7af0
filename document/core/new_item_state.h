#pragma once
// What new items of a window take: the colour counter that hands out colours in turn (or the one
// fixed colour), the pen width, and the remembered settings of each kind of new item.

#include <cstdint>

#include "document/core/window_state.h"

namespace marlith {

struct NewItemState {
    std::int16_t ColourCounter = 0;
    std::int16_t FixedItemColour = -1;
    std::int16_t DefaultPenWidth = 1;
    std::int16_t SketchWidth = 1;
    NewItemDefaults NewItemSettings = kNewItemDefaults;
};

}  // namespace marlith
