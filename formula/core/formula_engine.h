#pragma once
// The formula engine state of one window: compiler tables and working slots, parameters and
// extra variables, user-defined functions, evaluation flags and a few fixed trees. The window
// layer TFuncWin holds one of these; every engine routine is a member and works on this state.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formula/core/complex_math.h"
#include "formula/core/expr_node.h"
#include "formula/core/params.h"
#include "formula/core/tokens.h"
#include "base/vectors.h"

namespace marlith {

// Message codes of the formula language (shown as string 400 + code).
enum FormulaError : int {
    FormulaOk = 0,
    ErrNotUnderstood = 1,       // "no entiendo"
    ErrNotFound = 2,            // "no se encontró"
    ErrInconsistent = 6,        // "datos inconsistentes"
    ErrNothingToDo = 9,         // "nada que hacer"
    ErrOutOfLimits = 17,        // "fuera de límites"
    ErrMissingData = 24,        // "faltan datos"
    ErrTooManyArguments = 101,  // "demasiados argumentos"
    ErrMissingParen = 108,      // "falta paréntesis"
    ErrTooMuch = 116,           // "demasiado"
    ErrCannotDerive = 117,      // "no puedo derivar esto"
};

// Longest working text of a compilation.
constexpr std::size_t FormulaTextLimit = 5000;

// A user-defined function of one to three variables.
struct UserFunction {
    std::string formula;  // as typed, blanks kept, at most 255 characters
    std::string name;     // as typed, blanks removed, 2..9 letters
    std::int16_t arity = 1;
};

class ByteReader;
class ByteWriter;
class EvalProgram;
class KeptLayout;

// Sizes of a user-function record in plot files (version 51 on) and in older files.
constexpr std::size_t UserFunctionRecordSize = 272;
constexpr std::size_t OldUserFunctionRecordSize = 77;

// The plot-file section of the user functions: a 16-bit count, then the records (the 77-byte form
// in files of version 50 and below). Writing fails, writing nothing, beyond 32767 functions;
// reading fails (the list unchanged) on a damaged section. An arity outside 1..3 reads as 1.
bool WriteUserFunctionList(ByteWriter& w, const std::vector<UserFunction>& functions);
bool ReadUserFunctionList(ByteReader& r, int version, std::vector<UserFunction>& functions);

class FormulaEngine : public FormulaArithmetic {
public:
    explicit FormulaEngine(bool complexWindow = false);
    ~FormulaEngine();
    FormulaEngine(const FormulaEngine&) = delete;
    FormulaEngine& operator=(const FormulaEngine&) = delete;

    // Builds the fixed trees and templates and the reserved names; I = i in a complex window.
    void SetupEngine();

    // ---- state ----
    std::int16_t DiffLetter = OpLetterX;
    std::int32_t LastTokenIndex = 0;
    bool OptimizeAfterCompile = false;
    const ClassTables& Classes;
    bool JumpSeen = false;
    bool WatchJumps = true;
    ParamTable Params;
    std::array<Complex, ExtraComplexCount> ExtraComplex{};
    std::array<Real, ExtraRealCount> ExtraReals{};
    std::array<Real, XdotValueCount> XdotValues{};
    Real BisectTolerance = 0.01;
    bool ComplexWindow = false;  // ComplexEval (from FormulaArithmetic) says how to evaluate
    std::vector<UserFunction> UserFunctions;
    std::vector<FormulaToken> Tokens;
    ExprNode* CompileResult = nullptr;  // taken over by the caller after a successful compile
    std::uint64_t CompileCount = 0;     // how many texts Compile has been given
    const KeywordTable& Keywords;
    std::vector<std::string> ReservedNames;
    std::int16_t FixedReservedCount = -1;
    std::int16_t LastReservedIndex = -1;
    std::int16_t XdotCount = 2;
    std::array<ExprNode*, 7> FixedLeaves{};  // 27, R, T, U, X, Y, Z
    ExprNode* NegXTree = nullptr;
    ExprNode* TaylorTemplate = nullptr;
    ExprNode* TenPowXTree = nullptr;
    ExprNode* TenPowYTree = nullptr;
    std::array<ExprNode*, 2> LogAxisTemplates{};

    // ---- parameters (n: 0..26 letters, 27..32 extra complex variables) ----
    void SaveParams() { Params.SaveParams(); }
    void RestoreParams() { Params.RestoreParams(); }
    void SetParam(int n, Real x);
    void AddToParam(int n, Real d);
    Real GetParam(int n) const;
    void FreeUserFunctions() { UserFunctions.clear(); }

