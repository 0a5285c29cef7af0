// The text-label layer of a graph window: placing and editing labels through NEWTEXT, anchoring
// through view changes, dragging with the mouse, hiding and clearing, the label sections of plot
// files, evaluated texts through NEWTEXT1 and the equation labels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "canvas/core/export_surfaces.h"
#include "tests/canvas/core/export_test_support.h"
#include "canvas/core/export_pictex.h"
#include "canvas/core/export_svg.h"
#include "canvas/osb_wint.h"
#include "canvas/text_dialog.h"
#include "platform/application.h"
#include "base/virtual_keys.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "base/binary_codec.h"
#include "tests/support/core/long_double_expect.h"
#include "tests/support/core/test_paths.h"
#include "tests/canvas/shown_window.h"

namespace marlith {
namespace {

// A window as the plot windows make it: two anchorable items (0 and 7), whose anchor points the
// test moves, and evaluated texts kept in the table with a small "compiler" that refuses "(".
class TLabelWin : public TOsbWint {
public:
    // The window is held by value inside the test fixture, so auto-deletion is switched off before
    // any test touches it.
    TLabelWin() : TOsbWint(nullptr, "labels") { SetAutoDelete(false); }

    // Anchor point that GetAnchorPoint returns for item 0. Tests move it to check that labels
    // anchored to the item follow it. Item 7 always reports (-3, -3).
    Vec2 itemPoint{1, 2};
    // The single answer IsAnchorShown gives for every anchor. Clearing it lets a test check that a
    // label hidden with its item is not drawn.
    bool itemShown = true;
    // The label colours the document keeps for its items.
    std::vector<std::uint32_t> itemColours;

    // Adds one entry for item 0 and one for item 7. anchorIndexTable records which item each list
    // position stands for, so a selection can be mapped back to an item number. The entry matching
    // the current anchor is preselected; if the anchor is neither item, nothing is selected.
    void FillAnchorList(TDialog& d, int listId, LabelAnchor current) override {
        const std::int16_t items[2] = {0, 7};
        for (int i = 0; i < 2; ++i) {
            d.AddString(listId, "item " + std::to_string(items[i]));
            anchorIndexTable[std::size_t(i)] = items[i];
            if (items[i] == current) d.SetSelIndex(listId, i);
        }
    }
    // Only item 0 has a point the tests can move; any other item sits at (-3, -3).
    Vec2 GetAnchorPoint(int item) override { return item == 0 ? itemPoint : Vec2(-3, -3); }
    bool IsAnchorShown(LabelAnchor) override { return itemShown; }
    // Returns the colour of an item, or nothing when the index is negative or past the end of
    // itemColours. With the vector empty, no item has a colour.
    std::optional<std::uint32_t> ItemLabelColour(int item) const override {
        if (item < 0 || item >= int(itemColours.size())) return std::nullopt;
        return itemColours[std::size_t(item)];
    }
    // An evaluated label shows "= " followed by the first line of its table record. A label whose
    // record is not found falls back to the base window's text.
    std::string LabelDisplayText(const TextLabel& l) override {
        if (const EvaluatedText* e = evaluatedTexts.Find(l.evaluatedText)) return "= " + e->texts[0];
        return TOsbWint::LabelDisplayText(l);
    }
    int GetEvaluatedText(EvaluatedText& out, int index) override { return evaluatedTexts.Load(out, index); }
    // A real store puts the record into the table and returns the table's result. In validate-only
    // mode this acts as the small compiler. A shown line whose text is exactly "(" fails with 1.
    // An empty first line that is also not shown gives -12. Anything else passes with 0. For
    // example, show[1]=1 with texts[1]="(" returns 1 before the -12 check is reached.
    int StoreEvaluatedText(const EvaluatedText& e, std::int16_t& index, bool validateOnly) override {
        if (!validateOnly) return evaluatedTexts.Store(e, index);
        // Only the first three lines are checked, so show flags beyond index 2 never cause a
        // refusal here.
        for (int i = 0; i < 3; ++i)
            if (e.show[std::size_t(i)] && e.texts[std::size_t(i)] == "(") return 1;
        if (e.texts[0].empty() && !e.show[0]) return -12;
        return 0;
    }
};

// Fixture that puts a TLabelWin into a shown window; tests reach the window as t.w.
struct Window : test::ShownWindow<TLabelWin> {};

// The overlay pass: draws every list so that the labels' boxes are measured.
void Draw(TLabelWin& w) {
    // The bitmap is only a drawing target. Drawing the three lists fills in each label's boxRight
    // and boxBottom, and LabelAt needs those to find a label under a click.
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    TDC dc(bmp);
    {
        // The pass has its own scope, so it ends before the DC and bitmap it draws into are
        // destroyed.
        TOsbWing::TSurfacePass pass(w, dc);
        w.DrawLabels(pass, w.textLabels, false, false, 0, -1);
        w.DrawLabels(pass, w.evaluatedLabels, false, true, 0, -1);
        w.DrawLabels(pass, w.equationLabels, false, false, 0, 3);
    }
}

// Works on a copy, so the stored label keeps its own coordinates, which may be relative to an
// anchor. The result is the world position for the current anchor and view.
Vec2 WorldOf(TLabelWin& w, const TextLabel& l) {
    TextLabel a = l;
    w.LabelToAbsolute(a);
    return Vec2(a.x, a.y);
}

TPoint PixelOf(TLabelWin& w, const TextLabel& l) {
    const Vec2 p = WorldOf(w, l);
    return TPoint(w.WorldToPixelX(p.x), w.WorldToPixelY(p.y));
}

// Places a label with the given text at a pixel through the dialog, with more settings if asked.
void Place(TLabelWin& w, TDialogDriver& d, TPoint p, const std::string& text, int anchorRadio = 252,
           int listEntry = -1) {
    // The dialog script is queued before EditLabelAt opens the dialog, because the driver consumes
    // expectations in order. A listEntry of -1 leaves the anchor list as the dialog filled it.
    auto& s = d.Expect("NEWTEXT").SetText(kIdLabelText, text).SetCheck(anchorRadio, 1);
    if (listEntry >= 0) s.Select(kIdAnchorList, listEntry);
    s.Press(IDOK);
    w.EditLabelAt(p);
}

TEST(TextLabels, PlaceEditReuseAndDeleteThroughTheDialog) {
    Window t;
    TLabelWin& w = t.w;
    TDialogDriver d;

    // A click on empty space with no labels: an empty dialog at the click point.
    Place(w, d, TPoint(100, 80), "hola");
    // A click on empty space with the dialog accepted adds exactly one label.
    ASSERT_EQ(w.textLabels.size(), 1u);
    const TShownDialog* shown = d.LastShown("NEWTEXT");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->caption, "editar texto");
    EXPECT_EQ(shown->texts.at(kIdLabelText), "");
    // The empty dialog's fields show the defaults of a fresh label.
    EXPECT_EQ(shown->texts.at(kIdHyphenCode), "150");
    EXPECT_EQ(shown->texts.at(kIdLabelAngle), "0");
    TextLabel& first = w.textLabels[0];
    EXPECT_EQ(first.text, "hola");
    EXPECT_EQ(first.inUse, 1);
    EXPECT_EQ(first.anchor, kAnchorFigure);
    EXPECT_EQ(first.index, 0);
    // With the figure anchor, the click pixel is stored as world coordinates, exactly as
    // PixelToWorld gives them.
    EXPECT_EQ(first.x, w.PixelToWorldX(100));
    EXPECT_EQ(first.y, w.PixelToWorldY(80));
    EXPECT_EQ(first.colour, w.PaletteColour(0).value);
    EXPECT_TRUE(w.IsModified());

