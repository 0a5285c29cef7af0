// The letter list A..W of the plot windows' dialogs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/letter_combo.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"

namespace marlith {
namespace {

// Parses a small dialog holding drop-down list 295 and an OK button; a parse failure is reported
// as a test failure.
res::DialogTemplate LetterTemplate() {
    std::vector<std::string> errors;
    auto t = res::ParseDialog(R"(LETTERS DIALOG 0, 0, 120, 80
CAPTION "letras"
BEGIN
    COMBOBOX 295, 10, 10, 60, 80, CBS_DROPDOWNLIST
    DEFPUSHBUTTON "ok", 1, 10, 50, 40, 14
END
)",
                              "test", errors);
    EXPECT_TRUE(t);
    return *t;
}

class TLetterDlg : public TDialog {
public:
    explicit TLetterDlg(int index) : TDialog(nullptr, LetterTemplate()), index_(index) {}
    void SetupWindow() override {
        AddString(295, "old");  // replaced
        // The combo already holds one entry when filled, so the 23-entry list checked below shows
        // that FillLetterCombo replaces earlier contents.
        FillLetterCombo(*this, 295, index_);
    }

private:
    int index_;
};

TEST(LetterCombo, ListsAToWAndSelectsTheIndex) {
    static const struct {
        int index;
        int selected;
    } kCases[] = {{0, 0}, {13, 13}, {22, 22}, {23, -1}, {-1, -1}};
    for (const auto& c : kCases) {
        TDialogDriver driver;
        driver.Expect("LETTERS").Press(IDOK);
        TLetterDlg dlg(c.index);
        dlg.Execute();
        ASSERT_EQ(1u, driver.Shown().size());
        const auto& list = driver.Shown()[0].lists.at(295);
        // There are 23 letters A..W, so index 13 is N.
        ASSERT_EQ(23u, list.size());
        EXPECT_EQ("A", list.front());
        EXPECT_EQ("N", list[13]);
        EXPECT_EQ("W", list.back());
        EXPECT_EQ(c.selected, driver.Shown()[0].selections.at(295)) << c.index;
    }
}

}  // namespace
}  // namespace marlith
