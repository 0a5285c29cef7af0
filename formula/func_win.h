#pragma once
// TFuncWin: the layer of every plot window that holds the formula engine's state for the window
// and makes every number typed into the window's dialogs a formula.

#include <string>

#include "canvas/osb_winm.h"

namespace marlith {

class TFuncWin : public TOsbWinm {
public:
    TFuncWin(TWindow* parent, const std::string& title);
    ~TFuncWin() override;
};

}  // namespace marlith
