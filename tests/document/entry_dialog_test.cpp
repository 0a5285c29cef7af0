// The equation-entry dialog driven through the scripted dialog driver: every kind's dialog opens
// on its template and an unchanged OK reports nothing; the dialog's own rules (range texts and
// numeric bounds, end markers, meshes, field lengths, series indexes, equations, generated
// texts) and its refusals, which keep the dialog open and the item as it was.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/core/entry_fields.h"
#include "document/entry_dialog.h"
#include "document/plot_win.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"
#include "shell/colour_win.h"
#include "shell/companions.h"
#include "shell/text_win.h"
#include "tests/document/entry_support.h"

namespace marlith {
namespace {

using test::EntryWindow;
using test::ItemSetup;
using test::KindCase;
using test::Kinds;

// The message texts the dialogs showed, in order.
std::vector<std::string> Messages(const TDialogDriver& d) {
    // Only message boxes are collected; the entry dialogs' own showings are skipped.
    std::vector<std::string> out;
    // Each message box carries its text in control 231, and the list keeps the order in which the
    // boxes were shown.
    for (const TShownDialog& s : d.Shown())
        if (s.name == "OKMBOX") out.push_back(s.texts.at(231));
    return out;
}
// Message codes are offsets into the string resources from 400, so Message(17) loads string 417.
std::string Message(int code) { return res::LoadString(400 + code); }

// ---- every kind ------------------------------------------------------------------------------

TEST(EntryDialog, EveryKindOpensOnItsTemplateAndAnUnchangedOkReportsNothing) {
    // Each kind gets a fresh window with its own dimension, so items of earlier kinds cannot
    // affect it.
    for (const KindCase& k : Kinds()) {
        SCOPED_TRACE(k.name);
        EntryWindow e(k.dimension);
        const int n = e.Add(k.type, k.texts, k.setup);
        // Cleared so the last checks can tell whether OK touched Shown. An unchanged OK must leave
        // it at 0, while a drawing change sets it to 1.
        e.Item(n).Shown = 0;
        // A copy taken before the dialog opens. The item itself is edited in place.
        const PlotItem before = [&] {
            PlotItem c;
            ClonePlotItem(c, e.Item(n), false);
            return c;
        }();
        TDialogDriver d;
        d.Expect(EntryWindow::Template(e.Item(n))).Press(IDOK);
        // Starts at -1, so reading 0 afterwards proves Edit wrote the flags instead of leaving
        // them alone.
        std::int32_t flags = -1;
        EXPECT_EQ(e.Edit(n, flags), IDOK);
        EXPECT_EQ(flags, 0);
        // The streamed text is evaluated only when the check fails, so front() is read only when
        // the list is not empty.
        EXPECT_TRUE(Messages(d).empty()) << Messages(d).front();
        EXPECT_EQ(e.Item(n).Shown, 0);
        EXPECT_EQ(e.Item(n).Texts[0], before.Texts[0]) << "text 0";
        EXPECT_EQ(e.Item(n).Texts[2], before.Texts[2]) << "text 2";
        EXPECT_EQ(e.Item(n).Type, before.Type);
        // Any dialog that opened without a matching expectation would be listed here.
        EXPECT_TRUE(d.Unexpected().empty());
    }
}

// A sum x+x+...+x of `length` characters (odd), a formula that compiles at any odd length.
std::string LongSum(std::size_t length) {
    // Starts at one character and grows by two, so an odd length is met exactly and an even length
    // overshoots by one. For example, LongSum(5) is "x+x+x".
    std::string sum = "x";
    while (sum.size() < length) sum += "+x";
    return sum;
}

// A refusal shows exactly one message and keeps the item. The range test expects kItemTextLimit to
// be 255, which makes tooLong a sum of 301 characters.
TEST(EntryDialog, RefusalsShowTheirMessageAndKeepTheItem) {
    // A formula longer than its field: refused whole, never cut to what fits.
    const std::string tooLong = LongSum(kItemTextLimit + 46);
    // Each case builds one item of the given type and dimension and scripts a single OK that must
    // be refused with the message code in message.
    struct Case {
        const char* name;
        int type;
        int dimension;
        std::vector<std::string> texts;
        ItemSetup setup;
        std::function<void(TDialogScript&)> script;
        int message;
    };
    // Message 116 is shared by every kind of over-long text: formula, equation, parametric pair
    // and surface formula.
    const std::vector<Case> cases = {
        {"integral in an explicit surface", 301, 3, {"", "", "x"}, nullptr,
         [](TDialogScript& s) { s.SetText(213, "intt(t,0,x)+y"); }, 17},
        {"implicit curve without '='", 204, 2, {"", "", "4-(x^2+y^2)", "", "x^2+y^2=4"}, nullptr,
         [](TDialogScript& s) { s.SetText(218, "x^2+y^2"); }, 112},
        {"a formula longer than its field", 201, 2, {"", "x"}, nullptr,
         [&](TDialogScript& s) { s.SetText(212, tooLong); }, 116},
        {"an equation longer than its field", 204, 2, {"", "", "4-(x^2+y^2)", "", "x^2+y^2=4"}, nullptr,
         [&](TDialogScript& s) { s.SetText(218, tooLong + "=4"); }, 116},
        {"a parametric pair longer than its field", 203, 2, {"t", "t", "", "", "", "", "0;1"}, nullptr,
         [&](TDialogScript& s) { s.SetText(212, tooLong); }, 116},
        {"a surface formula longer than its field", 301, 3, {"", "", "x"}, nullptr,
         [&](TDialogScript& s) { s.SetText(213, tooLong); }, 116},
        {"100 by 100 divisions", 301, 3, {"", "", "x"}, nullptr,
         [](TDialogScript& s) { s.SetText(216, "100").SetText(217, "100"); }, 17},
        {"end marker of size 20", 201, 2, {"", "x"}, nullptr,
         [](TDialogScript& s) { s.SetCheck(271, 1).SetCheck(252, 1).SetText(216, "20"); }, 17},
        {"circle without a size", 201, 2, {"", "x"}, nullptr,
         [](TDialogScript& s) { s.SetCheck(271, 1).SetCheck(252, 1).SetText(216, ""); }, 6},
        {"field length of one tenth", 210, 2, {"y", "-x"}, nullptr,
         [](TDialogScript& s) { s.SetText(225, "0.1"); }, 17},
        {"field length bracket left open", 210, 2, {"y", "-x"}, nullptr,
         [](TDialogScript& s) { s.SetText(225, "[0.5"); }, 6},
        {"series index of two letters", 218, 2, {"K", "1/K^2"},
         [](PlotItem& it) { it.MeshT = 1, it.MeshU = 10, it.SubKind = 3; },
         [](TDialogScript& s) { s.SetText(211, "AB"); }, 1},
        {"series bounds upside down", 218, 2, {"K", "1/K^2"},
         [](PlotItem& it) { it.MeshT = 1, it.MeshU = 10, it.SubKind = 3; },
         [](TDialogScript& s) { s.SetText(216, "5").SetText(217, "4"); }, 6},
        {"bounds not increasing", 302, 3, {"", "", "r"}, nullptr,
         [](TDialogScript& s) { s.SetText(221, "2").SetText(223, "2"); }, 6},
        {"roulette without a radius", 207, 2, {}, [](PlotItem& it) { it.Values[1] = 1; },
         [](TDialogScript& s) { s.SetText(235, "0"); }, 14},
        {"pen width 31", 201, 2, {"", "x"}, nullptr, [](TDialogScript& s) { s.SetText(227, "31"); }, 17},
        {"drawing density 0", 202, 2, {"", "", "1", "", "", "", "0;1"}, nullptr,
         [](TDialogScript& s) { s.SetText(215, "0"); }, 17},
        {"a formula that does not compile", 203, 2, {"t", "t", "", "", "", "", "0;1"}, nullptr,
         [](TDialogScript& s) { s.SetText(211, "sin(t"); }, 108},
        {"revolution segment end without separator", 307, 3, {"0", "1", "2", "3"},
         [](PlotItem& it) {
             // The revolution surface starts with SubKind 205. Its buffers are allocated before
             // Texts and Values are written, and it holds the texts "0" to "3". Typing "0 1" with
             // no list separator is then refused.
             it.SubKind = 205;
             AllocPlotItemBuffers(it);
             for (int k = 0; k < 4; ++k) it.Texts[std::size_t(k)] = std::to_string(k);
             it.Values[7] = 1, it.Values[10] = 6;
         },
         [](TDialogScript& s) { s.SetText(211, "0 1"); }, 6},
    };
    // Each case gets a fresh window and driver, so one refusal's message cannot appear in another
    // case's list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryWindow e(c.dimension);
        const int n = e.Add(c.type, c.texts, c.setup);
        PlotItem before;
        ClonePlotItem(before, e.Item(n), false);
        TDialogDriver d;
        // The script is registered before the edit and receives the case's typing, then the OK.
        TDialogScript& s = d.Expect(EntryWindow::Template(e.Item(n)));
        c.script(s);
        s.Press(IDOK);
        // The message box must follow the first OK. After the driver answers it, nothing is left
        // to play while the entry dialog is still open.
        d.Expect("OKMBOX").Press(IDOK);
        std::int32_t flags = -1;
        EXPECT_EQ(e.Edit(n, flags), IDCANCEL);  // the refusal kept it open; the driver cancels
        // Cancel leaves flags untouched, so the -1 set before the edit survives.
        EXPECT_EQ(flags, -1);
        EXPECT_EQ(Messages(d), std::vector<std::string>{Message(c.message)});
        // stayedOpen is recorded on the dialog's last showing and proves that OK did not close it.
        EXPECT_TRUE(d.LastShown(EntryWindow::Template(e.Item(n)))->stayedOpen);
        // The copy taken before the edit is compared field by field, so a refusal that wrote part
        // of the input would fail here.
        EXPECT_EQ(e.Item(n).Texts, before.Texts);
        EXPECT_EQ(e.Item(n).MeshT, before.MeshT);
        EXPECT_EQ(e.Item(n).Values, before.Values);
        EXPECT_EQ(e.Item(n).Pen.Width, before.Pen.Width);
    }
}

// ---- the interval of an explicit curve -------------------------------------------------------

TEST(EntryDialog, TogglingTheLockKeepsWhatWasTypedInEachModeAndCancelLeavesTheItem) {
    EntryWindow e;
    const int n = e.Add(201, {"", "x^2", "", "", "", "", "-1;1"}, [](PlotItem& it) {
        it.RangeFrom = Complex(-3), it.RangeTo = Complex(3);
    });
    // A copy of the item before editing, compared after the cancel.
    PlotItem before;
    ClonePlotItem(before, e.Item(n), false);
    TDialogDriver d;
    std::vector<std::string> seen;
    // Records both bound edits as "low|high" at each step.
    auto look = [&](TDialog& dlg) { seen.push_back(dlg.GetItemText(221) + "|" + dlg.GetItemText(223)); };
    // The steps run in order on one open dialog, and each Do sees the controls as the previous
    // steps left them.
    d.Expect("EQUA201")
        .Do(look)                                  // numeric bounds while unlocked
        .SetText(221, "-2").SetText(223, "2")
        .SetCheck(271, 1).Do(look)                 // the range text's parts
        .SetText(221, "a").SetText(223, "b")
        .SetCheck(271, 0).Do(look)                 // what was typed as numbers
        .SetCheck(271, 1).Do(look)                 // what was typed as texts
        .SetCheck(272, 1).Do([&](TDialog& dlg) {   // periodic unlocks and keeps the texts
            // Checking 272 clears 271 and shows 216. Unchecking 272 afterwards hides 216 again.
            EXPECT_EQ(dlg.GetCheck(271), 0);
            EXPECT_TRUE(dlg.IsItemVisible(216));
            look(dlg);
        })
        .SetCheck(272, 0).Do([&](TDialog& dlg) { EXPECT_FALSE(dlg.IsItemVisible(216)); })
        .Press(IDCANCEL);
    // Starts at -1 so the cancelled edit can be shown to leave it untouched.
    std::int32_t flags = -1;
    EXPECT_EQ(e.Edit(n, flags), IDCANCEL);
    // The sequence runs as follows. Unlocked, the edits show RangeFrom and RangeTo with five
    // decimals. Locking shows the parts of Texts[6] "-1;1". Unlocking brings back the -2 and 2
    // typed earlier, and locking again brings back "a" and "b". Each mode therefore keeps its own
    // typing.
    EXPECT_EQ(seen, (std::vector<std::string>{"-3.00000|3.00000", "-1|1", "-2|2", "a|b", "a|b"}));
    EXPECT_EQ(flags, -1);
    EXPECT_EQ(e.Item(n).Texts, before.Texts);
    // Cancel also drops the lock that the script checked, and leaves the numeric range at -3.
    EXPECT_EQ(e.Item(n).RangeLocked, 0);
    EXPECT_EQ(e.Item(n).RangeFrom.re, -3);
}

TEST(EntryDialog, AnUnlockedCurveSpansTheViewAndALockedOneKeepsItsTextAndSavedRange) {
    // Without its range text the curve starts unlocked.
    EntryWindow e;
    const int n = e.Add(201, {"", "x^2"});
    TDialogDriver d;
    // The two scripts are played by the two Edit calls in turn.
    d.Expect("EQUA201").SetText(221, "-1").SetText(223, "1").Press(IDOK);
    d.Expect("EQUA201").SetCheck(271, 1).SetText(221, "-2").SetText(223, "pi").Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(flags, kEntryAnything);
    // Unlocked, the typed -1 and 1 are not kept: the range is set to the view's x corners, and the
    // OK reports no geometry change.
    EXPECT_EQ(e.Item(n).RangeFrom.re, e.w.view.corners.xLow);
    EXPECT_EQ(e.Item(n).RangeTo.re, e.w.view.corners.xHigh);
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    // Locking with a text bound reports geometry. The two bounds are joined by ';' into Texts[6],
    // and their values go to SavedFrom and SavedTo, so pi gives 3.14159...
    EXPECT_EQ(flags, kEntryGeometry | kEntryAnything);
    EXPECT_EQ(e.Item(n).Texts[6], "-2;pi");
    EXPECT_EQ(e.Item(n).RangeLocked, 1);
    EXPECT_EQ(e.Item(n).SavedFrom, -2);
    EXPECT_NEAR(double(e.Item(n).SavedTo), 3.14159265358979, 1e-12);
}

TEST(EntryDialog, EndMarkersAreStoredAsSignedSizesAndShownBack) {
    EntryWindow e;
    const int n = e.Add(201, {"", "x", "", "", "", "", "0;1"}, [](PlotItem& it) {
        it.RangeLocked = 1;
        it.Opt60 = 1, it.WebSeed = 2.5L;  // a web diagram from a typed seed
    });
    TDialogDriver d;
    d.Expect("EQUA201")
        .SetCheck(252, 1).SetText(216, "5")                   // circle below, not filled
        .SetCheck(256, 1).SetText(217, "7").SetCheck(274, 1)  // filled arrow above
        .Press(IDOK);
    // The second, unchanged OK reopens on the stored markers and must report nothing.
    d.Expect("EQUA201").Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(flags, kEntryAnything);
    const PlotItem& it = e.Item(n);
    // Typing 5 for the unfilled circle below stores -5 in Values[15]. Typing 7 for the filled
    // arrow above stores 7 in Values[4]. Values[3] and Values[16] stay 0.
    EXPECT_EQ(it.Values[15], -5);
    EXPECT_EQ(it.Values[3], 0);
    EXPECT_EQ(it.Values[4], 7);
    EXPECT_EQ(it.Values[16], 0);
    EXPECT_EQ(e.Item(n).WebSeed, 2.5L);  // the web's seed is a field of its own
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(flags, 0);
    // The unchanged dialog shows the sizes as typed and the checks as set, with 273 clear.
    const TShownDialog& shown = *d.LastShown("EQUA201");
    EXPECT_EQ(shown.texts.at(216), "5");
    EXPECT_EQ(shown.texts.at(217), "7");
    EXPECT_EQ(shown.checks.at(252), 1);
    EXPECT_EQ(shown.checks.at(273), 0);
    EXPECT_EQ(shown.checks.at(256), 1);
    EXPECT_EQ(shown.checks.at(274), 1);
}

// ---- flags -----------------------------------------------------------------------------------

TEST(EntryDialog, OnlyDrawingSettingsReportDisplayFlagsAndNoRecompilation) {
    EntryWindow e;
    const int n = e.Add(201, {"", "x^2"});
    // Compiled first, so that the tree pointer can show later that a display-only change does not
    // rebuild it.
    e.w.CompileItem(n);
    const ExprNode* tree = e.Item(n).Trees[1].get();
    ASSERT_NE(tree, nullptr);
    TDialogDriver d;
    // The pen colour as the colour window would set it.
    d.Expect("EQUA201").Do([&](TDialog&) { e.w.elementColours.index[8] = 12; }).Press(IDOK);
    d.Expect("EQUA201").SetText(227, "3").Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    // A colour set while the dialog is open is taken on OK and reports display alone, without the
    // anything bit. A typed pen width reports both bits.
    EXPECT_EQ(flags, kEntryDisplay);
    EXPECT_EQ(e.Item(n).Pen.Colour, 12);
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(flags, kEntryDisplay | kEntryAnything);
    EXPECT_EQ(e.Item(n).Pen.Width, 3);
    EXPECT_EQ(e.Item(n).Trees[1].get(), tree);
    // Shown goes to 1 here, whereas the unchanged OK in the every-kind test leaves it at 0.
    EXPECT_EQ(e.Item(n).Shown, 1);
}

TEST(EntryDialog, PenWidthMarksSetTheDotsOptionAndTheWindowsDefaultWidth) {
    EntryWindow e;
    const int n = e.Add(203, {"t", "t", "", "", "", "", "0;1"});
    TDialogDriver d;
    // The marks after 4 make OK set Option8 and the window's DefaultPenWidth. Reopening shows "4?"
    // without the '@', and the unchanged second OK reports 0.
    d.Expect("EQUA203").SetText(227, "4?@").Press(IDOK);
    d.Expect("EQUA203").Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(e.Item(n).Option8, 1);
    EXPECT_EQ(e.Item(n).Pen.Width, 4);
    EXPECT_EQ(e.w.newItems.DefaultPenWidth, 4);
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(d.LastShown("EQUA203")->texts.at(227), "4?");
    EXPECT_EQ(flags, 0);
}

TEST(EntryDialog, FormulaChangesSetGeometryAndIntegralsAreAcceptedInPlaneCurves) {
    EntryWindow e;
    const int n = e.Add(201, {"", "x"});
    TDialogDriver d;
    d.Expect("EQUA201").SetText(212, "intt(t,0,x)").Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    // A new formula reports geometry. The integral accepted here is refused with message 17 in an
    // explicit surface among the refusals.
    EXPECT_EQ(flags, kEntryGeometry | kEntryAnything);
    EXPECT_EQ(e.Item(n).Texts[1], "intt(t,0,x)");
}

TEST(EntryDialog, AnIntegralCurveNeverReportsGeometry) {
    EntryWindow e;
    const int n = e.Add(206, {"", "x"});
    TDialogDriver d;
    d.Expect("EQUA206").SetCheck(271, 1).SetText(221, "0").SetText(223, "2").Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    // Locking and typing bounds reports geometry for an explicit curve, but only the anything bit
    // for kind 206.
    EXPECT_EQ(flags, kEntryAnything);
    EXPECT_EQ(e.Item(n).RangeLocked, 1);
    EXPECT_EQ(e.Item(n).Texts[6], "0;2");
}

TEST(EntryDialog, ASegmentWithItsEndPointsAsksForThem) {
    EntryWindow e;
    const int n = e.Add(205, {"0", "0", "1", "1"}, [](PlotItem& it) { it.FieldType = 0; });
    TDialogDriver d;
    // Check 275 asks for the end points, which adds kEntrySegmentPoints. 253 gives FieldType and
    // Pen.LineType 2, and 257 gives Mode32 3. Edit 235 holds the arrow setting plus 10, so "14"
    // stores 4 in Count30 and also remembers 4 for new segments.
    d.Expect("EQUA205").SetCheck(275, 1).SetCheck(253, 1).SetCheck(257, 1).SetText(235, "14").Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(flags, kEntryDisplay | kEntryAnything | kEntrySegmentPoints);
    EXPECT_EQ(e.Item(n).FieldType, 2);
    EXPECT_EQ(e.Item(n).Pen.LineType, 2);
    EXPECT_EQ(e.Item(n).Mode32, 3);
    EXPECT_EQ(e.Item(n).Count30, 4);
    EXPECT_EQ(e.w.newItems.NewItemSettings[kNewSegmentArrow], 4);
}

TEST(EntryDialog, AFormulaThatFillsItsFieldIsKeptWhole) {
    EntryWindow e;
    const int n = e.Add(201, {"", "x"});
    const std::string full = LongSum(kItemTextLimit);
    // Holds only because the limit is odd, since LongSum overshoots an even length by one.
    ASSERT_EQ(kItemTextLimit, full.size());
    TDialogDriver d;
    d.Expect("EQUA201").SetText(212, full).Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_TRUE(Messages(d).empty());
    // A text exactly as long as its field is accepted whole, with no message.
    EXPECT_EQ(full, e.Item(n).Texts[1]);
}

// ---- ranges ----------------------------------------------------------------------------------

TEST(EntryDialog, ABoundTypedWithALetterSetsTheLetterAndTheRangeFollowsIt) {
    EntryWindow e;
    const int n = e.Add(202, {"", "", "1", "", "", "", "0;pi"});
    TDialogDriver d;
    // "2@A" gives letter A the value 2 as parameter 1 and puts A, not 2, into the range text,
    // which becomes "A;pi".
    d.Expect("EQUA202").SetText(221, "2@A").Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(e.Item(n).Texts[6], "A;pi");
    EXPECT_EQ(e.w.GetParam(1), 2);
    // Changing a bound reports geometry even when the bound is a letter.
    EXPECT_EQ(flags, kEntryGeometry | kEntryAnything);
}

TEST(EntryDialog, ARangeTextTooLongForItsFieldIsRefused) {
    EntryWindow e;
    const int n = e.Add(202, {"", "", "1", "", "", "", "0;1"});
    std::string ones;
    // ones is 63 times "+1", which is 126 characters. low therefore has 128 characters, and high
    // and shorter have 127 each.
    for (int k = 0; k < 63; ++k) ones += "+1";
    const std::string low = "10" + ones, high = "2" + ones, shorter = "1" + ones;
    ASSERT_EQ(low.size() + high.size(), 255u);  // 256 characters with the ';'
    TDialogDriver d;
    d.Expect("EQUA202").SetText(221, low).SetText(223, high).Press(IDOK);
    d.Expect("OKMBOX").Press(IDOK);
    // The second try drops one character: 127 + 1 + 127 is 255, exactly the limit, so it is kept.
    d.Expect("EQUA202").SetText(221, shorter).Press(IDOK);  // 255 characters with the ';'
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    // Only the first OK was refused, with message 17. The accepted text is stored as typed, with
    // the ';' between the bounds.
    EXPECT_EQ(Messages(d), std::vector<std::string>{Message(17)});
    EXPECT_EQ(e.Item(n).Texts[6], shorter + ";" + high);
    EXPECT_EQ(e.Item(n).Texts[6].size(), kItemTextLimit);
}

TEST(EntryDialog, SurfaceRangesAndMeshes) {
    EntryWindow e(3);
    const int n = e.Add(301, {"", "", "x*y"});
    TDialogDriver d;
    // Bounds 221 and 223 go to the real parts of RangeFrom and RangeTo, and 222 and 224 to their
    // imaginary parts. 216, 217, 219 and 220 go to MeshT, MeshU, Density1 and Density2.
    d.Expect("EQUA301")
        .SetText(221, "-2").SetText(223, "2").SetText(222, "-1@B").SetText(224, "1")
        .SetText(216, "70").SetText(217, "80").SetText(219, "40").SetText(220, "41")
        .Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    const PlotItem& it = e.Item(n);
    EXPECT_EQ(it.RangeFrom.re, -2);
    EXPECT_EQ(it.RangeFrom.im, -1);
    EXPECT_EQ(it.RangeTo.re, 2);
    EXPECT_EQ(it.RangeTo.im, 1);
    EXPECT_EQ(it.MeshT, 70);
    EXPECT_EQ(it.MeshU, 80);
    EXPECT_EQ(it.Density1, 40);
    EXPECT_EQ(it.Density2, 41);
    // These changes report display and anything, without geometry.
    EXPECT_EQ(flags, kEntryDisplay | kEntryAnything);
}

TEST(EntryDialog, SurfaceOfRevolutionBoundsWithLettersAndRefinedMesh) {
    EntryWindow e(3);
    const int n = e.Add(307, {}, [](PlotItem& it) {
        it.SubKind = 201;
        AllocPlotItemBuffers(it);
        it.Texts[1] = "x^2";
        it.Values[7] = 1, it.Values[10] = 6;
    });
    TDialogDriver d;
    // The bounds carry letters C and D, the height goes in 224, and the mesh text carries a number
    // after '@'.
    d.Expect("EQUA307")
        .SetText(221, "-1@C").SetText(223, "2@D").SetText(224, "3")
        .SetText(216, "100@12").SetText(217, "40")
        .Press(IDOK);
    d.Expect("OKMBOX").Press(IDOK);  // (2 * 100 + 3) * 41 is beyond 6000
    d.Expect("EQUA307").SetText(216, "50@12").Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(Messages(d), std::vector<std::string>{Message(17)});
    const PlotItem& it = e.Item(n);
    EXPECT_EQ(it.Values[6], -1);
    EXPECT_EQ(it.Values[7], 2);
    EXPECT_EQ(it.Values[10], 3);
    // After "50@12" is accepted, Values[3] holds 403, Values[4] holds 0, and ToolState takes the
    // 12 after '@'.
    EXPECT_EQ(it.Values[3], 100 * 4 + 3);
    EXPECT_EQ(it.Values[4], 0);
    EXPECT_EQ(it.ToolState, 12);
    EXPECT_EQ(it.MeshT, 50);
    EXPECT_EQ(it.Opt56, 1);
    EXPECT_EQ(e.w.GetParam(3), -1);  // C and D take the bounds
    EXPECT_EQ(e.w.GetParam(4), 2);
    // Only the geometry bit is checked here.
    EXPECT_EQ(flags & kEntryGeometry, kEntryGeometry);
}

// ---- derived items and logarithmic axes -------------------------------------------------------

TEST(EntryDialog, DerivedFormulasAreShownButNotReadBack) {
    EntryWindow e;
    const int parent = e.Add(201, {"", "x^2", "", "", "", "", "0;1"}, [](PlotItem& it) { it.RangeLocked = 1; });
    // Derivation 110 and Parent make this item derived from the first one. Its typed formula is
    // ignored, while its pen width is taken.
    const int derived = e.Add(201, {"", "2x"}, [parent](PlotItem& it) { it.Derivation = 110, it.Parent = std::int16_t(parent); });
    TDialogDriver d;
    d.Expect("EQUA201")
        .Do([](TDialog& dlg) {
            EXPECT_FALSE(dlg.IsItemEnabled(212));
            // The formula edit is disabled, and the range controls 271, 272, 221 and 223 are
            // hidden together with controls 13 and 14.
            for (int id : {271, 272, 221, 223, 13, 14}) EXPECT_FALSE(dlg.IsItemVisible(id)) << id;
        })
        .SetText(212, "x^3")
        .SetText(227, "2")
        .Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(derived, flags), IDOK);
    EXPECT_EQ(e.Item(derived).Texts[1], "2x");
    EXPECT_EQ(e.Item(derived).Pen.Width, 2);
    // The accepted width reports display and anything, with no geometry, because the formula was
    // not read.
    EXPECT_EQ(flags, kEntryDisplay | kEntryAnything);
}