    // Drawing measures the box; a click inside it edits this label (hyphens become en dashes,
    // 370 degrees are 10, the box is switched off).
    Draw(w);
    // boxRight greater than x and boxBottom less than y mean the box extends right of and below
    // the label's point. That is why the click at (103, 84), a few pixels right of and below (100,
    // 80), lands inside it.
    ASSERT_GT(first.boxRight, first.x);
    ASSERT_LT(first.boxBottom, first.y);
    d.Expect("NEWTEXT")
        .SetText(kIdLabelText, "y = -x")
        .SetCheck(kIdReplaceHyphens, 1)
        .SetText(kIdLabelAngle, "370")
        .SetCheck(kIdLabelBox, 0)
        .Press(IDOK);
    w.EditLabelAt(TPoint(103, 84));
    ASSERT_EQ(w.textLabels.size(), 1u);
    // The dialog was filled from the hit label, so it showed the old text with the box check set.
    EXPECT_EQ(d.LastShown("NEWTEXT")->texts.at(kIdLabelText), "hola");
    EXPECT_EQ(d.LastShown("NEWTEXT")->checks.at(kIdLabelBox), 1);
    EXPECT_EQ(w.textLabels[0].text, std::string("y = \x96x"));
    // 370 degrees wrap to 10, stored as escapement 100, that is, in tenths of a degree.
    EXPECT_EQ(w.textLabels[0].font.escapement, 100);
    EXPECT_EQ(w.textLabels[0].noBox, 1);
    // Editing a label leaves its position unchanged.
    EXPECT_EQ(PixelOf(w, w.textLabels[0]), TPoint(100, 80));

    // Elsewhere the last label is the template; cancelling changes nothing.
    d.Expect("NEWTEXT").Press(IDCANCEL);
    // A click away from every label shows the last label's settings; its angle appears as 10, not
    // 370.
    w.EditLabelAt(TPoint(400, 300));
    EXPECT_EQ(d.LastShown("NEWTEXT")->texts.at(kIdLabelText), std::string("y = \x96x"));
    EXPECT_EQ(d.LastShown("NEWTEXT")->texts.at(kIdLabelAngle), "10");
    EXPECT_EQ(w.textLabels.size(), 1u);

    Place(w, d, TPoint(300, 200), "segundo");
    ASSERT_EQ(w.textLabels.size(), 2u);
    // The new label is appended with the next index.
    EXPECT_EQ(w.textLabels[1].index, 1);
    EXPECT_EQ(w.textLabels[1].noBox, 1);  // taken over from the template
    EXPECT_EQ(w.textLabels[1].font.escapement, 100);

