// The formula compiler: from a typed text to an expression tree or a message code.

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "formula/core/constants.h"
#include "base/text_helpers.h"
#include "formula/core/formula_engine.h"

namespace marlith {

namespace {

constexpr std::size_t npos = std::string::npos;

// One-character string holding the byte of a token code, so keyword and operator codes can be
// spliced into the working text; later passes read these bytes back as unsigned values.
std::string ch(int code) { return std::string(1, static_cast<char>(code)); }

// Positions of the commas at bracket depth 0 strictly between open and close; commas inside nested
// brackets are skipped. Example: for "(A,F(B,C),D)" with open 0 and close 11 the result is {2, 9}.
std::vector<std::size_t> topCommas(const std::string& text, std::size_t open, std::size_t close) {
    std::vector<std::size_t> commas;
    int depth = 0;
    for (std::size_t i = open + 1; i < close; ++i) {
        const char c = text[i];
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (c == ',' && depth == 0) commas.push_back(i);
    }
    return commas;
}

// Closing bracket of the bracket at open (empty brackets count too); npos when unclosed.
std::size_t closingParen(const std::string& text, std::size_t open) {
    // A position past the end or one without '(' gives npos, so callers check for the bracket and
    // its partner through this one result.
    if (open >= text.size() || text[open] != '(') return npos;
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        else if (text[i] == ')' && --depth == 0) return i;
    }
    return npos;
}

// Value of the longest valid decimal prefix of a run of digits and points ("1.2.3" -> 1.2).
Real decimalValue(const std::string& run) {
    std::string prefix;
    bool point = false;
    for (char c : run) {
        if (c == '.') {
            if (point) break;
            point = true;
        }
        prefix.push_back(c);
    }
    // A run of points only, such as "." or "..", has no digit and is taken as 0.
    if (prefix.find_first_of("0123456789") == npos) return 0;
    // The C locale keeps '.' as the decimal separator whatever the process locale is; the locale
    // object is made on the first call and kept for the rest of the run.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return strtold_l(prefix.c_str(), nullptr, cLocale);
}

// A reduced operator token gets the code OpConst in reduceRange, so it counts as an operand for
// the reductions after it.
bool isOperand(const FormulaToken& t) { return t.code == OpConst || IsLetterCode(t.code); }

// Reduction level of a token code (0: none).
int levelOf(const ClassTables& c, int code) {
    switch (code) {
        case OpNeg:
        case OpPow: return 2;
        case OpMul:
        case OpDiv: return 3;
        case OpAdd:
        case OpSub: return 4;
        case OpPiece: return 5;
        case KwIfpos:
        case KwJoin:
        case KwUdfn: return 6;
        case KwSum:
        case KwProd:
        case KwDer:
        case KwIntegral:
        case OpReserved184:
        case OpBound:
        case OpRange:
        case OpIntRange:
        case OpIntDensity: return 7;
        default: break;
    }
    // After commas() the comma tokens of a multi-argument function carry the function's code and
    // act as infix operators between its arguments.
    if (InClass(c.twoArgument, code) || InClass(c.manyArgument, code)) return 8;
    if (InClass(c.oneArgument, code)) return 1;
    return 0;
}

}  // namespace

// The working state of one compilation.
class FormulaCompiler {
public:
    explicit FormulaCompiler(FormulaEngine& e) : e_(e), c_(e.Classes), toks_(e.Tokens) {}
    ~FormulaCompiler() {
        for (FormulaToken& t : toks_) ExprFree(t.node);
        toks_.clear();
        ExprFree(root_);
    }

    int run(const std::string& input);
    ExprNode* takeRoot() {
        ExprNode* r = root_;
        root_ = nullptr;
        return r;
    }

private:
    int prepareText(const std::string& input);
    int rewriteSumProd(int code);
    int rewriteIntegral();
    int rewriteDerivatives();
    int rewriteChi();
    void markUnaryMinus();
    int makeTokens();
    void namedConstants();
    void numbers();
    int factorials();
    int commas();
    int syntaxCheck();
    int buildTree();
    int reduceRange(std::size_t lo, std::size_t& hi);

    int unaryMinus(ExprNode* n);
    int checkBounds(ExprNode* n);
    int rewriteSpecial(ExprNode* n);
    int expand(ExprNode* n);
    int expandDerivative(ExprNode* n);
    int expandUserCall(ExprNode* n);
    void factorialToGamma(ExprNode* n);
    int integrals(ExprNode* n);
    int leftovers(const ExprNode* n, const ExprNode* parent);

    FormulaEngine& e_;
    const ClassTables& c_;
    std::vector<FormulaToken>& toks_;
    std::string text_;
    ExprNode* root_ = nullptr;
};

int FormulaCompiler::prepareText(const std::string& input) {
    text_.clear();
    // Spaces are dropped and ASCII lower-case letters become upper case (code minus 32), so every
    // later pass matches keywords and letters in upper case only.
    for (unsigned char ch : input) {
        if (ch == ' ') continue;
        text_.push_back(static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch));
    }
    if (text_.empty()) return ErrNothingToDo;
    // The working text holds FormulaTextLimit characters: longer input is refused, not cut.
    if (text_.size() > FormulaTextLimit) return ErrOutOfLimits;
    // Square and curly brackets become round ones. The count also rejects a ')' that comes before
    // its '(' and any bracket left open at the end.
    int depth = 0;
    for (char& ch : text_) {
        if (ch == '[' || ch == '{') ch = '(';
        else if (ch == ']' || ch == '}') ch = ')';
        if (ch == '(') ++depth;
        else if (ch == ')' && --depth < 0) return ErrMissingParen;
    }
    if (depth != 0) return ErrMissingParen;
    return 0;
}

