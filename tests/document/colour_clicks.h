#pragma once
// A user's clicks in a plot window's colour window: a cell picked, a palette entry's red, green
// and blue values typed into its RGB dialog, and an element's colour picked from "arreglos".

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/palette.h"
#include "document/core/settings_layout.h"
#include "document/plot1_win.h"
#include "document/settings_dialog.h"
#include "platform/application.h"
#include "resources/core/command_ids.h"
#include "shell/colour_win.h"
#include "shell/osb_win.h"

namespace marlith::test {

// A click on the cell of palette entry `index` in the colour window of `w`, whatever it shows.
inline void ClickColourCell(TOsbWin& w, int index) {
    auto* colour = dynamic_cast<TColWin*>(w.ColourWindow());
    ASSERT_NE(nullptr, colour);
    ASSERT_TRUE(colour->IsVisible());
    colour->SetClientSize(TSize(8 * 20, 14 * 20));
    ProcessPendingEvents();
    const TRect area = colour->GetClientRect();
    const int cw = area.Width() / 8, ch = area.Height() / 14;
    const int column = (index - 1) % 6 + 1, row = (index - 1) / 6 + 3;
    colour->EvLButtonDown(MK_LBUTTON, TPoint(column * cw + cw / 2, row * ch + ch / 2));
    ASSERT_EQ(index, colour->TargetIndex());
}

// Other red, green and blue values for the palette entry the colour window of `w` shows, typed
// into its RGB dialog (a right click on the current colour opens it).
inline void EditColourRgb(TOsbWin& w, std::uint32_t rgb) {
    auto* colour = dynamic_cast<TColWin*>(w.ColourWindow());
    ASSERT_NE(nullptr, colour);
    colour->EvRButtonDown(MK_RBUTTON, TPoint(3 * colour->CellWidth() + 2, colour->CellHeight() + 2));
    TEditRGBDlg* rgbDialog = colour->RgbDialog();
    ASSERT_NE(nullptr, rgbDialog);
    rgbDialog->SetItemText(kRgbRedEdit, std::to_string(RedOf(rgb)));
    rgbDialog->SetItemText(kRgbGreenEdit, std::to_string(GreenOf(rgb)));
    rgbDialog->SetItemText(kRgbBlueEdit, std::to_string(BlueOf(rgb)));
    rgbDialog->PressButton(kRgbApply);
    ASSERT_EQ(rgb, w.palette.Entry(colour->TargetIndex()));
}

// The colour of the page "colores" of the window's "arreglos": the element's radio, then a cell.
inline void PickSettingsColour(TPlot1Win& w, int radio, int index) {
    ASSERT_TRUE(w.ProcessCommand(kCmSettings));
    ASSERT_NE(nullptr, w.SettingsDialog());
    w.SettingsDialog()->PressButton(kPageRadioFirst + kPageColour);
    w.SettingsDialog()->PressButton(radio);
    ClickColourCell(w, index);
}

}  // namespace marlith::test
