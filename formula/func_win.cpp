#include "formula/func_win.h"

namespace marlith {

TFuncWin::TFuncWin(TWindow* parent, const std::string& title) : TOsbWinm(parent, title) {}

TFuncWin::~TFuncWin() = default;

}  // namespace marlith