    // Emptying the first label's text deletes it; the rest are renumbered from 0.
    Draw(w);
    // After the second label was added, Draw measured both boxes again, so the click at (103, 84)
    // still hits the first label.
    d.Expect("NEWTEXT").SetText(kIdLabelText, "").Press(IDOK);
    w.EditLabelAt(TPoint(103, 84));
    ASSERT_EQ(w.textLabels.size(), 1u);
    EXPECT_EQ(w.textLabels[0].text, "segundo");
    EXPECT_EQ(w.textLabels[0].index, 0);
    // No dialog opened that the driver had not been told to expect.
    EXPECT_TRUE(d.Unexpected().empty());
}

// A requested height of 400 far exceeds the limit; the label ends up at 99 points.
TEST(TextLabels, FontChoiceIsKeptWithinNinetyNinePoints) {
    Window t;
    TLabelWin& w = t.w;
    TDialogDriver d;
    // The callback presses the font button while NEWTEXT is still open, so the FONT expectation is
    // consumed inside the NEWTEXT dialog.
    d.Expect("NEWTEXT").SetText(kIdLabelText, "grande").Do([](TDialog& dlg) { dlg.PressButton(kCmLabelFont); });
    d.Expect("FONT").SetText(kFontHeightField, "400").SetText(kFontWeightField, "700").Press(IDOK);
    // Clearing the flag first means the later IsModified check shows that the edit itself set it.
    w.ClearModified();
    w.EditLabelAt(TPoint(20, 20));
    ASSERT_EQ(w.textLabels.size(), 1u);
    const TextLabel& l = w.textLabels[0];
    EXPECT_EQ(LabelPointSize(l), 99);
    EXPECT_FALSE(IsLabelHiddenWithItem(l));
    // The font height is recomputed from the clamped 99 points at the screen resolution, not taken
    // from the typed 400.
    EXPECT_EQ(l.font.height, FontHeightForPoints(99, w.ScreenPixelsPerInch()));
    EXPECT_EQ(l.font.weight, 700);
    EXPECT_TRUE(w.IsModified());
}

TEST(TextLabels, EachAnchorKindKeepsItsPlaceWhenTheViewChanges) {
    Window t;
    TLabelWin& w = t.w;
    // Turns on the anchor and hide-with-item options that the dialogs below use.
    w.anchorsAvailable = 1;
    w.hideWithItemAvailable = 1;
    TDialogDriver d;
    Place(w, d, TPoint(50, 60), "marco", kIdAnchorFrame);
    Place(w, d, TPoint(150, 160), "figura", kIdAnchorFigure);
    // List entry 0 is mapped by FillAnchorList to item 0, whose point is (1, 2).
    d.Expect("NEWTEXT").SetText(kIdLabelText, "punto").SetCheck(kIdAnchorItem, 1).Select(kIdAnchorList, 0)
        .SetCheck(kIdHideWithItem, 1).Press(IDOK);
    w.EditLabelAt(TPoint(350, 260));
    // "otro" without a chosen item keeps the dialog open (the driver then cancels it).
    d.Expect("NEWTEXT").SetText(kIdLabelText, "nada").SetCheck(kIdAnchorItem, 1)
        .Do([](TDialog& dlg) { dlg.SetSelIndex(kIdAnchorList, -1); })
        .Press(IDOK);
    // stayedOpen shows that OK was refused, and the count of three below shows that no fourth
    // label was added.
    w.EditLabelAt(TPoint(400, 30));
    EXPECT_TRUE(d.LastShown("NEWTEXT")->stayedOpen);
    ASSERT_EQ(w.textLabels.size(), 3u);

    TextLabel& frame = w.textLabels[0];
    TextLabel& figure = w.textLabels[1];
    TextLabel& item = w.textLabels[2];
    EXPECT_EQ(frame.anchor, kAnchorFrame);
    EXPECT_EQ(figure.anchor, kAnchorFigure);
    // Anchor value 0 is item 0, chosen through list entry 0.
    EXPECT_EQ(item.anchor, 0);
    EXPECT_TRUE(IsLabelHiddenWithItem(item));
    // The item label is stored relative to the item's point.
    EXPECT_LD_NEAR(item.x, w.PixelToWorldX(350) - 1, 1e-15L);
    const Vec2 figureWorld = WorldOf(w, figure);
    const Vec2 itemWorld = WorldOf(w, item);

    struct ViewChange {
        const char* name;
        std::function<void()> apply;
    };
    // Each change moves or scales the view in a different way. After every one, the frame label
    // must stay within a pixel of (50, 60). The figure and item labels must keep their world
    // coordinates. So frame labels follow the screen, and the others follow the world.
    const ViewChange changes[] = {
        {"zoom out and pan", [&] { w.SetViewCentreWidth(1, -1, 10); }},
        {"corners", [&] { w.SetViewExtents(-2, 3, 1.5L, 0.5L, true); }},
        {"zoom in", [&] { w.ZoomByFactor(false); }},
        {"back", [&] { w.PreviousView(); }},
        {"reset", [&] { ASSERT_TRUE(w.ProcessCommand(kCmResetView)); }},
        {"zoom out again", [&] { w.ZoomByFactor(true); }},
    };
    for (const auto& c : changes) {
        c.apply();
        SCOPED_TRACE(c.name);
        const TPoint fp = PixelOf(w, frame);
        // One pixel of slack allows for rounding when converting between world and pixel
        // coordinates.
        EXPECT_LE(std::abs(fp.x - 50), 1);
        EXPECT_LE(std::abs(fp.y - 60), 1);
        EXPECT_LD_NEAR(WorldOf(w, figure).x, figureWorld.x, 1e-15L);
        EXPECT_LD_NEAR(WorldOf(w, figure).y, figureWorld.y, 1e-15L);
        EXPECT_LD_NEAR(WorldOf(w, item).x, itemWorld.x, 1e-15L);
    }
    // The item moves: its label follows.
    w.itemPoint = Vec2(3, -2);
    // The item point moves from (1, 2) to (3, -2), a shift of +2 in x and -4 in y, and the label's
    // world position moves by exactly that much.
    EXPECT_LD_NEAR(WorldOf(w, item).x, itemWorld.x + 2, 1e-15L);
    EXPECT_LD_NEAR(WorldOf(w, item).y, itemWorld.y - 4, 1e-15L);
    // Hidden with its item: not drawn.
    w.itemPoint = Vec2(1, 2);
    // With the point restored and a view of width 5 around the origin, the item label maps back to
    // pixel (350, 260), which the assert confirms before any ink is checked.
    w.SetViewCentreWidth(0, 0, 5);
    w.itemShown = false;
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    TDC dc(bmp);
    // The white fill means any non-white pixel in the scanned area counts as ink.
    dc.FillRect(TRect(0, 0, w.areaWidth, w.areaHeight), TBrush(TColor(0xFFFFFF)));
    const TPoint ip = PixelOf(w, item);
    ASSERT_EQ(ip, TPoint(350, 260));
    {
        TOsbWing::TSurfacePass pass(w, dc);
        // Drawn while its item is hidden, the label leaves the area untouched.
        w.DrawTextLabel(pass, item, true, TColor(0xFFFFFF), -1);
    }
    // Scans a 30 by 12 pixel area to the right of and below the label's point, where its text
    // starts.
    bool inked = false;
    for (int y = ip.y; y < ip.y + 12; ++y)
        for (int x = ip.x; x < ip.x + 30; ++x) inked = inked || dc.GetPixel(x, y) != TColor(0xFFFFFF);
    EXPECT_FALSE(inked);
    w.itemShown = true;
    {
        // The same call with the item shown does draw. inked was false before this call, so the
        // result comes from this draw alone.
        TOsbWing::TSurfacePass pass(w, dc);
        w.DrawTextLabel(pass, item, true, TColor(0xFFFFFF), -1);
    }
    for (int y = ip.y; y < ip.y + 12; ++y)
        for (int x = ip.x; x < ip.x + 30; ++x) inked = inked || dc.GetPixel(x, y) != TColor(0xFFFFFF);
    EXPECT_TRUE(inked);
}

// Places one label at (100, 80) and draws it so that its box is measured. It then clears the
// modified flag, so each test can tell whether a drag changed anything.
struct DragFixture {
    Window t;
    TLabelWin& w = t.w;
    TDialogDriver d;
    DragFixture() {
        Place(w, d, TPoint(100, 80), "arrastrar");
        Draw(w);
        w.ClearModified();
    }
};

TEST(LabelDrag, PressMoveReleaseMovesTheLabel) {
    DragFixture f;
    TLabelWin& w = f.w;
    // A press away from every label starts no drag.
    EXPECT_FALSE(w.MoveLabel(TPoint(400, 300), w.textLabels));  // nothing there
    // The press at (104, 85) hits the label 4 pixels right of and 5 below its point; that offset
    // is kept for the whole drag.
    ASSERT_TRUE(w.MoveLabel(TPoint(104, 85), w.textLabels));
    EXPECT_TRUE(w.IsDragging());
    // A second drag is refused while one is running.
    EXPECT_FALSE(w.DragRectangle(TPoint(0, 0), TPoint(0, 0), TSize(5, 5), 0, nullptr));  // one at a time

    // The outline follows the mouse: its top-left corner is the mouse point minus the offset.
    w.EvMouseMove(MK_LBUTTON, TPoint(200, 150));
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    TDC dc(bmp);
    dc.FillRect(TRect(0, 0, w.areaWidth, w.areaHeight), TBrush(TColor(0xFFFFFF)));
    w.Paint(dc, false, TRect(0, 0, w.areaWidth, w.areaHeight));
    // At the mouse point (200, 150), minus the offset (4, 5), the corner is (196, 145). A top-edge
    // pixel (198, 145) and a left-edge pixel (196, 147) are black, while (198, 147) inside stays
    // white, so only an outline is drawn.
    EXPECT_EQ(dc.GetPixel(198, 145), TColor(0));
    EXPECT_EQ(dc.GetPixel(196, 147), TColor(0));
    EXPECT_EQ(dc.GetPixel(198, 147), TColor(0xFFFFFF));

    // Releasing at (204, 165), minus the offset (4, 5), puts the label's point at (200, 160).
    w.EvLButtonUp(0, TPoint(204, 165));
    EXPECT_FALSE(w.IsDragging());
    EXPECT_FALSE(w.HasCapture());
    EXPECT_EQ(PixelOf(w, w.textLabels[0]), TPoint(200, 160));
    EXPECT_TRUE(w.IsModified());
    // The box went along: the label is found at its new place at once.
    TPoint off;
    TSize size;
    // LabelAt finds the label at its new place without another Draw, because the box moved with
    // it.
    EXPECT_EQ(w.LabelAt(TPoint(204, 165), off, size, w.textLabels), &w.textLabels[0]);
}

TEST(LabelDrag, EveryWayOfEndingLeavesTheLoopAndOnlyAReleaseInsideMoves) {
    struct Ending {
        const char* name;
        std::function<void(TLabelWin&)> end;
        bool moved;
    };
    // Only a release inside the window moves the label: (304, 205) minus the offset gives (300,
    // 200). A release above the window, or past its right edge at x = 510, cancels like the other
    // endings.
    const Ending endings[] = {
        {"release inside", [](TLabelWin& w) { w.EvLButtonUp(0, TPoint(304, 205)); }, true},
        {"release outside the window", [](TLabelWin& w) { w.EvLButtonUp(0, TPoint(900, -40)); }, false},
        {"release beyond the right edge", [](TLabelWin& w) { w.EvLButtonUp(0, TPoint(510, 100)); }, false},
        {"escape", [](TLabelWin& w) {
             TKeyPress esc;
             esc.virtualKey = VK_ESCAPE;
             EXPECT_TRUE(w.EvKeyDown(esc));
         }, false},
        {"focus lost", [](TLabelWin& w) { w.EvKillFocus(); }, false},
        {"window deactivated", [](TLabelWin& w) { w.EvActivate(false); }, false},
        {"capture taken away", [](TLabelWin& w) {
             w.ReleaseCapture();
             w.EvMouseMove(MK_LBUTTON, TPoint(250, 250));
             if (w.IsDragging()) w.CancelDrag();  // no capture to lose on this platform
         }, false},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        // Each ending gets a fresh fixture, so one ending's state cannot leak into the next.
        DragFixture f;
        TLabelWin& w = f.w;
        // A full copy, so a cancelled drag can be checked to leave every field of the label as it
        // was.
        const TextLabel before = w.textLabels[0];
        ASSERT_TRUE(w.MoveLabel(TPoint(104, 85), w.textLabels));
        w.EvMouseMove(MK_LBUTTON, TPoint(304, 205));
        e.end(w);
        EXPECT_FALSE(w.IsDragging());
        EXPECT_FALSE(w.HasCapture());
        if (e.moved) {
            EXPECT_EQ(PixelOf(w, w.textLabels[0]), TPoint(300, 200));
        } else {
            // A cancelled drag leaves the whole label equal to the copy and does not mark the
            // window modified.
            EXPECT_EQ(w.textLabels[0], before);
            EXPECT_FALSE(w.IsModified());
        }
    }
}

TEST(LabelDrag, ClearingTheLabelsEndsARunningDrag) {
    DragFixture f;
    TLabelWin& w = f.w;
    ASSERT_TRUE(w.MoveLabel(TPoint(104, 85), w.textLabels));
    // Clearing while the drag runs must end it; otherwise the release below would move a label
    // that no longer exists.
    w.ClearLabels();
    EXPECT_FALSE(w.IsDragging());
    // Releasing after the clear moves nothing and adds nothing.
    w.EvLButtonUp(0, TPoint(300, 200));  // nothing left to move
    EXPECT_TRUE(w.textLabels.empty());
}

TEST(LabelCommands, HideAndShowBringsStrayFrameLabelsBack) {
    Window t;
    TLabelWin& w = t.w;
    TDialogDriver d;
    Place(w, d, TPoint(100, 80), "uno");
    Place(w, d, TPoint(200, 180), "dos", kIdAnchorFrame);
    // With labels present, the toggle command is enabled.
    TCommandEnabler ce(kCmToggleLabels);
    w.EnableCommand(ce);
    EXPECT_TRUE(ce.Enabled());
    Draw(w);
    TextLabel& frame = w.textLabels[1];
    frame.x = 100;  // drifted far outside the view

    // The first toggle hides every label: each inUse flag becomes 0, and LabelAt no longer finds
    // the label under a click.
    ASSERT_TRUE(w.ProcessCommand(kCmToggleLabels));
    for (const auto& l : w.textLabels) EXPECT_EQ(l.inUse, 0);
    TPoint off;
    TSize size;
    EXPECT_EQ(w.LabelAt(TPoint(104, 85), off, size, w.textLabels), nullptr);
    // The stray frame label is already back, stacked under the top-left corner.
    const Vec2 back = WorldOf(w, frame);
    // The stray label's world position is placed one tenth of the half-width in from the left edge
    // and one tenth of the half-height down from the top edge.
    EXPECT_LD_NEAR(back.x, w.view.corners.xLow + 0.1L * w.view.halfWidth, 1e-15L);
    EXPECT_LD_NEAR(back.y, w.view.corners.yHigh - 0.1L * w.view.halfHeight, 1e-15L);

    // The second toggle shows every label again, and the untouched first label is still at its
    // pixel.
    ASSERT_TRUE(w.ProcessCommand(kCmToggleLabels));
    for (const auto& l : w.textLabels) EXPECT_EQ(l.inUse, 1);
    EXPECT_EQ(PixelOf(w, w.textLabels[0]), TPoint(100, 80));
}

TEST(LabelCommands, ClearAllAsksFirst) {
    Window t;
    TLabelWin& w = t.w;
    TDialogDriver d;
    // With no labels, Clear All is disabled.
    TCommandEnabler empty(kCmClearLabels);
    w.EnableCommand(empty);
    EXPECT_FALSE(empty.Enabled());
    Place(w, d, TPoint(100, 80), "uno");
    Place(w, d, TPoint(200, 180), "dos");
    // One equation label, plus one evaluated label tied to a table record, so the test can check
    // which lists the clear empties.
    w.equationLabels.resize(1);
    EvaluatedText e = InitEvaluatedText();
    std::int16_t index = -1;
    // Store returns 0 on success and writes the new record number into index.
    ASSERT_EQ(w.evaluatedTexts.Store(e, index), 0);
    w.evaluatedLabels.resize(1);
    w.evaluatedLabels[0].evaluatedText = index;
    w.ClearModified();

    struct Answer {
        int button;
        bool cleared;
    };
    // No and Cancel leave everything as it was; only Yes clears the text and evaluated labels and
    // sets the modified flag. Yes runs last, because after it there is nothing left for the other
    // answers to keep.
    for (const Answer a : {Answer{kCmNo, false}, Answer{IDCANCEL, false}, Answer{kCmYes, true}}) {
        d.Expect("YNMBOX").Press(a.button);
        ASSERT_TRUE(w.ProcessCommand(kCmClearLabels));
        const TShownDialog* q = d.LastShown("YNMBOX");
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->caption, "cuidado!");
        EXPECT_EQ(q->texts.at(231), "borrar todo el texto?");
        EXPECT_EQ(w.textLabels.empty(), a.cleared);
        EXPECT_EQ(w.evaluatedLabels.empty(), a.cleared);
        EXPECT_EQ(w.IsModified(), a.cleared);
    }
    // A LastUsed of -1 shows that the evaluated-text table was emptied along with its labels.
    EXPECT_EQ(w.evaluatedTexts.LastUsed(), -1);
    EXPECT_EQ(w.equationLabels.size(), 1u);  // not text labels: they stay
}

