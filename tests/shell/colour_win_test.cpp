#include "shell/colour_win.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/screen.h"
#include "shell/companions.h"
#include "shell/osb_win.h"

using namespace marlith;

namespace {

// A plot window that notes what the colour window tells it.
class TColourOwner : public TOsbWin {
public:
    TColourOwner() : TOsbWin(nullptr, "sinnombre1.kx2") { SetAutoDelete(false); }
    void ColourChosen(int code) override { chosen.push_back(code); }
    std::vector<int> chosen;
};

// Cells of about 20 x 20 pixels: the drawing area is 8 cells wide and 14 high.
constexpr int kCell = 20;

struct ColourWinFixture : ::testing::Test {
    ColourWinFixture() : saved(CompanionServices()) {
        InstallCompanionServices();
        owner = new TColourOwner();
        owner->Create();
        colour = dynamic_cast<TColWin*>(owner->ColourWindow());
    }
    ~ColourWinFixture() override {
        delete owner;
        CompanionServices() = saved;
    }
    // The window at its cell size, painted into a picture of its drawing area.
    TMemoryBitmap Picture() {
        colour->SetClientSize(TSize(8 * kCell, 14 * kCell));
        QApplication::processEvents();
        const TRect area = colour->GetClientRect();
        TMemoryBitmap shot(area.Width(), area.Height());
        TDC dc(shot);
        colour->Paint(dc, true, area);
        EXPECT_NEAR(kCell, colour->CellWidth(), 2);
        EXPECT_NEAR(kCell, colour->CellHeight(), 2);
        return shot;
    }
    TPoint CellCentre(int column, int row) const {
        const int cw = colour->CellWidth(), ch = colour->CellHeight();
        return TPoint(column * cw + cw / 2, row * ch + ch / 2);
    }
    // A point of the current-colour swatch, inside (or on the left edge of) its outline.
    TPoint CurrentSwatch(bool edge = false) const {
        return TPoint(edge ? 3 * colour->CellWidth() : 4 * colour->CellWidth(), colour->CellHeight() * 3 / 2);
    }
    TColor Palette(int index) const { return TColor(owner->palette.Entry(index)); }

    TCompanionServices saved;
    TColourOwner* owner = nullptr;
    TColWin* colour = nullptr;
};

}  // namespace

TEST_F(ColourWinFixture, ShowsThePaletteTheBackgroundCellAndTheCurrentColour) {
    ASSERT_NE(nullptr, colour);
    EXPECT_FALSE(owner->ColourWindowOpen());
    EXPECT_FALSE(colour->IsVisible());
    owner->elementColours.index[2] = 4;
    owner->PickElementColour(2);
    EXPECT_TRUE(owner->ColourWindowOpen());
    EXPECT_TRUE(owner->IsModified());  // choosing element colours marks the document

    const TMemoryBitmap shot = Picture();
    for (int row = 1; row <= 10; ++row)
        for (int column = 1; column <= 6; ++column) {
            const TPoint p = CellCentre(column, row + 2);
            EXPECT_EQ(Palette((row - 1) * 6 + column), shot.Pixel(p.x, p.y)) << column << "," << row;
        }
    const TPoint background = CellCentre(1, 2);
    EXPECT_EQ(Palette(0), shot.Pixel(background.x, background.y));
    // The current colour spans columns 3..4 of row 1 with a black outline.
    EXPECT_EQ(Palette(4), shot.Pixel(CurrentSwatch().x, CurrentSwatch().y));
    EXPECT_EQ(TColor(0), shot.Pixel(CurrentSwatch(true).x, CurrentSwatch(true).y));
    // Around the cells: the colour window's own background, palette index 19.
    EXPECT_EQ(Palette(19), shot.Pixel(CellCentre(7, 0).x, CellCentre(7, 0).y));
    EXPECT_EQ(Palette(19), shot.Pixel(CellCentre(2, 2).x, CellCentre(2, 2).y));

    // The caption names the element (element 0's string is "fondo"; others give theirs).
    owner->PickElementColour(0);
    EXPECT_EQ("fondo", colour->GetCaption());
    owner->ShowColourWindow(-1, &owner->elementColours.index[3], 9, "color de la curva");
    EXPECT_EQ("color de la curva", colour->GetCaption());

    // "&Cerrar" hides it, and the window counts as closed.
    colour->ProcessCommand(kCmHideAsClosed);
    EXPECT_FALSE(owner->ColourWindowOpen());
    EXPECT_FALSE(colour->IsVisible());
}

