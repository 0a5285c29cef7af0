#include "canvas/osb_winm.h"

namespace marlith {

TOsbWinm::TOsbWinm(TWindow* parent, const std::string& title) : TOsbWint(parent, title) {}

TOsbWinm::~TOsbWinm() = default;

}  // namespace marlith
