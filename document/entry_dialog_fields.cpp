// The field map of the equation-entry dialog: what each kind's controls show and how OK reads
// them back into the private copy of the item.

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/text_helpers.h"
#include "document/core/entry_fields.h"
#include "document/core/item_kinds.h"
#include "document/core/item_options.h"
#include "document/entry_dialog.h"
#include "document/plot_win.h"
#include "formula/core/numeric_utils.h"
#include "formula/core/token_codes.h"
#include "resources/core/resources.h"
#include "resources/core/string_ids.h"

namespace marlith {

namespace {

// Smallest difference counted as a change of a real, and as the extent of a range.
constexpr Real kRealChange = 1e-13L;
// Message "demasiado": a text longer than its field.
constexpr int kTooLong = 116;

// The kind's row while the dialog runs (a polynomial has the polynomial's row throughout).
const ItemKind* EntryRow(int type, bool polynomial) { return FindItemKind(polynomial ? kItemPolynomial : type); }
// Gives the check fields of the kind's row, or an empty span when no row is found, so the loops
// over it in FillControls and ReadChecksAndRadios then do nothing. While a polynomial is set up,
// the polynomial's row is used whatever type_ holds.
const std::span<const CheckField> EntryChecks(int type, bool polynomial) {
    const ItemKind* k = EntryRow(type, polynomial);
    return k ? k->checks : std::span<const CheckField>();
}
// Gives the number fields of the kind's row in the same way: an empty span when no row exists.
// ReadNumbers walks this span twice, once before the pen width and once after it.
const std::span<const NumberField> EntryNumbers(int type, bool polynomial) {
    const ItemKind* k = EntryRow(type, polynomial);
    return k ? k->numbers : std::span<const NumberField>();
}

// Whether 215 of the kind is the drawing density.
bool HasStepDivisor(int type) { return KindHas(type, kTraitStepDivisor); }

// Whether 216/217 of the kind are the mesh counts.
bool HasMesh(int type) { return KindHas(type, kTraitMeshCounts); }

// The curve option a "?" after the pen width sets: Option8 for 203, Opt58 for the other plane
// curves; null for kinds without one.
std::uint8_t* CurveOption(PlotItem& c) { return KindHas(c, kTraitDotsOption) ? &c.Opt58 : nullptr; }

bool Differs(Real a, Real b) { return std::fabs(a - b) > kRealChange; }

// The coordinate letters of a point as a code: per letter X, Y, Z, R, T, P two bits naming its
// group (1 before the first '/', 2 up to the second, 3 after it).
std::int32_t EncodeLetters(std::string text) {
    // Blanks are dropped and letters upper-cased before the groups are split, so "x y/ r" is read
    // as "XY/R".
    std::string t;
    for (char ch : text)
        if (ch != ' ') t += char(std::toupper(static_cast<unsigned char>(ch)));
    // The second '/' is searched for only after the first one; with no first '/' there is no
    // second group either.
    const std::size_t a = t.find('/');
    const std::size_t b = a == std::string::npos ? std::string::npos : t.find('/', a + 1);
    // Group 1 is everything before the first '/', or the whole text when there is none.
    const std::string g1 = t.substr(0, a);
    // Groups 2 and 3 keep their leading '/'. That causes no harm, because '/' is not one of the
    // six letters searched for.
    const std::string g2 = a == std::string::npos ? "" : t.substr(a, b == std::string::npos ? std::string::npos : b - a);
    const std::string g3 = b == std::string::npos ? "" : t.substr(b);
    std::int32_t code = 0;
    const char* letters = "XYZRTP";
    // A letter found in several groups takes the last group tested, so group 3 wins over group 2,
    // and group 2 over group 1.
    for (int k = 0; k < 6; ++k) {
        int v = 0;
        if (g1.find(letters[k]) != std::string::npos) v = 1;
        if (g2.find(letters[k]) != std::string::npos) v = 2;
        if (g3.find(letters[k]) != std::string::npos) v = 3;
        // For "XY/R": X is 1 in bits 0-1 and Y is 1 in bits 2-3. R (k = 3) is 2, giving 2 << 6 =
        // 128. The code is 1 + 4 + 128 = 133; a letter not typed leaves its two bits 0.
        code += v << (2 * k);
    }
    return code;
}

// The inverse of EncodeLetters. Code 133 gives text "XY" and g2 "/R". Code 3 << 10 = 3072 (P in
// group 3) gives g2 "/" plus g3 "/P", so the text is "//P": the empty second group still keeps P
// in the third position.
std::string DecodeLetters(std::int32_t code) {
    std::string text, g2 = "/", g3 = "/";
    const char* letters = "XYZRTP";
    for (int k = 0; k < 6; ++k) {
        switch ((code >> (2 * k)) & 3) {
            case 1: text += letters[k]; break;
            case 2: g2 += letters[k]; break;
            case 3: g3 += letters[k]; break;
            default: break;
        }
    }
    // A third group is appended only when it holds a letter; it goes after the second group's
    // slash, even when that group is empty.
    if (g3.size() > 1) g2 += g3;
    if (g2.size() > 1) text += g2;
    return text;
}

}  // namespace

// ---- filling the controls ----

void TEditExmpDlg::FillControls() {
    // Shows the copy in the controls. The set and check helpers skip every id not in active_, so
    // fields hidden by the kind's rules or absent from the template stay untouched.
    PlotItem& c = copy_;
    TPlotWin& w = *window_;
    const int d = w.numberFormat.decimals;
    // Reals are shown with the window's number of decimals, with blanks trimmed; the same form is
    // read back through TextToNumber.
    auto num = [d](Real v) { return TrimBlanks(FormatLongDouble(v, 0, d)); };
    auto set = [this](int id, const std::string& text) {
        if (Has(id)) SetItemText(id, text);
    };
    auto check = [this](int id, bool on) {
        if (Has(id)) SetCheck(id, on ? 1 : 0);
    };

    // Texts.
    for (const TextField& f : KindTextFields(type_, c)) {
        if (!Has(f.id)) continue;
        // Texts with these rules are shown exactly as stored. Every other rule goes through the
        // window's ShowFormulaText, which fills the control itself.
        switch (f.rule) {
            case TextRule::ShownOnly:
            case TextRule::Arrow:
            case TextRule::Always:
            case TextRule::NumberList: SetItemText(f.id, c.Texts[std::size_t(f.text)]); break;
            default: w.ShowFormulaText(index_, f.text, *this, f.id); break;
        }
    }
    // The profile of a surface of revolution sits in 211-213 according to its sub-kind. All three
    // edits are cleared first, so edits the sub-kind does not use show nothing.
    if (type_ == kItemRevolution) {
        const std::string& sep = w.listSeparator;
        for (int id : {211, 212, 213}) SetItemText(id, std::string());
        switch (c.SubKind) {
            case kItemExplicit: SetItemText(212, c.Texts[1]); break;
            case kItemPolar:
            case kItemImplicit: SetItemText(213, c.Texts[2]); break;
            case kItemParametric:
                SetItemText(211, c.Texts[0]);
                SetItemText(212, c.Texts[1]);
                break;
            case kItemSegment:
                // Each end of a segment profile shows its two texts joined by the window's list
                // separator. ReadFormulas splits them at that same separator, so edit 211 fills
                // texts 0-1 and edit 212 fills texts 2-3.
                SetItemText(211, c.Texts[0] + sep + c.Texts[1]);
                SetItemText(212, c.Texts[2] + sep + c.Texts[3]);
                break;
            default: break;
        }
    }

    // Numbers.
    if (HasStepDivisor(type_)) {
        // The step divisor gets a trailing "@" for a hollow item of types 201-203;
        // ParseStepDivisor accepts the mark only for those types.
        std::string t = std::to_string(c.StepDivisor);
        if (c.Hollow && (type_ == 201 || type_ == 202 || type_ == 203)) t += "@";
        set(215, t);
    }
    if (HasMesh(type_)) {
        std::string t = std::to_string(c.MeshT);
        // A revolution surface shows its refinement after the first mesh count. For example, MeshT
        // 40 with ToolState 2 shows "40@2"; SplitMeshRefinement separates it again on OK.
        if (type_ == kItemRevolution && c.ToolState > 0) t += "@" + std::to_string(c.ToolState);
        set(216, t);
        set(217, std::to_string(c.MeshU));
    }
    set(219, std::to_string(c.Density1));
    set(220, std::to_string(c.Density2));
    {
        std::string t = std::to_string(c.Pen.Width);
        // A parametric curve keeps its dots option in Option8, other kinds in the byte CurveOption
        // gives. A "?" after the width shows it, and StripPenWidthMarks removes it again when the
        // width is read.
        const bool dots = c.Type == kItemParametric ? c.Option8 != 0 : (CurveOption(c) && *CurveOption(c));
        if (dots) t += "?";
        set(227, t);
    }
    for (const NumberField& f : EntryNumbers(type_, polynomial_)) {
        switch (f.rule) {
            case NumberRule::FieldLength:
            case NumberRule::FieldLengthPlain: {
                FieldLengthEntry e{c.FieldLength, c.Mode32, c.Opt55 != 0};
                // A field length tied to a parameter letter (Mode32 > 0) is formatted with that
                // parameter's current real value; without a letter, 0 is passed.
                const Real letter = c.Mode32 > 0 ? w.engine.Params.values[std::size_t(c.Mode32)].re : 0;
                set(f.id, FormatFieldLength(e, f.rule == NumberRule::FieldLength, letter));
                break;
            }
            case NumberRule::FieldDensity: set(f.id, std::to_string(c.FieldDensity)); break;
            // The arrow size is stored 10 lower than shown. Count30 = -5 shows 5, and ReadNumbers
            // subtracts 10 again.
            case NumberRule::ArrowSize: set(f.id, std::to_string(c.Count30 + 10)); break;
            case NumberRule::Count: set(f.id, std::to_string(c.SubKind)); break;
            case NumberRule::RouletteCircles:
            case NumberRule::Values:
                // The Values rule fills three consecutive edits, f.id to f.id + 2, from
                // Values[0..2]; ReadNumbers reads the same three ids back.
                for (int k = 0; k < 3; ++k) set(f.id + k, num(c.Values[std::size_t(k)]));
                break;
            case NumberRule::Letters: set(f.id, DecodeLetters(c.SubKind)); break;
        }
    }
    // End markers are stored in the pairs Values[15]/Values[3] (low end) and Values[16]/Values[4]
    // (high end). The style radios start at 251 and 254, and the solid checks are 273 and 274.
    if (HasEndMarkers()) {
        set(216, EndMarkerSizeText(c.Values[15], c.Values[3]));
        set(217, EndMarkerSizeText(c.Values[16], c.Values[4]));
        const EndMarker low = EndMarkerFromValues(c.Values[15], c.Values[3]);
        const EndMarker high = EndMarkerFromValues(c.Values[16], c.Values[4]);
        check(251 + low.style, true);
        check(254 + high.style, true);
        check(273, low.solid);
        check(274, high.solid);
    }

    // Ranges.
    if (type_ == kItemRevolution) {
        // Bounds tied to a parameter letter show it after "@".
        auto bound = [&](Real v, int letter) {
            std::string t = num(v);
            // A letter number becomes a character counted from '@', so 1 shows as "A" and 2 as
            // "B".
            if (letter > 0) t += "@" + std::string(1, char('@' + letter));
            return t;
        };
        // Each bound pair packs its letters as 100 * high + low. Values[3] = 201 gives 'A' (1)
        // after the lower bound 221 and 'B' (2) after the upper bound 223; 0 means no letter.
        const int t = int(std::lround(double(c.Values[3]))), u = int(std::lround(double(c.Values[4])));
        set(221, bound(c.Values[6], t % 100));
        set(223, bound(c.Values[7], t / 100));
        set(222, bound(c.Values[9], u % 100));
        set(224, bound(c.Values[10], u / 100));
    } else {
        // While pair A is shown, the first range pair shows the kept parts of the range text
        // instead of the numeric bounds.
        if (Has(221)) SetItemText(221, pairAShown_ ? pairA_[0] : num(c.RangeFrom.re));
        if (Has(223)) SetItemText(223, pairAShown_ ? pairA_[1] : num(c.RangeTo.re));
        set(222, num(c.RangeFrom.im));
        set(224, num(c.RangeTo.im));
    }

    // Checks and radios.
    const bool surface = IsSurface();
    if (surface) {
        check(272, c.Flag51);
        // Check 274 is shown as the inverse of Opt58; ReadChecksAndRadios inverts it back.
        check(274, !c.Opt58);
        check(275, c.Opt59);
        check(276, c.Opt60);
    }
    for (const CheckField& f : EntryChecks(type_, polynomial_)) {
        switch (f.rule) {
            case CheckRule::Flag:
                // With a second id, exactly one of the two radios is turned on, chosen by the
                // flag; without one, the single check mirrors the flag.
                if (f.other) check(c.*f.flag ? f.id : f.other, true);
                else check(f.id, c.*f.flag);
                break;
            case CheckRule::NotFlag: check(f.id, !(c.*f.flag)); break;
            // The number is clamped to lo..hi before the radio is picked. With lo 0, hi 2 and a
            // stored 5, radio f.id + 2 is checked, so out-of-range data still shows a valid
            // choice.
            case CheckRule::Radio: check(f.id + std::clamp<int>(c.*f.number, f.lo, f.hi), true); break;
            case CheckRule::Equals:
                // Equals turns on f.id when the number equals lo, and otherwise the other radio or
                // nothing.
                if (f.other) check(c.*f.number == f.lo ? f.id : f.other, true);
                else check(f.id, c.*f.number == f.lo);
                break;
        }
    }
}

// ---- what each kind hides and relabels ----

// What each kind hides and relabels, a function per kind.
struct TEditExmpDlg::KindLayouts {
    using Layout = void (*)(TEditExmpDlg&);