// Rewrites each SUM or PROD call "K(f,v,a,b)" as "((f BOUND v) K (a RANGE b))", with the operator
// codes spliced in as bytes. Example: "SUM(X^2,X,1,3)" becomes "((X^2 BOUND X) SUM (1 RANGE 3))".
int FormulaCompiler::rewriteSumProd(int code) {
    std::size_t pos = 0;
    while ((pos = text_.find(static_cast<char>(code), pos)) != npos) {
        const std::size_t open = pos + 1;
        // The keyword byte must be followed directly by '(' or closingParen gives npos.
        const std::size_t close = closingParen(text_, open);
        if (close == npos) return ErrNotUnderstood;
        const auto commas = topCommas(text_, open, close);
        // The variable must be exactly one character, which is what the second comma sitting two
        // places after the first enforces.
        if (commas.size() < 3 || commas[1] != commas[0] + 2) return ErrNotUnderstood;
        const std::string f = text_.substr(open + 1, commas[0] - open - 1);
        const std::string v = text_.substr(commas[0] + 1, 1);
        const std::string a = text_.substr(commas[1] + 1, commas[2] - commas[1] - 1);
        const std::string b = text_.substr(commas[2] + 1, close - commas[2] - 1);
        const std::string r = "((" + f + ch(OpBound) + v + ")" + ch(code) + "(" + a + ch(OpRange) + b + "))";
        text_.replace(pos, close - pos + 1, r);
        if (text_.size() > FormulaTextLimit) return ErrOutOfLimits;
        // The search goes on after the whole replacement, and the text between, f included, is not
        // searched again.
        pos += r.size();
    }
    return 0;
}

int FormulaCompiler::rewriteIntegral() {
    // The integral is written "INTEGRAL v (f,a,b)" or "INTEGRAL v (f,a,b,n)", with the letter
    // before the bracket. Only one integral is allowed in a formula; a second gives ErrTooMuch.
    const std::size_t pos = text_.find(static_cast<char>(KwIntegral));
    if (pos == npos) return 0;
    if (text_.find(static_cast<char>(KwIntegral), pos + 1) != npos) return ErrTooMuch;
    if (pos + 1 >= text_.size()) return ErrNotUnderstood;
    const std::string v = text_.substr(pos + 1, 1);
    const std::size_t open = pos + 2;
    const std::size_t close = closingParen(text_, open);
    if (close == npos) return ErrNotUnderstood;
    const auto commas = topCommas(text_, open, close);
    if (commas.size() != 2 && commas.size() != 3) return ErrNotUnderstood;
    const std::string f = text_.substr(open + 1, commas[0] - open - 1);
    const std::string a = text_.substr(commas[0] + 1, commas[1] - commas[0] - 1);
    const std::size_t bEnd = commas.size() == 3 ? commas[2] : close;
    const std::string b = text_.substr(commas[1] + 1, bEnd - commas[1] - 1);
    // The result is "((f BOUND v) INTEGRAL (a INTRANGE b))". A fourth argument n becomes "(b
    // INTDENSITY n)" in place of b, and integrals() later moves its value into the range node.
    std::string r = "((" + f + ch(OpBound) + v + ")" + ch(KwIntegral) + "(" + a + ch(OpIntRange);
    if (commas.size() == 3) {
        const std::string n = text_.substr(commas[2] + 1, close - commas[2] - 1);
        r += "(" + b + ch(OpIntDensity) + n + ")))";
    } else {
        r += b + "))";
    }
    text_.replace(pos, close - pos + 1, r);
    return text_.size() > FormulaTextLimit ? ErrOutOfLimits : 0;
}

int FormulaCompiler::rewriteDerivatives() {
    std::size_t pos = 0;
    while ((pos = text_.find(static_cast<char>(KwDer), pos)) != npos) {
        // The shortest possible form needs the letter, '(', a digit, ',' and a closing bracket
        // after the keyword byte; a shorter tail is refused before any index is read.
        if (pos + 4 >= text_.size()) return ErrNotUnderstood;
        const char v = text_[pos + 1];
        const std::size_t open = pos + 2;
        if (v < 'A' || v > 'Z' || text_[open] != '(') return ErrNotUnderstood;
        const std::size_t close = closingParen(text_, open);
        if (close == npos || close < open + 3) return ErrNotUnderstood;
        const char n = text_[open + 1];
        if (n < '0' || n > '9' || text_[open + 2] != ',') return ErrNotUnderstood;
        const std::string f = text_.substr(open + 3, close - open - 3);
        // The order digit and the letter's character code go into the text as decimal digits, so
        // numbers() turns both into constants and expandDerivative rounds them back. Example:
        // "DERX(2,F)" becomes "((2 RANGE 88) DER (F))".
        const std::string head = "((" + std::string(1, n) + ch(OpRange) + std::to_string(static_cast<int>(v)) + ")";
        text_.replace(pos, close - pos + 1, head + ch(KwDer) + "(" + f + "))");
        if (text_.size() > FormulaTextLimit) return ErrOutOfLimits;
        pos += head.size() + 1;  // go on behind the DER code, inside f
    }
    return 0;
}

int FormulaCompiler::rewriteChi() {
    std::size_t pos;
    // The search starts again from the beginning after every rewrite, so a CHI inside the
    // arguments of another one is found on a later round.
    while ((pos = text_.find(static_cast<char>(KwChi))) != npos) {
        const std::size_t open = pos + 1;
        const std::size_t close = MatchingParen(text_, open);
        if (close == npos) return ErrNotFound;
        const auto commas = topCommas(text_, open, close);
        if (commas.size() < 2) return ErrMissingData;
        const std::string a = text_.substr(open + 1, commas[0] - open - 1);
        const std::string b = text_.substr(commas[0] + 1, commas[1] - commas[0] - 1);
        const std::string x = text_.substr(commas[1] + 1, close - commas[1] - 1);
        // CHI(a,b,x) becomes HVS((x)-(a))*HVS((b)-(x)); each argument is bracketed so that an
        // operator inside it cannot bind to the added minus.
        const std::string r = ch(KwHvs) + "((" + x + ")-(" + a + "))*" + ch(KwHvs) + "((" + b + ")-(" + x + "))";
        // The length is checked before the replacement, so a text over the limit is never built.
        if (text_.size() - (close - pos + 1) + r.size() > FormulaTextLimit) return ErrOutOfLimits;
        text_.replace(pos, close - pos + 1, r);
    }
    return 0;
}

void FormulaCompiler::markUnaryMinus() {
    // A '-' becomes the negation code when it starts the text or follows a binary operator, '(',
    // ',' or another negation. Example: in "2*-3" it becomes a negation, in "A-B" it stays a
    // subtraction.
    for (std::size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] != '-') continue;
        if (i == 0) {
            text_[i] = static_cast<char>(OpNeg);
            continue;
        }
        const int prev = static_cast<unsigned char>(text_[i - 1]);
        if (InClass(c_.binary, prev) || prev == '(' || prev == ',' || prev == OpNeg) {
            text_[i] = static_cast<char>(OpNeg);
        }
    }
}

