#pragma once
// TMetaDlg: the dialog of one picture of a graph window (template METADLG, "editar gráfico").
// It edits, in place, the picture's rectangle (made absolute by the caller), its transparent
// flag and its anchor. Execute returns IDOK (something changed and was stored), IDCANCEL (also
// for OK with nothing changed), or kPictureCopy, kPictureCut, kPictureDelete for the buttons
// "copiar", "cortar" and "borrar", which close without reading the other controls.

#include <cstdint>

#include "canvas/core/world_view.h"
#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

class TOsbWinm;

class TMetaDlg : public TDlg {
public:
    TMetaDlg(TOsbWinm& window, ViewBox2D& rect, std::uint8_t& transparent, std::int32_t& anchor);

    void SetupWindow() override;
    // Reads and checks the controls (message 6 and false for an invalid entry).
    bool CanClose() override;
    // OK: stores the values when they are valid and something changed; with nothing changed it
    // acts as Cancel.
    void CmOk() override;
    void CmCopy() { CloseWithoutReading(95); }
    void CmCut() { CloseWithoutReading(96); }
    void CmDelete() { CloseWithoutReading(52); }

    static constexpr int kSizeBox = 271;
    static constexpr int kAnchorBox = 272;
    static constexpr int kTransparentBox = 273;
    static constexpr int kWidthField = 211;
    static constexpr int kHeightField = 212;
    static constexpr int kAnchorList = 299;

    DECLARE_RESPONSE_TABLE(TMetaDlg);

private:
    // Reads the controls into the pending values; false for an invalid entry.
    bool ReadControls();
    void CloseWithoutReading(int result);

    TOsbWinm& win_;
    ViewBox2D& rect_;
    std::uint8_t& transparent_;
    std::int32_t& anchor_;
    bool anchors_ = false;
    bool reading_ = true;
    bool changed_ = false;
    // Values read by ReadControls, stored by CmOk.
    Real newRight_ = 0, newBottom_ = 0;
    bool resize_ = false;
    std::uint8_t newTransparent_ = 1;
    std::int32_t newAnchor_ = -1;
};

}  // namespace marlith