TEST(EntryDialog, LogarithmicAxesHideWhatDoesNotApplyAndBoundCurvesByTheirRange) {
    EntryWindow e;
    e.w.view.logAxes = 1;
    // With these limits, an unlocked curve's range becomes 0.1 to 100.
    e.w.logViewLimits = ViewBox2D(0.1L, 100, 1, 10);
    const int parametric = e.Add(203, {"t", "t", "", "", "", "", "1;2"});
    const int curve = e.Add(201, {"", "x"});
    TDialogDriver d;
    // On logarithmic axes the parametric dialog hides 271, 276, 234, 235 and 11, and the unchanged
    // OK reports 0.
    d.Expect("EQUA203").Do([](TDialog& dlg) {
        for (int id : {271, 276, 234, 235, 11}) EXPECT_FALSE(dlg.IsItemVisible(id)) << id;
    }).Press(IDOK);
    d.Expect("EQUA201").Press(IDOK);
    d.Expect("EQUA201").SetCheck(271, 1).SetText(221, "0.01").SetText(223, "1").Press(IDOK);
    d.Expect("OKMBOX").Press(IDOK);  // below the window's lower x bound
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(parametric, flags), IDOK);
    EXPECT_EQ(flags, 0);
    ASSERT_EQ(e.Edit(curve, flags), IDOK);
    EXPECT_EQ(e.Item(curve).RangeFrom.re, 0.1L);
    EXPECT_EQ(e.Item(curve).RangeTo.re, 100);
    // The refused bound leaves the dialog open and the driver cancels it. Message 6 is the only
    // message of all three edits.
    EXPECT_EQ(e.Edit(curve, flags), IDCANCEL);
    EXPECT_EQ(Messages(d), std::vector<std::string>{Message(6)});
}

