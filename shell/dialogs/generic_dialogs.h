#pragma once
// The base of every dialog of the program, TDlg, and the general-purpose dialogs built on it:
// message and question boxes (OKMBOX, YNMBOX, YNCMBOX), text entry (TGenDlg, TGenBoolDlg), and
// one-value, two-value and point entry (ONEINPUT, TWOINPUT, GETPOINT).
//
// TDlg opens at the position its owner remembers, or at a random point near the middle of a
// typical screen, and the command "&Cerrar" (357) hides a modeless tool dialog instead of
// destroying it.

#include <array>
#include <string>

#include "platform/dialog.h"
#include "base/types.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TFont;

class TDlg : public TDialog {
public:
    // `rememberedPos`, owned by the caller, keeps the dialog's screen position across openings;
    // null or a negative coordinate means none yet.
    TDlg(TWindow* parent, const std::string& templateName, TPoint* rememberedPos = nullptr);
    // The same on a template built in code (tests, generated dialogs).
    TDlg(TWindow* parent, const res::DialogTemplate& dialogTemplate, TPoint* rememberedPos = nullptr);

    void SetupWindow() override;
    void Destroy() override;

    // Hides the dialog and sets the closed flag; the dialog and its window stay alive.
    virtual void HideAsClosed();
    void CmClose();

    // Set when the dialog was hidden by "&Cerrar"; its owner reads and clears it.
    bool IsClosedFlag() const { return closed_; }
    void ClearClosedFlag() { closed_ = false; }

    DECLARE_RESPONSE_TABLE(TDlg);

protected:
    bool closed_ = false;

private:
    TPoint* remembered_;
};

// A message or question box; Execute returns 6 (yes), 7 (no), 1 (ok) or 2 (cancel, Esc, close
// box).
class TMsgDlg : public TDlg {
public:
    TMsgDlg(TWindow* parent, const std::string& templateName, const std::string& caption,
            const std::string& text);
    TMsgDlg(TWindow* parent, const res::DialogTemplate& dialogTemplate, const std::string& caption,
            const std::string& text);
    void SetupWindow() override;
    void CmYes();
    void CmNo();

    DECLARE_RESPONSE_TABLE(TMsgDlg);

private:
    std::string caption_;
    std::string text_;
};

// Text entry on a caller's template: edit controls 211..217 for the buffers given (the first is
// required). Only "ok" copies the texts back, each at most maxLength - 1 characters.
class TGenDlg : public TDlg {
public:
    TGenDlg(TWindow* parent, const std::string& templateName, int maxLength, std::string* buffer211,
            std::string* buffer212 = nullptr, std::string* buffer213 = nullptr,
            std::string* buffer214 = nullptr, std::string* buffer215 = nullptr,
            std::string* buffer216 = nullptr, std::string* buffer217 = nullptr);
    void SetupWindow() override;
    bool CanClose() override;

protected:
    int maxLength_;
    std::array<std::string*, 7> buffers_;
};

// TGenDlg with the check boxes 271 and (optionally) 272; uses at most the edits 211..216.
class TGenBoolDlg : public TGenDlg {
public:
    TGenBoolDlg(TWindow* parent, const std::string& templateName, bool* flag271, bool* flag272,
                int maxLength, std::string* buffer211, std::string* buffer212 = nullptr,
                std::string* buffer213 = nullptr, std::string* buffer214 = nullptr,
                std::string* buffer215 = nullptr, std::string* buffer216 = nullptr);
    void SetupWindow() override;
    bool CanClose() override;

private:
    bool* flag271_;
    bool* flag272_;
};

// One value on ONEINPUT: prompt in 231, the text in 211. A buffer of `size` bytes (terminator
// included) takes at most size - 2 characters, and the edit accepts no more than that.
class TInpDlg : public TDlg {
public:
    TInpDlg(TWindow* parent, const std::string& caption, const std::string& prompt,
            std::string& buffer, int size, const TFont* font = nullptr);
    void SetupWindow() override;
    bool CanClose() override;

private:
    std::string caption_, prompt_;
    std::string& buffer_;
    int size_;
    const TFont* font_;
};

// Two values on a caller's template (TWOINPUT): prompts 231 and 232, texts 211 and 212.
class TInp2Dlg : public TDlg {
public:
    TInp2Dlg(TWindow* parent, const std::string& caption, const std::string& templateName,
             const std::string& prompt1, const std::string& prompt2, std::string& buffer1,
             std::string& buffer2, int size);
    void SetupWindow() override;
    bool CanClose() override;

private:
    std::string caption_, prompt1_, prompt2_;
    std::string& buffer1_;
    std::string& buffer2_;
    int size_;
};

// A point on GETPOINT: "x =" and "y =" with both buffers, or a single edit "z =" without y.
class TGetPDlg : public TDlg {
public:
    TGetPDlg(TWindow* parent, const std::string& caption, int size, std::string& xBuffer,
             std::string* yBuffer = nullptr);
    void SetupWindow() override;
    bool CanClose() override;

private:
    std::string caption_;
    int size_;
    std::string& x_;
    std::string* y_;
};

// The text an entry dialog keeps from an edit: at most size - 2 characters for a buffer of
// `size` bytes (terminator included).
std::string CutToBuffer(const std::string& text, int size);

}  // namespace marlith
