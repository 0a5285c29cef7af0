#pragma once
// Dialogs built from the templates under resources/dialogs. A dialog's logic talks to its controls
// by id; texts are Windows-1252.
//
//   class TMyDlg : public TDialog {
//   public:
//       TMyDlg(TWindow* parent) : TDialog(parent, "ONEINPUT") {}
//       void SetupWindow() override { SetItemText(102, value); }         // controls exist here
//       bool CanClose() override { value = GetItemText(102); return !value.empty(); }  // on OK
//   };
//   TMyDlg dlg(window);
//   if (dlg.Execute() == IDOK) ...
//
// The control that has the focus when the dialog opens is the one SetupWindow gave it, else the
// first that Tab stops at; an edit that gets the focus so, or by Tab or Shift+Tab, has its whole
// text selected, so that typing replaces it. A click on a push button leaves the focus where it
// was.
//
// Buttons send their id as a command through the dialog's response table; IDOK runs CmOk (closes
// with IDOK when CanClose agrees), IDCANCEL (and Esc) runs CmCancel. Under the scripted dialog
// driver (platform/dialog_driver.h) Execute does not wait for a person.

#include <string>
#include <vector>

#include "platform/gdi/gdi_objects.h"
#include "platform/window.h"

namespace marlith {

namespace res { struct DialogTemplate; }

enum TDialogResult : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// What a control reports to its dialog (EvControlNotify).
enum class TNotify { Clicked, TextChanged, SelectionChanged, DoubleClicked, FocusIn, FocusOut, Scrolled };

class TDialog : public TWindow {
public:
    TDialog(TWindow* parent, const std::string& templateName);
    // A dialog on a template built in code (tests, generated dialogs).
    TDialog(TWindow* parent, const res::DialogTemplate& dialogTemplate);
    ~TDialog() override;

    const std::string& TemplateName() const { return templateName_; }

    // Runs the dialog modally and returns the result it closed with (IDCANCEL when the template
    // is missing).
    virtual int Execute();
    // Creates and shows the dialog without waiting (modeless).
    bool CreateModeless();
    // Closes with `result` after CanClose agrees (IDCANCEL skips CanClose).
    bool CloseWindow(int result = IDCANCEL) override;
    int Result() const { return result_; }

    virtual void CmOk();
    virtual void CmCancel();
    // Control notifications other than button clicks, and clicks of buttons whose id the
    // response table does not handle.
    virtual void EvControlNotify(int id, TNotify code) {}

    // Simulates a click on a button (tests and keyboard handling).
    void PressButton(int id);

    // ---- controls by id ----
    bool HasControl(int id) const;
    std::string GetItemText(int id) const;
    // An edit shows the start of the text, with its caret there; the edit that has the focus of
    // a dialog on the screen has the new text selected.
    void SetItemText(int id, const std::string& text);
    // The whole number of a control's text: blanks, a sign, digits and blanks; `ok` false for a
    // text that is none. One past the int range reads as the nearest int.
    int GetItemInt(int id, bool* ok = nullptr) const;
    void SetItemInt(int id, int value);
    void LimitText(int id, int maxChars);
    // The whole text selected, the caret and the view at its start.
    void SelectAllText(int id);
    // Check boxes and radio buttons: 0 unchecked, 1 checked, 2 indeterminate.
    int GetCheck(int id) const;
    void SetCheck(int id, int state);
    // List boxes and combo boxes.
    void ClearList(int id);
    int AddString(int id, const std::string& text);          // returns the index
    int InsertString(int id, int index, const std::string& text);
    void DeleteString(int id, int index);
    int GetCount(int id) const;
    std::string GetString(int id, int index) const;
    int GetSelIndex(int id) const;                            // -1 when nothing is selected
    void SetSelIndex(int id, int index);
    // Lists of several selections: the selected rows in ascending order, and one row selected or
    // not (without a notification).
    std::vector<int> GetSelIndexes(int id) const;
    void SetSel(int id, int index, bool on);
    // The width, in pixels, across which a list box's rows scroll sideways (0: the rows' own
    // widths, the default).
    void SetHorizontalExtent(int id, int pixels);
    int GetHorizontalExtent(int id) const;
    int FindString(int id, const std::string& text) const;    // exact match, -1 when missing
    // Scroll bars.
    void SetScrollRange(int id, int low, int high);
    int GetScrollPos(int id) const;
    void SetScrollPos(int id, int pos);
    // Positions moved by a click in the trough (at least 1).
    void SetScrollPage(int id, int page);
    int GetScrollPage(int id) const;
    // Simulates the user moving the thumb (tests): the dialog is notified as for a drag.
    void MoveScrollThumb(int id, int pos);
    // Every control.
    void EnableItem(int id, bool on);
    bool IsItemEnabled(int id) const;
    void ShowItem(int id, bool on);
    bool IsItemVisible(int id) const;
    // Whether a static text shows its whole text in the control's rectangle (lines wrapped as the
    // control wraps them); true for other controls.
    bool ItemTextFits(int id) const;
    void SetItemFocus(int id);
    // The font of one control's text; the family it shows in.
    void SetItemFont(int id, const TFont& font);
    std::string ItemFontFamily(int id) const;
    void SetDefaultButton(int id);
    // The window system's widget of a control (tests that click and type as a person does);
    // null when there is none.
    QWidget* ItemWidget(int id) const;
    // Ids of all controls in template order.
    std::vector<int> ControlIds() const;
    std::string ControlKind(int id) const;  // template kind ("EDITTEXT", "CONTROL:Button", ...)

    // Dialog units to pixels for this dialog's font.
    TRect MapDialogRect(const TRect& du) const;

    struct Private;

protected:
    QWidget* CreateWidget(QWidget* parentWidget) override;
    QWidget* ContentWidget() const override;

private:
    friend struct Private;
    std::string templateName_;
    int result_ = IDCANCEL;
    std::unique_ptr<Private> p_;
};

}  // namespace marlith
