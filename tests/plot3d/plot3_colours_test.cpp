// The colours of a 3D document: every colour the user gives the window and its items is written
// with the document and read back; the entry dialogs leave the window's own colours alone.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/palette.h"
#include "document/core/settings_layout.h"
#include "document/entry_dialog.h"
#include "document/inventory_dialog.h"
#include "document/settings_dialog.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "plot3d/plot3_win.h"
#include "resources/core/command_ids.h"
#include "shell/colour_win.h"
#include "shell/core/settings_block.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/colour_clicks.h"
#include "tests/document/installed_companions.h"
#include "tests/document/inventory_selection.h"
#include "tests/plot3d/plot3_test_window.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

using test::TestPlot3Win;

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The element colours and the palette in a document's header.
struct HeaderColours {
    std::array<std::int16_t, kElementColourCount> elements{};
    std::array<std::uint32_t, kPaletteSize> palette{};
    explicit HeaderColours(const std::string& bytes) {
        const auto u16 = [&](std::size_t at) {
            return std::int16_t(std::uint8_t(bytes.at(at)) | (std::uint8_t(bytes.at(at + 1)) << 8));
        };
        const std::size_t paletteAt = kSettingsBlockBytes - 4 * kPaletteSize;
        const std::size_t elementsAt = paletteAt - 2 * kElementColourCount;
        for (std::size_t e = 0; e < elements.size(); ++e) elements[e] = u16(elementsAt + 2 * e);
        for (std::size_t j = 0; j < palette.size(); ++j)
            palette[j] = std::uint32_t(std::uint16_t(u16(paletteAt + 4 * j))) |
                         (std::uint32_t(std::uint16_t(u16(paletteAt + 4 * j + 2))) << 16);
    }
};

// The inventory's entry dialog of item `n`, as the user opens it: "inventario", the item's row,
// "editar".
void EditThroughInventory(TPlot3Win& w, int n) {
    ASSERT_TRUE(w.ProcessCommand(kCmShowInventory));
    auto* d = dynamic_cast<TFnListDlg*>(w.toolWindows.InventoryDialog);
    ASSERT_NE(nullptr, d);
    test::SelectRows(*d, {n});
    d->PressButton(kInventoryEdit);
}