// Three text labels of every kind, two evaluated texts and two equation labels.
void FillForFile(TLabelWin& w) {
    w.textLabels.resize(3);
    for (int i = 0; i < 3; ++i) {
        TextLabel& l = w.textLabels[std::size_t(i)];
        l.text = "etiqueta " + std::to_string(i);
        l.inUse = 1;
        // Values such as -1/3 are not exact in binary, so the read-back equality checks that
        // coordinates come through unrounded.
        l.x = 0.125L * i;
        l.y = -1.0L / 3;
        l.boxRight = 2.5L;
        l.boxBottom = -7;
        // Each label gets a different colour, 0x112233 times 1, 2 and 3, and a different
        // escapement: 0, 450 and 900.
        l.colour = 0x00112233u * std::uint32_t(i + 1);
        l.font.SetFace("Arial");
        l.font.height = -13;
        l.font.escapement = 450 * i;
        l.sizeField = std::int16_t(10 + i);
    }
    w.textLabels[0].anchor = kAnchorFrame;
    // Label 2 is anchored to item 7 and hidden with it; label 0 is anchored to the frame.
    w.textLabels[2].anchor = 7;
    SetLabelHiddenWithItem(w.textLabels[2], true);
    // Bytes above 127 check that the text sections pass such bytes through unchanged.
    w.textLabels[1].text = std::string("\xe1ngulo \x96 1");
    // Sets each label's index, counting from 0.
    NumberLabels(w.textLabels, 0);

    for (int i = 0; i < 2; ++i) {
        EvaluatedText e = InitEvaluatedText();
        // Four text lines, five show flags and three decimal counts. The fourth show flag differs
        // between the two records.
        e.texts = {"x^" + std::to_string(i), "sin(x)", "", "nombre"};
        e.show = {1, 1, 0, std::uint8_t(i), 0};
        e.decimals = {2, 4, 3};
        e.replacement = 150;
        std::int16_t index = -1;
        // Records are numbered by the table, and each label points at its record through
        // evaluatedText.
        ASSERT_EQ(w.evaluatedTexts.Store(e, index), 0);
        TextLabel l;
        l.text = "X";
        l.inUse = 1;
        l.evaluatedText = index;
        l.x = i;
        w.evaluatedLabels.push_back(l);
    }
    NumberLabels(w.evaluatedLabels, 0);

    w.equationLabels.resize(2);
    w.equationLabels[0].text = "y = x^2";
    w.equationLabels[0].inUse = 1;
    w.equationLabels[1].text = "r = t";
    w.equationLabels[1].inUse = 0;  // hidden: the flag is kept in the file
    NumberLabels(w.equationLabels, 0);
}

