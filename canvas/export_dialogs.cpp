/*
 * Runs the set-up dialogs of the PiCTeX and SVG exports. Each dialog fills its controls from
 * variables the caller owns in SetupWindow, shows or hides the frame-count and parameter controls
 * from the page check box 271 through CmPages, and in CanClose reads and checks the fields,
 * reports one error code through the ExportHost and keeps the dialog open on failure. TTeXDlg
 * stores its own fields and then hands the style and width to TPreTeXDlg::CanClose, while TSVGDlg
 * writes its variables only after all of its checks pass.
 */
#include "canvas/export_dialogs.h"

#include <cstdlib>

#include "canvas/core/export_pipeline.h"
#include "canvas/core/export_writer.h"
#include "canvas/export_session.h"
#include "resources/core/resources.h"
#include "resources/core/string_ids.h"

namespace marlith {

namespace {

constexpr int kErrInconsistent = 6;   // "datos inconsistentes"
constexpr int kErrOutOfRange = 17;    // "fuera de límites"

}  // namespace

// Only the first maxChars characters are parsed, in base 10; text without a leading number gives
// 0, and strtoll saturates at the long long limits on overflow.
long long DialogInteger(const std::string& text, std::size_t maxChars) {
    const std::string t = text.substr(0, maxChars);
    return std::strtoll(t.c_str(), nullptr, 10);
}

// strtold takes the decimal point of the current C locale.
Real DialogReal(const std::string& text, std::size_t maxChars) {
    const std::string t = text.substr(0, maxChars);
    return std::strtold(t.c_str(), nullptr);
}

// ---------------------------------------------------------------------------------------------

TPreTeXDlg::TPreTeXDlg(TWindow* parent, ExportHost& host, int& style, Real& widthCm)
    : TDialog(parent, "PICTEX"), host_(host), style_(style), widthCm_(widthCm) {}

void TPreTeXDlg::SetupWindow() {
    SetItemText(211, ExportNumber(widthCm_, 4, 2));
    // A stored style outside 0..3 selects the first radio button, so exactly one of 251..254
    // starts checked.
    const int style = style_ >= 0 && style_ <= 3 ? style_ : 0;
    for (int i = 0; i < 4; ++i) SetCheck(251 + i, i == style ? 1 : 0);
    SetItemText(213, "0.0");
    ShowItem(213, false);
    ShowItem(231, false);
}

bool TPreTeXDlg::CanClose() {
    int style = 0;
    // The highest checked index wins; with none checked the style is 0.
    for (int i = 0; i < 4; ++i)
        if (GetCheck(251 + i) == 1) style = i;
    const Real width = DialogReal(GetItemText(211));
    // The negated test also refuses text read as NaN; widths below 0.1 cm are reported as
    // inconsistent data.
    if (!(width >= 0.1L)) {
        host_.ReportExportError(kErrInconsistent);
        return false;
    }
    style_ = style;
    widthCm_ = width;
    return true;
}

TTeXDlg::TTeXDlg(TWindow* parent, ExportHost& host, int capability, int& style, int& boxNumber, int& frameCount,
                 Real& widthCm, std::string& parameterText, int& animationKind)
    : TPreTeXDlg(parent, host, style, widthCm),
      capability_(capability),
      box_(boxNumber),
      frames_(frameCount),
      parameters_(parameterText),
      animationKind_(animationKind) {}

void TTeXDlg::SetupWindow() {
    TPreTeXDlg::SetupWindow();
    SetCheck(271, 0);
    SetItemText(212, std::to_string(box_));
    SetItemText(214, std::to_string(frames_));
    SetItemText(215, parameters_);
    // Runs after check box 271 is cleared, so the frame and parameter controls start hidden.
    CmPages();
    if (capability_ == 0) ShowItem(271, false);
}

void TTeXDlg::EvControlNotify(int id, TNotify code) {
    if (id == 271 && code == TNotify::Clicked) CmPages();
}

void TTeXDlg::CmPages() {
    const bool on = GetCheck(271) == 1;
    ShowItem(214, on);
    ShowItem(215, on);
    ShowItem(232, on);
}

bool TTeXDlg::CanClose() {
    int code = 0;
    int style = 0;
    for (int i = 0; i < 4; ++i)
        if (GetCheck(251 + i) == 1) style = i;
    const long long box = DialogInteger(GetItemText(212));
    // The box number is kept within 0..255 only for styles 0 and 1; the other styles take any
    // value.
    if ((style == 0 || style == 1) && (box < 0 || box > 255)) code = kErrOutOfRange;
    long long frames = 1;
    int kind = 0;
    std::string params = parameters_;
    if (capability_ != 0 && GetCheck(271) == 1) {
        frames = DialogInteger(GetItemText(214));
        // Later checks overwrite code, so the last failing check is the one reported: a box of 300
        // with 0 frames reports inconsistent data.
        if (frames < 1) code = kErrInconsistent;
        if (frames > kMaxExportFrames) code = kErrOutOfRange;
        // The parameter text is cut to 40 characters.
        params = GetItemText(215).substr(0, 40);
        // Only capability 1 asks the host to resolve the parameters, and a kind of 0 is refused
        // only when more than one frame is asked for.
        if (code == 0 && capability_ == 1) {
            kind = host_.SelectAnimationParameters(params);
            if (kind == 0 && frames > 1) code = kExportNotFoundError;
        }
    }
    if (code != 0) {
        host_.ReportExportError(code);
        return false;
    }
    box_ = int(box);
    frames_ = int(frames);
    animationKind_ = kind;
    // The caller's parameter text is replaced only while the page check box is on.
    if (capability_ != 0 && GetCheck(271) == 1) parameters_ = params;
    return TPreTeXDlg::CanClose();
}

// ---------------------------------------------------------------------------------------------

TSVGDlg::TSVGDlg(TWindow* parent, ExportHost& host, int capability, int& width, int& height, int& frameCount,
                 std::string& parameterText, int& animationKind)
    : TDialog(parent, "SVG"),
      host_(host),
      capability_(capability),
      width_(width),
      height_(height),
      frames_(frameCount),
      parameters_(parameterText),
      animationKind_(animationKind) {}

void TSVGDlg::SetupWindow() {
    SetCaption(res::LoadString(kStringSvgFormat));
    SetItemText(231, res::LoadString(kStringWidth));
    SetItemText(232, res::LoadString(kStringHeight));
    SetItemText(271, res::LoadString(kExportFrameCountPrompt));
    SetItemText(234, res::LoadString(kExportParameterPrompt));
    SetItemText(1, res::LoadString(kStringOk));
    SetItemText(2, res::LoadString(kStringCancel));
    // Twenty characters, the same count DialogInteger reads by default.
    LimitText(211, 20);
    LimitText(212, 20);
    LimitText(213, 20);
    SetItemText(211, std::to_string(width_));
    SetItemText(212, std::to_string(height_));
    SetItemText(213, std::to_string(frames_));
    SetItemText(214, parameters_);
    SetCheck(271, 0);
    ShowItem(214, false);
    ShowItem(234, false);
    if (capability_ == 0) {
        ShowItem(271, false);
        ShowItem(213, false);
    } else {
        // With capability, CmPages applies the cleared check box and hides the frame count too;
        // without it the check box and the frame field are hidden outright.
        CmPages();
    }
}

void TSVGDlg::EvControlNotify(int id, TNotify code) {
    if (id == 271 && code == TNotify::Clicked) CmPages();
}

void TSVGDlg::CmPages() {
    const bool on = GetCheck(271) == 1;
    ShowItem(213, on);
    ShowItem(214, on);
    ShowItem(234, on);
}

bool TSVGDlg::CanClose() {
    int code = 0;
    const long long w = DialogInteger(GetItemText(211));
    const long long h = DialogInteger(GetItemText(212));
    // Both sizes must lie within 10..1000000 pixels; text without a number reads as 0 and is out
    // of range.
    if (w < 10 || h < 10) code = kErrOutOfRange;
    // Sizes beyond what any viewer draws are refused too.
    if (w > 1000000 || h > 1000000) code = kErrOutOfRange;
    long long frames = 1;
    int kind = 0;
    bool readParameters = false;
    std::string params;
    if (capability_ != 0 && GetCheck(271) == 1) {
        frames = DialogInteger(GetItemText(213));
        if (frames < 1) code = kErrInconsistent;
        if (frames > kMaxExportFrames) code = kErrOutOfRange;
        if (code == 0 && capability_ == 1) {
            // Up to 255 characters go to the host, but only the first 40 are stored back.
            params = GetItemText(214).substr(0, 255);
            readParameters = true;
            kind = host_.SelectAnimationParameters(params);
            // Here any kind below 1 is refused, negative results from the host included.
            if (frames > 1 && kind < 1) code = kExportNotFoundError;
        }
    }
    if (code != 0) {
        host_.ReportExportError(code);
        return false;
    }
    width_ = int(w);
    height_ = int(h);
    frames_ = int(frames);
    animationKind_ = kind;
    // Stored only when the text was read: capability 1, the page box on and no earlier error.
    if (readParameters) parameters_ = params.substr(0, 40);
    return true;
}

}  // namespace marlith
