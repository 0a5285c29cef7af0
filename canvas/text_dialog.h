#pragma once
// TTextDlg: the dialog that edits one text label in place: its text, anchor, box, angle, font and
// colour, the hyphen replacement and the hide-with-item mark. On NEWTEXT1 it also edits the
// label's evaluated text: three formula lines with their decimals, a name and the show flags.

#include <string>

#include "canvas/core/evaluated_text.h"
#include "canvas/core/label_records.h"
#include "resources/core/command_ids.h"
#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

class TOsbWint;

// Controls of NEWTEXT and NEWTEXT1.
enum : int {
    kIdLabelText = 211,
    kIdHyphenCode = 213,
    kIdLabelAngle = 214,
    kIdLine2 = 220,
    kIdLine3 = 221,
    kIdEvaluatedName = 222,
    kIdDecimals1 = 223,
    kIdDecimals2 = 224,
    kIdDecimals3 = 225,
    kIdAnchorFrame = 251,
    kIdAnchorFigure = 252,
    kIdAnchorItem = 253,
    kIdLabelBox = 271,
    kIdReplaceHyphens = 272,
    kIdShowLine1 = 273,
    kIdShowLine2 = 274,
    kIdShowLine3 = 275,
    kIdShowName = 276,
    kIdShowExpression = 277,
    kIdHideWithItem = 278,
    kIdAnchorList = 299,
};

class TTextDlg : public TDlg {
public:
    // `label` is edited in place on OK; `evaluated` (NEWTEXT1 only) likewise.
    TTextDlg(TOsbWint* parent, const std::string& templateName, TextLabel& label, bool readOnly,
             EvaluatedText* evaluated = nullptr);

    void SetupWindow() override;
    bool CanClose() override;
    void CmFont();
    void CmDelete();

    DECLARE_RESPONSE_TABLE(TTextDlg);

private:
    TOsbWint* win_;
    TextLabel& label_;
    bool readOnly_;
    EvaluatedText* evaluated_;
    bool deleting_ = false;
};

}  // namespace marlith