int FormulaCompiler::makeTokens() {
    toks_.clear();
    // Room for later insertions: factorials() adds two tokens per '!' and syntaxCheck() adds a '*'
    // for each implicit product.
    toks_.reserve(text_.size() * 2);
    for (std::size_t i = 0; i < text_.size(); ++i) {
        const int b = static_cast<unsigned char>(text_[i]);
        FormulaToken t;
        InitFormulaToken(t, b);
        if (b == KwJoin || b == KwUdfn) {
            // JOIN and UDFN take the next byte as an index (1 to 26 for JOIN, 1 to 3 for UDFN). It
            // is stored in the token's value and skipped by the loop; a keyword at the very end
            // reads index 0 and is refused.
            const int index = i + 1 < text_.size() ? static_cast<unsigned char>(text_[i + 1]) : 0;
            if (index < 1 || index > (b == KwJoin ? 26 : 3)) return ErrNotUnderstood;
            t.value = Complex(index, 0);
            ++i;
        } else if (!InClass(c_.valid, b)) {
            return ErrNotUnderstood;
        }
        toks_.push_back(t);
    }
    e_.LastTokenIndex = static_cast<std::int32_t>(toks_.size()) - 1;
    return 0;
}

void FormulaCompiler::namedConstants() {
    for (FormulaToken& t : toks_) {
        Real v;
        switch (t.code) {
            case KwPi: v = Pi; break;
            case KwPhi: v = GoldenRatio; break;
            case KwDeg: v = DegreeValue; break;
            // The two infinities are kept as finite constants of opposite sign.
            case KwPinf: v = BigValue; break;
            case KwNinf: v = -BigValue; break;
            default: continue;
        }
        InitFormulaToken(t, OpConst);
        t.value = Complex(v, 0);
    }
}

// Merges each run of digit and point tokens into one constant. Example: the four tokens of "12.5"
// become one OpConst with value 12.5, while "1.2.3" becomes 1.2 and the rest of the run is dropped
// with it. This must run before factorials() so that "12!" takes the factorial of the whole
// number.
void FormulaCompiler::numbers() {
    auto isNum = [](int c) { return c == '.' || (c >= '0' && c <= '9'); };
    for (std::size_t i = 0; i < toks_.size(); ++i) {
        if (!isNum(toks_[i].code)) continue;
        std::size_t j = i;
        std::string run;
        while (j < toks_.size() && isNum(toks_[j].code)) run.push_back(static_cast<char>(toks_[j++].code));
        InitFormulaToken(toks_[i], OpConst);
        toks_[i].value = Complex(decimalValue(run), 0);
        toks_.erase(toks_.begin() + static_cast<long>(i + 1), toks_.begin() + static_cast<long>(j));
    }
}

int FormulaCompiler::factorials() {
    auto tok = [](int code) {
        FormulaToken t;
        InitFormulaToken(t, code);
        return t;
    };
    for (std::size_t i = 0; i < toks_.size(); ++i) {
        if (toks_[i].code != OpFactorialSign) continue;
        if (i == 0) return ErrNotUnderstood;
        // For "(...)!" the FACT token goes right before the matching '(' and the '!' is removed,
        // so the bracket becomes FACT's argument.
        if (toks_[i - 1].code == ')') {
            int depth = 0;
            std::size_t k = i - 1;
            bool found = false;
            for (;;) {
                // The scan runs backwards from the ')' before the '!', counting depth until the
                // bracket that opens it.
                if (toks_[k].code == ')') ++depth;
                else if (toks_[k].code == '(' && --depth == 0) {
                    found = true;
                    break;
                }
                if (k == 0) break;
                --k;
            }
            if (!found) return ErrNotUnderstood;
            toks_.erase(toks_.begin() + static_cast<long>(i));
            toks_.insert(toks_.begin() + static_cast<long>(k), tok(KwFact));
        } else {
            // Only the one token before the '!' is wrapped. Example: the tokens "3 !" become "FACT
            // ( 3 )", and "X^2!" becomes X^FACT(2). Adding 2 to the index brings the loop to the
            // new ')' position.
            toks_[i] = tok(')');
            toks_.insert(toks_.begin() + static_cast<long>(i - 1), tok('('));
            toks_.insert(toks_.begin() + static_cast<long>(i - 1), tok(KwFact));
            i += 2;
        }
    }
    return 0;
}

// Turns function-call commas into infix operators. Each comma takes the code and value of the
// function before its enclosing '(', and the function token is then removed, so "F(A,B)" becomes
// "(A F B)".
int FormulaCompiler::commas() {
    for (std::size_t i = 0; i < toks_.size(); ++i) {
        if (toks_[i].code != ',') continue;
        int depth = 0;
        std::size_t k = i;
        bool found = false;
        // Finds the '(' that encloses the comma by scanning backwards with a depth count.
        while (k-- > 0) {
            if (toks_[k].code == ')') ++depth;
            else if (toks_[k].code == '(') {
                if (depth == 0) {
                    found = true;
                    break;
                }
                --depth;
            }
        }
        // A '(' at index 0 has no function token before it.
        if (!found || k == 0) return ErrNotUnderstood;
        FormulaToken& f = toks_[k - 1];
        if (!InClass(c_.twoArgument, f.code) && !InClass(c_.manyArgument, f.code)) return ErrNotUnderstood;
        toks_[i].code = f.code;
        // Only the first comma of a UDFN call keeps the call's index; the later ones get 0.
        // expand() therefore expands only the outermost node of a call.
        toks_[i].value = (f.code == KwUdfn && f.commas > 0) ? Complex() : f.value;
        ++f.commas;
    }
    for (const FormulaToken& t : toks_) {
        // A two-argument function allows one comma only.
        if (InClass(c_.twoArgument, t.code) && t.commas > 1) return ErrTooManyArguments;
    }
    std::vector<FormulaToken> kept;
    kept.reserve(toks_.size());
    for (const FormulaToken& t : toks_) {
        const bool function = InClass(c_.twoArgument, t.code) || InClass(c_.manyArgument, t.code);
        // A function token that had commas is dropped because its commas now stand for it. A
        // function with no comma stays as a prefix token.
        if (!(function && t.commas > 0)) kept.push_back(t);
    }
    toks_.swap(kept);
    return 0;
}