// ---- kinds with rules of their own ------------------------------------------------------------

TEST(EntryDialog, FieldLengthsWithLettersAndBrackets) {
    EntryWindow e;
    const int n = e.Add(210, {"y", "-x"});
    e.w.SetParam(2, 1.5L);
    TDialogDriver d;
    // A bracketed length sets Opt55 and is stored times ten: "[0.5]" gives FieldLength 5, which is
    // also remembered for new fields.
    d.Expect("EQUA210").SetText(225, "[0.5]").Press(IDOK);
    // "2.5@B" gives FieldLength 25 and Mode32 2, and clears Opt55.
    d.Expect("EQUA210").SetText(225, "2.5@B").Press(IDOK);
    d.Expect("EQUA210").Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(e.Item(n).FieldLength, 5);
    EXPECT_EQ(e.Item(n).Opt55, 1);
    EXPECT_EQ(e.w.newItems.NewItemSettings[kNewFieldLength], 5);
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(e.Item(n).FieldLength, 25);
    EXPECT_EQ(e.Item(n).Mode32, 2);
    EXPECT_EQ(e.Item(n).Opt55, 0);
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    // The reopened edit shows the 1.5 given to B before the edits, not the 2.5 typed with it,
    // followed by the letter after '@'.
    EXPECT_EQ(d.LastShown("EQUA210")->texts.at(225), "1.5@B");  // the letter's value
}

