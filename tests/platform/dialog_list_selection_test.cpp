// Lists of several selections: the selected rows, selecting a row from the program without a
// notification, and the notification of a selection the user makes.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QWidget>

#include "platform/dialog.h"
#include "resources/core/resources.h"

namespace marlith {
namespace {

res::DialogTemplate ListTemplate() {
    std::vector<std::string> errors;
    auto t = res::ParseDialog(R"(MULTIDLG DIALOG 0, 0, 120, 80
BEGIN
    LISTBOX 108, 4, 4, 100, 60, LBS_MULTIPLESEL | WS_VSCROLL
END
)",
                              "test", errors);
    EXPECT_TRUE(t);
    return *t;
}

class TListDlg : public TDialog {
public:
    TListDlg() : TDialog(nullptr, ListTemplate()) {}
    void SetupWindow() override {
        for (const char* s : {"uno", "dos", "tres"}) AddString(108, s);
    }
    void EvControlNotify(int id, TNotify code) override {
        if (id == 108 && code == TNotify::SelectionChanged) ++changes;
    }
    int changes = 0;
};

TEST(DialogListSelection, SeveralRowsAreSelectedAndReadInOrder) {
    TListDlg dlg;
    ASSERT_TRUE(dlg.CreateModeless());
    EXPECT_TRUE(dlg.GetSelIndexes(108).empty());
    dlg.SetSel(108, 2, true);
    dlg.SetSel(108, 0, true);
    dlg.SetSel(108, 7, true);  // no such row
    EXPECT_EQ((std::vector<int>{0, 2}), dlg.GetSelIndexes(108));
    dlg.SetSel(108, 2, false);
    EXPECT_EQ(std::vector<int>{0}, dlg.GetSelIndexes(108));
    EXPECT_EQ(0, dlg.changes);
    dlg.SetSelIndex(108, -1);
    EXPECT_TRUE(dlg.GetSelIndexes(108).empty());

    // The user's selection is reported.
    auto* list = dlg.Widget()->findChild<QListWidget*>();
    ASSERT_NE(nullptr, list);
    list->item(1)->setSelected(true);
    EXPECT_EQ(1, dlg.changes);
    EXPECT_EQ(std::vector<int>{1}, dlg.GetSelIndexes(108));
    dlg.Destroy();
}

}  // namespace
}  // namespace marlith