// The three sections are written in a fixed order. ReadSections must read them back in that same
// order.
void WriteSections(TLabelWin& w, const std::string& path) {
    w.OpenDocumentForWriting();
    ASSERT_TRUE(w.WriteLabels(w.textLabels));
    ASSERT_TRUE(w.WriteEvaluatedTextLabels());
    ASSERT_TRUE(w.WriteLabels(w.equationLabels));
    ASSERT_TRUE(w.CommitDocumentWrite(path));
}

// The && stops at the first failed section, so later sections are not read. The file is closed
// whether the reading succeeded or not.
bool ReadSections(TLabelWin& w, const std::string& path) {
    if (!w.OpenDocumentForReading(path)) return false;
    const bool ok = w.ReadLabels(w.textLabels, false) && w.ReadEvaluatedTextLabels() &&
                    w.ReadLabels(w.equationLabels, true);
    w.CloseDocumentFile();
    return ok;
}

TEST(LabelFiles, SectionsAreWrittenAndReadBackByteExact) {
    test::TempDir dir;
    Window a;
    FillForFile(a.w);
    const std::string first = dir.file("a.kx2"), second = dir.file("b.kx2");
    WriteSections(a.w, first);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(first, bytes, 1 << 20));
    // 2 + 3×179 + 2 + 2×(179 + 81 + 4×256) + 2 + 2×179 = 539 + 2 + 2568 + 2 + 358 = 3469 bytes.
    ASSERT_EQ(bytes.size(), 2 + 3 * 179 + 2 + 2 * (179 + 81 + 4 * 256) + 2 + 2 * 179u);
    // Three labels: the int16 3, then 537 bytes, then the next section's count.
    EXPECT_EQ(bytes[0], 3);
    // The count is stored low byte first.
    EXPECT_EQ(bytes[1], 0);
    // The evaluated section's count of 2 follows at offset 2 + 537 = 539.
    EXPECT_EQ(bytes[2 + 537], 2);

    Window b;
    ASSERT_TRUE(ReadSections(b.w, first));
    EXPECT_EQ(b.w.textLabels, a.w.textLabels);
    EXPECT_EQ(b.w.evaluatedLabels, a.w.evaluatedLabels);
    EXPECT_EQ(b.w.equationLabels, a.w.equationLabels);
    EXPECT_EQ(b.w.equationLabels[1].inUse, 0);
    // The first record is numbered 1000, so 1001 is the second evaluated text.
    EXPECT_EQ(*b.w.evaluatedTexts.Find(1001), *a.w.evaluatedTexts.Find(1001));
    // Writing the read-back window again must give the very same bytes.
    WriteSections(b.w, second);
    std::vector<std::uint8_t> again;
    ASSERT_TRUE(readWholeFile(second, again, 1 << 20));
    EXPECT_EQ(again, bytes);
}