    // ---- text passes (texts upper-case, in the program's code page) ----
    void BuildReservedNames();
    int MaskReservedNames(std::string& text) const;
    void UnmaskReservedNames(std::string& text, int highest) const;
    int SubstituteXYZ(std::string& text, std::size_t size, const char* tx, const char* ty, const char* tz) const;
    int LookupKeyword(const std::string& run) const;
    int InlineUserFunctions(std::string& text, std::size_t size) const;
    int ReplaceSquareSign(std::string& text, std::size_t size) const;
    int EncodeKeywords(std::string& text, std::size_t size) const;
    void MarkFreeLetter(std::string& text, int letterIndex) const;
    static void ReplaceMarked(std::string& text, const std::string& replacement, std::size_t limit);

    // ---- compiler ----
    int Compile(const std::string& text);
    bool Optimize(ExprNode* tree);
    // Takes the tree of the last successful compile (the caller owns it).
    ExprNode* TakeCompileResult() {
        ExprNode* r = CompileResult;
        CompileResult = nullptr;
        return r;
    }

    // ---- evaluator ----
    // Loops that evaluate one tree at many points run an EvalProgram of it (eval_program.h):
    // the same values, branch memory and jump reports, at a fraction of the cost.
    bool Evaluate(ExprNode* tree);
    bool EvaluateAt(ExprNode* tree, int n, Real x, Real& out);

    // ---- user-defined functions ----
    // 1000 when stored; 1000 + code for a fault of the name, 2000 + code for one of the formula
    // (message 400 + result mod 1000). replace: index of the record to replace, or -1 to append.
    // The caller marks the document modified and tells the window (UserFunctionsChanged).
    int StoreUserFunction(const std::string& name, const std::string& formula, int arity, int replace);
    bool IsNameInUse(const std::string& upperName) const;
    // The plot-file section: a 16-bit count, then the records.
    void WriteUserFunctions(ByteWriter& w) const;
    // Reads the section of a file of the given version; false (list unchanged) when it is damaged.
    bool ReadUserFunctions(ByteReader& r, int version);

    // ---- numbers typed as formulas ----
    int TextToNumber(const std::string& text, Real& out);
    int EvalTextWithLetter(std::string& text, Real& out, int& letterIndex);
    int EvalIntInRange(const std::string& text, std::int32_t lo, std::int32_t hi, std::int32_t& out);
    int EvalShortInRange(const std::string& text, std::int16_t lo, std::int16_t hi, std::int16_t& out);

    // Loop steps (ITER, SUM, PROD, iterated products, integral samples) allowed in one evaluation;
    // beyond it the looping node is undefined, so no formula can hold the window for long.
    static constexpr std::int64_t LoopBudget = 250'000;
    // The loop steps that evaluations on this thread took so far (what tests count the work of
    // a drawing by).
    static std::int64_t LoopStepsTaken();

    // ---- live constants, integrals and roots ----
    bool EvalLiveConstant(ExprNode* n);
    bool EvalIntegral(ExprNode* n);
    // The integral node n from a to b: its integrand sampled through `integrand` (a program of
    // the integrand laid out with n's tree; pure: without branch memory, see KeptLayout::Pure),
    // or through a program kept for the integrand's tree when null.
    // last: where given, the integrand's last sample (an integrand that reads its own letter
    // alone and keeps no branch memory has the same value there every time): an integral that
    // starts there takes that value instead of sampling it again.
    struct LastSample {
        bool valid = false;
        Real at = 0, value = 0;
    };
    bool EvalIntegral(ExprNode* n, Real a, Real b, EvalProgram* integrand, bool pure, LastSample* last = nullptr);
    // Simpson's rule for tree over variable n from a to b (density sub-intervals per unit).
    bool SimpsonIntegral(ExprNode* tree, int n, Real a, Real b, Real density, Real& out);
    // 0 root in x; 1 an evaluation failed; 2 the sign changes across a jump; 104 no sign change.
    int BisectRoot(ExprNode* tree, int n, Real a, Real& x, Real b);
    // The same, halving until the bracket is narrower than `tolerance` (the window's
    // BisectTolerance is neither read nor changed): the searches of the tools pass their own.
    int BisectRoot(ExprNode* tree, int n, Real a, Real& x, Real b, Real tolerance);
    // The same on the tree's flat program, laid out once by a caller that bisects it many times.
    int BisectRoot(EvalProgram& program, int n, Real a, Real& x, Real b, Real tolerance);
    // The same search leaving letter n at the last point evaluated, for a scan that saves and
    // restores it once around many searches. `stop`, when given, is asked after each evaluation:
    // true ends the search with code 1, as a failed evaluation does.
    int BisectRootInPlace(EvalProgram& program, int n, Real a, Real& x, Real b, Real tolerance,
                          const std::function<bool()>& stop = {});

