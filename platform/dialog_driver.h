#pragma once
// Scripted dialog driver, the test seam for modal dialogs. A test states, per template name, the
// control values to set and the button to press; when the program runs a modal dialog of that
// name, the driver sets the values after the dialog's SetupWindow and presses the button (so the
// dialog's own checks run). What each dialog showed is recorded for the test to inspect.
//
//   TDialogDriver driver;                                   // active while it lives
//   driver.Expect("ONEINPUT").SetText(102, "2.5").Press(IDOK);
//   driver.Expect("FILEOPEN").SetText(kFileNameField, "/tmp/a.kx2").Press(IDOK);
//   ... code under test runs its dialogs ...
//   EXPECT_EQ(driver.Shown().at(0).texts.at(101), "valor");
//   EXPECT_TRUE(driver.AllUsed());
//
// While a driver is active, a modal dialog with no matching expectation is cancelled at once and
// listed in Unexpected(); nothing ever waits for a person. Expectations are used in order: the
// first unused one with the dialog's name. A dialog that does not close after its button press
// (its checks refused the values) is cancelled and marked `stayedOpen`, unless a further
// expectation for the same name follows, which then acts on the same dialog.
//
// Common dialogs use these names and fields: "FILEOPEN" and "FILESAVE" (kFileNameField; the
// filter offered is shown in kFileFilterField),
// "FONT" (kFontFaceField, kFontHeightField, kFontWeightField, kFontItalicField), "COLOR"
// (kColorField, the colour value 0x00BBGGRR in decimal), "PRINT" (kCopiesField).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace marlith {

class TDialog;

constexpr int kFileNameField = 1152;
constexpr int kFileFilterField = 1137;
constexpr int kFontFaceField = 1136;
constexpr int kFontHeightField = 1138;
constexpr int kFontWeightField = 1139;
constexpr int kFontItalicField = 1140;
constexpr int kColorField = 706;
constexpr int kCopiesField = 1154;

class TDialogScript {
public:
    // Text of an edit, static or combo control; in a list box, selects the item with this text.
    TDialogScript& SetText(int id, const std::string& text);
    TDialogScript& SetCheck(int id, int state);
    TDialogScript& Select(int id, int index);  // list or combo selection
    // Any other action on the dialog, run after the values are set.
    TDialogScript& Do(std::function<void(TDialog&)> action);
    // The button to press (IDOK when never given).
    TDialogScript& Press(int buttonId);

    struct Step {
        enum Kind { Text, Check, Select, Action } kind;
        int id = 0;
        std::string text;
        int value = 0;
        std::function<void(TDialog&)> action;
    };
    std::string name;
    std::vector<Step> steps;
    int button = 1;
    bool used = false;
};

struct TShownDialog {
    std::string name;                               // template name
    std::string caption;                            // Windows-1252
    std::map<int, std::string> texts;               // every control's text after SetupWindow
    std::map<int, int> checks;                      // check boxes and radio buttons
    std::map<int, std::vector<std::string>> lists;  // list and combo box contents
    std::map<int, int> selections;
    int result = 0;                                 // what the dialog closed with
    bool stayedOpen = false;                        // the scripted press did not close it
    bool scripted = false;                          // false: no expectation, cancelled
};

class TDialogDriver {
public:
    TDialogDriver();
    ~TDialogDriver();
    TDialogDriver(const TDialogDriver&) = delete;
    TDialogDriver& operator=(const TDialogDriver&) = delete;

    TDialogScript& Expect(const std::string& templateName);
    const std::vector<TShownDialog>& Shown() const { return shown_; }
    // The last dialog of that name that was shown, or null.
    const TShownDialog* LastShown(const std::string& templateName) const;
    std::vector<std::string> Unexpected() const;
    bool AllUsed() const;

    // Platform use: the active driver, or null.
    static TDialogDriver* Active();
    // Platform use: finds the next expectation for a dialog (null when none).
    TDialogScript* Take(const std::string& templateName);
    TDialogScript* PeekNext(const std::string& templateName);
    void Record(TShownDialog shown) { shown_.push_back(std::move(shown)); }

private:
    std::vector<std::unique_ptr<TDialogScript>> scripts_;
    std::vector<TShownDialog> shown_;
    TDialogDriver* previous_;
};

}  // namespace marlith
