#include "formula/func_win.h"

#include "formula/func_dialog.h"
#include "resources/core/resources.h"
#include "base/binary_codec.h"

namespace marlith {

DEFINE_RESPONSE_TABLE(TFuncWin, TOsbWinm)
    EV_COMMAND(kCmUserFunctions, CmUserFunctions),
END_RESPONSE_TABLE;

TFuncWin::TFuncWin(TWindow* parent, const std::string& title, bool complexWindow)
    : TOsbWinm(parent, title), engine(complexWindow) {
    // The tables are built now, so that a window reads formulas before it is shown as well.
    engine.SetupEngine();
}

TFuncWin::~TFuncWin() = default;

void TFuncWin::SetupWindow() {
    TOsbWinm::SetupWindow();
    // A mapping window may have been made complex after construction.
    if (engine.ComplexWindow) engine.Params.values[OpLetterI - OpLetterAt] = Complex(0, 1);
}

int TFuncWin::FormulaText(const std::string& typed, std::string& formula) {
    // Byte for byte: the square sign becomes the language's square code, and the five bytes the
    // code page leaves undefined are refused.
    if (!FormulaTextFromCodePage(typed, formula)) return ErrNotUnderstood;
    return 0;
}

int TFuncWin::Compile(const std::string& text) {
    std::string formula;
    if (const int r = FormulaText(text, formula)) {
        engine.CompileResult = nullptr;
        return r;
    }
    return engine.Compile(formula);
}

int TFuncWin::TextToNumber(const std::string& text, Real& out) {
    out = 0;
    std::string formula;
    if (const int r = FormulaText(text, formula)) return r;
    return engine.TextToNumber(formula, out);
}

int TFuncWin::EvalTextWithLetter(std::string& text, Real& out, int& letterIndex) {
    letterIndex = 0;
    out = 0;
    std::string formula;
    if (const int r = FormulaText(text, formula)) return r;
    // The conversion keeps every byte in its place, so the caller's text is cut where the
    // engine cut the formula.
    const int r = engine.EvalTextWithLetter(formula, out, letterIndex);
    if (formula.size() < text.size()) text.resize(formula.size());
    return r;
}

int TFuncWin::EvalIntInRange(const std::string& text, std::int32_t lo, std::int32_t hi, std::int32_t& out) {
    std::string formula;
    if (const int r = FormulaText(text, formula)) return r;
    return engine.EvalIntInRange(formula, lo, hi, out);
}

int TFuncWin::EvalShortInRange(const std::string& text, std::int16_t lo, std::int16_t hi, std::int16_t& out) {
    std::string formula;
    if (const int r = FormulaText(text, formula)) return r;
    return engine.EvalShortInRange(formula, lo, hi, out);
}

void TFuncWin::UserFunctionsChanged() { SetModified(); }

int TFuncWin::StoreUserFunction(const std::string& name, const std::string& formula, int arity, int replace) {
    std::string text;
    if (const int r = FormulaText(formula, text)) return 2000 + r;
    const int result = engine.StoreUserFunction(name, text, arity, replace);
    if (result == 1000) SetModified();
    return result;
}

bool TFuncWin::DeleteUserFunction(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= engine.UserFunctions.size()) return false;
    engine.UserFunctions.erase(engine.UserFunctions.begin() + index);
    engine.BuildReservedNames();
    SetModified();
    return true;
}

void TFuncWin::FreeUserFunctions() {
    engine.FreeUserFunctions();
    engine.BuildReservedNames();
}

bool TFuncWin::ReadUserFunctions(ByteReader& r, int version) {
    if (!engine.ReadUserFunctions(r, version)) return false;
    if (funcDlg_ && funcDlg_->IsCreated()) funcDlg_->FillList();
    return true;
}

void TFuncWin::CmUserFunctions() {
    if (!funcDlg_) funcDlg_ = new TFuncDlg(this, "FNLIB");
    if (!funcDlg_->IsCreated()) {
        funcDlg_->CreateModeless();
    } else {
        funcDlg_->ClearClosedFlag();
        funcDlg_->Show(TShowCmd::Show);
    }
    funcDlg_->BringToTop();
}

}  // namespace marlith