int FormulaCompiler::syntaxCheck() {
    auto endsOperand = [](int c) { return c == OpConst || c == ')' || IsLetterCode(c); };
    auto startsOperand = [this](int c) { return InClass(c_.operandStart, c); };
    auto minusContext = [this](int c) { return InClass(c_.minusContext, c); };
    auto binary = [this](int c) { return InClass(c_.binary, c); };
    // Implicit products are inserted first. When an operand end is followed by an operand start, a
    // '*' goes in between, so "2X" becomes 2*X and ")(" becomes ")*(". The token is then checked
    // against its neighbours, with OpSentinel standing for the outer ends.
    for (std::size_t i = 0; i < toks_.size(); ++i) {
        const int prev = i == 0 ? static_cast<int>(OpSentinel) : toks_[i - 1].code;
        int next = i + 1 < toks_.size() ? toks_[i + 1].code : static_cast<int>(OpSentinel);
        const int t = toks_[i].code;
        if (endsOperand(t) && startsOperand(next)) {
            FormulaToken star;
            InitFormulaToken(star, '*');
            toks_.insert(toks_.begin() + static_cast<long>(i + 1), star);
            next = '*';
        }
        const bool afterEnd = endsOperand(prev);
        const bool beforeEndContext = next == OpSentinel || next == ')' || binary(next);
        bool ok = false;
        if (t == '(') {
            ok = (InClass(c_.oneArgument, prev) || minusContext(prev)) && startsOperand(next);
        } else if (t == ')') {
            ok = afterEnd && beforeEndContext;
        } else if (t == OpConst || IsLetterCode(t)) {
            ok = minusContext(prev) && beforeEndContext;
        } else if (binary(t)) {
            ok = afterEnd && startsOperand(next);
        } else if (t == OpNeg) {
            ok = (minusContext(prev) || prev == OpConst || IsLetterCode(prev)) && startsOperand(next);
        } else if (InClass(c_.oneArgument, t)) {
            ok = minusContext(prev) && next == '(';
        }
        if (!ok) return ErrInconsistent;
    }
    return 0;
}

// Reduces the tokens from lo to hi, level by level, into nodes. Level 2 (negation and power) and
// level 6 (IFPOS, JOIN and UDFN) are taken right to left. Example: "-2^2" reduces the power first
// and gives NEG(2^2). A call "body U a U b" becomes body U (a U b), the nesting that
// expandUserCall reads.
int FormulaCompiler::reduceRange(std::size_t lo, std::size_t& hi) {
    for (int level = 1; level <= 8; ++level) {
        const bool rightToLeft = level == 2 || level == 6;
        for (;;) {
            std::size_t found = npos;
            if (rightToLeft) {
                // The loop runs from hi down to lo inclusive; the k-- > lo test avoids unsigned
                // wrap-around below lo.
                for (std::size_t k = hi + 1; k-- > lo;) {
                    if (levelOf(c_, toks_[k].code) == level) {
                        found = k;
                        break;
                    }
                }
            } else {
                for (std::size_t k = lo; k <= hi; ++k) {
                    if (levelOf(c_, toks_[k].code) == level) {
                        found = k;
                        break;
                    }
                }
            }
            if (found == npos) break;
            FormulaToken& op = toks_[found];
            const bool isBinary = InClass(c_.binary, op.code);
            // Every operator needs an operand right after it, and a binary one needs one right
            // before it as well. A unary operator takes only a right child.
            if (found + 1 > hi || !isOperand(toks_[found + 1])) return ErrInconsistent;
            if (isBinary && (found == lo || !isOperand(toks_[found - 1]))) return ErrInconsistent;
            op.node->right = toks_[found + 1].node;
            toks_[found + 1].node = nullptr;
            if (isBinary) {
                op.node->left = toks_[found - 1].node;
                toks_[found - 1].node = nullptr;
            }
            // The token keeps its node, whose op is still the real operator; only the token code
            // changes.
            op.code = OpConst;  // now an operand
            toks_.erase(toks_.begin() + static_cast<long>(found + 1));
            if (isBinary) toks_.erase(toks_.begin() + static_cast<long>(found - 1));
            // hi follows the erased operand tokens, so the caller can see how many tokens are
            // left.
            hi -= isBinary ? 2 : 1;
        }
    }
    return 0;
}

int FormulaCompiler::buildTree() {
    // Every token except the brackets gets a leaf node. Constants carry their value, JOIN and UDFN
    // keep their index in aux, and integral nodes get two zero-number children in the third and
    // fourth slots.
    for (FormulaToken& t : toks_) {
        if (t.code == '(' || t.code == ')') continue;
        ExprNode* n = ExprLeaf(t.code);
        if (t.code == OpConst) n->value = t.value;
        if (t.code == KwJoin || t.code == KwUdfn) n->aux = static_cast<std::int32_t>(t.value.re);
        if (t.code == KwIntegral || t.code == OpReserved184) {
            n->third = ExprNumber(0);
            n->fourth = ExprNumber(0);
        }
        t.node = n;
    }
    // Each round takes the first ')' and the nearest '(' before it, which is always an innermost
    // pair. Its contents must reduce to one operand, and then both brackets are erased. Example:
    // in "(2*(3+4))" the pair around 3+4 goes first.
    for (;;) {
        std::size_t close = npos;
        for (std::size_t k = 0; k < toks_.size(); ++k) {
            if (toks_[k].code == ')') {
                close = k;
                break;
            }
        }
        if (close == npos) break;
        std::size_t open = npos;
        for (std::size_t k = close; k-- > 0;) {
            if (toks_[k].code == '(') {
                open = k;
                break;
            }
        }
        // Empty brackets "()" are refused.
        if (open == npos || close == open + 1) return ErrInconsistent;
        std::size_t hi = close - 1;
        if (const int r = reduceRange(open + 1, hi)) return r;
        if (hi != open + 1) return ErrInconsistent;
        toks_.erase(toks_.begin() + static_cast<long>(hi + 1));
        toks_.erase(toks_.begin() + static_cast<long>(open));
    }
    for (const FormulaToken& t : toks_) {
        if (t.code == '(') return ErrInconsistent;
    }
    if (toks_.empty()) return ErrInconsistent;
    std::size_t hi = toks_.size() - 1;
    // With the brackets gone, the remaining top-level tokens are reduced the same way and must
    // leave exactly one node, which becomes the root.
    if (const int r = reduceRange(0, hi)) return r;
    if (toks_.size() != 1) return ErrInconsistent;
    root_ = toks_[0].node;
    toks_[0].node = nullptr;
    toks_.clear();
    return 0;
}

