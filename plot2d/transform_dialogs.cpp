/*
 * Dialogs whose buttons ask the owner window to make transformed copies of items (reflection,
 * half-turn or rotation, translation), or a roulette or evolute of one chosen curve. TTransformDlg
 * holds what the three transformation dialogs share. It works out which items a command acts on,
 * deletes the window's newest item while it carries a derivation of this dialog, and keeps the
 * delete button in step with that test. Each apply handler reads the dialog's texts and checks,
 * calls one TransformSelected or Add method of the window, then calls AfterChange so that the
 * lists and the delete button are refreshed. The roulette dialog checks its five numbers before
 * the window is called, and failure codes go to ShowError.
 */
#include "plot2d/transform_dialogs.h"

#include "document/core/derived_items.h"
#include "document/core/item_kinds.h"
#include "document/derived_ops.h"
#include "plot2d/core/plane_derived.h"
#include "plot2d/plot_layers_2d.h"
#include "resources/core/command_ids.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

// Controls.
constexpr int kApplyButton = 91;
constexpr int kDeleteButton = 98;
constexpr int kFirstText = 211, kSecondText = 212, kThirdText = 213, kFourthText = 214, kFifthText = 215;
constexpr int kFirstRadio = 251, kSecondRadio = 252, kThirdRadio = 253, kFourthRadio = 254;
constexpr int kMirrorLineBox = 271;
constexpr int kMarkerBox = 272;
constexpr int kThirdLabel = 233;
// The translation caption: this string + the window's dimension.
constexpr int kTranslateCaptionBase = 374;
// Texts are read up to these lengths.
constexpr std::size_t kTransformTextLimit = 255;
constexpr std::size_t kRouletteTextLimit = 49;
// Below these the roulette's range is empty and its wheel has no size.
constexpr Real kSmallest = 1e-16L;

}  // namespace

// The rotation dialog also lists kReflectKinds, so reflection and rotation offer the same item
// kinds.
const std::int16_t* const kReflectKinds = KindsOfTool(kToolTransform);
const std::int16_t* const kTranslateKinds = KindsOfTool(kToolTranslate);
const std::int16_t* const kCurveKinds2D = KindsOfTool(kToolPlaneCurve);

// ---- common ground ----

TTransformDlg::TTransformDlg(TPlotAWin& owner, const std::string& resourceName, const std::int16_t* kinds)
    : TComboDlg(&owner, resourceName, kinds), window_(owner) {
    listDerived = true;
    listPolynomials = true;
}

// substr returns the whole text when it is shorter than the limit, so only longer texts are cut.
std::string TTransformDlg::Text(int id) const { return GetItemText(id).substr(0, kTransformTextLimit); }

// Only the window's last item is tested. An empty inventory gives n = -1 and so false.
bool TTransformDlg::NewestIsOurs() const {
    const int n = window_.LastIndex();
    return n >= 0 && Makes(window_.Item(n).Derivation);
}

void TTransformDlg::RefreshEntries() {
    TComboDlg::RefreshEntries();
    // Before the dialog's window exists there is no button to enable; SetupWindow sets the button
    // itself once it does.
    if (IsCreated()) EnableItem(kDeleteButton, NewestIsOurs());
}

void TTransformDlg::AfterChange() {
    // The lists of every open tool follow through the window's inventory hook; this one at
    // least follows here.
    RefreshEntries();
}

// The chosen item must be in the inventory's range and of a kind the first list accepts, otherwise
// the result is empty. A group is returned in the list's order, not with the chosen item first.
// For example, if the list shows items 3, 5, 7 with 3 and 7 grouped and 7 chosen, the result is
// {3, 7}.
std::vector<int> TTransformDlg::Selection() const {
    std::vector<int> list;
    const int chosen = ItemIndex();
    if (chosen < 0 || chosen > window_.LastIndex() || !FirstList().kinds.Accepts(window_.Item(chosen).Type)) return list;
    const auto& group = window_.Items().ItemGroup;
    if (!group[std::size_t(chosen)]) return {chosen};
    for (std::int16_t n : FirstList().positionMap)
        if (n >= 0 && n <= window_.LastIndex() && group[std::size_t(n)] && FirstList().kinds.Accepts(window_.Item(n).Type))
            list.push_back(n);
    return list;
}

// The test is repeated because the handler can run while the button's state is out of date. After
// the delete, AfterChange tests the new newest item, so the button stays enabled while that item
// is also ours.
void TTransformDlg::CmDelete() {
    if (!NewestIsOurs()) return;
    DeleteItems(window_, {window_.LastIndex()});
    window_.ItemsDeleted();
    AfterChange();
}

// ---- reflection ----

