#pragma once
// TOsbWint: the layer that carries a graph window's text labels, evaluated-text labels and
// equation labels: placing, editing, dragging, anchoring, drawing, reading and writing them.

#include <string>

#include "canvas/grid_win.h"

namespace marlith {

class TOsbWint : public TGridWin {
public:
    TOsbWint(TWindow* parent, const std::string& title);
    ~TOsbWint() override;
};

}  // namespace marlith