// ---- tree passes ----

int FormulaCompiler::unaryMinus(ExprNode* n) {
    // The pass works bottom-up. NEG of a plain constant folds into the negated number, so NEG(3)
    // becomes -3; any other NEG(x) becomes MUL(-1, x).
    if (!n) return 0;
    for (ExprNode* c : {n->left, n->right, n->third, n->fourth}) {
        if (const int r = unaryMinus(c)) return r;
    }
    if (n->op != OpNeg) return 0;
    if (ExprIsPlainConstant(n->right) && !n->left) {
        const Complex v = n->right->value;
        ExprMakeNumber(n, Complex(-v.re, -v.im));
    } else {
        n->op = OpMul;
        ExprFree(n->left);
        n->left = ExprNumber(-1);
    }
    return 0;
}

int FormulaCompiler::checkBounds(ExprNode* n) {
    if (!n) return 0;
    for (ExprNode* c : {n->left, n->right, n->third, n->fourth}) {
        if (const int r = checkBounds(c)) return r;
    }
    // A bound must name a bare letter from A to Z. A density must be a constant from 1 to 32767;
    // the negated test also refuses NaN.
    if (n->op == OpBound) {
        if (!n->right || n->right->op < OpLetterA || n->right->op > OpLetterZ || n->right->left || n->right->right) {
            return ErrOutOfLimits;
        }
    } else if (n->op == OpIntDensity) {
        if (!n->right || n->right->op != OpConst) return ErrInconsistent;
        const Real d = n->right->value.re;
        if (!(d >= 1 && d <= 32767)) return ErrOutOfLimits;
    }
    return 0;
}

int FormulaCompiler::rewriteSpecial(ExprNode* n) {
    if (!n) return 0;
    for (ExprNode* c : {n->left, n->right, n->third, n->fourth}) {
        if (const int r = rewriteSpecial(c)) return r;
    }
    switch (n->op) {
        case KwJoin:
        case KwIfpos:
            // A PIECE as first argument is split: its left side stays as the left child and its
            // right side moves to third.
            if (n->left && n->left->op == OpPiece && !n->third) {
                ExprNode* piece = n->left;
                n->left = piece->left;
                n->third = piece->right;
                piece->left = piece->right = nullptr;
                ExprFree(piece);
            }
            // A JOIN with no fourth child gets a letter leaf whose code lies aux above OpLetterAt.
            if (n->op == KwJoin && !n->fourth) n->fourth = ExprLeaf(n->aux + OpLetterAt);
            break;
        case KwLogBase: {
            ExprNode* base = n->left;
            ExprNode* x = n->right;
            // LOGBASE(base, x) becomes LN(x)/LN(base).
            n->op = OpDiv;
            n->left = ExprUnary(KwLn, x);
            n->right = ExprUnary(KwLn, base);
            break;
        }
        case KwArcsec:
        case KwArccsc:
        case KwArgsech:
        case KwArgcsch: {
            static const int kTo[] = {KwArccos, KwArcsin, KwArgcosh, KwArgsinh};
            // The lookup subtracts KwArcsec, so it relies on the four codes being consecutive in
            // the order of the cases. Each becomes its partner function applied to 1/x, for
            // example ARCSEC(x) becomes ARCCOS(1/x).
            n->op = static_cast<std::int16_t>(kTo[n->op - KwArcsec]);
            n->right = ExprBinary(OpDiv, ExprNumber(1), n->right);
            break;
        }
        default: break;
    }
    return 0;
}

int FormulaCompiler::expand(ExprNode* n) {
    if (!n) return 0;
    // Children are expanded first, so a derivative of a derivative sees its inner one already
    // expanded, and user-call arguments are expanded before they are substituted.
    for (ExprNode* c : {n->left, n->right, n->third, n->fourth}) {
        if (const int r = expand(c)) return r;
    }
    if (n->op == KwDer) return expandDerivative(n);
    if (n->op == KwUdfn && n->aux >= 1) return expandUserCall(n);
    return 0;
}

int FormulaCompiler::expandDerivative(ExprNode* n) {
    const ExprNode* range = n->left;
    if (!range || range->op != OpRange || !range->left || !range->right || range->left->op != OpConst ||
        range->right->op != OpConst) {
        return ErrInconsistent;
    }
    if (!n->right) return ErrInconsistent;
    // The function is optimised before DeriveN differentiates it.
    e_.Optimize(n->right);
    const int order = RoundToInt(range->left->value.re);
    const int letter = RoundToInt(range->right->value.re);
    // The order comes from one typed digit (0 to 9); the letter code must be A to Z.
    if (order < 0 || order > 9 || letter < 'A' || letter > 'Z') return ErrInconsistent;
    e_.DiffLetter = static_cast<std::int16_t>(letter);
    ExprNode* f = n->right;
    n->right = nullptr;
    ExprFree(n->left);
    n->left = nullptr;
    ExprFree(n->third);
    ExprFree(n->fourth);
    n->third = n->fourth = nullptr;
    // DeriveN writes the result into n, whose children were freed just above. f is freed whether
    // or not the derivative was built, and on failure the engine's DeriveCode is returned.
    const bool built = e_.DeriveN(order, f, n);
    ExprFree(f);
    return built ? 0 : e_.DeriveCode;
}

