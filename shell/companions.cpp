/*
 * Builds the four companion windows of a plot window, plus the small adapters through which the
 * plot-window layer drives them using plain TWindow references. Each adapter uses dynamic_cast to
 * reach the class it expects. When the cast fails it does nothing, or returns false, or returns
 * 11. The Make functions create every window hidden with auto-delete off. InstallCompanionServices
 * stores each function in the registry's slots.
 */
#include "shell/companions.h"

#include "resources/core/resources.h"
#include "shell/colour_win.h"
#include "shell/help.h"
#include "shell/notebook_win.h"
#include "shell/osb_win.h"
#include "shell/text_win.h"

namespace marlith {

namespace {

constexpr int kHelpNameString = 25;      // "ayuda.txt"
constexpr int kUntitledString = 29;      // "sinnombre"
constexpr int kColourTitleString = 84;   // "valor"
constexpr int kNotebookString = 93;      // "cuaderno"

// Companions start hidden and closed; the plot window deletes them itself.
template <class W>
W* Hidden(W* window) {
    // Auto-delete is turned off first, and Create runs before the hide, so each companion has its
    // window at once and starts off screen.
    window->SetAutoDelete(false);
    window->Create();
    window->Show(TShowCmd::Hide);
    return window;
}

TWindow* MakeHelpWindow(TOsbWin& owner) {
    const std::string name = res::LoadString(kHelpNameString);
    // The help file name serves as name, title and third argument; the text window and notebook
    // pass an empty third argument.
    auto* w = Hidden(new TPreTextWin(&owner, name, name, name, owner.textWindowFontSlot));
    w->MarkClosed();
    return w;
}

TWindow* MakeTextWindow(TOsbWin& owner) {
    const std::string name = res::LoadString(kUntitledString) + ".txt";
    auto* w = Hidden(new TPreTextWin(&owner, name, name, "", owner.textWindowFontSlot));
    w->MarkClosed();
    return w;
}

TWindow* MakeNotebook(TOsbWin& owner) {
    const std::string name = res::LoadString(kNotebookString) + ".txt";
    auto* w = Hidden(new TNoteWin(&owner, name, name, "", owner.textWindowFontSlot));
    // Clear runs before MarkClosed, so a new notebook starts with no text.
    w->Clear();
    w->MarkClosed();
    return w;
}

TWindow* MakeColourWindow(TOsbWin& owner) {
    // The colour window is not marked closed here, so HideCompanion decides by both IsClosed and
    // IsVisible.
    return Hidden(new TColWin(&owner, res::LoadString(kColourTitleString)));
}

bool NotebookChanged(TWindow& notebook) {
    auto* n = dynamic_cast<TNoteWin*>(&notebook);
    // A window that is not a notebook counts as unchanged.
    return n && n->IsTextChanged();
}

void ShowColourWindow(TWindow& colourWindow, int titleId, const TColourTarget& target, int changeCode,
                      const std::string& titleText) {
    // A window that is not a TColWin is ignored.
    if (auto* c = dynamic_cast<TColWin*>(&colourWindow)) c->ShowFor(titleId, target, changeCode, titleText);
}

void RetitleNotebook(TWindow& notebook, const std::string&) {
    // The caption is built from the owner's document name, which is already the new one.
    if (auto* n = dynamic_cast<TNoteWin*>(&notebook)) n->UpdateTitle();
}

void ShowCompanion(TWindow& companion) {
    companion.Show(TShowCmd::Show);
    // The closed mark is cleared only for TFileMsgWin windows; any other window is just shown.
    if (auto* f = dynamic_cast<TFileMsgWin*>(&companion)) f->ClearClosed();
}

void HideCompanion(TWindow& companion) {
    if (auto* c = dynamic_cast<TColWin*>(&companion)) {
        // A colour window that is already hidden and closed is left alone, so hiding it a second
        // time does nothing.
        if (!c->IsClosed() || c->IsVisible()) c->HideAsClosed();
        return;
    }
    if (auto* t = dynamic_cast<TPreTextWin*>(&companion)) {
        // Not the notebook's own close, which marks the document modified.
        t->Show(TShowCmd::Hide);
        t->MarkClosed();
        return;
    }
    // Any other kind of window is only hidden and gets no closed mark.
    companion.Show(TShowCmd::Hide);
}

bool CompanionOpen(TWindow& companion) {
    auto* f = dynamic_cast<TFileMsgWin*>(&companion);
    // A window counts as open only if it is created and not marked closed; a window of another
    // class never counts as open.
    return f && f->IsCreated() && !f->IsClosed();
}

int ShowHelp(TWindow& helpWindow, TWindow* messageOwner, const std::string& page, const std::string& topic) {
    auto* t = dynamic_cast<TPreTextWin*>(&helpWindow);
    // 11 is returned when the window is not a text window; otherwise the help page's own result.
    return t ? ShowHelpPage(*t, messageOwner, page, topic) : 11;
}

bool WriteNotebook(TWindow& notebook, ByteWriter& w) {
    auto* n = dynamic_cast<TNoteWin*>(&notebook);
    // False when the window is not a notebook or when its own write fails.
    return n && n->WriteNotebook(w);
}

bool ReadNotebook(TWindow& notebook, ByteReader& r) {
    auto* n = dynamic_cast<TNoteWin*>(&notebook);
    return n && n->ReadNotebook(r);
}

}  // namespace

// Every slot is set by plain assignment, so calling this again stores the same functions.
void InstallCompanionServices() {
    TCompanionServices& s = CompanionServices();
    s.makeHelpWindow = MakeHelpWindow;
    s.makeTextWindow = MakeTextWindow;
    s.makeNotebook = MakeNotebook;
    s.makeColourWindow = MakeColourWindow;
    s.notebookChanged = NotebookChanged;
    s.showColourWindow = ShowColourWindow;
    s.retitleNotebook = RetitleNotebook;
    s.showCompanion = ShowCompanion;
    s.hideCompanion = HideCompanion;
    s.companionOpen = CompanionOpen;
    s.showHelpPage = ShowHelp;
    s.writeNotebook = WriteNotebook;
    s.readNotebook = ReadNotebook;
}

}  // namespace marlith
