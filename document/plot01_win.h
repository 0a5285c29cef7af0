#pragma once
// TPlot01Win: the layer between TPlot0Win and TPlot1Win that owns the window's table of values
// (the table window, its commands and its fills). Every window from TPlot1Win up derives from it.

#include "document/plot0_win.h"

namespace marlith {

class TPlot01Win : public TPlot0Win {
public:
    using TPlot0Win::TPlot0Win;
};

}  // namespace marlith
