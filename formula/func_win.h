#pragma once
// TFuncWin: the layer of every plot window that holds the formula engine's state for the window
// and makes every number typed into the window's dialogs a formula.
//
// The state (compiler tables, parameters with their bounds, extra variables, user functions,
// evaluation flags, fixed trees and templates) lives in the window's FormulaEngine, `engine`; the
// plot layers read and write its fields there (engine.JumpSeen, engine.Params, ...). The
// operations below are the window's doors to the engine. Texts typed by the user come in the
// window's code page (Windows-1252); they pass through FormulaText before the engine sees them,
// so the square sign is understood and a character the formula language cannot hold gives 1.

#include <cstdint>
#include <string>

#include "canvas/osb_winm.h"
#include "formula/core/formula_engine.h"
#include "resources/core/command_ids.h"

namespace marlith {

class ByteReader;
class ByteWriter;
class TFuncDlg;

// "Definir Fu&nción ...": the user-function dialog of a plot window.

class TFuncWin : public TOsbWinm {
public:
    // A complex window (the mappings of the z plane) evaluates with I = i.
    TFuncWin(TWindow* parent, const std::string& title, bool complexWindow = false);
    ~TFuncWin() override;

    // ---- virtual operations introduced or overridden here ----
    void SetupWindow() override;
    // out := the real value of the formula; 0, the compiler's code, or 1 when it does not evaluate.
    int TextToNumber(const std::string& text, Real& out) override;
    // Called by the user-function dialog after an entry was added or replaced. Marks the document
    // modified; the plot windows compile their items again and redraw.
    virtual void UserFunctionsChanged();

    // ---- typed text ----
    // The typed text (Windows-1252) as the formula language reads it: 0, or 1 ("no entiendo")
    // when a character has no place in it.
    static int FormulaText(const std::string& typed, std::string& formula);

    // ---- compiler and evaluator ----
    // Compiles a typed formula; on 0 the tree waits in engine.CompileResult for TakeCompileResult.
    int Compile(const std::string& text);
    ExprNode* TakeCompileResult() { return engine.TakeCompileResult(); }
    bool Optimize(ExprNode* tree) { return engine.Optimize(tree); }
    bool Evaluate(ExprNode* tree) { return engine.Evaluate(tree); }
    bool EvaluateAt(ExprNode* tree, int n, Real x, Real& out) { return engine.EvaluateAt(tree, n, x, out); }
    // "2.5@B": the value, and the letter index 1..23 of A..W after "@" (the text is cut there).
    int EvalTextWithLetter(std::string& text, Real& out, int& letterIndex);
    // The value rounded into lo..hi (17 outside); out is written only on 0.
    int EvalIntInRange(const std::string& text, std::int32_t lo, std::int32_t hi, std::int32_t& out);
    int EvalShortInRange(const std::string& text, std::int16_t lo, std::int16_t hi, std::int16_t& out);

    // ---- derivative ----
    bool DeriveAndOptimize(const ExprNode* tree, int letter, ExprNode*& root) {
        return engine.DeriveAndOptimize(tree, letter, root);
    }
    bool DeriveN(int n, const ExprNode* tree, ExprNode* node) { return engine.DeriveN(n, tree, node); }
    // Integrands of solids of revolution (new trees; f and g are copied).
    ExprNode* BuildWasherIntegrand(const ExprNode* f, const ExprNode* g, Real k) const {
        return engine.BuildWasherIntegrand(f, g, k);
    }
    ExprNode* BuildShellIntegrand(const ExprNode* f, const ExprNode* g, Real k, bool split) const {
        return engine.BuildShellIntegrand(f, g, k, split);
    }

    // ---- parameters (n: 0..26 '@' and A..Z, 27..32 the extra complex variables) ----
    void SaveParams() { engine.SaveParams(); }
    void RestoreParams() { engine.RestoreParams(); }
    void SetParam(int n, Real x) { engine.SetParam(n, x); }
    void AddToParam(int n, Real d) { engine.AddToParam(n, d); }
    Real GetParam(int n) const { return engine.GetParam(n); }

    // ---- user-defined functions ----
    // 1000 when stored (the document is then modified), else 1000 + the code of a fault of the
    // name or 2000 + the code of a fault of the formula; replace: index of the entry to replace
    // or -1 to append. The formula is typed text.
    int StoreUserFunction(const std::string& name, const std::string& formula, int arity, int replace);
    bool IsNameInUse(const std::string& upperName) const { return engine.IsNameInUse(upperName); }
    // Unlinks entry `index` (items already compiled keep their expanded formulas).
    bool DeleteUserFunction(int index);
    void FreeUserFunctions();
    void WriteUserFunctions(ByteWriter& w) const { engine.WriteUserFunctions(w); }
    // Reads the plot-file section and refills the user-function dialog when it exists.
    bool ReadUserFunctions(ByteReader& r, int version);

    // ---- the user-function dialog (created on first use, kept, shown again) ----
    void CmUserFunctions();
    TFuncDlg* UserFunctionDialog() const { return funcDlg_; }

    FormulaEngine engine;

    DECLARE_RESPONSE_TABLE(TFuncWin);

private:
    TFuncDlg* funcDlg_ = nullptr;  // a child window: deleted with this window
};

}  // namespace marlith