TEST(LabelFiles, DamagedSectionsChangeNothing) {
    test::TempDir dir;
    Window a;
    FillForFile(a.w);
    const std::string path = dir.file("a.kx2");
    WriteSections(a.w, path);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(path, bytes, 1 << 20));

    // Each damage names the section it breaks: the sections before it are read, the broken one
    // and those after it keep the window's labels.
    struct Damage {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> apply;
        bool textSectionRead;  // the damage lies in the evaluated-text section
    };
    // Cutting the file at byte 100 ends it inside the first label. 0x7FFF is a count of 32767
    // labels, far more than the bytes hold. The 'a' run overwrites bytes 5 to 63 of the first
    // label. Cutting at 2 + 537 + 2 + 300 = 841 ends the file inside the evaluated section, after
    // the text labels have been read.
    const Damage damages[] = {
        {"cut inside the first label", [](auto& b) { b.resize(100); }, false},
        {"count beyond the bytes", [](auto& b) { b[0] = 0xFF; b[1] = 0x7F; }, false},
        {"text without its end", [](auto& b) { std::fill(b.begin() + 2 + 3, b.begin() + 2 + 64, 'a'); }, false},
        {"evaluated texts cut", [](auto& b) { b.resize(2 + 3 * 179 + 2 + 300); }, true},
    };
    for (const auto& dmg : damages) {
        SCOPED_TRACE(dmg.name);
        std::vector<std::uint8_t> broken = bytes;
        dmg.apply(broken);
        const std::string bad = dir.file("bad.kx2");
        ASSERT_TRUE(writeFileAtomically(bad, broken));
        Window b;
        // The "antes" label marks a list that the failed read must leave alone.
        TextLabel keep;
        keep.text = "antes";
        b.w.textLabels = {keep};
        b.w.evaluatedLabels = {keep};
        const LabelList equationsBefore = b.w.equationLabels;
        EXPECT_FALSE(ReadSections(b.w, bad));
        // The text labels are replaced only when their own section was intact.
        if (dmg.textSectionRead) {
            EXPECT_EQ(b.w.textLabels, a.w.textLabels);
        } else {
            EXPECT_EQ(b.w.textLabels, LabelList{keep});
        }
        // The evaluated and equation lists are never changed by a failed read in these cases.
        EXPECT_EQ(b.w.evaluatedLabels, LabelList{keep});
        EXPECT_EQ(b.w.equationLabels, equationsBefore);
    }
}

TEST(EvaluatedTexts, PlaceEditRefuseAndDeleteThroughNewtext1) {
    Window t;
    TLabelWin& w = t.w;
    // In this mouse mode, a click opens NEWTEXT1 and works on the evaluated labels instead of the
    // text labels.
    w.mouseMode = kMouseModeEvaluatedText;
    TDialogDriver d;
    d.Expect("NEWTEXT1")
        .SetText(kIdLabelText, "2*3")
        .SetText(kIdDecimals1, "2")
        .SetCheck(kIdShowName, 1)
        .SetText(kIdEvaluatedName, "seis")
        .Press(IDOK);
    w.EditLabelAt(TPoint(120, 100));
    const TShownDialog* shown = d.LastShown("NEWTEXT1");
    ASSERT_NE(shown, nullptr);
    // A new record shows line 1 only, with 3 decimals.
    EXPECT_EQ(shown->checks.at(kIdShowLine1), 1);
    EXPECT_EQ(shown->checks.at(kIdShowLine2), 0);
    // A new record starts with 3 decimals in both fields shown.
    EXPECT_EQ(shown->texts.at(kIdDecimals1), "3");
    EXPECT_EQ(shown->texts.at(kIdDecimals3), "3");
    ASSERT_EQ(w.evaluatedLabels.size(), 1u);
    EXPECT_TRUE(w.textLabels.empty());
    const TextLabel& l = w.evaluatedLabels[0];
    // An evaluated label's own text is "X"; what is shown comes from its record.
    EXPECT_EQ(l.text, "X");
    EXPECT_EQ(l.inUse, 1);
    // The first record is numbered 1000.
    EXPECT_EQ(l.evaluatedText, 1000);
    const EvaluatedText* rec = w.evaluatedTexts.Find(1000);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->texts[0], "2*3");
    EXPECT_EQ(rec->texts[kEvaluatedName], "seis");
    EXPECT_EQ(rec->decimals[0], 2);
    EXPECT_EQ(rec->show[kShowName], 1);

    // Decimals out of range, then a line that does not compile: each message keeps the dialog
    // open; the third try is accepted.
    Draw(w);
    d.Expect("NEWTEXT1").SetText(kIdDecimals1, "16").Press(IDOK);
    d.Expect("OKMBOX").Press(IDOK);
    d.Expect("NEWTEXT1").SetText(kIdDecimals1, "4").SetText(kIdLine2, "(").SetCheck(kIdShowLine2, 1).Press(IDOK);
    d.Expect("OKMBOX").Press(IDOK);
    d.Expect("NEWTEXT1").SetCheck(kIdShowLine2, 0).Press(IDOK);
    // The click at (123, 104) is 3 right of and 4 below (120, 100), inside the box that Draw
    // measured.
    w.EditLabelAt(TPoint(123, 104));
    const auto& all = d.Shown();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(d.LastShown("OKMBOX")->texts.at(231), std::string("no entiendo"));
    int messages = 0;
    // Exactly two messages were shown, one for each refused try.
    for (const auto& s : all) messages += s.name == "OKMBOX";
    EXPECT_EQ(messages, 2);
    EXPECT_EQ(d.LastShown("NEWTEXT1")->texts.at(kIdLabelText), "2*3");  // the hit label's record
    ASSERT_EQ(w.evaluatedLabels.size(), 1u);
    EXPECT_EQ(w.evaluatedTexts.Find(1000)->decimals[0], 4);
    // The "(" text is still stored although it is not shown, since only shown lines are validated.
    EXPECT_EQ(w.evaluatedTexts.Find(1000)->texts[1], "(");
    EXPECT_EQ(w.evaluatedTexts.Find(1000)->shownLines, 1);

    // "borrar" deletes the label.
    Draw(w);
    // Pressing the delete button removes the label instead of saving it.
    d.Expect("NEWTEXT1").Press(kCmLabelDelete);
    w.EditLabelAt(TPoint(123, 104));
    EXPECT_TRUE(w.evaluatedLabels.empty());
    EXPECT_TRUE(d.Unexpected().empty());
}

