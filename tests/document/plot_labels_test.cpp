// Item labels of a plot window (layout in columns, text, colour, anchors, refresh, rescaling)
// and the coordinate read-out (its text by the click's keys and the window's axes, its place,
// and how it ends).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/virtual_keys.h"
#include "document/plot0_win.h"
#include "platform/application.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/scene_plot_window.h"

namespace marlith {
namespace {

using test::ShownWindow;
using test::TScenePlotWin;

// The pixel of a label's top-left corner.
TPoint LabelPixel(TPlot0Win& w, const TextLabel& label) {
    // LabelToAbsolute works on a copy, so the stored label keeps its anchor-relative coordinates;
    // only the copy is turned into world coordinates and then into a pixel.
    TextLabel abs = label;
    w.LabelToAbsolute(abs);
    TPoint p;
    w.WorldToPixel(Vec2(abs.x, abs.y), p);
    return p;
}

// The height of "A" in the item labels' font, as the window measures it.
int LabelLineHeight(TPlot0Win& w) {
    // A 1x1 memory bitmap gives a device context for measuring text without drawing on the window;
    // the layout checks below are built from this height rather than fixed pixel counts, so they
    // follow whatever font sits in the item-label slot.
    TMemoryBitmap scratch(1, 1);
    TDC dc(scratch);
    dc.SelectFont(TFont(ToDeviceLogFont(w.fonts.fonts[kItemLabelFontSlot])));
    return dc.GetTextExtent("A").cy;
}

TEST(ItemLabels, NewLabelTakesTheItemsDescriptionColourAndFrameAnchor) {
    ShownWindow<TScenePlotWin> t;
    TScenePlotWin& w = t.w;
    ASSERT_EQ(0, w.AddExplicit("x^2-1", 12, false));
    ASSERT_EQ(1u, w.equationLabels.size());
    const TextLabel& l = w.equationLabels[0];
    EXPECT_EQ("y = x^2-1", l.text);
    EXPECT_EQ(0, l.index);
    EXPECT_EQ(kAnchorFrame, l.anchor);
    // The first item gets index 0, and its label starts 3 pixels in from the frame's top-left
    // corner, as the pixel check below expects.
    EXPECT_EQ(0, l.inUse);  // shown by the labels option
    EXPECT_EQ(0, l.noBox);
    EXPECT_EQ(w.PaletteColour(12).value, l.colour);
    EXPECT_EQ(w.PaletteColour(12).value, w.Items().ItemColours[0]);
    // The window draws the label in the colour the inventory keeps; no colour past the last item.
    EXPECT_EQ(w.PaletteColour(12).value, w.ItemLabelColour(0));
    EXPECT_EQ(std::nullopt, w.ItemLabelColour(1));
    EXPECT_EQ(std::nullopt, w.ItemLabelColour(-1));
    EXPECT_EQ(TPoint(3, 3), LabelPixel(w, l));
    // The next label takes the font of the last one.
    w.equationLabels[0].font.italic = 1;
    w.AddExplicit("2x", 3);
    EXPECT_EQ(1, w.equationLabels[1].font.italic);
    // The second label sits one measured line below the first, at the same x.
    EXPECT_EQ(TPoint(3, 3 + LabelLineHeight(w)), LabelPixel(w, w.equationLabels[1]));
}

TEST(ItemLabels, ThirteenthLabelStartsTheSecondColumn) {
    ShownWindow<TScenePlotWin> t;
    TScenePlotWin& w = t.w;
    const int h = LabelLineHeight(w);
    // Twelve lines plus 3 pixels above and below fit in this height, and half a line more is not
    // enough for a thirteenth; processing pending events lets the resize land before RecomputeView
    // rebuilds the view from the new client size.
    w.SetClientSize(TSize(606, 12 * h + 6 + h / 2));  // twelve rows per column
    ProcessPendingEvents();
    w.RecomputeView();
    for (int i = 0; i < 13; ++i) ASSERT_EQ(i, w.AddExplicit("x+" + std::to_string(i), 3));
    // Label 11, the twelfth, is the last row of the first column at 3 + 11h; label 12 opens a
    // second column 150 pixels to the right, back at the top.
    EXPECT_EQ(TPoint(3, 11 * h + 3), LabelPixel(w, w.equationLabels[11]));
    EXPECT_EQ(TPoint(150 + 3, 3), LabelPixel(w, w.equationLabels[12]));
}

TEST(ItemLabels, WindowLowerThanATextLineStillGetsItsLabels) {
    ShownWindow<TScenePlotWin> t;
    TScenePlotWin& w = t.w;
    w.SetClientSize(TSize(606, 40));
    ProcessPendingEvents();
    w.RecomputeView();
    // With the drawing area lowered after the resize, not even one row fits, yet each label is
    // still placed: one per column, so label 2 lands at x = 2 * 150 + 3.
    w.areaHeight = 5;  // as a drawing area smaller than one text line
    for (int i = 0; i < 3; ++i) ASSERT_EQ(i, w.AddExplicit("x", 3));
    ASSERT_EQ(3u, w.equationLabels.size());
    EXPECT_EQ(TPoint(2 * 150 + 3, 3), LabelPixel(w, w.equationLabels[2]));
}

TEST(ItemLabels, LongDescriptionIsCutAndRefreshFollowsTheItem) {
    ShownWindow<TScenePlotWin> t;
    TScenePlotWin& w = t.w;
    // The formula is long enough that "y = " plus the formula passes 60 characters, which is where
    // the label text is cut.
    const std::string formula = "x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x+x";
    ASSERT_EQ(0, w.AddExplicit(formula, 3));
    ASSERT_EQ(0, w.AddExplicit("x", 3) - 1);
    EXPECT_EQ(("y = " + formula).substr(0, 60), w.equationLabels[0].text);
    // Texts[1] of an explicit item holds its formula; refreshing label 1 rebuilds only that label,
    // and label 0 stays cut as before.
    w.Item(1).Texts[1] = "cos(x)";
    w.RefreshItemLabel(1);
    EXPECT_EQ("y = cos(x)", w.equationLabels[1].text);
    EXPECT_EQ(("y = " + formula).substr(0, 60), w.equationLabels[0].text);
}

TEST(ItemLabels, AnchorsOfPointItemsAndShownItems) {
    ShownWindow<TScenePlotWin> t;
    TScenePlotWin& w = t.w;
    w.AddExplicit("x", 3);
    const int point = ++w.Items().LastIndex;
    InitPlotItem(w.Item(point), kItemPoint2D, 3, 50);
    w.Item(point).RangeFrom = Complex(1.5L, -2);
    // The view is centred at (3, 4); items that are not points, and index -1, anchor their labels
    // to this centre.
    w.SetViewCentreWidth(3, 4, 5);
    // A point item anchors at its RangeFrom, the real part as x and the imaginary part as y.
    EXPECT_EQ(1.5L, w.GetAnchorPoint(point).x);
    EXPECT_EQ(-2, w.GetAnchorPoint(point).y);
    EXPECT_EQ(3, w.GetAnchorPoint(0).x);  // not a point: the view centre
    EXPECT_EQ(4, w.GetAnchorPoint(0).y);
    EXPECT_EQ(3, w.GetAnchorPoint(-1).x);
    // The frame anchor and an index with no item both count as shown; only an existing item's
    // Shown flag hides its labels.
    EXPECT_TRUE(w.IsAnchorShown(kAnchorFrame));
    EXPECT_TRUE(w.IsAnchorShown(7));
    w.Item(0).Shown = 0;
    EXPECT_FALSE(w.IsAnchorShown(0));
    w.Item(0).Shown = 1;
    EXPECT_TRUE(w.IsAnchorShown(0));
}

TEST(ItemLabels, FrameLabelsOfEveryListKeepTheirPlaceInTheWindow) {
    ShownWindow<TScenePlotWin> t;
    TScenePlotWin& w = t.w;
    for (LabelList* list : {&w.textLabels, &w.evaluatedLabels, &w.equationLabels}) {
        TextLabel l;
        l.anchor = kAnchorFrame;
        l.x = 2;
        l.y = -1;
        list->push_back(l);
    }
    // Each frame label's coordinates are scaled by 10/5 in x and 4/2 in y, so (2, -1) becomes (4,
    // -2) in all three lists.
    w.RescaleFrameLabels(Vec2(10, 4), Vec2(5, 2));
    for (LabelList* list : {&w.textLabels, &w.evaluatedLabels, &w.equationLabels}) {
        EXPECT_EQ(4, list->front().x);
        EXPECT_EQ(-2, list->front().y);
    }
}

// ---- the coordinate read-out ----

TEST(CoordinateReadout, TextByTheKeysOfTheClickAndTheAxes) {
    ShownWindow<TScenePlotWin> t;
    TScenePlotWin& w = t.w;
    // Two decimals fix the literal text "(2.00,1.57)" checked below.
    w.numberFormat.decimals = 2;
    w.SetViewCentreWidth(0, 0, 5);
    TPoint click;
    // The expected text is built from PixelToWorld of the clicked pixel, so rounding to a pixel
    // cannot make the comparison fail.
    ASSERT_TRUE(w.WorldToPixel(Vec2(0, 2), click));
    const Vec2 world = w.PixelToWorld(click);
    const std::string coordinates = w.FormatNumberText(world.x, world.y, '(', ')');

    w.ShowCoordinatesAt(MK_LBUTTON, click);
    EXPECT_TRUE(w.ShowingCoordinates());
    EXPECT_EQ(coordinates, w.CoordinateText());
    // Each read-out is ended by releasing the button before the next one starts.
    w.EvLButtonUp(0, click);

    w.ShowCoordinatesAt(MK_LBUTTON | MK_SHIFT, click);  // modulus and argument
    Complex polar;
    w.engine.ComplexToPolar(Complex(world.x, world.y), polar);
    EXPECT_EQ(w.FormatNumberText(polar.re, polar.im, '(', ')'), w.CoordinateText());
    // The point (0, 2) has modulus 2 and argument pi/2, which is 1.57 to two decimals.
    EXPECT_EQ("(2.00,1.57)", w.CoordinateText());
    w.EvLButtonUp(0, click);

    w.ShowCoordinatesAt(MK_LBUTTON | MK_SHIFT | MK_CONTROL, click);  // Control too: coordinates
    EXPECT_EQ(coordinates, w.CoordinateText());
    w.EvLButtonUp(0, click);

    // With both axes logarithmic, Shift no longer gives polar values: x near 0 is undone to 1.00.
    w.view.logAxes = 3;  // logarithmic axes: the coordinates undone from the logarithm
    w.ShowCoordinatesAt(MK_LBUTTON | MK_SHIFT, click);
    Vec2 undone = world;
    w.FromLogCoordinates(undone);
    EXPECT_EQ(w.FormatNumberText(undone.x, undone.y, '(', ')'), w.CoordinateText());
    EXPECT_EQ("(1.00,", w.CoordinateText().substr(0, 6));
    w.EvLButtonUp(0, click);
}

TEST(CoordinateReadout, EndsOnReleaseAnywhereEscapeOrLostCaptureOrFocus) {
    // Each way of ending the read-out is tried in a fresh shown window.
    static const struct {
        const char* name;
        void (*end)(TScenePlotWin&);
    } kEnds[] = {
        {"release far outside", [](TScenePlotWin& w) { w.EvLButtonUp(0, TPoint(-300, 900)); }},
        {"Esc", [](TScenePlotWin& w) {
             TKeyPress esc;
             esc.virtualKey = VK_ESCAPE;
             EXPECT_TRUE(w.EvKeyDown(esc));
         }},
        {"capture taken away", [](TScenePlotWin& w) {
             w.ReleaseCapture();
             w.EvMouseMove(MK_LBUTTON, TPoint(70, 70));
         }},
        {"focus lost", [](TScenePlotWin& w) { w.EvKillFocus(); }},
        {"window deactivated", [](TScenePlotWin& w) { w.EvActivate(false); }},
    };
    for (const auto& e : kEnds) {
        ShownWindow<TScenePlotWin> t;
        TScenePlotWin& w = t.w;
        w.ShowCoordinatesAt(MK_LBUTTON, TPoint(100, 100));
        ASSERT_TRUE(w.ShowingCoordinates());
        w.EvMouseMove(MK_LBUTTON, TPoint(120, 100));  // moves do not end it
        // In the capture case, if the window already lacks capture at this point, the move just
        // made may have ended the read-out, so the still-showing check is skipped.
        if (w.HasCapture() || std::string(e.name) != "capture taken away") {
            EXPECT_TRUE(w.ShowingCoordinates()) << e.name;
        }
        e.end(w);
        EXPECT_FALSE(w.ShowingCoordinates()) << e.name;
        // Every ending also gives up the mouse capture.
        EXPECT_FALSE(w.HasCapture()) << e.name;
    }
}

TEST(CoordinateReadout, ShownOnTheScreenAndGoneAfterTheRelease) {
    ShownWindow<TScenePlotWin> t;
    TScenePlotWin& w = t.w;
    w.elementColours.index[8] = 4;
    auto grab = [&] {
        // Painting into a memory bitmap the size of the drawing area gives a copy of the screen to
        // compare.
        auto screen = std::make_unique<TMemoryBitmap>(w.areaWidth, w.areaHeight);
        TDC dc(*screen);
        w.Paint(dc, false, TRect(0, 0, w.areaWidth, w.areaHeight));
        return screen;
    };
    // Pixels that differ between two screens, and the lowest row among them.
    auto differ = [](TMemoryBitmap& a, TMemoryBitmap& b, int& lowest) {
        TDC da(a), db(b);
        int n = 0;
        lowest = -1;
        // Rows are scanned top to bottom, so lowest ends as the largest y among the differing
        // pixels.
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x)
                if (da.GetPixel(x, y).value != db.GetPixel(x, y).value) {
                    ++n;
                    lowest = y;
                }
        return n;
    };
    const auto before = grab();
    w.ShowCoordinatesAt(MK_LBUTTON, TPoint(250, 200));
    EXPECT_EQ(200, w.CoordinatePlace().y);  // its bottom on the click
    int lowest = 0;
    const auto shown = grab();
    // More than 20 changed pixels shows the text was drawn; a lowest changed row between 186 and
    // 200 puts it just above the click.
    EXPECT_GT(differ(*before, *shown, lowest), 20);
    EXPECT_LE(lowest, 200);  // the text stands on the click
    EXPECT_GT(lowest, 185);
    w.EvLButtonUp(0, TPoint(250, 200));
    const auto after = grab();
    // After the release no pixel differs from the screen before, so the read-out leaves nothing
    // behind.
    EXPECT_EQ(0, differ(*before, *after, lowest));
}

}  // namespace
}  // namespace marlith
