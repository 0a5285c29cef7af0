#pragma once
// TOsbWinm: the layer that carries a graph window's pictures (enhanced metafiles pasted onto the
// graph) and the copy and export of the graph as an enhanced metafile.

#include <string>

#include "canvas/osb_wint.h"

namespace marlith {

class TOsbWinm : public TOsbWint {
public:
    TOsbWinm(TWindow* parent, const std::string& title);
    ~TOsbWinm() override;
};

}  // namespace marlith
