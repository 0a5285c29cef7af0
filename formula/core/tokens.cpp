/*
 * Builds the compiler's lookup data: a keyword table that maps names to codes and ten class tables
 * that flag each code 0..255. Each table is built once, into a function-local static, the first
 * time its accessor is called. Codes below 256 fit one byte of the working text. The JOIN, DER,
 * UDFN and INT families use the 1000-based ranges that the text passes split into a family byte
 * and an index byte. The file also holds helpers that reset tokens and shift runs of them to
 * delete or open slots, and a rewrite of an equation into an expression.
 */
#include "formula/core/tokens.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace marlith {

// Resets every field, so a reused slot carries no old constant, comma count or node link.
void InitFormulaToken(FormulaToken& token, int code) {
    token.value = Complex();
    token.code = static_cast<std::int16_t>(code);
    token.commas = 0;
    token.node = nullptr;
}

// Size is unchanged and the slots after the moved block keep their old contents. For example,
// first 2, source 5, last 9 moves 5..9 to 2..6, while 7..9 still hold copies.
void TokenShiftLeft(std::vector<FormulaToken>& tokens, std::size_t first, std::size_t source, std::size_t last) {
    if (source <= first || last >= tokens.size()) return;
    for (std::size_t i = source; i <= last; ++i) tokens[first + (i - source)] = tokens[i];
}

// Copies from the top down so no token is overwritten before it moves. The gap slots keep their
// old tokens for the caller to fill; from 3, gap 2, last 6 moves 3..6 to 5..8.
void TokenShiftRight(std::vector<FormulaToken>& tokens, std::size_t from, std::size_t gap, std::size_t last) {
    if (gap == 0 || last < from) return;
    if (tokens.size() < last + gap + 1) tokens.resize(last + gap + 1);
    for (std::size_t i = last + 1; i-- > from;) tokens[i + gap] = tokens[i];
}

// Names longer than nine characters are cut, so the field always ends in a zero.
void SetKeywordEntry(KeywordEntry& entry, const char* name, std::int32_t code) {
    std::memset(entry.name, 0, sizeof entry.name);
    const std::size_t n = std::min(std::strlen(name), sizeof entry.name - 1);
    std::memcpy(entry.name, name, n);
    entry.code = code;
}

void BuildKeywordTable(KeywordTable& table) {
    static const struct {
        const char* name;
        int code;
    } kFixed[] = {
        {"!", 33},        {"ARCTAN", 128},  {"ATN", 128},     {"TAN", 129},     {"COS", 130},
        {"EXP", 131},     {"FACT", 132},    {"INT", 133},     {"SINH", 134},    {"COSH", 135},
        {"TANH", 136},    {"ARCCOS", 137},  {"LN", 138},      {"ABS", 139},     {"ARCSIN", 140},
        {"SIN", 142},     {"SEC", 143},     {"CSC", 144},     {"COT", 145},     {"ARG", 147},
        {"SGN", 148},     {"FRAC", 149},    {"LOG", 150},     {"ITER", 151},    {"ROOT", 152},
        {"MAX", 153},     {"MIN", 154},     {"SECH", 155},    {"COTH", 156},    {"CSCH", 157},
        {"POW", 158},     {"BINOM", 159},   {"SUM", 161},     {"PROD", 162},    {"RAND", 163},
        {"RND", 163},     {"RANDOM", 163},  {"ERF", 164},     {"HVS", 165},     {"IFPOS", 166},
        {"ZETA", 168},    {"GAMMA", 169},   {"CIS", 170},     {"RE", 171},      {"IM", 172},
        {"CONJ", 173},    {"GAUSS", 174},   {"NINF", 175},    {"PINF", 176},    {"CHI", 177},
        {"UDFN", 182},    {"FLOOR", 195},   {"CEIL", 196},    {"AGM", 202},     {"LAMB", 205},
        {"PSI", 207},     {"MOD", 208},     {"GCD", 209},     {"ARGSINH", 210}, {"ARGCOSH", 211},
        {"ARGTANH", 212}, {"ARGCOTH", 213}, {"ARCCOT", 214},  {"LG", 215},      {"PI", 227},
        {"PHI", 232},     {"HAIL", 233},    {"XDOT", 250},    {"SQR", 251},     {"SQRT", 251},
        {"DEG", 255},     {"POWER", 158},   {"ARCSEC", 216},  {"ARCCSC", 217},  {"ARGSECH", 218},
        {"ARGCSCH", 219},
    };
    // The 76 fixed names plus 26 JOIN, 26 DER, 3 UDFN, 26 INT and 2 more fill exactly KeywordCount
    // entries, so any added name needs KeywordCount raised.
    std::size_t i = 0;
    for (const auto& k : kFixed) SetKeywordEntry(table[i++], k.name, k.code);
    char name[10];
    for (int l = 1; l <= 26; ++l) {
        std::snprintf(name, sizeof name, "JOIN%c", 'A' + l - 1);
        SetKeywordEntry(table[i++], name, JoinCodeBase + l);
    }
    for (int l = 1; l <= 26; ++l) {
        std::snprintf(name, sizeof name, "DER%c", 'A' + l - 1);
        // DER and INT codes hold the letter itself, so DERX is 2000 + 88, while JOIN codes use
        // 1..26.
        SetKeywordEntry(table[i++], name, DerCodeBase + 'A' + l - 1);
    }
    SetKeywordEntry(table[i++], "UDFNX", UdfnCodeBase + 1);
    SetKeywordEntry(table[i++], "UDFNY", UdfnCodeBase + 2);
    SetKeywordEntry(table[i++], "UDFNZ", UdfnCodeBase + 3);
    for (int l = 1; l <= 26; ++l) {
        std::snprintf(name, sizeof name, "INT%c", 'A' + l - 1);
        SetKeywordEntry(table[i++], name, IntegralCodeBase + 'A' + l - 1);
    }
    SetKeywordEntry(table[i++], "EIF", 203);
    SetKeywordEntry(table[i++], "EIS", 204);
}

