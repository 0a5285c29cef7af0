#include "canvas/grid_win.h"

namespace marlith {

TGridWin::TGridWin(TWindow* parent, const std::string& title) : TOsbWing(parent, title) {}

TGridWin::~TGridWin() = default;

}  // namespace marlith