// The element colours, palette and item colours of a 3D document, each other than a new window's,
// set through the user's dialogs: the window's through "arreglos" (the Frenet frame's among them)
// and palette entries through the RGB dialog; the items' through their entry dialogs, a 3D
// system's field colour too. The system's entry dialog, which works on the Frenet frame's element
// for the field colour, is opened again and cancelled, and once more for OK. Saved with "Guardar
// como", every colour is in the file; opened with "Abrir", every colour is back.
TEST(Plot3Colours, TheWindowsItemsAndPaletteColoursAreWrittenAndReadBack) {
    test::InstalledCompanions companions;
    test::TempDir dir;
    const std::string path = dir.file("colores.kx3");
    TDialogDriver driver;
    // "arreglos": axes, background, cursor, Frenet, tangents, secants, box, by element.
    const std::map<int, std::pair<int, std::int16_t>> window = {
        {3, {256, 31}}, {0, {257, 25}}, {1, {258, 30}}, {9, {259, 32}}, {4, {260, 33}}, {5, {261, 34}}, {2, {265, 35}}};
    const std::map<int, std::uint32_t> rgb = {{2, RgbColour(1, 2, 3)}, {9, RgbColour(200, 100, 7)}};
    struct ItemColours {
        std::int16_t pen, colour2, colour3, field, grid;
    };
    // A surface, a 3D system, an intrinsic curve; -1 where the dialog has no such button.
    const ItemColours surface = {40, 41, 42, -1, 43}, system = {44, -1, -1, 45, -1}, curve = {46, -1, -1, -1, -1};
    const auto pick = [&](TOsbWin& w, TDialog& d, const ItemColours& c) {
        const std::pair<int, std::int16_t> buttons[] = {{kEntryPenColour, c.pen},      {kEntryColour2, c.colour2},
                                                        {kEntryColour3, c.colour3},    {kEntryFieldColour, c.field},
                                                        {kEntryGridColour, c.grid}};
        for (const auto& [button, index] : buttons) {
            if (index < 0) continue;
            d.PressButton(button);
            test::ClickColourCell(w, index);
        }
    };
    const auto itemColours = [](const PlotItem& it, const ItemColours& like) {
        return std::array<std::int16_t, 5>{it.Pen.Colour, like.colour2 < 0 ? like.colour2 : it.Colour2,
                                           like.colour3 < 0 ? like.colour3 : it.Colour3,
                                           like.field < 0 ? like.field : it.SubKind,
                                           like.grid < 0 ? like.grid : it.Count34};
    };
    const auto asArray = [](const ItemColours& c) {
        return std::array<std::int16_t, 5>{c.pen, c.colour2, c.colour3, c.field, c.grid};
    };
    std::array<std::int16_t, kElementColourCount> elements{};
    std::array<std::uint32_t, kPaletteSize> palette{};
    {
        test::ShownWindow<TestPlot3Win> shown;
        TestPlot3Win& w = shown.w;
        for (const auto& [element, set] : window) {
            test::PickSettingsColour(w, set.first, set.second);
            if (rgb.count(element)) test::EditColourRgb(w, rgb.at(element));
        }
        w.SettingsDialog()->PressButton(IDCANCEL);
        driver.Expect("EQUA301").Do([&](TDialog& d) { pick(w, d, surface); }).Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(kCmExplicitSurface));
        driver.Expect("EQUA310").Do([&](TDialog& d) { pick(w, d, system); }).Press(IDOK);
        driver.Expect("AUTOBOXb").Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(kCmOdeSystem));
        driver.Expect("EQUA325").Do([&](TDialog& d) { pick(w, d, curve); }).Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(kCmIntrinsicCurve));
        ASSERT_EQ(2, w.LastIndex());
        driver.Expect("EQUA310").Press(IDCANCEL);
        EditThroughInventory(w, 1);
        driver.Expect("EQUA310").Press(IDOK);
        EditThroughInventory(w, 1);
        EXPECT_TRUE(driver.AllUsed());
        for (const auto& [element, set] : window) EXPECT_EQ(set.second, w.elementColours.index[std::size_t(element)]) << element;
        EXPECT_EQ(asArray(surface), itemColours(w.Item(0), surface));
        EXPECT_EQ(asArray(system), itemColours(w.Item(1), system));
        EXPECT_EQ(asArray(curve), itemColours(w.Item(2), curve));
        elements = w.elementColours.index;
        palette = w.palette.Entries();
        for (const auto& [element, colour] : rgb) EXPECT_EQ(colour, palette[std::size_t(window.at(element).second)]);

        driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
        ASSERT_TRUE(w.ProcessCommand(kCmFileSaveAs));
        const HeaderColours file(FileBytes(path));
        for (const auto& [element, set] : window) EXPECT_EQ(set.second, file.elements[std::size_t(element)]) << element;
        EXPECT_EQ(elements, file.elements);
        EXPECT_EQ(palette, file.palette);
    }
    test::ShownWindow<TestPlot3Win> shown;
    TestPlot3Win& w = shown.w;
    driver.Expect("FILEOPEN").SetText(kFileNameField, path).Press(IDOK);
    ASSERT_TRUE(w.ProcessCommand(kCmFileOpen));
    ASSERT_EQ(2, w.LastIndex());
    EXPECT_EQ(elements, w.elementColours.index);
    EXPECT_EQ(palette, w.palette.Entries());
    EXPECT_EQ(asArray(surface), itemColours(w.Item(0), surface));
    EXPECT_EQ(asArray(system), itemColours(w.Item(1), system));
    EXPECT_EQ(asArray(curve), itemColours(w.Item(2), curve));
    EXPECT_TRUE(driver.AllUsed());
    EXPECT_TRUE(driver.Unexpected().empty());
}

}  // namespace
}  // namespace marlith