TEST(EntryDialog, SeriesIndexIsOneLetter) {
    EntryWindow e;
    const int n = e.Add(218, {"K", "1/K^2"}, [](PlotItem& it) { it.MeshT = 1, it.MeshU = 10, it.SubKind = 3; });
    TDialogDriver d;
    // 211 takes the one-letter index J, which the formula uses. The lower bound from 216 goes to
    // MeshT, and the number in 235 goes to SubKind.
    d.Expect("EQUA218").SetText(211, "J").SetText(212, "1/J").SetText(216, "-3").SetText(235, "8").Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(e.Item(n).Texts[0], "J");
    EXPECT_EQ(e.Item(n).MeshT, -3);
    EXPECT_EQ(e.Item(n).SubKind, 8);
    EXPECT_EQ(flags, kEntryGeometry | kEntryAnything);
}

// A series sums at most 6000 terms: the mesh rule (MeshT + 1)(MeshU + 1) <= 6000 counts them
// where the sum starts at 0; a range that spans 0, where that product is 0 or less, is refused
// "fuera de límites" beyond 6000 terms as well.
TEST(EntryDialog, ASeriesRangeTakesAtMost6000Terms) {
    // Each row gives the lower and upper bounds and whether OK takes them. Refused rows get the
    // out-of-range text and keep MeshT 1 and MeshU 10.
    const struct {
        const char* lower;
        const char* upper;
        bool taken;
    } cases[] = {
        {"-32765", "32767", false},  // 65533 terms
        {"-3000", "3000", false},    // 6001
        {"-2999", "3000", true},     // 6000
        {"-20", "-1", true},
        {"0", "5999", true},         // the product 6000
        {"0", "32767", false},
        {"1", "6000", false},        // the product 12002
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lower) + ".." + c.upper);
        EntryWindow e;
        const int n = e.Add(218, {"K", "1/K^2"}, [](PlotItem& it) { it.MeshT = 1, it.MeshU = 10, it.SubKind = 3; });
        TDialogDriver d;
        d.Expect("EQUA218").SetText(216, c.lower).SetText(217, c.upper).Press(IDOK);
        if (!c.taken) d.Expect("OKMBOX").Press(IDOK);
        std::int32_t flags = 0;
        // A refused range leaves the dialog open and the driver cancels it, so Edit returns
        // IDCANCEL.
        EXPECT_EQ(c.taken ? IDOK : IDCANCEL, e.Edit(n, flags));
        if (c.taken) {
            EXPECT_TRUE(Messages(d).empty());
            EXPECT_EQ(std::stoi(c.lower), e.Item(n).MeshT);
            EXPECT_EQ(std::stoi(c.upper), e.Item(n).MeshU);
        } else {
            // The text is compared as a literal string rather than through Message.
            EXPECT_EQ(Messages(d), std::vector<std::string>{"fuera de l\xEDmites"});
            EXPECT_EQ(1, e.Item(n).MeshT);
            EXPECT_EQ(10, e.Item(n).MeshU);
        }
        EXPECT_TRUE(d.Unexpected().empty());
    }
}