TEST(EvaluatedTexts, TheFiftyFirstLabelGrowsTheTableFirst) {
    Window t;
    TLabelWin& w = t.w;
    w.mouseMode = kMouseModeEvaluatedText;
    // Fifty labels, each with a stored record, fill the table before the click.
    for (int k = 0; k < 50; ++k) {
        EvaluatedText e = InitEvaluatedText();
        e.texts[0] = std::to_string(k);
        std::int16_t index = -1;
        ASSERT_EQ(w.evaluatedTexts.Store(e, index), 0);
        TextLabel l;
        l.inUse = 1;
        l.evaluatedText = index;
        w.evaluatedLabels.push_back(l);
    }
    NumberLabels(w.evaluatedLabels, 0);
    TDialogDriver d;
    int capacityInDialog = 0;
    // The capacity is read from inside the dialog callback, so it shows that the table had already
    // grown to 70 before NEWTEXT1 opened.
    d.Expect("NEWTEXT1").SetText(kIdLabelText, "51").Do([&](TDialog&) { capacityInDialog = w.evaluatedTexts.Capacity(); });
    w.EditLabelAt(TPoint(10, 10));
    EXPECT_EQ(capacityInDialog, 70);
    ASSERT_EQ(w.evaluatedLabels.size(), 51u);
    // The 51st record gets number 1050, continuing on from 1000.
    EXPECT_EQ(w.evaluatedLabels.back().evaluatedText, 1050);
    // Growing the table keeps the existing records under their numbers.
    EXPECT_EQ(w.evaluatedTexts.Find(1007)->texts[0], "7");
}

TEST(EquationLabels, RestyledButNeverRetyped) {
    Window t;
    TLabelWin& w = t.w;
    w.equationLabels.resize(2);
    for (int i = 0; i < 2; ++i) {
        TextLabel& l = w.equationLabels[std::size_t(i)];
        l.text = i == 0 ? "y = x^2" : "y = sin(x)";
        l.inUse = 1;
        l.x = -4;
        l.y = 3 - i;
    }
    NumberLabels(w.equationLabels, 0);
    // Item colours for items 0 and 1, which ItemLabelColour returns to the window.
    w.itemColours = {0x0000FFu, 0xFF0000u};
    Draw(w);
    const TPoint at = PixelOf(w, w.equationLabels[0]);
    bool readOnly = false;
    TDialogDriver d;
    d.Expect("NEWTEXT")
        .SetText(kIdLabelText, "otra cosa")
        .SetCheck(kIdAnchorFrame, 1)
        .Do([&](TDialog& dlg) { readOnly = !dlg.IsItemEnabled(kIdLabelText); })
        .Press(IDOK);
    w.EditLabelAt(TPoint(at.x + 3, at.y + 4));
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(w.equationLabels[0].text, "y = x^2");
    EXPECT_EQ(w.equationLabels[0].anchor, kAnchorFrame);
    // Switching the anchor to the frame keeps the label at the same pixel.
    EXPECT_EQ(PixelOf(w, w.equationLabels[0]), at);
    EXPECT_TRUE(w.textLabels.empty());
}

TEST(EquationLabels, ArrangedInColumnsFromTheTopLeftCorner) {
    Window t;
    TLabelWin& w = t.w;
    // With no equation labels, the arrange command is disabled.
    TCommandEnabler none(kCmArrangeEquationLabels);
    w.EnableCommand(none);
    EXPECT_FALSE(none.Enabled());
    // Sixty labels, all with a tilted font and the same x, so that arranging visibly resets both.
    w.equationLabels.resize(60);
    for (auto& l : w.equationLabels) {
        l.text = "y = x";
        l.inUse = 1;
        l.font.height = -20;
        l.font.escapement = 300;
        l.x = 7;
    }
    NumberLabels(w.equationLabels, 0);
    ASSERT_TRUE(w.ProcessCommand(kCmArrangeEquationLabels));
    for (const auto& l : w.equationLabels) {
        // Arranging anchors each label to the frame and makes its text horizontal.
        EXPECT_EQ(l.anchor, kAnchorFrame);
        EXPECT_EQ(l.font.escapement, 0);
    }
    // The first label goes 3 pixels in from the top-left corner.
    EXPECT_EQ(PixelOf(w, w.equationLabels[0]), TPoint(3, 3));
    // Rows as tall as the text: about 400 / 23 rows, so 60 labels need three or four columns.
    const TPoint second = PixelOf(w, w.equationLabels[1]);
    EXPECT_EQ(second.x, 3);
    EXPECT_GE(second.y - 3, 18);
    EXPECT_LE(second.y - 3, 30);
    int columns = 0;
    // Each column starts at y = 3, so counting the labels at that height counts the columns.
    for (const auto& l : w.equationLabels) columns += PixelOf(w, l).y == 3;
    EXPECT_GE(columns, 3);
    EXPECT_LE(columns, 4);
}