TEST_F(ColourWinFixture, ClicksPickIndexesInsideTheGrid) {
    std::int16_t field = 7;
    owner->ShowColourWindow(-1, &field, 31, "item");
    Picture();
    struct Case {
        int column, row;  // cell of the click
        int expected;     // index picked, -1 nothing
    } cases[] = {
        {6, 12, 60}, {1, 3, 1}, {6, 3, 6}, {1, 4, 7}, {1, 2, 0},  // background cell
        {2, 2, -1},                                               // the background row elsewhere
        {0, 5, -1}, {7, 5, -1}, {3, 13, -1}, {3, 1, -1}, {3, 0, -1},
    };
    for (const Case& c : cases) {
        field = 7;
        owner->chosen.clear();
        colour->EvLButtonDown(MK_LBUTTON, CellCentre(c.column, c.row));
        if (c.expected < 0) {
            EXPECT_EQ(7, field) << c.column << "," << c.row;
            EXPECT_TRUE(owner->chosen.empty());
        } else {
            EXPECT_EQ(c.expected, field) << c.column << "," << c.row;
            EXPECT_EQ(std::vector<int>{31}, owner->chosen);
        }
    }
    // The picked colour is drawn as the current one.
    colour->EvLButtonDown(MK_LBUTTON, CellCentre(2, 3));  // index 2
    const TMemoryBitmap shot = Picture();
    EXPECT_EQ(Palette(2), shot.Pixel(CurrentSwatch().x, CurrentSwatch().y));
}

TEST_F(ColourWinFixture, RgbDialogEditsTheOwnersPaletteEntry) {
    owner->elementColours.index[5] = 12;
    owner->elementColours.changeCode[5] = 77;
    owner->PickElementColour(5);
    Picture();
    TEditRGBDlg* rgb = colour->RgbDialog();
    ASSERT_NE(nullptr, rgb);
    EXPECT_FALSE(rgb->IsVisible());

    // A right click on the current colour brings the dialog with the entry's values.
    colour->EvRButtonDown(MK_RBUTTON, CellCentre(3, 1));
    ASSERT_TRUE(rgb->IsVisible());
    EXPECT_EQ("RGB valores", rgb->GetCaption());
    const std::uint32_t before = owner->palette.Entry(12);
    EXPECT_EQ(std::to_string(RedOf(before)), rgb->GetItemText(kRgbRedEdit));
    EXPECT_EQ(std::to_string(GreenOf(before)), rgb->GetItemText(kRgbGreenEdit));
    EXPECT_EQ(std::to_string(BlueOf(before)), rgb->GetItemText(kRgbBlueEdit));

    // "aplicar": both palettes take pure red, the owner hears of it, the picture shows it.
    rgb->SetItemText(kRgbRedEdit, "255");
    rgb->SetItemText(kRgbGreenEdit, "0");
    rgb->SetItemText(kRgbBlueEdit, " 0 ");
    owner->chosen.clear();
    rgb->PressButton(kRgbApply);
    EXPECT_EQ(255u, owner->palette.Entry(12));
    EXPECT_EQ(255u, colour->palette.Entry(12));
    EXPECT_EQ(std::vector<int>{77}, owner->chosen);
    EXPECT_TRUE(rgb->IsVisible());
    TMemoryBitmap shot = Picture();
    EXPECT_EQ(TColor(255, 0, 0), shot.Pixel(CurrentSwatch().x, CurrentSwatch().y));
    EXPECT_EQ(TColor(255, 0, 0), shot.Pixel(CellCentre(6, 4).x, CellCentre(6, 4).y));  // cell of 12

    // Enter applies too and the dialog stays.
    rgb->SetItemText(kRgbBlueEdit, "128");
    rgb->PressButton(IDOK);
    EXPECT_EQ(RgbColour(255, 0, 128), owner->palette.Entry(12));
    EXPECT_TRUE(rgb->IsVisible());

    // Out of limits (message 17) and no number (message 1) change nothing.
    struct Bad {
        const char* green;
        const char* message;
    } bad[] = {{"256", "fuera de l\xedmites"}, {"-1", "fuera de l\xedmites"},
               {"99999999999999999999", "fuera de l\xedmites"}, {"doce", "no entiendo"}, {"", "no entiendo"}};
    for (const Bad& b : bad) {
        TDialogDriver driver;
        driver.Expect("OKMBOX").Press(IDOK);
        rgb->SetItemText(kRgbGreenEdit, b.green);
        owner->chosen.clear();
        rgb->PressButton(kRgbApply);
        ASSERT_NE(nullptr, driver.LastShown("OKMBOX")) << b.green;
        EXPECT_EQ(b.message, driver.LastShown("OKMBOX")->texts.at(231));
        EXPECT_EQ(RgbColour(255, 0, 128), owner->palette.Entry(12));
        EXPECT_TRUE(owner->chosen.empty());
    }

    // "cerrar" hides it; the right click brings it back.
    rgb->PressButton(kRgbClose);
    EXPECT_FALSE(rgb->IsVisible());
    colour->EvRButtonDown(MK_RBUTTON, CellCentre(4, 1));
    EXPECT_TRUE(rgb->IsVisible());

    // Picking index 1 hides it, and then the right click does nothing (entries 0 and 1 are fixed).
    colour->EvLButtonDown(MK_LBUTTON, CellCentre(1, 3));
    EXPECT_EQ(1, owner->elementColours.index[5]);
    EXPECT_FALSE(rgb->IsVisible());
    colour->EvRButtonDown(MK_RBUTTON, CellCentre(3, 1));
    EXPECT_FALSE(rgb->IsVisible());

    // Hiding the colour window hides its dialog.
    colour->EvLButtonDown(MK_LBUTTON, CellCentre(2, 3));
    colour->EvRButtonDown(MK_RBUTTON, CellCentre(3, 1));
    ASSERT_TRUE(rgb->IsVisible());
    owner->RefreshColourWindow();
    EXPECT_FALSE(rgb->IsVisible());
    EXPECT_FALSE(owner->ColourWindowOpen());
}