TEST(EntryDialog, EquationsAreStoredWithTheirExpression) {
    for (int type : {204, 305}) {
        SCOPED_TRACE(type);
        // type / 100 gives the dimension: 2 for 204 and 3 for 305.
        EntryWindow e(type / 100);
        const int n = e.Add(type, {"", "", "", "", "x=y"});
        TDialogDriver d;
        // ItemEntryDialog gives the template name for each type, so the same script fits both
        // kinds.
        d.Expect(ItemEntryDialog(type)).SetText(218, "x^2 = y+1").Press(IDOK);
        std::int32_t flags = 0;
        ASSERT_EQ(e.Edit(n, flags), IDOK);
        EXPECT_EQ(e.Item(n).Texts[4], "x^2 = y+1");
        // The equation becomes the right side minus the bracketed left side, with its spaces kept.
        // It goes to Texts[2] for 204 and to Texts[3] for 305, while Texts[4] keeps the equation
        // as typed.
        EXPECT_EQ(e.Item(n).Texts[type == 204 ? 2 : 3], " y+1-(x^2 )");
        EXPECT_EQ(e.Item(n).Opt56, 1);
    }
}

TEST(EntryDialog, TheSphericalSurfaceWritesItsParametricTexts) {
    EntryWindow e(3);
    const int n = e.Add(316, {"", "", "", "1"});
    TDialogDriver d;
    d.Expect("EQUA316").SetText(214, "2").Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    const auto& t = e.Item(n).Texts;
    // The typed radius 2 goes, bracketed, into each parametric formula of t and u, and into
    // Texts[3] as typed.
    EXPECT_EQ(t[0], "(2)sin(u)cos(t)");
    EXPECT_EQ(t[1], "(2)sin(u)sin(t)");
    EXPECT_EQ(t[2], "(2)cos(u)");
    EXPECT_EQ(t[3], "2");
}

