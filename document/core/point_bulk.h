#pragma once
// Point items made in bulk from a template point item: one per group of numbers of a pasted text,
// or one per integer of the template's index range. The window appends each copy (compiled,
// labelled and drawn) through `addCopy`; `full` says whether the inventory has no room left.

#include <functional>
#include <string>
#include <vector>

#include "document/core/plot_item.h"

namespace marlith {

class FormulaEngine;

// Results besides 0 and the compile codes.
constexpr int kBulkInventoryFull = 4;     // "no hay espacio"
constexpr int kBulkNumberTooLong = 17;    // "fuera de límites": a number longer than a coordinate text

// The numbers of a text as a paste reads them: a number starts at '-', '.' or a digit and runs
// over those characters; a run without a digit is no number; everything else separates. A
// number longer than a coordinate text ends the scan with `tooLong` set (the numbers before it
// are kept).
std::vector<std::string> ScanPastedNumbers(const std::string& text, bool& tooLong);

// The numbers of the text, in groups of `dimension`, become the template's texts 0.. and each
// complete group one copy, while there is room. kBulkNumberTooLong at a number too long (the
// copies added before stay), else kBulkInventoryFull when the inventory is full, else 0.
int AddPastedPoints(const std::string& text, int dimension, PlotItem& templ, const std::function<void()>& addCopy,
                    const std::function<bool()>& full);

// For k from the template's Count36 to Count38: every coordinate text of the template with the
// free occurrences of its index letter (FamilyLetter) replaced by "(k)", then one copy. A
// coordinate text that does not compile ends it with its code before any copy; otherwise
// kBulkInventoryFull when the inventory is full afterwards, else 0. The template's texts are
// given back afterwards.
int AddIndexRangePoints(FormulaEngine& engine, int dimension, PlotItem& templ, const std::function<void()>& addCopy,
                        const std::function<bool()>& full);

}  // namespace marlith