    static const ItemDrawerTable<Layout>& Table() {
        // The table is built once, on the first call; kinds registered in it get their layout
        // function, and all others get none.
        static const ItemDrawerTable<Layout> table = [] {
            ItemDrawerTable<Layout> t;
            t.Register(kItemTransformMarker, &TransformMarker);
            t.Register(kItemSegment, &Segment);
            t.Register(kItemParametric, &Parametric);
            t.Register(kItemPoint2D, &Point2D);
            t.Register(kItemPoint3D, &Point3D);
            t.Register(kItemRecursion, &Recursion);
            t.Register(kItemPointList, &PointList);
            t.Register(kItemExplicit, &Explicit);
            t.Register(kItemSpaceCurve, &SpaceCurve);
            t.Register(kItemIntrinsic3D, &Intrinsic3D);
            t.Register(kItemRevolution, &Revolution);
            return t;
        }();
        return table;
    }

    // Edits, checks and radios a kind does not read are hidden with their labels.
    static void Hide(TEditExmpDlg& d, std::initializer_list<int> ids) {
        // Ids the template lacks are skipped, so one list can serve templates that do not hold
        // every control.
        for (int id : ids)
            if (d.HasControl(id)) d.Hide(id);
    }
    static const std::string& Sep(const TEditExmpDlg& d) { return d.window_->listSeparator; }
    // Any non-zero logAxes counts as a logarithmic window here, whichever axes it concerns.
    static bool LogWindow(const TEditExmpDlg& d) { return d.window_->view.logAxes != 0; }

