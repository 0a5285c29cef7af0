#pragma once
// Texts of evaluated labels: labels whose lines show the current values of formulas.
//
// A line or a name is made of parts separated by '~' that alternate between formula and
// literal: in a line the first part is a formula, in the name the first part is literal. So a
// line "a~ cm" shows the value of a followed by " cm". A formula part shows its value with the
// line's decimals in a field of decimals + 2 characters, or "?" when it does not compile or does
// not evaluate.
//
// Every formula that compiles has its node codes marked in the usage map given (when one is
// given), so that changing a letter a label shows redraws the label.

#include <string>

#include "canvas/core/evaluated_text.h"
#include "document/core/usage_map.h"

namespace marlith {

class FormulaEngine;

// Appends the value text of `text` to `out`.
void EvaluateLabelText(FormulaEngine& engine, UsageBytes* map, const std::string& text, std::string& out,
                       bool formulaFirst, int decimals);

// What an evaluated label shows, with n its shown lines:
//   the name (when shown) evaluated with the third line's decimals, then a blank;
//   when the expression is shown, "(e1,e2) = " for n > 1 or "e1 = " for one line, the lines as
//   written, every '-' replaced by the dash character when the record has one;
//   then the values, "(v1,v2)" for n > 1 or "v1" for one line.
// With no line shown only the name part is left.
std::string EvaluatedLabelText(FormulaEngine& engine, UsageBytes* map, const EvaluatedText& record);

// Whether the record may be stored: the first compile code of a formula part of a shown line
// that does not compile; -12 when line 1 is empty and not shown (there is nothing to show);
// otherwise 0. Each formula part is compiled on its own, so a line with a unit passes.
int ValidateEvaluatedText(FormulaEngine& engine, const EvaluatedText& record);

// Marks what the shown lines of the record use (their values are computed and dropped).
void MarkEvaluatedTextUsage(FormulaEngine& engine, const EvaluatedText& record, UsageBytes& map);

// The decimals the shown lines of a label use when their codes are only being marked.
constexpr int kMarkingDecimals = 8;
// StoreEvaluatedText's answer for a record with nothing to show.
constexpr int kEvaluatedTextEmpty = -12;

}  // namespace marlith
