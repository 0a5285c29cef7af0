#pragma once
// Tokens of the formula compiler, the keyword table and the ten class tables of codes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formula/core/expr_node.h"
#include "formula/core/token_codes.h"
#include "base/vectors.h"

namespace marlith {

struct FormulaToken {
    Complex value;               // constant; JOIN letter index; UDFN arity
    std::int16_t code = 0;
    std::int16_t commas = 0;     // top-level commas in the brackets after a function token
    ExprNode* node = nullptr;    // node made for this token while the tree is built
};

void InitFormulaToken(FormulaToken& token, int code);
// Deletes the tokens first..source-1 by moving source..last down to first.
void TokenShiftLeft(std::vector<FormulaToken>& tokens, std::size_t first, std::size_t source, std::size_t last);
// Moves from..last up by gap places, opening a gap (the array grows when needed).
void TokenShiftRight(std::vector<FormulaToken>& tokens, std::size_t from, std::size_t gap, std::size_t last);

struct KeywordEntry {
    char name[10] = {};
    std::int32_t code = 0;
};

constexpr int KeywordCount = 159;
using KeywordTable = std::array<KeywordEntry, KeywordCount>;

void SetKeywordEntry(KeywordEntry& entry, const char* name, std::int32_t code);
// Fills the table in its fixed order.
void BuildKeywordTable(KeywordTable& table);
// The program-wide table, built once.
const KeywordTable& StandardKeywordTable();

// Two-byte families of codes above 1000 in the working text.
constexpr int JoinCodeBase = 1000;     // JOINA..JOINZ: 1001..1026
constexpr int DerCodeBase = 2000;      // DERA..DERZ: 2065..2090
constexpr int UdfnCodeBase = 3000;     // UDFNX..UDFNZ: 3001..3003
constexpr int IntegralCodeBase = 4000; // INTA..INTZ: 4065..4090

// The ten class tables, one flag per code 0..255.
struct ClassTables {
    std::array<bool, 256> valid{};
    std::array<bool, 256> binary{};
    std::array<bool, 256> minusContext{};
    std::array<bool, 256> operandStart{};
    std::array<bool, 256> twoArgument{};
    std::array<bool, 256> manyArgument{};
    std::array<bool, 256> oneArgument{};
    std::array<bool, 256> letters{};
    std::array<bool, 256> derivativeLeaves{};
    std::array<bool, 256> chainRule{};
};

void BuildClassTables(ClassTables& t);
const ClassTables& StandardClassTables();

// Class tests that accept any 16-bit code (codes above 255 belong to no class).
inline bool InClass(const std::array<bool, 256>& table, int code) {
    return code >= 0 && code < 256 && table[static_cast<std::size_t>(code)];
}

// Turns "lhs=rhs" into "rhs-(lhs)"; false (destination untouched) without "=" or with nothing after it.
bool EquationToExpression(std::string& destination, const std::string& equation);

}  // namespace marlith
