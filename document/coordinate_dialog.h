#pragma once
// TEditCoorDlg: the two coordinates of one point of the plane on LAGPT (a definition point of a
// polynomial through points, a constrained point of a level window). Execute returns 1 when the
// point was written, 2 on Cancel and 999 when the user asked to delete the point ("borrar",
// offered only when the caller allows it). Numbers may be typed as formulas; the caller's point
// changes only on OK.

#include "base/vectors.h"
#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

class TPlotWin;

// What "borrar" closes the dialog with.
constexpr int kCoordinateDelete = 999;

class TEditCoorDlg : public TDlg {
public:
    TEditCoorDlg(TPlotWin* window, const std::string& resourceName, Vec2* point, bool canDelete, bool mustBeInView);

    void SetupWindow() override;
    bool CanClose() override;
    void CmDelete();

    DECLARE_RESPONSE_TABLE(TEditCoorDlg);

private:
    TPlotWin* window_;
    Vec2* point_;
    bool canDelete_;
    bool mustBeInView_;
    bool deleting_ = false;
};

}  // namespace marlith
