#pragma once
// TGridWin: the layer above TOsbWing that owns the grid and view dialogs of a graph window, the
// reset, square and view commands, the default view, and the fitting of tick intervals to the view.

#include <string>

#include "canvas/osb_wing.h"

namespace marlith {

class TGridWin : public TOsbWing {
public:
    TGridWin(TWindow* parent, const std::string& title);
    ~TGridWin() override;
};

}  // namespace marlith