    static void TransformMarker(TEditExmpDlg& d) {
        const TPlotWin& w = *d.window_;
        // The marker's caption is the first two axis names in brackets, joined by the list
        // separator.
        d.SetCaption("[" + w.render.axisNames[0] + Sep(d) + w.render.axisNames[1] + "]");
    }
    static void Segment(TEditExmpDlg& d) {
        // A segment typed in polar form relabels its two ends as r1/t1 and r2/t2; the edits and
        // the way they are read stay the same.
        if (TypedInPolarForm(d.copy_)) {
            d.SetLabel(311, "r1 =");
            d.SetLabel(312, "t1 =");
            d.SetLabel(313, "r2 =");
            d.SetLabel(314, "t2 =");
        }
        // Control 275 is hidden when the window reports no room in its inventory.
        if (!d.window_->HasInventoryRoom(true)) Hide(d, {275});
        if (LogWindow(d)) Hide(d, {254, 255, 256, 257, 239, 235, 11});
    }
    static void Parametric(TEditExmpDlg& d) {
        if (LogWindow(d)) Hide(d, {271, 276, 234, 235, 11});
    }
    static void Point2D(TEditExmpDlg& d) {
        const PlotItem& c = d.copy_;
        const std::string& sep = Sep(d);
        Hide(d, {213, 313});
        // A point given as one complex z needs only the first edit, so the second edit is hidden
        // as well as the third.
        if (c.Opt55) {
            Hide(d, {212, 312});
            d.SetLabel(311, "z = ");
            d.SetCaption(res::LoadString(kStringPoint) + " z");
        } else if (TypedInPolarForm(c)) {
            d.SetLabel(311, "r = ");
            d.SetLabel(312, "t = ");
            d.SetCaption(res::LoadString(kStringPoint) + " (r" + sep + "t)");
        } else {
            d.SetCaption(res::LoadString(kStringPoint) + " (x" + sep + "y)");
        }
        if (LogWindow(d)) Hide(d, {275, 214});
    }
    static void Point3D(TEditExmpDlg& d) {
        const PlotItem& c = d.copy_;
        const std::string& sep = Sep(d);
        // Mode32 1 relabels the three edits r, t, z, and Mode32 2 relabels them rho, theta, phi;
        // any other value keeps x, y, z in the caption.
        if (c.Mode32 == 1) {
            d.SetLabel(311, "r = ");
            d.SetLabel(312, "t = ");
            d.SetLabel(313, "z = ");
            d.SetCaption(res::LoadString(kStringPoint) + " (r" + sep + "t" + sep + "z)");
        } else if (c.Mode32 == 2) {
            d.SetLabel(311, "rho =");
            d.SetLabel(312, "theta =");
            d.SetLabel(313, "phi =");
            d.SetCaption(res::LoadString(kStringPoint) + " (rho" + sep + "theta" + sep + "phi)");
        } else {
            d.SetCaption(res::LoadString(kStringPoint) + " (x" + sep + "y" + sep + "z)");
        }
    }
    static void Recursion(TEditExmpDlg& d) {
        if (d.copy_.Opt55) {
            d.SetLabel(311, res::LoadString(kStringNewZ) + " =");
            Hide(d, {212, 312});
        }
        if (LogWindow(d)) Hide(d, {271, 276});
    }
    static void PointList(TEditExmpDlg& d) {
        if (d.copy_.SubKind != kItemExplicit) d.SetLabel(314, "t =");
    }
    static void Explicit(TEditExmpDlg& d) {
        const PlotItem& c = d.copy_;
        const TPlotWin& w = *d.window_;
        // The parent index is checked against 0..LastIndex before Item() is called. A curve of
        // derivation 110 whose parent's range is locked then loses its range controls.
        if (c.Derivation == 110 && c.Parent >= 0 && c.Parent <= w.LastIndex() && w.Item(c.Parent).RangeLocked)
            Hide(d, {271, 272, 221, 223, 13, 14});
    }
    static void SpaceCurve(TEditExmpDlg& d) {
        if (d.copy_.Derivation == 190) {
            // Derivation 190 disables the range edits instead of hiding them, so their values stay
            // visible but cannot be edited.
            d.EnableItem(221, false);
            d.EnableItem(223, false);
            Hide(d, {271, 234, 235, 11});
        }
    }
    static void Intrinsic3D(TEditExmpDlg& d) {
        if (d.copy_.Derivation == 190)
            for (int id : {218, 221, 223, 225, 226}) d.EnableItem(id, false);
    }
    static void Revolution(TEditExmpDlg& d) {
        const PlotItem& c = d.copy_;
        const std::string& sep = Sep(d);
        // Both ends of a segment profile are labelled with the coordinate names and the separator,
        // for example "r; t" for a polar profile.
        const std::string names = c.ProfilePolar ? "r" + sep + "t" : "x" + sep + "y";
        switch (c.SubKind) {
            case kItemExplicit: Hide(d, {211, 311, 213, 313}); break;
            case kItemPolar: Hide(d, {211, 311, 212, 312}); break;
            case kItemParametric: Hide(d, {213, 313}); break;
            case kItemSegment:
                Hide(d, {213, 313});
                d.SetLabel(311, names);
                d.SetLabel(312, names);
                break;
            case kItemImplicit:
                Hide(d, {211, 311, 212, 312});
                d.SetLabel(313, "0 =");
                // No mesh, range or surface style: the surface is drawn as an implicit one.
                Hide(d, {221, 222, 223, 224, 321, 322, 323, 324, 216, 217, 316, 317, 219, 220, 319, 320, 272, 274,
                         275, 276, kEntryColour2, kEntryColour3, kEntryGridColour});
                break;
            default: break;
        }
    }
};

void TEditExmpDlg::ApplyKindVisibility() {
    // The kind's layout runs first so that the label loop below sees what it hid. A hidden edit
    // 200 + k with a label 300 + k hides the label too; a hidden 212, for example, hides 312.
    if (const KindLayouts::Layout layout = KindLayouts::Table().Find(type_)) layout(*this);
    // The labels of hidden edits go with them.
    for (int k = 11; k <= 36; ++k)
        if (HasControl(200 + k) && !IsItemVisible(200 + k) && HasControl(300 + k)) ShowItem(300 + k, false);
}

// ---- reading ----

int TEditExmpDlg::CheckFormula(const std::string& text) {
    TPlotWin& w = *window_;
    // The text is compiled by the window; any non-zero code is returned as the refusal and nothing
    // is kept.
    const int code = w.Compile(text);
    if (code != 0) return code;
    ExprTree tree(w.TakeCompileResult());
    // Integrals are allowed only when the original item is explicit, polar or parametric; any
    // other type refuses with 17, judged by the stored type rather than type_.
    const int t = Original().Type;
    if (t != kItemExplicit && t != kItemPolar && t != kItemParametric && ExprContainsOp(tree.get(), KwIntegral))
        return 17;
    // The tree is kept under its exact text, so the item's compilation after OK can take it
    // instead of compiling the text again.
    kept_.Keep(text, std::move(tree));
    return 0;
}

int TEditExmpDlg::CheckFormulaList(const std::string& text, int count) {
    std::array<ExprTree, 3> trees;
    std::array<ExprTree*, 3> slots{&trees[0], &trees[1], &trees[2]};
    // CompileList fills the first `count` trees through the pointer array; on failure its code is
    // returned and nothing is kept.
    const int code = window_->CompileList(text, count, slots.data());
    if (code != 0) return code;
    const int t = Original().Type;
    if (t != kItemExplicit && t != kItemPolar && t != kItemParametric)
        for (const ExprTree& tree : trees)
            if (ExprContainsOp(tree.get(), KwIntegral)) return 17;
    // Each part's tree is kept under the part's text, as the item compilation splits it.
    const std::array<std::string, 6> parts = SplitCommaList(text + ",", count);
    // The trees are moved into kept_, and each part's text is the key the compilation will look
    // up.
    for (std::size_t i = 0; i < std::size_t(count); ++i) kept_.Keep(parts[i], std::move(trees[i]));
    return 0;
}

int TEditExmpDlg::ReadFormula(int id, int k, ReadState& s, bool geometry) {
    // The length limit is checked before compiling. The copy's text changes only when the formula
    // compiles, and the change is measured against the original item, not the copy.
    const std::string text = GetItemText(id);
    if (text.size() > kItemTextLimit) return kTooLong;
    if (const int code = CheckFormula(text)) return code;
    copy_.Texts[std::size_t(k)] = text;
    if (text != Original().Texts[std::size_t(k)]) {
        s.change = true;
        if (geometry) s.geometry = true;
    }
    return 0;
}

int TEditExmpDlg::ReadFormulas(ReadState& s) {
    TPlotWin& w = *window_;
    const PlotItem& o = Original();
    // An explicit item set up as a polynomial reads the polynomial's text fields, the same as
    // FillControls showed.
    for (const TextField& f : KindTextFields(type_ == kItemExplicit && polynomial_ ? kItemPolynomial : type_, copy_)) {
        if (!Has(f.id)) continue;
        const bool readForDerived = f.rule == TextRule::NumberList || f.rule == TextRule::Always;
        // A derived item reads only its NumberList and Always fields; its other texts keep what
        // LoadItemCopy gave the copy.
        if (Derived() && !readForDerived) continue;
        const std::size_t k = std::size_t(f.text);
        const std::string text = GetItemText(f.id);
        int code = 0;
        switch (f.rule) {
            case TextRule::ShownOnly: break;
            case TextRule::Formula:
            case TextRule::Always: code = ReadFormula(f.id, f.text, s); break;
            case TextRule::Radius:
                // A radius has its own, separate length limit, checked before ReadFormula applies
                // the general one.
                if (text.size() > kSphericalRadiusLimit) return kTooLong;
                code = ReadFormula(f.id, f.text, s);
                break;
            case TextRule::Restriction:
                // The restriction is read only while check 272 is on; otherwise the copy keeps the
                // earlier text.
                if (GetCheck(272) == 1) code = ReadFormula(f.id, f.text, s);
                break;
            case TextRule::Equation: {
                std::string expression;
                // An equation that cannot be turned into an expression is refused with 112. Both
                // the typed text (text k) and its expression (the target text) are stored, and the
                // change is judged on the typed text.
                if (!EquationToExpression(expression, text)) return 112;
                if (text.size() > kItemTextLimit || expression.size() > kItemTextLimit) return kTooLong;
                if ((code = CheckFormula(expression)) != 0) return code;
                copy_.Texts[k] = text;
                copy_.Texts[std::size_t(f.target)] = expression;
                if (text != o.Texts[k]) s.geometry = s.change = true;
                break;
            }
            case TextRule::List2:
            case TextRule::List3:
                if (text.size() > kItemTextLimit) return kTooLong;
                // A list is compiled as two or three comma-separated formulas, and each part's
                // tree is kept.
                if ((code = CheckFormulaList(text, f.rule == TextRule::List2 ? 2 : 3)) != 0) return code;
                copy_.Texts[k] = text;
                if (text != o.Texts[k]) s.geometry = s.change = true;
                break;
            case TextRule::NumberList:
                // A number list is stored without being compiled; a change sets only the change
                // flag. StoreItemCopy parses the list into the item's numbers.
                if (text.size() > kItemTextLimit) return kTooLong;
                copy_.Texts[k] = text;
                if (text != o.Texts[k]) s.change = true;
                break;
            case TextRule::SeriesIndex: {
                if (text.size() > kItemTextLimit) return kTooLong;
                if ((code = w.Compile(text)) != 0) return code;
                ExprTree tree(w.TakeCompileResult());
                const ExprNode* n = tree.get();
                // The index must compile to a single node with no children whose op lies in
                // 65..90; anything else is refused with 1.
                const bool letter = n && n->left == nullptr && n->right == nullptr && n->op > 64 && n->op <= 90;
                if (!letter) return 1;
                kept_.Keep(text, std::move(tree));
                copy_.Texts[k] = text;
                if (text != o.Texts[k]) s.geometry = s.change = true;
                break;
            }
            case TextRule::Arrow: {
                // The arrow parameter is read only while check 271 is on, and it must evaluate to
                // a number.
                if (GetCheck(271) != 1) break;
                Real v = 0;
                if (text.size() > kItemTextLimit) return kTooLong;
                if ((code = w.TextToNumber(text, v)) != 0) return code;
                copy_.Texts[k] = text;
                // Turning the parameter on counts as a change even when the text is unchanged,
                // because the original had none; only a non-derived item also flags geometry.
                if (text != o.Texts[k] || !HasArrowParameter(o)) {
                    s.change = true;
                    if (!Derived()) s.geometry = true;
                }
                break;
            }
        }
        if (code != 0) return code;
    }
    // The profile edits are not in the kind's text fields, so they are read here from the same
    // edits FillControls used for each sub-kind.
    if (type_ == kItemRevolution) {
        // The profile is read back as it is shown.
        switch (copy_.SubKind) {
            case kItemExplicit: return ReadFormula(212, 1, s);
            case kItemPolar: return ReadFormula(213, 2, s);
            case kItemParametric: {
                const int code = ReadFormula(211, 0, s);
                return code != 0 ? code : ReadFormula(212, 1, s);
            }
            case kItemImplicit: {
                // The implicit function the surface is built from is text 3; text 2 is shown.
                if (const int code = ReadFormula(213, 2, s)) return code;
                // Text 3 mirrors text 2, so the function the surface is built from always equals
                // the one shown.
                copy_.Texts[3] = copy_.Texts[2];
                return 0;
            }
            case kItemSegment:
                for (int end = 0; end < 2; ++end) {
                    std::string first, second;
                    // An end without the list separator is refused with 6; each half must fit the
                    // limit and compile before either text is stored.
                    if (!SplitAtSeparator(GetItemText(211 + end), w.listSeparator, first, second)) return 6;
                    for (const std::string* part : {&first, &second}) {
                        if (part->size() > kItemTextLimit) return kTooLong;
                        if (const int code = CheckFormula(*part)) return code;
                    }
                    const std::size_t a = std::size_t(2 * end), b = a + 1;
                    // The original is compared before the copy is overwritten; either half
                    // differing flags geometry.
                    if (first != o.Texts[a] || second != o.Texts[b]) s.geometry = s.change = true;
                    copy_.Texts[a] = first;
                    copy_.Texts[b] = second;
                }
                return 0;
            default: return 0;
        }
    }
    return 0;
}

int TEditExmpDlg::ReadEndMarkers(ReadState& s) {
    const PlotItem& o = Original();
    for (int end = 0; end < 2; ++end) {
        const int first = end == 0 ? 251 : 254;
        EndMarker m;
        for (int style = 0; style < 3; ++style)
            if (Has(first + style) && GetCheck(first + style) == 1) m.style = style;
        m.solid = GetCheck(end == 0 ? 273 : 274) == 1;
        if (m.style != kEndNone) {
            const std::string text = TrimBlanks(GetItemText(end == 0 ? 216 : 217));
            // A size is needed only when a style is chosen: an empty edit gives 6, and otherwise
            // the size must lie in 1..kEndMarkerSizeLimit.
            if (text.empty()) return 6;
            std::int32_t size = 0;
            if (const int code = window_->EvalIntInRange(text, 1, kEndMarkerSizeLimit, size)) return code;
            m.size = size;
        }
        Real& circle = copy_.Values[end == 0 ? 15 : 16];
        Real& arrow = copy_.Values[end == 0 ? 3 : 4];
        // The marker is written into the copy's value pair before the comparison, so the check
        // sees the values as they will be stored.
        EndMarkerToValues(m, circle, arrow);
        if (Differs(circle, o.Values[end == 0 ? 15 : 16]) || Differs(arrow, o.Values[end == 0 ? 3 : 4])) {
            s.change = true;
            // For an explicit curve with periodic on, a marker change also flags geometry.
            if (type_ == kItemExplicit && GetCheck(kEntryPeriodic) == 1) s.geometry = true;
        }
    }
    return 0;
}

// Numbers are read in a fixed order: step divisor, end markers, mesh, densities, direction field,
// pen width, then the kind's other numbers. The first refusal returns, leaving the values already
// read in the copy only.
int TEditExmpDlg::ReadNumbers(ReadState& s) {
    TPlotWin& w = *window_;
    PlotItem& c = copy_;
    const PlotItem& o = Original();
    const int t = type_;
    auto shortIn = [&](int id, std::int16_t lo, std::int16_t hi, std::int16_t& out) {
        return w.EvalShortInRange(GetItemText(id), lo, hi, out);
    };
    auto real = [&](int id, Real& out) { return w.TextToNumber(GetItemText(id), out); };

    if (HasStepDivisor(polynomial_ ? kItemPolynomial : t) && Has(215)) {
        bool hollow = false;
        // The hollow "@" is accepted only for types 201-203, and only those types store it in
        // Hollow.
        if (const int code = ParseStepDivisor(GetItemText(215), t == 201 || t == 202 || t == 203, c.StepDivisor, hollow))
            return code;
        if (t == 201 || t == 202 || t == 203) c.Hollow = hollow ? 1 : 0;
        if (c.StepDivisor != o.StepDivisor || c.Hollow != o.Hollow) s.change = true;
    }
    // The end markers are read only while 216 is visible, because 216 and 217 serve as the marker
    // sizes.
    if (HasEndMarkers() && IsItemVisible(216)) {
        if (const int code = ReadEndMarkers(s)) return code;
    }
    if (HasMesh(t) && Has(216) && Has(217)) {
        const bool series = t == kItemSeries;
        std::string count = GetItemText(216);
        std::int16_t refinement = 0;
        if (t == kItemRevolution) refinement = std::int16_t(SplitMeshRefinement(GetItemText(216), count));
        // A series accepts -32765..32767 for both counts; other kinds accept 1..1500 for the first
        // count and 1..6000 for the second.
        if (const int code = w.EvalShortInRange(count, series ? -32765 : 1, series ? 32767 : 1500, c.MeshT)) return code;
        if (const int code = shortIn(217, series ? -32765 : 1, series ? 32767 : 6000, c.MeshU)) return code;
        // A series' last term must not come before its first one, or 6 is returned.
        if (series && c.MeshU < c.MeshT) return 6;
        // The mesh may have at most 6000 nodes: 40 by 100 gives 41 * 101 = 4141 and passes, while
        // 100 by 60 gives 101 * 61 = 6161 and is refused with 17.
        if ((long(c.MeshT) + 1) * (long(c.MeshU) + 1) > 6000) return 17;
        // The product counts a series' terms where its sum starts at 0; a range that spans 0
        // makes it 0 or less, so the terms are counted as well.
        if (series && long(c.MeshU) - c.MeshT + 1 > kMostSeriesTerms) return 17;
        if (t == kItemRevolution) {
            c.ToolState = refinement;
            // A refined revolution mesh is counted as (2 * MeshT + 3) * (MeshU + 1). With 40, 50
            // and a refinement it is 83 * 51 = 4233, within the limit.
            if (refinement > 0 && (2 * long(c.MeshT) + 3) * (long(c.MeshU) + 1) > 6000) return 17;
            if (c.ToolState != o.ToolState) s.change = true;
        }
        if (c.MeshT != o.MeshT || c.MeshU != o.MeshU) {
            s.change = true;
            if (series) s.geometry = true;
        }
    }
    if (Has(219)) {
        if (const int code = shortIn(219, 1, 32000, c.Density1)) return code;
        // The densities change only the drawing, so they set the display flag alone.
        if (c.Density1 != o.Density1) s.display = true;
    }
    if (Has(220)) {
        if (const int code = shortIn(220, 2, 32000, c.Density2)) return code;
        if (c.Density2 != o.Density2) s.display = true;
    }
    // The direction field's edits come before the pen width, the kind's other numbers after it.
    const std::span<const NumberField> numbers = EntryNumbers(t, polynomial_);
    for (const NumberField& f : numbers) {
        if (!Has(f.id)) continue;
        if (f.rule == NumberRule::FieldLength || f.rule == NumberRule::FieldLengthPlain) {
            FieldLengthEntry e;
            const EntryNumberFn toNumber = [&w](const std::string& text, Real& out) { return w.TextToNumber(text, out); };
            const bool brackets = f.rule == NumberRule::FieldLength;
            // The field length is parsed with or without brackets according to the rule; it gives
            // the tenths, the parameter letter (Mode32) and whether it was bracketed (Opt55).
            if (const int code = ParseFieldLength(GetItemText(f.id), brackets, toNumber, e)) return code;
            c.FieldLength = e.tenths;
            c.Mode32 = e.letter;
            c.Opt55 = e.bracketed ? 1 : 0;
            if (c.FieldLength != o.FieldLength || c.Mode32 != o.Mode32 || c.Opt55 != o.Opt55) s.change = true;
        } else if (f.rule == NumberRule::FieldDensity) {
            if (const int code = shortIn(f.id, 1, 100, c.FieldDensity)) return code;
            if (c.FieldDensity != o.FieldDensity) s.change = true;
        }
    }
    if (Has(227)) {
        std::string text = GetItemText(227);
        bool dots = false, makeDefault = false;
        StripPenWidthMarks(text, dots, makeDefault);
        // The "?" and default marks are stripped first, and what remains must be a width of 1..30.
        if (const int code = w.EvalShortInRange(text, 1, 30, c.Pen.Width)) return code;
        if (c.Type == kItemParametric) c.Option8 = dots ? 1 : 0;
        else if (std::uint8_t* option = CurveOption(c)) *option = dots ? 1 : 0;
        // A width marked as default also becomes the window's default pen width for new items.
        if (makeDefault) w.newItems.DefaultPenWidth = c.Pen.Width;
        if (c.Pen.Width != o.Pen.Width || c.Option8 != o.Option8 || c.Opt58 != o.Opt58) s.change = s.display = true;
    }
    for (const NumberField& f : numbers) {
        switch (f.rule) {
            case NumberRule::ArrowSize:
            case NumberRule::Count:
                if (Has(f.id)) {
                    std::int32_t size = 0;
                    // Sizes and counts accept 1..1000. An arrow size is stored 10 lower, so a
                    // typed 15 gives Count30 = 5.
                    if (const int code = w.EvalIntInRange(GetItemText(f.id), 1, 1000, size)) return code;
                    std::int16_t& field = f.rule == NumberRule::ArrowSize ? c.Count30 : c.SubKind;
                    field = std::int16_t(f.rule == NumberRule::ArrowSize ? size - 10 : size);
                    if (field != (f.rule == NumberRule::ArrowSize ? o.Count30 : o.SubKind)) s.change = true;
                }
                break;
            case NumberRule::RouletteCircles: {
                Real start = 0, radius = 0, arm = 0;
                if (const int code = real(f.id, start)) return code;
                if (const int code = real(f.id + 1, radius)) return code;
                // The radius must exceed 1e-13 (else 14) before the arm is read; StoreItemCopy
                // divides by it.
                if (radius < kRealChange) return 14;
                if (const int code = real(f.id + 2, arm)) return code;
                c.Values[0] = start;
                c.Values[1] = radius;
                c.Values[2] = arm;
                if (Differs(start, o.Values[0]) || Differs(radius, o.Values[1]) || Differs(arm, o.Values[2]))
                    s.change = true;
                break;
            }
            case NumberRule::Values:
                for (int k = 0; k < 3; ++k) {
                    if (!Has(f.id + k)) continue;
                    Real v = 0;
                    if (const int code = real(f.id + k, v)) return code;
                    c.Values[std::size_t(k)] = v;
                    // A changed value from the Values rule counts as geometry, unlike the other
                    // numbers here.
                    if (Differs(v, o.Values[std::size_t(k)])) s.geometry = s.change = true;
                }
                break;
            case NumberRule::Letters:
                if (Has(f.id)) {
                    c.SubKind = std::int16_t(EncodeLetters(GetItemText(f.id)));
                    if (c.SubKind != o.SubKind) s.change = true;
                }
                break;
            default: break;
        }
    }
    return 0;
}

int TEditExmpDlg::ReadRange(ReadState& s) {
    if (type_ == kItemRevolution) return ReadRevolutionRange(s);
    // While pair A is shown, the range is read as text; otherwise both numeric edits must be
    // present for the first pair to be read.
    if (pairAShown_) {
        if (const int code = ReadRangeTexts(s)) return code;
    } else if (Has(221) && Has(223)) {
        if (const int code = ReadNumericRange(221, 223, copy_.RangeFrom.re, copy_.RangeTo.re, s)) return code;
    }
    if (Has(222) && Has(224)) {
        if (const int code = ReadNumericRange(222, 224, copy_.RangeFrom.im, copy_.RangeTo.im, s)) return code;
    }
    // An explicit or integral curve that is not locked spans the window's x range.
    const bool locked = Has(kEntryLockInterval) ? GetCheck(kEntryLockInterval) == 1 : copy_.RangeLocked != 0;
    // An unlocked explicit or integral curve takes the view's x range; on a logarithmic x axis
    // (logAxes 1 or 3) it takes the logarithmic limits. This replaces whatever was typed in the
    // first pair.
    if ((type_ == kItemExplicit || type_ == kItemIntegral) && !locked) {
        const TPlotWin& w = *window_;
        const bool logX = w.view.logAxes == 1 || w.view.logAxes == 3;
        copy_.RangeFrom.re = logX ? w.logViewLimits.xLow : w.view.corners.xLow;
        copy_.RangeTo.re = logX ? w.logViewLimits.xHigh : w.view.corners.xHigh;
    }
    return 0;
}

int TEditExmpDlg::ReadNumericRange(int lowId, int highId, Real& low, Real& high, ReadState& s) {
    TPlotWin& w = *window_;
    std::string lowText = GetItemText(lowId), highText = GetItemText(highId);
    Real a = 0, b = 0;
    int letter = 0;
    // The letter after "@" is evaluated but dropped; only the two numbers are kept.
    if (const int code = w.EvalTextWithLetter(lowText, a, letter)) return code;
    if (const int code = w.EvalTextWithLetter(highText, b, letter)) return code;
    // The upper bound must exceed the lower by more than 1e-13, so 2 and 2 give 6; the negated
    // test also refuses a difference that is NaN.
    if (!(b - a > kRealChange)) return 6;
    // On a logarithmic x axis a curve's own interval must lie within the axis; the bounds of a
    // curve that spans the view are not used and not checked.
    const bool logX = w.view.logAxes == 1 || w.view.logAxes == 3;
    const bool kept = !Has(kEntryLockInterval) || GetCheck(kEntryLockInterval) == 1;
    // Only the lower bound of the first pair of an explicit curve is checked against the
    // logarithmic axis, and only when its own interval is used.
    if (lowId == 221 && type_ == kItemExplicit && logX && kept && a < w.logViewLimits.xLow - kRealChange) return 6;
    const PlotItem& o = Original();
    // The first pair (221) is compared with the real parts of the original range, the second pair
    // with the imaginary parts.
    const bool first = lowId == 221;
    if (Differs(a, first ? o.RangeFrom.re : o.RangeFrom.im) || Differs(b, first ? o.RangeTo.re : o.RangeTo.im))
        s.change = true;
    low = a;
    high = b;
    return 0;
}

int TEditExmpDlg::ReadRangeTexts(ReadState& s) {
    TPlotWin& w = *window_;
    std::array<std::string, 2> parts{GetItemText(221), GetItemText(223)};
    std::array<Real, 2> values{};
    std::array<bool, 2> evaluated{};
    std::vector<std::pair<int, Real>> letters;
    for (std::size_t i = 0; i < 2; ++i) {
        std::string number;
        int letter = 0;
        // A part "2@A" stores 2 for A and reduces the part to "A", so the range text follows the
        // letter.
        if (SplitBoundLetter(parts[i], number, letter)) {
            // "2@A": A takes the value 2 and the bound follows A.
            Real v = 0;
            if (const int code = w.TextToNumber(number, v)) return code;
            letters.emplace_back(letter, v);
            parts[i] = std::string(1, char('@' + letter));
            values[i] = v;
            evaluated[i] = true;
            continue;
        }
        // Any other part must compile. It gets a numeric value only when it evaluates; otherwise
        // the bound stays symbolic and the copy keeps its earlier numeric bound.
        if (const int code = CheckFormula(parts[i])) return code;
        evaluated[i] = w.TextToNumber(parts[i], values[i]) == 0;
    }
    std::string text;
    // Parts that cannot be joined into one range text are refused with 17.
    if (!JoinRangeText(parts[0], parts[1], text)) return 17;
    // The order of the bounds is checked only when both bounds evaluated.
    if (evaluated[0] && evaluated[1] && !(values[1] - values[0] > kRealChange)) return 6;
    const bool logX = w.view.logAxes == 1 || w.view.logAxes == 3;
    if (type_ == kItemExplicit && logX && evaluated[0] && values[0] < w.logViewLimits.xLow - kRealChange) return 6;
    // Parameters are set only after every check has passed, so a refused OK leaves them untouched.
    for (const auto& [letter, v] : letters) w.SetParam(letter, v);
    // The parts are kept, in their letter form, for showing pair A again.
    pairA_ = parts;
    copy_.Texts[std::size_t(RangeTextIndex())] = text;
    if (evaluated[0]) copy_.RangeFrom.re = values[0];
    if (evaluated[1]) copy_.RangeTo.re = values[1];
    if (text != Original().Texts[std::size_t(RangeTextIndex())]) s.geometry = s.change = true;
    return 0;
}

// The four edits are read in the order 221, 223, 222, 224: lower and upper of the first pair, then
// of the second. Each pair's letters are packed as 100 * upper + lower, so A below and B above
// give 201, as FillControls unpacks it.
int TEditExmpDlg::ReadRevolutionRange(ReadState& s) {
    if (!Has(221)) return 0;
    TPlotWin& w = *window_;
    PlotItem& c = copy_;
    const PlotItem& o = Original();
    std::array<Real, 4> v{};
    std::array<int, 4> letter{};
    const std::array<int, 4> ids{221, 223, 222, 224};
    for (std::size_t i = 0; i < 4; ++i) {
        std::string text = GetItemText(ids[i]);
        if (const int code = w.EvalTextWithLetter(text, v[i], letter[i])) return code;
    }
    // Either pair not increasing by more than 1e-13 is refused with 6 before anything is stored.
    if (!(v[1] - v[0] > kRealChange) || !(v[3] - v[2] > kRealChange)) return 6;
    c.Values[6] = v[0];
    c.Values[7] = v[1];
    c.Values[9] = v[2];
    c.Values[10] = v[3];
    c.Values[3] = Real(100 * letter[1] + letter[0]);
    c.Values[4] = Real(100 * letter[3] + letter[2]);
    for (std::size_t k : {3, 4, 6, 7, 9, 10})
        if (Differs(c.Values[k], o.Values[k])) s.geometry = s.change = true;
    return 0;
}

void TEditExmpDlg::ReadChecksAndRadios(ReadState& s) {
    PlotItem& c = copy_;
    const PlotItem& o = Original();
    auto on = [this](int id) { return Has(id) && GetCheck(id) == 1; };
    // A check or radio the user changed sets the change flag.
    for (int id : active_) {
        const std::string kind = ControlKind(id);
        if ((kind == "check" || kind == "radio") && IsItemVisible(id) && (GetCheck(id) == 1) != (shownOn_.count(id) != 0))
            s.change = true;
    }
    auto flag = [](std::uint8_t& field, bool value) { field = value ? 1 : 0; };
    if (IsSurface()) {
        flag(c.Flag51, on(272));
        flag(c.Opt58, !on(274));
        flag(c.Opt59, on(275));
        flag(c.Opt60, on(276));
    }
    for (const CheckField& f : EntryChecks(type_, polynomial_)) {
        // A guarded entry whose control is missing is routed to the NotFlag case, which reads
        // nothing.
        const bool read = !(f.options & kCheckGuarded) || Has(f.id);
        switch (read ? f.rule : CheckRule::NotFlag) {
            case CheckRule::Flag: flag(c.*f.flag, on(f.id)); break;
            case CheckRule::NotFlag: break;
            case CheckRule::Radio:
                for (int k = f.lo; k <= f.hi; ++k)
                    if (on(f.id + k)) c.*f.number = std::int16_t(k);
                break;
            // Equals stores lo when the check is on and 0 when it is off.
            case CheckRule::Equals: c.*f.number = on(f.id) ? f.lo : 0; break;
        }
        // Geometry is judged against the original for every entry marked geometric, whether or not
        // it was read.
        if (f.options & kCheckGeometry) {
            if (f.flag && c.*f.flag != o.*f.flag) s.geometry = true;
            if (f.number && c.*f.number != o.*f.number) s.geometry = true;
        }
        // The kind's line-type radio also sets the pen's line type.
        if (f.options & kCheckPenLineType) c.Pen.LineType = c.*f.number;
    }
    // Check 272 also gives the shading flag and 276 the opposite of the arc-length flag.
    if (Has(272) && IsItemVisible(272)) flag(c.Flag51, on(272));
    if (Has(276) && IsItemVisible(276)) flag(c.Flag53, !on(276));
    if (c.Flag51 != o.Flag51 || c.Flag53 != o.Flag53) s.display = true;
}

void TEditExmpDlg::ReadColours(ReadState& s) {
    const TPlotWin& w = *window_;
    PlotItem& c = copy_;
    const PlotItem& o = Original();
    // Pen, colour and Count34 changes set only the display flag.
    if (c.Pen.Width != o.Pen.Width || c.Pen.Colour != o.Pen.Colour || c.Pen.LineType != o.Pen.LineType ||
        c.Colour2 != o.Colour2 || c.Colour3 != o.Colour3 || c.Count34 != o.Count34)
        s.display = true;
    if ((type_ == 210 || type_ == 211 || type_ == 310) && c.SubKind != o.SubKind) s.display = true;
    // A palette colour of elements 6..9 that differs from the colour saved at opening also means a
    // redraw.
    for (int e = 0; e < 4; ++e)
        if (w.palette.PaletteColour(w.elementColours.index[std::size_t(6 + e)]) != savedColours_[std::size_t(e)])
            s.display = true;
}

void TEditExmpDlg::StoreItemCopy() {
    TPlotWin& w = *window_;
    // The copy is written into the window's item at index_. The old range text and x bounds are
    // taken first, so the range change can be judged after the write.
    PlotItem& item = w.Item(index_);
    const PlotItem& c = copy_;
    const bool derived = item.Derivation > 0;
    const int t = type_;
    const Real oldFrom = item.RangeFrom.re, oldTo = item.RangeTo.re;
    const std::string oldRangeText = item.Texts[std::size_t(RangeTextIndex())];

    // A non-derived item takes all its texts. A derived item takes only the texts its dialog
    // reads: the point list, the plane's text 5, text 5 of a Taylor curve or tangent lines, and a
    // revolution's profile.
    if (!derived) {
        item.Texts = c.Texts;
    } else {
        if (t == kItemPointList) item.Texts[3] = c.Texts[3];
        if (t == kItemPlane) item.Texts[5] = c.Texts[5];
        if (item.Derivation == kDerivedTaylorCurve || item.Derivation == kDerivedTangentLines) item.Texts[5] = c.Texts[5];
        // A surface of revolution's profile is read back whatever made it.
        if (t == kItemRevolution)
            for (std::size_t k = 0; k < 4; ++k) item.Texts[k] = c.Texts[k];
    }
    // A range text shown and read in pair A is stored even for a derived item.
    if (pairAShown_) item.Texts[std::size_t(RangeTextIndex())] = c.Texts[std::size_t(RangeTextIndex())];
    if (t == kItemSpherical && !derived) {
        // A spherical item's first three texts are rebuilt from text 3.
        const auto texts = SphericalTexts(c.Texts[3]);
        for (std::size_t k = 0; k < 3; ++k) item.Texts[k] = texts[k];
    }
    // A polynomial is stored as an explicit curve.
    item.Type = std::int16_t(polynomial_ ? kItemExplicit : t);
    item.RangeFrom = c.RangeFrom;
    item.RangeTo = c.RangeTo;
    const bool rangeChanged = item.Texts[std::size_t(RangeTextIndex())] != oldRangeText ||
                              Differs(item.RangeFrom.re, oldFrom) || Differs(item.RangeTo.re, oldTo);
    // The saved interval follows the range for parametric and space curves when it changed, and
    // for explicit and integral curves whenever they are locked.
    if (((t == kItemParametric || t == kItemSpaceCurve) && rangeChanged) ||
        ((t == kItemExplicit || t == kItemIntegral) && c.RangeLocked)) {
        item.SavedFrom = c.RangeFrom.re;
        item.SavedTo = c.RangeTo.re;
    }
    item.StepDivisor = c.StepDivisor;
    item.MeshT = c.MeshT;
    item.MeshU = c.MeshU;
    item.Mesh3 = c.Mesh3;
    item.Density1 = c.Density1;
    item.Density2 = c.Density2;
    item.FieldType = c.FieldType;
    item.FieldLength = c.FieldLength;
    item.FieldDensity = c.FieldDensity;
    item.Colour2 = c.Colour2;
    item.Colour3 = c.Colour3;
    item.Order = c.Order;
    item.RangeLocked = c.RangeLocked;
    item.Shown = c.Shown;
    item.Hollow = c.Hollow;
    item.HasCondition = c.HasCondition;
    item.SubKind = c.SubKind;
    item.ToolState = c.ToolState;
    item.Count28 = c.Count28;
    item.Count30 = c.Count30;
    item.Mode32 = c.Mode32;
    item.Count34 = c.Count34;
    item.Opt55 = c.Opt55;
    item.Opt56 = c.Opt56;
    item.Opt57 = c.Opt57;
    item.Opt58 = c.Opt58;
    item.Opt59 = c.Opt59;
    item.Opt60 = c.Opt60;
    item.ProfilePolar = c.ProfilePolar;
    // Values 0..11 are always stored; the rest are stored except for derivations 78, 79 and 80,
    // which keep their own.
    for (std::size_t k = 0; k <= 11; ++k) item.Values[k] = c.Values[k];
    if (item.Derivation != 78 && item.Derivation != 79 && item.Derivation != 80)
        for (std::size_t k = 12; k < std::size_t(kItemValueCount); ++k) item.Values[k] = c.Values[k];
    item.Flag51 = c.Flag51;
    item.Flag52 = c.Flag52;
    item.Flag53 = c.Flag53;
    item.Flag54 = c.Flag54;
    item.Option8 = c.Option8;
    item.Pen = c.Pen;

    const ItemKind* kind = FindItemKind(t);
    switch (kind ? kind->storeStep : EntryStoreStep::None) {
        case EntryStoreStep::ImplicitCurve:
        case EntryStoreStep::ImplicitSurface:
            if (!derived) item.Texts[4] = c.Texts[4];
            // Implicit kinds store text 4 unless derived, and always set Opt56 to 1.
            item.Opt56 = 1;
            // The starting points of an implicit curve's pieces take its pen.
            if (kind->storeStep == EntryStoreStep::ImplicitCurve)
                for (InitialPoint* p = item.SubCurves.get(); p; p = p->Next) {
                    p->Pen.Width = c.Pen.Width;
                    p->Pen.Colour = c.Pen.Colour;
                }
            break;
        case EntryStoreStep::Roulette:
            // The roulette stores 1 / radius and arm / radius: a radius of 2 and an arm of 3 give
            // 0.5 and 1.5; Values[5] is reset to 0.
            item.Values[3] = 1 / c.Values[1];
            item.Values[4] = c.Values[2] / c.Values[1];
            item.Values[5] = 0;
            break;
        case EntryStoreStep::PointList: {
            std::vector<Real> numbers(kPointListValues + 1);
            // The list is parsed from the stored text 3 into a buffer one entry longer than the
            // limit, and at most kPointListValues numbers are kept.
            const int count = ParseNumberList(item.Texts[3].c_str(), numbers.data());
            const int kept = std::min<int>(count, int(kPointListValues));
            // The number vector is grown to the full limit when it is shorter than the kept count.
            // Seven parsed numbers into a shorter vector are copied after the resize, and Count36
            // becomes 7.
            if (item.Numbers.size() < std::size_t(kept)) item.Numbers.resize(kPointListValues);
            std::copy(numbers.begin(), numbers.begin() + kept, item.Numbers.begin());
            item.Count36 = std::int16_t(kept);
            break;
        }
        // A mapping always ends with ToolState 4, whatever was copied above.
        case EntryStoreStep::Mapping: item.ToolState = 4; break;
        case EntryStoreStep::None: break;
    }
    // What the window remembers for the next item of the kind.
    NewItemDefaults& remembered = w.newItems.NewItemSettings;
    // Without a kind row, slot 0 and no memory are used, so nothing is remembered.
    const std::size_t slot = kind ? std::size_t(kind->memorySlot) : 0;
    switch (kind ? kind->memory : EntryMemory::None) {
        case EntryMemory::ArrowSize: remembered[slot] = c.Count30; break;
        case EntryMemory::PenLineType: remembered[slot] = c.Pen.LineType; break;
        case EntryMemory::FieldEntry:
            // A direction field remembers its length in a fixed slot and its density in the kind's
            // own slot.
            remembered[kNewFieldLength] = c.FieldLength;
            remembered[slot] = c.FieldDensity;
            break;
        // The order is remembered in the tool dialogs' default rather than in the new-item
        // settings.
        case EntryMemory::Order: w.toolDialogs.DefaultOrder = c.Order; break;
        case EntryMemory::None: break;
    }
}

}  // namespace marlith