    // ---- integrands of solids of revolution (f the upper curve, g the lower, both in X) ----
    // The new tree pi (R^2 - r^2) of the washer cut at x when the region between the curves turns
    // about the line y = k: outer radius R = MAX(f - k, k - g), inner radius
    // r = MAX(0, MAX(k - f, g - k)), 0 when the region touches the axis. f and g are copied.
    ExprNode* BuildWasherIntegrand(const ExprNode* f, const ExprNode* g, Real k) const;
    // The new tree of the cylindrical shell at distance X from the line x = k: 2 pi X (f - g) of the
    // curves shifted by k. With `split` (the region lies on both sides of the axis) the mirrored
    // cross-section at -X is added and their overlap counted once:
    // 2 pi X ((f - g) + ((f2 - g2) - MAX(0, MIN(f, f2) - MAX(g, g2)))) with f2, g2 taken at -X.
    ExprNode* BuildShellIntegrand(const ExprNode* f, const ExprNode* g, Real k, bool split) const;
    // Crossings of f and g on [a, b] in m steps; count: capacity in, number found out.
    bool FindCrossings(const ExprNode* f, const ExprNode* g, Real a, Real b, Real* out, int& count, int m, int n);
    // Asked once per integration step: true when the user asked to stop (the S key). It must only
    // report the request, never run commands.
    std::function<bool()> StopRequested;

    // ---- symbolic derivative ----
    // n-th derivative of tree in DiffLetter; node (fresh, or emptied by the caller) becomes it.
    // False (node untouched, DeriveCode says why) when there is no derivative.
    bool DeriveN(int n, const ExprNode* tree, ExprNode* node);
    // Derivative of tree in letter; root gets a new tree owned by the caller. False (root is the
    // constant 0, DeriveCode says why) when there is no derivative.
    bool DeriveAndOptimize(const ExprNode* tree, int letter, ExprNode*& root);
    // Builds the derivative of node into the fresh node out; false when a part that depends on
    // the letter has no derivative (ZETA, AGM, GCD, EIF, EIS, HAIL, XDOT, BINOM in its lower
    // argument, the modular power, PSI of its highest order), which then stands as 0 in out.
    bool Derive(const ExprNode* node, ExprNode* out);
    // Why the last DeriveN or DeriveAndOptimize failed: 17 too large to build, 117 no derivative.
    int DeriveCode = 0;

private:
    friend class FormulaCompiler;
    friend class FormulaEvaluator;
    friend class EvalProgram;

    bool evalNode(ExprNode* n);
    bool evalIter(ExprNode* n, const Complex& L, const Complex& R);
    bool evalSumProd(ExprNode* n);
    bool evalIterProduct(ExprNode* n, const Complex& L, const Complex& T);
    bool evalPeriodic(ExprNode* n, const Complex& L, const Complex& T);
    bool spendLoopSteps(std::int64_t steps);
    bool evalSpecial(ExprNode* n, const Complex& L, const Complex& R);
    // The optimiser's rewrites without its trial evaluations (folded nodes have constant
    // operands and need none): what keeps the orders of a high derivative small.
    void simplifyDerivative(ExprNode* tree);
    // powerOperand: n is the second argument of a POW node.
    void foldConstants(ExprNode* n, bool powerOperand = false);
    void deriveNode(const ExprNode* n, ExprNode* out);
    bool deriveRule(const ExprNode* n, ExprNode* out);

    // Simpson's rule through a program of the integrand.
    bool simpsonIntegral(EvalProgram& program, bool pure, int n, Real a, Real b, Real density, Real& out,
                         LastSample* last = nullptr);

    int evalNesting_ = 0;
    // Flat programs of the integrands being integrated, one per level of nested integrals, each
    // kept while its integrand is unchanged.
    std::vector<std::unique_ptr<KeptLayout>> integrandPrograms_;
    std::size_t integralDepth_ = 0;
    std::int64_t loopStepsLeft_ = LoopBudget;
    bool budgetSpent_ = false;  // some loop ran out of steps since the outermost evaluation began
};

// Text helpers of the passes. Positions are indices into the text; npos stands for "none".
std::size_t MatchingParen(const std::string& text, std::size_t open);
std::size_t NextTopLevelComma(const std::string& text, std::size_t open);
std::size_t NextLetterRun(const std::string& text, std::size_t from, std::size_t& length);
std::size_t FindWord(const std::string& text, const std::string& word);

// Formula input as typed (a Windows-1252 text) to the compiler's bytes, in one pass: the square
// sign "²" becomes the program's square byte. False when the text holds "ý" (whose byte the
// square sign takes) or one of the five bytes the code page leaves undefined (message 1, "no
// entiendo"). The compiler refuses every other byte above 127 with message 1.
bool FormulaTextFromCodePage(const std::string& text, std::string& out);

}  // namespace marlith