TEST(LabelExport, PictexAndSvgGetTheLabelsWithTheirOwnFonts) {
    Window t;
    TLabelWin& w = t.w;
    TextLabel plain;
    plain.text = "a_b & c";
    plain.inUse = 1;
    plain.x = -1;
    plain.y = 2;
    plain.boxRight = 1;
    plain.boxBottom = 1;
    plain.font.SetFace("Courier New");
    plain.font.weight = 700;
    plain.font.escapement = 300;
    plain.sizeField = 14;
    w.textLabels = {plain};
    EvaluatedText e = InitEvaluatedText();
    e.texts[0] = "x^2";
    std::int16_t index = -1;
    ASSERT_EQ(w.evaluatedTexts.Store(e, index), 0);
    TextLabel evaluated = plain;
    evaluated.text = "X";
    evaluated.evaluatedText = index;
    w.evaluatedLabels = {evaluated};

    // The export view is built from the window's view and area, so exported coordinates match the
    // screen.
    const ExportView view = ExportViewOf(w.view, w.Area());
    test::FixedMeasure measure;
    TMemoryBitmap bmp(w.areaWidth, w.areaHeight);
    TDC dc(bmp);
    {
        PictexSetup setup;
        setup.view = view;
        PictexWriter writer(setup);
        writer.BeginFrame(view);
        PictexSurface surface(writer, w.palette, measure);
        {
            // The same DrawLabels calls that draw on screen drive the export surface.
            TOsbWing::TSurfacePass exporting(w, surface);
            w.DrawLabels(exporting, w.textLabels, false, false, 0, -1);
            w.DrawLabels(exporting, w.evaluatedLabels, false, true, 0, -1);
        }
        const std::string out = writer.Output();
        // Centred on the box: ((-1 + 1) / 2, (2 + 1) / 2); a label is the user's TeX, written as
        // typed.
        EXPECT_NE(out.find("\\put {a_b & c}"), std::string::npos) << out;
        EXPECT_NE(out.find("$\\displaystyle{= x^2}$"), std::string::npos) << out;
        // The y-coordinate (2 + 1) / 2 = 1.5 is written with five decimals.
        EXPECT_NE(out.find("1.50000"), std::string::npos) << out;
    }
    {
        SvgSetup setup;
        SvgWriter writer(setup);
        writer.BeginFrame(view);
        SvgSurface surface(writer, w.palette, measure);
        {
            TOsbWing::TSurfacePass exporting(w, surface);
            // Only the text labels go to the SVG.
            w.DrawLabels(exporting, w.textLabels, false, false, 0, -1);
        }
        const std::string out = writer.Output();
        EXPECT_NE(out.find("Courier"), std::string::npos) << out;
        // The ampersand is escaped for SVG, while the PicTeX output above keeps it raw.
        EXPECT_NE(out.find("a_b &amp; c"), std::string::npos) << out;
    }
}

// A label's text is the user's TeX: "$\alpha$" typesets the letter (latex reads the file), a "%"
// without its backslash does not comment out the rest of the line, letters above 127 and a "\%"
// already escaped come through.
TEST(LabelExport, PictexLabelsAreTheUsersTexAndTypesetAsSuch) {
    Window t;
    TLabelWin& w = t.w;
    TextLabel label;
    label.inUse = 1;
    label.x = -1;
    label.y = 2;
    label.boxRight = 1;
    label.boxBottom = 1;
    label.font.SetFace("Times New Roman");
    label.sizeField = 12;
    TextLabel second = label;
    // The literal is split after \xF1 because a hex escape would otherwise take in the following
    // "a" letters as hex digits.
    label.text = "$\\alpha^2$ ma\xF1" "ana 50%";
    second.text = "10\\% {\\bf b}";
    second.y = 0;
    second.boxBottom = -1;
    w.textLabels = {label, second};
    const ExportView view = ExportViewOf(w.view, w.Area());
    test::FixedMeasure measure;
    PictexSetup setup;
    setup.view = view;
    PictexWriter writer(setup);
    writer.BeginFrame(view);
    PictexSurface surface(writer, w.palette, measure);
    {
        TOsbWing::TSurfacePass exporting(w, surface);
        w.DrawLabels(exporting, w.textLabels, false, false, 0, -1);
    }
    // EndFrame returns the whole frame, box definition included, which the driver document below
    // needs.
    const std::string out(writer.EndFrame());
    // The byte above 127 becomes a TeX accent command, and the bare "%" gets its backslash.
    EXPECT_NE(out.find("\\put {$\\alpha^2$ ma\\~nana 50\\%} "), std::string::npos) << out;
    // A "\%" that is already escaped is written unchanged.
    EXPECT_NE(out.find("\\put {10\\% {\\bf b}} "), std::string::npos) << out;
    // The typesetting half runs only where both tools exist; the text checks above run everywhere.
    if (!test::HaveTool("pdflatex") || !test::HaveTool("pdftotext")) GTEST_SKIP() << "no pdflatex or pdftotext";
    test::TempDir dir;
    test::WriteText(dir.file("labels.tex"), out);
    // The driver document inputs the labels file and typesets the box numbered by setup.boxNumber.
    test::WriteText(dir.file("drv.tex"),
                    "\\documentclass{article}\\usepackage{pictex}\n\\begin{document}\n\\input{labels}\n\\box" +
                        std::to_string(setup.boxNumber) + "\n\\end{document}\n");
    // Nonstop mode with halt-on-error makes a TeX error end the run with a nonzero status instead
    // of waiting for input; the log is shown on failure.
    ASSERT_EQ(0, test::RunIn(dir, "pdflatex -interaction=nonstopmode -halt-on-error drv.tex"))
        << test::ReadText(dir.file("run.log"));
    ASSERT_EQ(0, test::RunIn(dir, "pdftotext drv.pdf drv.txt"));
    const std::string typeset = test::ReadText(dir.file("drv.txt"));
    EXPECT_NE(typeset.find("\xCE\xB1"), std::string::npos) << typeset;  // the letter alpha (UTF-8)
    // The word "alpha" is absent, so the macro was typeset rather than printed as text.
    EXPECT_EQ(typeset.find("alpha"), std::string::npos) << typeset;
    EXPECT_NE(typeset.find("ana 50%"), std::string::npos) << typeset;  // the n with its tilde before
    EXPECT_NE(typeset.find("10%"), std::string::npos) << typeset;
}

}  // namespace
}  // namespace marlith
