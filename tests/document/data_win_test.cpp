// The data window of a plot window (command 866): the lines of an item's data records, the text
// when there are none, stepping to the next item and erasing an item's data, and the window's
// refresh after data changed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/data_win.h"
#include "platform/dialog_driver.h"
#include "shell/dialogs/generic_dialogs.h"
#include "tests/document/dialogs_support.h"

namespace marlith {
namespace {

using test::ShownWindow;
using test::TWiredPlotWin;

using test::Record;

struct DataWindow : ::testing::Test {
    DataWindow() {
        w.Add(201, "x^2");
        w.Add(202, "1+cos(t)");
        w.Add(201, "sin(x)");
        PlotItem& it = w.Item(0);
        it.DataRecords.reset(Record("A", {2}).release());
        it.DataRecords->Next = Record("B", {1, 2.5L, -3}).release();
    }
    // The window's command 866.
    TDataWin& Open() {
        EXPECT_TRUE(w.ProcessCommand(kCmDataWindow));
        auto* data = dynamic_cast<TDataWin*>(w.toolWindows.DataView);
        EXPECT_NE(nullptr, data);
        return *data;
    }

    ShownWindow<TWiredPlotWin> shown;
    TWiredPlotWin& w = shown.w;
    TDialogDriver driver;
};

TEST_F(DataWindow, ListsTheRecordsOfTheFirstItem) {
    TDataWin& d = Open();
    EXPECT_TRUE(d.IsVisible());
    EXPECT_EQ("A = 2.00000\r\nB = (1.00000,2.50000,-3.00000)\r\n", d.Buffer());
    EXPECT_EQ(2, d.LineCount());
    EXPECT_EQ("datos [" + w.DescribeItem(0) + "]", d.GetCaption());
    EXPECT_EQ("plotdata.txt", d.FileData().fileName);
    // The window's number format.
    w.numberFormat.decimals = 2;
    w.numberFormat.width = 4;
    d.ShowEntryData();
    EXPECT_EQ("A = 2.00\r\nB = (1.00,2.50,-3.00)\r\n", d.Buffer());
}

TEST_F(DataWindow, NextItemWrapsAroundAndAnItemWithoutDataSaysSo) {
    TDataWin& d = Open();
    ASSERT_TRUE(d.ProcessCommand(kCmNextEntry));
    EXPECT_EQ(1, d.EntryIndex());
    EXPECT_EQ("no hay datos todav\xED" "a", d.Buffer());
    EXPECT_EQ(0, d.LineCount());
    EXPECT_EQ("datos [" + w.DescribeItem(1) + "]", d.GetCaption());
    d.CmNextEntry();
    EXPECT_EQ(2, d.EntryIndex());
    d.CmNextEntry();
    EXPECT_EQ(0, d.EntryIndex());
    EXPECT_EQ(2, d.LineCount());
}

TEST_F(DataWindow, EraseAsksFirst) {
    TDataWin& d = Open();
    driver.Expect("YNMBOX").Press(kCmNo);
    d.CmEraseData();
    const TShownDialog* question = driver.LastShown("YNMBOX");
    ASSERT_NE(nullptr, question);
    EXPECT_EQ("cuidado!", question->caption);
    EXPECT_EQ("borrar datos de este ejemplo?", question->texts.at(231));
    EXPECT_EQ(2, CountDataRecords(w.Item(0).DataRecords.get()));
    EXPECT_FALSE(w.IsModified());

    driver.Expect("YNMBOX").Press(kCmYes);
    ASSERT_TRUE(d.ProcessCommand(kCmEraseData));
    EXPECT_EQ(nullptr, w.Item(0).DataRecords.get());
    EXPECT_TRUE(w.IsModified());
    EXPECT_EQ("no hay datos todav\xED" "a", d.Buffer());
    EXPECT_TRUE(driver.AllUsed());
}

TEST_F(DataWindow, ShowsNewDataAndSurvivesFewerItems) {
    // Without a data window a change of data has nothing to refresh.
    w.DataRecordsChanged();
    TDataWin& d = Open();
    d.CmNextEntry();
    d.CmNextEntry();
    w.Item(2).DataRecords.reset(Record("raiz", {3.14159L}).release());
    w.DataRecordsChanged();
    EXPECT_EQ("raiz = 3.14159\r\n", d.Buffer());
    // The items went: the window goes back to the first.
    w.Items().LastIndex = 0;
    w.DataRecordsChanged();
    EXPECT_EQ(0, d.EntryIndex());
    EXPECT_EQ(2, d.LineCount());
    w.Items().LastIndex = 2;
    // Shown again by the window's command after "Cerrar", the same window.
    d.CloseWindow();
    EXPECT_FALSE(d.IsVisible());
    EXPECT_TRUE(d.IsClosed());
    EXPECT_EQ(&d, &Open());
    EXPECT_TRUE(d.IsVisible());
    EXPECT_FALSE(d.IsClosed());
}

}  // namespace
}  // namespace marlith