TEST_F(ColourWinFixture, NothingIsWrittenOnceTheTargetOrItsWindowIsGone) {
    // A field of another plot window that closes while the colour window shows it.
    auto* other = new TColourOwner();
    other->elementColours.index[1] = 5;
    owner->ShowColourWindow(-1, other->OwnColourTarget(&other->elementColours.index[1]), 4, "otro");
    Picture();
    colour->EvRButtonDown(MK_RBUTTON, CellCentre(3, 1));
    ASSERT_TRUE(colour->RgbDialog()->IsVisible());
    delete other;

    const std::uint32_t entry5 = owner->palette.Entry(5);
    owner->chosen.clear();
    colour->EvLButtonDown(MK_LBUTTON, CellCentre(6, 12));
    colour->RgbDialog()->SetItemText(kRgbRedEdit, "1");
    colour->RgbDialog()->PressButton(kRgbApply);
    colour->EvRButtonDown(MK_RBUTTON, CellCentre(3, 1));
    EXPECT_TRUE(owner->chosen.empty());
    EXPECT_EQ(entry5, owner->palette.Entry(5));
    EXPECT_EQ(-1, colour->TargetIndex());
    Picture();  // paints without the target

    // An item that goes away: its holder's locator answers null from then on.
    std::vector<std::int16_t> items{3, 8};
    bool deleted = false;
    TColourTarget item;
    item.locate = [&]() -> std::int16_t* { return deleted ? nullptr : &items[1]; };
    owner->ShowColourWindow(-1, item, 6, "item");
    colour->EvLButtonDown(MK_LBUTTON, CellCentre(1, 3));
    EXPECT_EQ(1, items[1]);
    deleted = true;
    items.clear();
    items.shrink_to_fit();
    owner->chosen.clear();
    colour->EvLButtonDown(MK_LBUTTON, CellCentre(6, 12));
    EXPECT_TRUE(owner->chosen.empty());

    // The owner closes first: its companions and the RGB dialog go with it, and events still on
    // their way reach nothing.
    owner->ShowColourWindow(-1, &owner->elementColours.index[4], 2, "x");
    colour->EvRButtonDown(MK_RBUTTON, CellCentre(3, 1));
    owner->CloseWindow();
    EXPECT_EQ(nullptr, owner->ColourWindow());
    QApplication::processEvents();
}

TEST(ColourWindow, SameColourComparesRedGreenAndBlue) {
    EXPECT_TRUE(SameColour(TColor(1, 2, 3), TColor(1, 2, 3)));
    EXPECT_TRUE(SameColour(TColor(0x7F030201u), TColor(1, 2, 3)));  // the high byte is no colour
    EXPECT_FALSE(SameColour(TColor(1, 2, 3), TColor(1, 2, 4)));
}