int FormulaCompiler::expandUserCall(ExprNode* n) {
    const int k = n->aux;
    ExprNode* args[3] = {};
    if (k == 1) {
        args[0] = n->right;
    } else {
        // For two or three arguments the argument list is a right-nested chain of inner UDFN
        // nodes, as reduceRange builds it.
        const ExprNode* r = n->right;
        if (!r || r->op != KwUdfn) return ErrInconsistent;
        args[0] = r->left;
        if (k == 2) {
            args[1] = r->right;
        } else {
            const ExprNode* r2 = r->right;
            if (!r2 || r2->op != KwUdfn) return ErrInconsistent;
            args[1] = r2->left;
            args[2] = r2->right;
        }
    }
    ExprNode* body = n->left;
    if (!body) return ErrInconsistent;
    static const int kLetters[] = {OpLetterX, OpLetterY, OpLetterZ};
    // The letters are first renamed to temporary codes and only then replaced, so an argument that
    // contains X or Y is not replaced again. Example: body X+Y with arguments (Y, 2) gives Y+2,
    // while replacing directly would give 2+2.
    for (int i = 0; i < k && i < 3; ++i) ExprReplaceOp(body, kLetters[i], OpExtraComplexFirst + 1 + i);
    for (int i = 0; i < k && i < 3; ++i) ExprSubstitute(body, OpExtraComplexFirst + 1 + i, args[i]);
    ExprFree(n->right);
    ExprFree(n->third);
    ExprFree(n->fourth);
    n->left = n->right = n->third = n->fourth = nullptr;
    // n takes the body's place; a surplus argument chain left inside the body is caught later by
    // leftovers().
    ExprAdopt(n, body);
    return 0;
}

void FormulaCompiler::factorialToGamma(ExprNode* n) {
    if (!n) return;
    factorialToGamma(n->left);
    factorialToGamma(n->right);
    factorialToGamma(n->third);
    factorialToGamma(n->fourth);
    if (n->op == KwFact) {
        // FACT(x) becomes GAMMA(1+x). Example: 3! becomes GAMMA(4), which is 6.
        n->op = KwGamma;
        n->right = ExprBinary(OpAdd, ExprNumber(1), n->right);
    }
}

int FormulaCompiler::integrals(ExprNode* n) {
    if (!n) return 0;
    // Only left and right are visited; the third and fourth slots of an integral hold the zero
    // numbers from buildTree.
    for (ExprNode* c : {n->left, n->right}) {
        if (const int r = integrals(c)) return r;
    }
    if (n->op != KwIntegral) return 0;
    ExprNode* bound = n->left;
    ExprNode* range = n->right;
    if (!bound || bound->op != OpBound || !bound->right || !range || range->op != OpIntRange) {
        return ErrInconsistent;
    }
    if (range->right && range->right->op == OpIntDensity) {
        ExprNode* density = range->right;
        // The density constant, rounded, moves into the range node's aux, and the density node is
        // replaced by its left side, the upper bound.
        range->aux = RoundToInt(density->right->value.re);
        range->right = density->left;
        density->left = nullptr;
        ExprFree(density);
    }
    const int letter = bound->right->op;
    // Neither bound may contain the integration letter.
    if (ExprContainsOp(range->left, letter) || ExprContainsOp(range->right, letter)) return ErrInconsistent;
    const ExprNode* integrand = bound->left;
    if (!ExprContainsOp(integrand, letter)) {
        // aux is -1 when the integrand does not contain its letter, 0 when it contains only that
        // letter, and otherwise the code of the first other letter found, counting up from
        // OpLetterAt.
        n->aux = -1;
    } else {
        // The cache may serve later evaluations only while the integrand depends on nothing but
        // its own letter; a plot window that varies one letter re-marks it (ExprResetIntegrals).
        n->aux = 0;
        for (int l = OpLetterAt; l <= OpLetterZ; ++l) {
            if (l != letter && ExprContainsOp(integrand, l)) {
                n->aux = l;
                break;
            }
        }
    }
    ExprInvalidateIntegralCache(n);
    return 0;
}

// Internal codes that a finished tree must not hold.
int FormulaCompiler::leftovers(const ExprNode* n, const ExprNode* parent) {
    if (!n) return 0;
    switch (n->op) {
        case KwUdfn: return ErrTooManyArguments;  // surplus arguments of a user function call
        case OpPiece:
        case OpNeg:
        case KwFact:
        case KwDer:
        case KwLogBase:
        case KwArcsec:
        case KwArccsc:
        case KwArgsech:
        case KwArgcsch:
        case OpIntDensity: return ErrInconsistent;
        case OpBound:
            // A BOUND must be the left child of a SUM, PROD or INTEGRAL, a RANGE the right child
            // of a SUM or PROD, and an INTRANGE the right child of an INTEGRAL.
            if (!parent || (parent->op != KwSum && parent->op != KwProd && parent->op != KwIntegral) ||
                parent->left != n) {
                return ErrInconsistent;
            }
            break;
        case OpRange:
            if (!parent || (parent->op != KwSum && parent->op != KwProd) || parent->right != n) return ErrInconsistent;
            break;
        case OpIntRange:
            if (!parent || parent->op != KwIntegral || parent->right != n) return ErrInconsistent;
            break;
        default: break;
    }
    if (n->op == KwSum || n->op == KwProd) {
        if (!n->left || n->left->op != OpBound || !n->right || n->right->op != OpRange) return ErrInconsistent;
    }
    for (const ExprNode* c : {n->left, n->right, n->third, n->fourth}) {
        if (const int r = leftovers(c, n)) return r;
    }
    return 0;
}

int FormulaCompiler::run(const std::string& input) {
    if (const int r = prepareText(input)) return r;
    // User functions and square signs are replaced before the byte check, so their text is checked
    // as well.
    if (const int r = e_.InlineUserFunctions(text_, FormulaTextLimit)) return r;
    if (const int r = e_.ReplaceSquareSign(text_, FormulaTextLimit)) return r;
    // Bytes above 127 are the codes of keywords from here on: a typed one (or one in a stored
    // user function) is a character the language does not know.
    for (const char c : text_) {
        if (static_cast<unsigned char>(c) >= 128) return ErrNotUnderstood;
    }
    // Keywords are encoded only after the check, so every byte of 128 or above afterwards comes
    // from the encoder.
    if (const int r = e_.EncodeKeywords(text_, FormulaTextLimit)) return r;
    if (const int r = rewriteSumProd(KwSum)) return r;
    if (const int r = rewriteSumProd(KwProd)) return r;
    if (const int r = rewriteIntegral()) return r;
    if (const int r = rewriteDerivatives()) return r;
    if (const int r = rewriteChi()) return r;
    // Negation is decided on the text, before tokens exist, because it looks at the preceding
    // character.
    markUnaryMinus();
    if (const int r = makeTokens()) return r;
    namedConstants();
    numbers();
    if (const int r = factorials()) return r;
    if (const int r = commas()) return r;
    if (const int r = syntaxCheck()) return r;
    if (const int r = buildTree()) return r;
    // The tree passes run in a fixed order. Negation and bounds are settled first, then the
    // special rewrites, so that expand() sees only basic operators.
    if (const int r = unaryMinus(root_)) return r;
    if (const int r = checkBounds(root_)) return r;
    if (const int r = rewriteSpecial(root_)) return r;
    // FACT becomes GAMMA first: the derivative has a rule for GAMMA only.
    factorialToGamma(root_);
    if (const int r = expand(root_)) return r;
    if (const int r = integrals(root_)) return r;
    if (const int r = leftovers(root_, nullptr)) return r;
    if (e_.OptimizeAfterCompile) {
        e_.Optimize(root_);
        // Optimising evaluated the tree at random points: no integral may trust that cache.
        ExprInvalidateIntegralCaches(root_);
    }
    return 0;
}

