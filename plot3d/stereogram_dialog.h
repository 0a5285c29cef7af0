#pragma once
// The stereogram dialog of the 3D window (RDS, modeless, "RDS inventario"): the explicit and
// cylindrical surfaces listed for the user to choose (a click toggles one), the four settings
// (density, strips, dot size, depth) and "dibujar". The settings and the items' stereogram flags
// live in the 3D window and its items; the dialog changes them only when it draws: a count
// outside 1..99, a depth below 1e-13 or an empty choice gives its message and changes nothing.
// With a single surface listed, "dibujar" chooses it.

#include <cstdint>
#include <vector>

#include "base/vectors.h"
#include "shell/dialogs/generic_dialogs.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TPlotRWin;

constexpr int kRdsItemList = 293;
constexpr int kRdsDensity = 211;
constexpr int kRdsStrips = 212;
constexpr int kRdsDotSize = 213;
constexpr int kRdsDepth = 214;

class TRDSDlg : public TDlg {
public:
    explicit TRDSDlg(TPlotRWin& owner);

    void SetupWindow() override;
    void CmOk() override {}  // Enter does nothing
    // "cerrar": the stereogram window hidden, then the dialog.
    void CmCancel() override;

    // The list again from the inventory (also after every inventory change): nothing selected.
    void FillItemList();
    // The four settings read: 0 and the values, or the message of the first that fails.
    int ReadValues(std::int16_t& density, std::int16_t& strips, std::int16_t& dotSize, Real& depth);
    // "dibujar".
    void CmDraw();
    // Inventory index of each list entry.
    const std::vector<std::int16_t>& ListedItems() const { return itemIndex_; }
    int LastPosition() const { return lastPosition_; }

    DECLARE_RESPONSE_TABLE(TRDSDlg);

private:
    TPlotRWin& owner_;
    std::vector<std::int16_t> itemIndex_;
    int lastPosition_ = -1;
};

}  // namespace marlith