const KeywordTable& StandardKeywordTable() {
    static const KeywordTable table = [] {
        KeywordTable t;
        BuildKeywordTable(t);
        return t;
    }();
    return table;
}

void BuildClassTables(ClassTables& t) {
    // Starts from all false, since the sets below only add flags.
    t = ClassTables{};
    auto set = [](std::array<bool, 256>& a, std::initializer_list<int> codes) {
        for (int c : codes) a[static_cast<std::size_t>(c)] = true;
    };
    set(t.twoArgument, {151, 152, 158, 159, 191, 202, 205, 207, 215});
    set(t.manyArgument, {153, 154, 166, 180, 182, 190, 193, 194, 208, 209});
    static const std::initializer_list<int> kBinaryOnly = {161, 162, 181, 183, 184, 220, 221, 224, 225};
    // Only codes from 128 up that are not two-argument, many-argument or binary-only are
    // one-argument: COS (130) is, SUM (161) is not.
    for (int c = 128; c < 256; ++c) {
        bool excluded = t.twoArgument[c] || t.manyArgument[c];
        for (int b : kBinaryOnly) excluded = excluded || b == c;
        t.oneArgument[c] = !excluded;
    }
    set(t.binary, {'*', '+', '-', '/', '^', '|'});
    set(t.binary, kBinaryOnly);
    // Two- and many-argument codes also count as binary; this must finish before the loop below
    // derives valid from binary.
    for (int c = 0; c < 256; ++c) {
        if (t.twoArgument[c] || t.manyArgument[c]) t.binary[c] = true;
    }
    for (int c = 64; c <= 90; ++c) t.letters[c] = true;
    // The derived tables are copied before being extended, so codes added afterwards to
    // minusContext, operandStart or derivativeLeaves join only that table.
    for (int c = 0; c < 256; ++c) {
        t.valid[c] = t.letters[c] || t.binary[c] || t.oneArgument[c];
        t.minusContext[c] = t.binary[c];
        t.operandStart[c] = t.oneArgument[c] || t.letters[c];
        t.derivativeLeaves[c] = t.letters[c];
    }
    set(t.valid, {'!', '(', ')', ',', '.', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'});
    set(t.minusContext, {OpSentinel, '(', OpNeg});
    set(t.operandStart, {OpConst, '('});
    set(t.derivativeLeaves, {35, 159, 163, 168, 175, 176, 202, 208, 209});
    set(t.chainRule, {129, 130, 131, 134, 135, 136, 138, 139, 142, 143, 144, 145, 147, 148, 149,
                      152, 155, 156, 157, 158, 164, 165, 169, 170, 174, 195, 196, 205, 207, 253});
}

const ClassTables& StandardClassTables() {
    static const ClassTables tables = [] {
        ClassTables t;
        BuildClassTables(t);
        return t;
    }();
    return tables;
}

// Only the first '=' splits: "A=B=C" gives "B=C-(A)".
bool EquationToExpression(std::string& destination, const std::string& equation) {
    const std::size_t eq = equation.find('=');
    if (eq == std::string::npos || eq + 1 >= equation.size()) return false;
    destination = equation.substr(eq + 1) + "-(" + equation.substr(0, eq) + ")";
    return true;
}

}  // namespace marlith