DEFINE_RESPONSE_TABLE(TReflDlg, TComboDlg)
    EV_COMMAND(kFirstRadio, CmChoice), EV_COMMAND(kSecondRadio, CmChoice), EV_COMMAND(kThirdRadio, CmChoice),
    EV_COMMAND(kFourthRadio, CmChoice), EV_COMMAND(kApplyButton, CmReflect), EV_COMMAND(kDeleteButton, CmDelete),
END_RESPONSE_TABLE;

TReflDlg::TReflDlg(TPlotAWin& owner) : TTransformDlg(owner, "REFLECT", kReflectKinds) {}

void TReflDlg::SetupWindow() {
    TComboDlg::SetupWindow();
    SetCheck(kFirstRadio, 1);
    SetItemText(kFirstText, "1.0");
    SetItemText(kSecondText, "2.0");
    SetItemText(kThirdText, "3.0");
    SetCheck(kMirrorLineBox, 0);
    SetCheck(kMarkerBox, 0);
    // The first radio starts checked, so the marker box starts hidden; CmChoice shows it once the
    // fourth radio is checked.
    ShowItem(kMarkerBox, false);
    EnableItem(kDeleteButton, NewestIsOurs());
}

void TReflDlg::CmChoice() { ShowItem(kMarkerBox, GetCheck(kFourthRadio) != 0); }

// The k-th radio, counted from 0, gives kDerivedMirrorLine + k + 1. For example, the third radio
// (k = 2) gives kDerivedMirrorLine + 3.
int TReflDlg::SelectedKind() const {
    const int radios[] = {kFirstRadio, kSecondRadio, kThirdRadio, kFourthRadio};
    for (int k = 0; k < 4; ++k)
        if (GetCheck(radios[k])) return kDerivedMirrorLine + k + 1;
    return kDerivedReflectionFirst;
}

bool TReflDlg::Makes(int d) const {
    // The range is inclusive at both ends. Axes markers count as ours, so the delete button can
    // remove them too.
    return (d >= kDerivedMirrorLine && d <= kDerivedReflectionLast) || d == kDerivedAxesMarker;
}

void TReflDlg::CmReflect() {
    // Nothing is read or made when the window reports no inventory room.
    if (!window_.HasInventoryRoom(true)) return;
    const std::vector<int> items = Selection();
    if (items.empty()) return;
    window_.TransformSelected(items, SelectedKind(), Text(kFirstText), Text(kSecondText), Text(kThirdText),
                              GetCheck(kMirrorLineBox) != 0, GetCheck(kMarkerBox) != 0);
    AfterChange();
}

// ---- half-turn and rotation ----

DEFINE_RESPONSE_TABLE(TRotaDlg, TComboDlg)
    EV_COMMAND(kApplyButton, CmRotate), EV_COMMAND(kDeleteButton, CmDelete),
END_RESPONSE_TABLE;

TRotaDlg::TRotaDlg(TPlotAWin& owner) : TTransformDlg(owner, "ROTATE", kReflectKinds) {}

void TRotaDlg::SetupWindow() {
    TComboDlg::SetupWindow();
    SetCheck(kFirstRadio, 1);
    SetItemText(kFirstText, "pi/3");
    SetItemText(kSecondText, "0.0");
    SetItemText(kThirdText, "0.0");
    SetCheck(kMarkerBox, 0);
    EnableItem(kDeleteButton, NewestIsOurs());
}

bool TRotaDlg::Makes(int d) const {
    return d == kDerivedHalfTurn || d == kDerivedRotation || d == kDerivedAxesMarker;
}

void TRotaDlg::CmRotate() {
    const std::vector<int> items = Selection();
    if (items.empty()) return;
    const bool halfTurn = GetCheck(kFirstRadio) != 0;
    // For a half-turn the first text box is ignored and the angle sent is "pi". Rotation never
    // sends a mirror line (false below).
    const std::string angle = halfTurn ? std::string("pi") : Text(kFirstText);
    window_.TransformSelected(items, halfTurn ? kDerivedHalfTurn : kDerivedRotation, angle, Text(kSecondText),
                              Text(kThirdText), false, GetCheck(kMarkerBox) != 0);
    AfterChange();
}

// ---- translation ----

DEFINE_RESPONSE_TABLE(TTranDlg, TComboDlg)
    EV_COMMAND(kApplyButton, CmTranslate), EV_COMMAND(kDeleteButton, CmDelete),
END_RESPONSE_TABLE;

TTranDlg::TTranDlg(TPlotAWin& owner) : TTransformDlg(owner, "TRANSLATE", kTranslateKinds) {}