int FormulaEngine::Compile(const std::string& text) {
    // CompileResult stays null on any failure; the compiler's destructor frees the token nodes and
    // any root that was not taken.
    CompileResult = nullptr;
    ++CompileCount;
    FormulaCompiler compiler(*this);
    const int r = compiler.run(text);
    if (r == 0) CompileResult = compiler.takeRoot();
    return r;
}

// ---- optimiser ----

namespace {

bool nearValue(const ExprNode* n, Real t) {
    // Both the real and the imaginary part count, and their distances together must stay under
    // Epsilon.
    return ExprIsPlainConstant(n) && std::fabs(n->value.re - t) + std::fabs(n->value.im) < Epsilon;
}

// The rewrites that drop a factor 1 or a term 0 need the exact number: 1e-20*x is not 0, and
// (1+1e-17)*x is not x.
bool isValue(const ExprNode* n, Real t) { return ExprIsPlainConstant(n) && n->value.re == t && n->value.im == 0; }

// Whether 1/k is exact and a product by it gives what the division by k gives: k a real power
// of two of moderate size.
bool exactReciprocal(const Complex& k) {
    if (k.im != 0 || !(std::fabs(k.re) >= 0x1p-60L && std::fabs(k.re) <= 0x1p60L)) return false;
    int exponent = 0;
    // frexp gives a mantissa of magnitude exactly 0.5 only for a power of two. Example: 8 gives
    // 0.5 with exponent 4 and is accepted, while 6 gives 0.75 and is refused.
    return std::fabs(std::frexp(k.re, &exponent)) == 0.5L;
}

// POW(n, MOD(a, m)) is the modular power a^n mod m: the MOD node in POW's second argument
// gives POW another meaning. No rewrite may put a MOD node there or take one away.
bool isModularPower(const ExprNode* n) { return n && n->op == KwPowN && n->right && n->right->op == KwMod; }

void simplifyPowers(ExprNode* n) {
    if (!n) return;
    simplifyPowers(n->left);
    simplifyPowers(n->right);
    simplifyPowers(n->third);
    simplifyPowers(n->fourth);
    if (n->op != OpPow) return;
    // 1^x is 1; so is x^n for n within Epsilon of 0, which the evaluator takes as the power 0.
    if (isValue(n->left, 1) || nearValue(n->right, 0)) {
        ExprMakeNumber(n, Complex(1, 0));
        return;
    }
    const ExprNode* e = n->right;
    if (!ExprIsPlainConstant(e) || std::fabs(e->value.im) > Epsilon) return;
    const Real k = e->value.re;
    // The exponent must be within Epsilon of an integer and within the 32-bit int range.
    if (!(std::fabs(k) <= 2147483647.0L) || !(std::fabs(k - RoundToInt(k)) < Epsilon)) return;
    // mod(a,m)^k stays a power of the remainder.
    if (n->left && n->left->op == KwMod) return;
    // An integer power becomes POWN with its children swapped, so the exponent is on the left and
    // the base on the right. Example: X^3 becomes POWN(3, X).
    n->op = KwPowN;
    std::swap(n->left, n->right);
}

// In a complex window the letter I is the imaginary unit, except where a SUM, PROD or integral
// runs over it and as the letter of a JOIN.
void imaginaryUnitToConstant(ExprNode* n) {
    if (!n) return;
    const bool bindsI = (n->op == KwSum || n->op == KwProd || n->op == KwIntegral) && n->left &&
                        n->left->op == OpBound && n->left->right && n->left->right->op == OpLetterI;
    if (!bindsI) imaginaryUnitToConstant(n->left);
    imaginaryUnitToConstant(n->right);
    imaginaryUnitToConstant(n->third);
    if (n->op != KwJoin) imaginaryUnitToConstant(n->fourth);
    if (n->op == OpLetterI && !n->left && !n->right) ExprMakeNumber(n, Complex(0, 1));
}

int reciprocalOf(int code) {
    switch (code) {
        case KwTan: return KwCot;
        case KwCos: return KwSec;
        case KwSinh: return KwCsch;
        case KwCosh: return KwSech;
        case KwTanh: return KwCoth;
        case KwSin: return KwCsc;
        case KwSec: return KwCos;
        case KwCsc: return KwSin;
        case KwCot: return KwTan;
        case KwSech: return KwCosh;
        case KwCoth: return KwTanh;
        case KwCsch: return KwSinh;
        default: return 0;
    }
}

void rewriteReciprocals(ExprNode* n) {
    if (!n) return;
    rewriteReciprocals(n->left);
    rewriteReciprocals(n->right);
    rewriteReciprocals(n->third);
    rewriteReciprocals(n->fourth);
    // a/f(x) becomes a*g(x) by renaming the function node, where g is the reciprocal function.
    // Example: a/TAN(x) becomes a*COT(x).
    if (n->op != OpDiv || !n->right) return;
    const int g = reciprocalOf(n->right->op);
    if (g == 0) return;
    n->op = OpMul;
    n->right->op = static_cast<std::int16_t>(g);
}

}  // namespace

// Replaces a node by one of its children (the other children are freed).
static void becomeChild(ExprNode* n, ExprNode* ExprNode::*keep) {
    ExprNode* child = n->*keep;
    n->*keep = nullptr;
    ExprFree(n->left);
    ExprFree(n->right);
    ExprFree(n->third);
    ExprFree(n->fourth);
    n->left = n->right = n->third = n->fourth = nullptr;
    ExprAdopt(n, child);
}