TEST(EntryDialog, PointsShowTheirCoordinatesByModeAndStoreTheirLetters) {
    EntryWindow e;
    const int cartesian = e.Add(209, {"1", "2"}, [](PlotItem& it) { it.FieldType = 0; });
    const int polar = e.Add(209, {"1", "2"}, [](PlotItem& it) { it.FieldType = 0, it.Opt58 = 1; });
    const int complexPoint = e.Add(209, {"1+i"}, [](PlotItem& it) { it.FieldType = 0, it.Opt55 = 1; });
    TDialogDriver d;
    // Only the cartesian point's dialog gets input: the letters "xy/t" in 214 and radio 252. They
    // give SubKind 517 and FieldType 1, and the FieldType is also remembered for new points.
    d.Expect("EQUA309").SetText(214, "xy/t").SetCheck(252, 1).Press(IDOK);
    d.Expect("EQUA309").Do([](TDialog& dlg) { EXPECT_EQ(dlg.GetItemText(312), "t = "); }).Press(IDOK);
    d.Expect("EQUA309").Do([](TDialog& dlg) { EXPECT_FALSE(dlg.IsItemVisible(212)); }).Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(cartesian, flags), IDOK);
    EXPECT_EQ(e.Item(cartesian).SubKind, 517);
    EXPECT_EQ(e.Item(cartesian).FieldType, 1);
    EXPECT_EQ(e.w.newItems.NewItemSettings[kNewPointLineType], 1);
    ASSERT_EQ(e.Edit(polar, flags), IDOK);
    ASSERT_EQ(e.Edit(complexPoint, flags), IDOK);
    // The last two edits changed nothing and report 0.
    EXPECT_EQ(flags, 0);
    const std::string sep = e.w.listSeparator;
    // Each caption is resource 262 followed by the coordinate names. The two plane modes join
    // theirs with the window's list separator, and the complex point uses a single z.
    EXPECT_EQ(d.Shown()[0].caption, res::LoadString(262) + " (x" + sep + "y)");
    EXPECT_EQ(d.Shown()[1].caption, res::LoadString(262) + " (r" + sep + "t)");
    EXPECT_EQ(d.Shown()[2].caption, res::LoadString(262) + " z");
}

