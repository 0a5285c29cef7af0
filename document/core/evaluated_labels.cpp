/*
 * Turns label texts into display strings by splitting each text into alternating literal and
 * formula parts, then compiling and evaluating the formula parts with the engine.
 * EvaluatedLabelText joins names, expressions and values. ValidateEvaluatedText only compiles.
 * MarkEvaluatedTextUsage evaluates only to mark node codes in the usage map. All three walk the
 * same three lines and skip those the record does not show.
 */
#include "document/core/evaluated_labels.h"

#include <algorithm>

#include "base/text_helpers.h"
#include "formula/core/formula_engine.h"

namespace marlith {

namespace {

constexpr char kPartSeparator = '~';

// Calls part(text, isFormula) for each '~'-separated part in order.
template <class Part>
void ForEachPart(const std::string& text, bool formulaFirst, Part part) {
    // Parts alternate at each '~': with formulaFirst true, "a~ cm~b" gives a as a formula, " cm"
    // as a literal and b as a formula. A text without '~' is one part, so an empty text still
    // yields one empty part.
    bool formula = formulaFirst;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(kPartSeparator, start);
        part(text.substr(start, end == std::string::npos ? std::string::npos : end - start), formula);
        if (end == std::string::npos) break;
        start = end + 1;
        formula = !formula;
    }
}

// Line i (0..2) is shown when its flag at kShowLine1 + i is non-zero.
bool LineShown(const EvaluatedText& r, int i) { return r.show[std::size_t(kShowLine1 + i)] != 0; }

}  // namespace

void EvaluateLabelText(FormulaEngine& engine, UsageBytes* map, const std::string& text, std::string& out,
                       bool formulaFirst, int decimals) {
    // Decimals read from a file are kept to what the label dialog accepts.
    decimals = std::clamp(decimals, 0, int(kMaxEvaluatedDecimals));
    ForEachPart(text, formulaFirst, [&](const std::string& part, bool formula) {
        if (!formula) {
            out += part;
            return;
        }
        ExprTree tree;
        if (CompileDocumentText(engine, part, tree) != 0) {
            out += '?';
            return;
        }
        // Codes are marked before evaluation, so a formula that compiles but fails to evaluate
        // still records what it uses.
        if (map) MarkTreeCodes(tree.get(), *map);
        if (!engine.Evaluate(tree.get())) {
            out += '?';
            return;
        }
        // Only the real part of the value is shown.
        out += FormatLongDouble(tree->value.re, decimals + 2, decimals);
    });
}

std::string EvaluatedLabelText(FormulaEngine& engine, UsageBytes* map, const EvaluatedText& record) {
    std::string name;
    if (record.show[kShowName]) {
        // The name starts with a literal part and takes the third line's decimals.
        EvaluateLabelText(engine, map, record.texts[kEvaluatedName], name, false, record.decimals[2]);
        name += ' ';
    }
    const int shown = CountShownLines(record);
    // With no line shown the result is the name alone, trailing blank included.
    if (shown <= 0) return name;

    const bool withExpression = record.show[kShowExpression] != 0;
    std::string values, expressions;
    bool first = true;
    for (int i = 0; i < 3; ++i) {
        if (!LineShown(record, i)) continue;
        if (!first) {
            values += ',';
            expressions += ',';
        }
        first = false;
        EvaluateLabelText(engine, map, record.texts[std::size_t(i)], values, true, record.decimals[std::size_t(i)]);
        if (withExpression) expressions += record.texts[std::size_t(i)];
    }
    // Only the expression copy gets the dash replacement; the value texts keep their '-'.
    if (record.replacement > 0 && record.replacement < 256)
        std::replace(expressions.begin(), expressions.end(), '-', char(record.replacement));

    std::string out = name;
    // Two shown lines "a" and "b" give "(a,b) = (va,vb)"; a single line "a" gives "a = va".
    if (withExpression) out += shown > 1 ? "(" + expressions + ") = " : expressions + " = ";
    out += shown > 1 ? "(" + values + ")" : values;
    return out;
}

int ValidateEvaluatedText(FormulaEngine& engine, const EvaluatedText& record) {
    for (int i = 0; i < 3; ++i) {
        const std::string& line = record.texts[std::size_t(i)];
        // Hidden or empty lines are not checked at all.
        if (!LineShown(record, i) || line.empty()) continue;
        int code = 0;
        ForEachPart(line, true, [&](const std::string& part, bool formula) {
            // Literal parts are never compiled, and after the first failing part the remaining
            // parts of the line are skipped.
            if (!formula || code != 0) return;
            ExprTree tree;
            code = CompileDocumentText(engine, part, tree);
        });
        if (code != 0) return code;
    }
    if (record.texts[0].empty() && !LineShown(record, 0)) return kEvaluatedTextEmpty;
    return 0;
}

void MarkEvaluatedTextUsage(FormulaEngine& engine, const EvaluatedText& record, UsageBytes& map) {
    for (int i = 0; i < 3; ++i) {
        if (!LineShown(record, i)) continue;
        std::string dropped;
        // The values are formatted into a scratch string and discarded; only the marking in the
        // map matters.
        EvaluateLabelText(engine, &map, record.texts[std::size_t(i)], dropped, true, kMarkingDecimals);
    }
}

}  // namespace marlith