void FormulaEngine::foldConstants(ExprNode* n, bool powerOperand) {
    if (!n) return;
    // The right child is folded with the power-operand flag when this node is a POWN, because that
    // slot holds the base, where a MOD node means modular power.
    foldConstants(n->right, n->op == KwPowN);
    foldConstants(n->left, false);
    foldConstants(n->third, false);
    if (!n->right) return;
    const int op = n->op;
    // Loops, random numbers, JOIN, IFPOS and the range nodes are never folded.
    if (op == KwIter || op == KwRand || op == KwJoin || op == KwIfpos || op == OpRange || op == OpIntRange) return;
    // A node with a third or fourth child depends on more than its two operands.
    if (n->third || n->fourth) return;
    // The modulus of a modular power stays a MOD node; the whole power folds when its three
    // numbers are constants.
    if (powerOperand && op == KwMod) return;
    if (isModularPower(n)) {
        const ExprNode* m = n->right;
        if (ExprIsPlainConstant(n->left) && ExprIsPlainConstant(m->left) && ExprIsPlainConstant(m->right) &&
            evalNode(n)) {
            ExprMakeNumber(n, n->value);
        }
        return;
    }
    // A node that becomes one of its operands takes that operand's meaning; in POW's second
    // argument a MOD operand would turn the power into a modular power.
    const auto becomeOperand = [&](ExprNode* ExprNode::*keep) {
        if (powerOperand && (n->*keep)->op == KwMod) return;
        becomeChild(n, keep);
    };
    // 0*x and 0/x fold to 0 whatever x is.
    if ((op == OpMul || op == OpDiv) && isValue(n->left, 0)) {
        ExprMakeNumber(n, Complex(0, 0));
        return;
    }
    // 1*x and 0+x become x.
    if ((op == OpMul && isValue(n->left, 1)) || (op == OpAdd && isValue(n->left, 0))) {
        becomeOperand(&ExprNode::right);
        return;
    }
    if (!ExprIsPlainConstant(n->right)) return;
    // A one-argument function of a constant, or a binary operator with constant operands, is
    // replaced by its value.
    const bool oneArg = InClass(Classes.oneArgument, op) && op != KwXdot && !n->left;
    const bool binary = InClass(Classes.binary, op) && (!n->left || ExprIsPlainConstant(n->left));
    if (oneArg || binary) {
        // Only a node that evaluates is replaced by its value.
        if (evalNode(n)) ExprMakeNumber(n, n->value);
        return;
    }
    // x*0 becomes 0; then x*1, x^1, x/1, x+0 and x-0 become x.
    if (op == OpMul && isValue(n->right, 0)) {
        ExprMakeNumber(n, Complex(0, 0));
        return;
    }
    if (((op == OpMul || op == OpPow || op == OpDiv) && isValue(n->right, 1)) ||
        ((op == OpAdd || op == OpSub) && isValue(n->right, 0))) {
        becomeOperand(&ExprNode::left);
        return;
    }
    // a/k becomes (1/k)*a only where the product gives the value of the quotient.
    if (op == OpDiv && exactReciprocal(n->right->value)) {
        Complex inv;
        bool ok;
        // 1/k is computed with the same division the evaluator uses. Example: X/4 becomes 0.25*X.
        if (ComplexEval) {
            ok = EvalComplexDiv(Complex(1, 0), n->right->value, inv);
        } else {
            std::int32_t branch = 0;
            ok = EvalRealDiv(1, n->right->value.re, inv.re, branch);
        }
        if (!ok) return;
        n->op = OpMul;
        n->aux = 0;
        ExprNode* k = n->right;
        ExprMakeNumber(k, inv);
        n->right = n->left;
        n->left = k;
    }
}

void FormulaEngine::simplifyDerivative(ExprNode* tree) {
    // The same rewrites as Optimize, without the search for a point where the tree evaluates. The
    // evaluation flags are restored afterwards.
    const bool savedComplexEval = ComplexEval;
    const bool savedJump = JumpSeen;
    // Folded nodes are evaluated as the window evaluates its trees.
    if (ComplexWindow) ComplexEval = true;
    ++evalNesting_;
    budgetSpent_ = false;
    loopStepsLeft_ = LoopBudget;
    simplifyPowers(tree);
    rewriteReciprocals(tree);
    foldConstants(tree);
    --evalNesting_;
    ComplexEval = savedComplexEval;
    JumpSeen = savedJump;
}

bool FormulaEngine::Optimize(ExprNode* tree) {
    if (!tree) return false;
    // A private copy of the parameters: the window's own saves stay untouched.
    const ParamTable::Values savedValues = Params.values;
    const bool savedComplexEval = ComplexEval;
    const bool savedJump = JumpSeen;
    if (ComplexWindow) {
        // The trees of a complex window are evaluated in complex arithmetic; folding follows it.
        ComplexEval = true;
        imaginaryUnitToConstant(tree);
    }
    bool found = false;
    ++evalNesting_;
    budgetSpent_ = false;
    // The attempts share one loop budget: a tree whose loops succeed while another part fails
    // would otherwise run its loops a hundred times over. Once the budget is spent the tree is
    // left as it is (it still evaluates; it is only not simplified).
    loopStepsLeft_ = LoopBudget;
    // Up to 100 random points are tried, with X, Y and Z between -5 and 5 (an imaginary part too
    // in a complex window), until the tree evaluates at one of them. If none does, the tree is
    // left as it is and false is returned.
    for (int attempt = 0; attempt < 100 && !found && !budgetSpent_; ++attempt) {
        for (int idx : {ParamIndexX, ParamIndexY, ParamIndexZ}) {
            Complex& p = Params.values[static_cast<std::size_t>(idx)];
            p.re = RandomBetween(-5, 5);
            p.im = ComplexWindow ? RandomBetween(-5, 5) : 0;
        }
        found = evalNode(tree);
    }
    if (found) {
        simplifyPowers(tree);
        rewriteReciprocals(tree);
        // Folding gets a fresh loop budget, and the rewritten tree is evaluated once more at the
        // point that was found before constants are folded.
        loopStepsLeft_ = LoopBudget;
        evalNode(tree);
        foldConstants(tree);
    }
    --evalNesting_;
    // The parameters and flags are restored, so the random points do not reach the window's own
    // values.
    Params.values = savedValues;
    ComplexEval = savedComplexEval;
    JumpSeen = savedJump;
    return found;
}

}  // namespace marlith