void TTranDlg::SetupWindow() {
    TComboDlg::SetupWindow();
    // The caption string is chosen by dimension. A 2D view loads kTranslateCaptionBase + 2, a 3D
    // view kTranslateCaptionBase + 3.
    SetCaption(res::LoadString(kTranslateCaptionBase + window_.viewState.Dimension));
    SetItemText(kFirstText, "1.0");
    SetItemText(kSecondText, "2.0");
    SetItemText(kThirdText, "3.0");
    SetCheck(kMarkerBox, 0);
    // The plane has no third component.
    const bool space = window_.viewState.Dimension == 3;
    ShowItem(kThirdText, space);
    ShowItem(kThirdLabel, space);
    EnableItem(kDeleteButton, NewestIsOurs());
}

bool TTranDlg::Makes(int d) const { return d == kDerivedTranslation || d == kDerivedAxesMarker; }

void TTranDlg::CmTranslate() {
    const std::vector<int> items = Selection();
    if (items.empty()) return;
    window_.TransformSelected(items, kDerivedTranslation, Text(kFirstText), Text(kSecondText), Text(kThirdText), false,
                              GetCheck(kMarkerBox) != 0);
    AfterChange();
}

// ---- roulette ----

DEFINE_RESPONSE_TABLE(TRoulDlg, TComboDlg)
    EV_COMMAND(kApplyButton, CmDraw),
END_RESPONSE_TABLE;

// This dialog is not a TTransformDlg: it has no delete button and no group selection, and it acts
// only on the chosen item.
TRoulDlg::TRoulDlg(TPlotAWin& owner) : TComboDlg(&owner, "ROUL", kCurveKinds2D), window_(owner) {
    listDerived = true;
    listPolynomials = true;
}

void TRoulDlg::SetupWindow() {
    TComboDlg::SetupWindow();
    SetItemText(kFirstText, "0.0");
    SetItemText(kSecondText, "0.0");
    SetItemText(kThirdText, "2pi");
    SetItemText(kFourthText, "1.0");
    SetItemText(kFifthText, "1.0");
    SetCheck(kFirstRadio, 1);
    SetCheck(kSecondRadio, 0);
}

// The numbers are checked in this order: min, start, max, then radius, then arm. The first nonzero
// code from TextToNumber is returned unchanged.
int TRoulDlg::ReadRoulette(RouletteEntry& out) {
    auto read = [this](int id, Real& v) { return window_.TextToNumber(GetItemText(id).substr(0, kRouletteTextLimit), v); };
    if (const int code = read(kFirstText, out.min)) return code;
    if (const int code = read(kSecondText, out.start)) return code;
    if (const int code = read(kThirdText, out.max)) return code;
    // Start must lie in [min, max], and max must exceed min by at least kSmallest. For example, 0,
    // 0, 2pi passes, while 1, 1, 1 gives kDerivedInconsistent.
    if (out.min > out.start || out.start > out.max || out.max < out.min + kSmallest) return kDerivedInconsistent;
    if (const int code = read(kFourthText, out.radius)) return code;
    // Only the radius has a lower bound; the arm is only parsed, so 0 or a negative arm is
    // accepted.
    if (out.radius < kSmallest) return kDerivedInconsistent;
    return read(kFifthText, out.arm);
}

void TRoulDlg::CmDraw() {
    // With nothing chosen the command returns without a message.
    if (ItemIndex() < 0) return;
    RouletteEntry e;
    if (const int code = ReadRoulette(e)) {
        ShowError(&window_, code);
        return;
    }
    // The first radio is passed as `left`; any other choice passes false.
    const bool left = GetCheck(kFirstRadio) != 0;
    if (const int code = window_.AddRoulette(ItemIndex(), left, e.min, e.start, e.max, e.radius, e.arm))
        ShowError(&window_, code);
}

// ---- evolute ----

DEFINE_RESPONSE_TABLE(TEvolDlg, TComboDlg)
    EV_COMMAND(kApplyButton, CmDraw),
END_RESPONSE_TABLE;

TEvolDlg::TEvolDlg(TPlotAWin& owner) : TComboDlg(&owner, "EVOL", kCurveKinds2D), window_(owner) {
    listDerived = true;
    listPolynomials = true;
}

void TEvolDlg::CmDraw() {
    if (ItemIndex() < 0) return;
    // AddEvolute builds the curve from the chosen item; a nonzero code is shown, and the dialog
    // stays as it was.
    if (const int code = window_.AddEvolute(ItemIndex())) ShowError(&window_, code);
}

// The transformation dialogs' commands, under the check of command numbers against the commands of every dialog.
namespace command_ids_check {
// The build fails if any of these command numbers repeats one of another dialog, since response
// tables dispatch by number.
static_assert(Distinct(kDialog, Ids(kApplyButton, kDeleteButton, kFirstRadio, kSecondRadio, kThirdRadio,
                                    kFourthRadio)),
              "a dialog command number is taken twice");
}  // namespace command_ids_check

}  // namespace marlith