TEST(EntryDialog, ParametricCaptionFollowsThePolarCheck) {
    EntryWindow e;
    const int n = e.Add(203, {"t", "t", "", "", "", "", "0;1"});
    TDialogDriver d;
    std::string caption;
    // The caption is read while the dialog is still open, after 276 is checked. The recorded
    // showing keeps the caption the dialog opened with.
    d.Expect("EQUA203").SetCheck(276, 1).Do([&](TDialog& dlg) { caption = dlg.GetCaption(); }).Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(d.LastShown("EQUA203")->caption, "x = f(t) , y = g(t)");
    EXPECT_EQ(caption, "r = f(t) , " + res::LoadString(278) + " = g(t)");
    EXPECT_EQ(e.Item(n).Opt60, 1);
    EXPECT_EQ(e.Item(n).Flag53, 0);
    // Turning polar on sets Opt60 and reports geometry and display together.
    EXPECT_EQ(flags, kEntryGeometry | kEntryDisplay | kEntryAnything);
}

// A surface of revolution made from an implicit curve shows its profile in 213 and reads it back
// from there (it used to read the hidden, empty 212 and refuse every OK with 9); the profile's
// polar form and the surface's grid are two flags.
TEST(EntryDialog, RevolutionProfilesAreReadBackAsTheyAreShown) {
    EntryWindow e(3);
    const int implicit = e.Add(307, {}, [](PlotItem& it) {
        it.SubKind = 204;
        AllocPlotItemBuffers(it);
        it.Texts[2] = it.Texts[3] = "1-(x^2+y^2)";
    });
    const int segment = e.Add(307, {}, [](PlotItem& it) {
        it.SubKind = 205;
        AllocPlotItemBuffers(it);
        it.Texts = {"1", "max(1,2)", "3", "4", "", "", ""};
        it.ProfilePolar = 1;
        it.Values[7] = 1, it.Values[10] = 6;
    });
    // Set so that shown names and profile texts are joined by ';' and typed text is split at it.
    e.w.listSeparator = ";";
    TDialogDriver d;
    // The implicit profile is shown in 313 as "0 =" with the 213 edit, while 212, 216 and the grid
    // colour stay hidden. The text typed into 213 is written to both Texts[2] and Texts[3].
    d.Expect("EQUA307")
        .Do([](TDialog& dlg) {
            EXPECT_EQ(dlg.GetItemText(313), "0 =");
            EXPECT_FALSE(dlg.IsItemVisible(212));
            EXPECT_FALSE(dlg.IsItemVisible(216));
            EXPECT_FALSE(dlg.IsItemVisible(kEntryGridColour));
        })
        .SetText(213, "2-(x^2+y^2)")
        .Press(IDOK);
    // The segment profile shows "r;t" for its polar form and its first two texts joined. "5 ;
    // min(2,3)" is split at the separator with the spaces kept, and the comma inside max does not
    // split it. Checking 276 sets Opt60.
    d.Expect("EQUA307")
        .Do([](TDialog& dlg) {
            EXPECT_EQ(dlg.GetItemText(311), "r;t");
            EXPECT_EQ(dlg.GetItemText(211), "1;max(1,2)");
        })
        .SetText(212, "5 ; min(2,3)")
        .SetCheck(276, 1)
        .Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(implicit, flags), IDOK);
    EXPECT_EQ(flags, kEntryGeometry | kEntryAnything);
    EXPECT_EQ(e.Item(implicit).Texts[2], "2-(x^2+y^2)");
    EXPECT_EQ(e.Item(implicit).Texts[3], "2-(x^2+y^2)");
    ASSERT_EQ(e.Edit(segment, flags), IDOK);
    const PlotItem& s = e.Item(segment);
    EXPECT_EQ(s.Texts[1], "max(1,2)");
    EXPECT_EQ(s.Texts[2], "5 ");
    EXPECT_EQ(s.Texts[3], " min(2,3)");
    EXPECT_EQ(s.Opt60, 1);         // the grid
    EXPECT_EQ(s.ProfilePolar, 1);  // the profile stays polar
    // Neither OK is refused.
    EXPECT_TRUE(Messages(d).empty());
}

TEST(EntryDialog, NthOrderEquationsRememberTheirOrder) {
    EntryWindow e;
    const int n = e.Add(220, {"", "", "-xdot(0)"}, [](PlotItem& it) { it.Order = 2; });
    TDialogDriver d;
    // Radio 255 takes Order from 2 to 5, and 5 is also remembered as the window's default order.
    d.Expect("EQUA220").SetCheck(255, 1).Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(e.Item(n).Order, 5);
    EXPECT_EQ(e.w.toolDialogs.DefaultOrder, 5);
    EXPECT_EQ(flags, kEntryGeometry | kEntryAnything);
}

TEST(EntryDialog, PointListsParseTheirNumbers) {
    EntryWindow e;
    const int n = e.Add(215, {"", "", "", "1"}, [](PlotItem& it) { it.SubKind = 203; });
    TDialogDriver d;
    // Commas and spaces both separate the numbers: "0.5, -2 3" gives three numbers, the second of
    // which is -2.
    d.Expect("EQUA215").Do([](TDialog& dlg) { EXPECT_EQ(dlg.GetItemText(314), "t ="); })
        .SetText(214, "0.5, -2 3")
        .Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(e.Item(n).Count36, 3);
    EXPECT_EQ(e.Item(n).Numbers[1], -2);
    // A new list reports neither geometry nor display.
    EXPECT_EQ(flags, kEntryAnything);
}

