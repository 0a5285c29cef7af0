#pragma once
// The usage map of a plot window: one byte per node code (1000 codes), set when some tree of the
// document holds a node of that code. A parameter letter L (0 '@', 1..26 A..Z) is in use when
// the byte 64 + L is set, the code of that letter's leaf; a piecewise (JOIN) node marks its
// joined letter as well. The window redraws after a parameter change only when the letter is in
// use.
//
// The map is built from the items' trees, their start records, the evaluated labels and the
// shadings. It only ever grows between rebuilds: a letter that stops being used stays marked
// until the window rebuilds the whole map.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "document/core/initial_point.h"
#include "document/core/inventory.h"
#include "document/core/shading.h"
#include "formula/core/expr_node.h"

namespace marlith {

class FormulaEngine;
class ParamTable;

using UsageBytes = std::vector<std::uint8_t>;

// Marks every node of the tree through all four links (null marks nothing). Codes beyond the
// map are not marked.
void MarkTreeCodes(const ExprNode* tree, UsageBytes& map);
// Marks letter L (0 '@' .. 26 Z); other values mark nothing.
void MarkLetterUsed(int letter, UsageBytes& map);
bool IsLetterUsed(const UsageBytes& map, int letter);

// Compiles a document text (as typed, Windows-1252) into `out`, which is replaced whether or not
// the text compiles: 0, or the compiler's message code (out is then empty).
int CompileDocumentText(FormulaEngine& engine, const std::string& text, ExprTree& out);

// The trees of a chain of start records: tree 0 of an n-th order record (its start-value list),
// the four trees of a record started by formulas.
void MarkStartRecordUsage(const InitialPoint* head, UsageBytes& map);

// Everything item n uses: its seven trees; the letters its settings name (the seed letter of a
// web diagram, the start letter of an integral curve, the two letters of a plane, the field-length
// letter of a differential equation); the trees of its start records; the tangent text of a
// Taylor approximation of a parametric curve (compiled for the purpose and freed); and, for an
// item drawn over a parameter range, its range and arrow trees or the period of its periodic
// node.
void MarkItemUsage(FormulaEngine& engine, const Inventory& inventory, int n, UsageBytes& map);

// The two letters of each shading's bounds.
void MarkShadeLetters(const ShadeList& shades, UsageBytes& map);

// A surface of revolution whose arc ends are parameter letters: Values r3 and r4 hold two letter
// codes each (100 x second + first, rounded). The first letter of r3 takes the value r6, the
// second r7, both with the animation bounds [r6, r7]; r4 does the same with r9 and r10. Letters
// outside A..Z are left alone; only the real parts are set.
void SetParamsFromItem(ParamTable& params, const PlotItem& item);

// The seven option bytes of the Riemann-sum dialog as bits 0..6, and back; the method is the
// number 1..6 of the first of the first six bytes that is set, 0 when none.
using DisplayFlags = std::array<std::uint8_t, 7>;
int PackDisplayFlags(const DisplayFlags& flags);
void UnpackDisplayFlags(int mask, DisplayFlags& flags, std::int16_t& method);

}  // namespace marlith
