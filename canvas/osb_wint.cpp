#include "canvas/osb_wint.h"

namespace marlith {

TOsbWint::TOsbWint(TWindow* parent, const std::string& title) : TGridWin(parent, title) {}

TOsbWint::~TOsbWint() = default;

}  // namespace marlith
