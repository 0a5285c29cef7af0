#pragma once
// The family dialog (FAM) and the web dialog (WEB) of one item, both modal. The family dialog
// makes the item a family: drawn once for each of several values of a parameter letter A..Q,
// from "min" to "max" in "pasos" steps ("mirar" shows the members one by one, "retraso" apart).
// The web dialog gives an explicit curve its web diagram: the iteration x <- f(x) from a typed
// start value or a parameter letter, drawn "pasos" times, with arrows and the first segment as
// chosen. "definir" writes the item's fields once every field is valid; "desdefinir" turns the
// family or the web diagram off. Both close with IDOK.

#include <cstdint>

#include "shell/dialogs/generic_dialogs.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TPlot0Win;

// Controls of FAM.
constexpr int kFamilyFrom = 211;
constexpr int kFamilyTo = 212;
constexpr int kFamilySteps = 213;
constexpr int kFamilyLetter = 214;
constexpr int kFamilyDelay = 215;
constexpr int kFamilyWatch = 271;        // "mirar"
// Controls of WEB.
constexpr int kWebConstant = 251;
constexpr int kWebParameter = 252;
constexpr int kWebStart = 211;
constexpr int kWebSteps = 212;
constexpr int kWebArrowSize = 213;
constexpr int kWebArrows = 271;          // "flechas"
constexpr int kWebFirstSegment = 272;    // "segmento inicial"
constexpr int kWebLetterList = 295;
// Buttons of both.

class TFamDlg : public TDlg {
public:
    TFamDlg(TPlot0Win& owner, const char* templateName, int item);
    void SetupWindow() override;
    // Enter: nothing.
    void CmOk() override {}
    void CmDefine();
    void CmUndefine();

    DECLARE_RESPONSE_TABLE(TFamDlg);

private:
    TPlot0Win& owner_;
    std::int32_t item_;
};

class TWebDlg : public TDlg {
public:
    TWebDlg(TPlot0Win& owner, const char* templateName, int item);
    void SetupWindow() override;
    void CmOk() override {}
    void CmDefine();
    void CmUndefine();
    // "color": the colour window on the item's web colour (Colour2).
    void CmColour();
    bool OpenedColourWindow() const { return colourWindow_; }

    DECLARE_RESPONSE_TABLE(TWebDlg);

private:
    void ShowWebColour();

    TPlot0Win& owner_;
    std::int32_t item_;
    bool colourWindow_ = false;
};

// Runs the dialog for item n; when it closes with "definir" or "desdefinir", brings the window
// up to date (the item's label, the lists, the scene) and marks the document modified. True then.
bool OpenFamilyDialog(TPlot0Win& window, int n);
bool OpenWebDialog(TPlot0Win& window, int n);

}  // namespace marlith
