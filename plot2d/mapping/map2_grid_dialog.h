#pragma once
// The grid dialog of the domain window ("&Cuadrícula ..."): the extents and division counts of
// the rectangular or polar grid, whether each family is shown, and its colours.

#include "plot2d/core/map_pair.h"
#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

class TDom2Win;

class TMapGridDlg : public TDlg {
public:
    explicit TMapGridDlg(TDom2Win& owner);

    void SetupWindow() override;
    bool CanClose() override;
    // The texts and values of the grid type the owner has.
    void TransferGrid();
    // The values of the edits; 0, or the code of the first fault (6, 17 or the reader's).
    int ReadGrid();
    void CmColour1();
    void CmColour2();

    GridDialogValues Values;

    DECLARE_RESPONSE_TABLE(TMapGridDlg);

private:
    TDom2Win& owner_;
    bool rectangular_;
    int base_;
    bool colourPicked_ = false;
};

}  // namespace marlith