TEST(EntryDialog, SegmentsOfAFullInventoryOfferNoEndPointsAndMarkersShowTheAxes) {
    EntryWindow e;
    e.w.render.axisNames[0] = "u";
    e.w.render.axisNames[1] = "v";
    // The marker is added first. Segments are then added until LastIndex reaches MaxIndex, so no
    // item is left free.
    const int marker = e.Add(226, {"1", "0", "0"}, [](PlotItem& it) { it.FieldType = 0; });
    while (e.w.LastIndex() < e.w.MaxIndex()) e.Add(205, {"0", "0", "1", "1"}, [](PlotItem& it) { it.FieldType = 0; });
    TDialogDriver d;
    // The marker's caption names the axes u and v in brackets. The message box with code 4 belongs
    // to the segment's edit, and the segment's dialog hides 275.
    d.Expect("EQUA208").Press(IDOK);
    d.Expect("OKMBOX").Press(IDOK);
    d.Expect("EQUA205").Do([](TDialog& dlg) { EXPECT_FALSE(dlg.IsItemVisible(275)); }).Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(marker, flags), IDOK);
    EXPECT_EQ(d.LastShown("EQUA208")->caption, "[u" + e.w.listSeparator + "v]");
    // The last segment's unchanged OK reports 0 after the message.
    ASSERT_EQ(e.Edit(e.w.LastIndex(), flags), IDOK);
    EXPECT_EQ(Messages(d), std::vector<std::string>{Message(4)});
    EXPECT_EQ(flags, 0);
}

TEST(EntryDialog, TheDialogReopensWhereItWasClosed) {
    EntryWindow e;
    const int n = e.Add(208, {"1", "1", "2"}, [](PlotItem& it) { it.FieldType = 0; });
    // A reference into the window's saved positions, indexed by the kind, so the checks see what
    // Edit writes. (-1, -1) is its value before the first OK.
    TPoint& remembered = e.w.toolDialogs.DialogPositions[std::size_t(EntryTypeIndex(208))];
    EXPECT_EQ(remembered, TPoint(-1, -1));
    TDialogDriver d;
    d.Expect("EQUA208").Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_GE(remembered.x, 0);
    EXPECT_GE(remembered.y, 0);
}

TEST(EntryDialog, ColourButtonsOpenTheColourWindowAndCancelHidesIt) {
    EntryWindow e(3);
    const int n = e.Add(301, {"", "", "x"});
    TDialogDriver d;
    int slot = 0;
    // Colour2 sets EditElementSix. The grid colour button records its slot and opens the colour
    // window, and cancelling the dialog closes that window again.
    d.Expect("EQUA301").Do([&](TDialog& dlg) {
        dlg.PressButton(kEntryColour2);
        EXPECT_TRUE(e.w.toolDialogs.EditElementSix);
        dlg.PressButton(kEntryGridColour);
        slot = static_cast<TEditExmpDlg&>(dlg).ColourSlot();
        EXPECT_TRUE(static_cast<TEditExmpDlg&>(dlg).OpenedColourWindow());
    }).Press(IDCANCEL);
    std::int32_t flags = 0;
    EXPECT_EQ(e.Edit(n, flags), IDCANCEL);
    EXPECT_EQ(slot, kEntryGridColour);
    EXPECT_FALSE(e.w.ColourWindowOpen());
}

}  // namespace
}  // namespace marlith

// ---- with the window's colour and help windows ----------------------------------------------

namespace marlith {
namespace {

// Saves the companion services, installs them for the test, and restores the saved ones
// afterwards, so later tests keep the services they had.
struct WithCompanions : ::testing::Test {
    WithCompanions() : saved(CompanionServices()) { InstallCompanionServices(); }
    ~WithCompanions() override { CompanionServices() = saved; }
    TCompanionServices saved;
};

TEST_F(WithCompanions, ThePenColourBecomesTheFixedColourWhileTheColourWindowStaysOpen) {
    test::EntryWindow e;
    const int n = e.Add(201, {"", "x"});
    auto* colours = dynamic_cast<TColWin*>(e.w.ColourWindow());
    ASSERT_NE(colours, nullptr);
    TDialogDriver d;
    // First OK: 14 is picked while the colour window stays open. It becomes the item's colour and
    // the window's fixed colour, only display is reported, and the colour window hides with the
    // dialog.
    d.Expect("EQUA201").Do([&](TDialog& dlg) {
        dlg.PressButton(kEntryPenColour);
        EXPECT_TRUE(e.w.ColourWindowOpen());
        EXPECT_EQ(colours->CurrentCaption(), res::LoadString(110));
        EXPECT_TRUE(colours->Pick(14));
    }).Press(IDOK);
    // Second OK: 15 is picked and the window is then closed. The item takes 15, and the fixed
    // colour goes back to -1.
    d.Expect("EQUA201").Do([&](TDialog& dlg) {
        dlg.PressButton(kEntryPenColour);
        EXPECT_TRUE(colours->Pick(15));
        colours->HideAsClosed();
    }).Press(IDOK);
    std::int32_t flags = 0;
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(flags, kEntryDisplay);
    EXPECT_EQ(e.Item(n).Pen.Colour, 14);
    EXPECT_EQ(e.w.newItems.FixedItemColour, 14);
    EXPECT_FALSE(e.w.ColourWindowOpen());  // hidden with the dialog
    ASSERT_EQ(e.Edit(n, flags), IDOK);
    EXPECT_EQ(e.Item(n).Pen.Colour, 15);
    EXPECT_EQ(e.w.newItems.FixedItemColour, -1);
}

TEST_F(WithCompanions, HelpOpensTheKindsPageAtItsTopic) {
    struct Case {
        int type, dimension;
        const char* page;
        int topic;
    };
    // Each row pairs a kind and its dimension with the help page name and the string id of the
    // topic to find.
    for (const Case& c : {Case{301, 3, "KX3EQUAH", 252}, Case{206, 2, "KX2ONEH", 153}, Case{210, 2, "KX2EQUAH", 249}}) {
        SCOPED_TRACE(c.type);
        test::EntryWindow e(c.dimension);
        const int n = e.Add(c.type, {"", "x", "x"});
        TDialogDriver d;
        d.Expect(ItemEntryDialog(c.type)).Do([](TDialog& dlg) { dlg.PressButton(kEntryHelp); }).Press(IDCANCEL);
        std::int32_t flags = 0;
        e.Edit(n, flags);
        auto* help = dynamic_cast<TPreTextWin*>(e.w.HelpWindow());
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->IsVisible());
        const std::string& page = *res::FindHelpPage(c.page);
        // Only the page's first line is compared: the help window's buffer must start with it.
        EXPECT_EQ(help->Buffer().substr(0, page.find('\n')), page.substr(0, page.find('\n')));
        EXPECT_EQ(help->FindString(), res::LoadString(c.topic));
        EXPECT_FALSE(help->FirstSearch());  // the topic was found in the page
    }
}

}  // namespace
}  // namespace marlith
