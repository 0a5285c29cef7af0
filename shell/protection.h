#pragma once
// The protection commands of document windows: the password question, the protection dialog
// (SETPW) and the author box.

#include <string>

#include "resources/core/command_ids.h"
#include "shell/core/protection.h"
#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

class TFileMsgWin;

// The owner a dialog of the window gets: the window once it is on the screen, else none.
TWindow* DialogOwner(TWindow& window);

// The password question (ASKPW) for an operation guarded by `mask`: true when the operation may
// go ahead. A wrong password gives message 27; cancelling refuses silently.
bool AskDocumentPassword(TFileMsgWin& window, int mask);

// The protection dialog on SETPW. "agregar" checks the entries and stores the protection;
// "eliminar" removes it; cancel changes nothing. The check boxes start from the current flags;
// the password edits always start empty.
class TPwdDlg : public TDlg {
public:
    TPwdDlg(TWindow* parent, DocumentProtection& protection);
    void SetupWindow() override;
    bool CanClose() override;
    void CmRemove();
    bool Removed() const { return removed_; }

    DECLARE_RESPONSE_TABLE(TPwdDlg);

private:
    DocumentProtection& protection_;
    bool removed_ = false;
};

// Command 76: asks for the password of any protection, runs the dialog and reports the outcome
// ("protegido" or "sin protección"); a cancelled dialog changes nothing.
void RunProtectionCommand(TFileMsgWin& window);
// Command 77: author, date, e-mail and web page in a message box captioned "author".
void ShowAuthorBox(TFileMsgWin& window);

}  // namespace marlith
