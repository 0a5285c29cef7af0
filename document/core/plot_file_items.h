#pragma once
// What the plot-file reader and writer do to single items: the data records tools attach to an
// item, the stored copies an item refreshes before it is written (the definition points of a
// polynomial, the bodies of an n-body system), the texts older files did not store, the
// coordinate letters of old point items, and the compilation of a document's items after loading.

#include <cstdint>
#include <functional>
#include <string>

#include "base/vectors.h"
#include "document/core/item_compile.h"
#include "document/core/plot_item.h"

namespace marlith {

// Two values of data records closer than this are the same result.
inline constexpr Real kDataRecordTolerance = 1e-13L;

// Attaches a result to the item: a record of `kind` whose first `count` values (1..4) all lie
// within kDataRecordTolerance of `values` is a duplicate, and then nothing is added and true is
// returned. Otherwise a new record (name cut to 29 characters, unused values zero) goes to the
// head of the item's chain and false is returned.
bool AddDataRecord(PlotItem& item, std::int16_t kind, const Real* values, int count, const std::string& name);

// ---- stored copies refreshed before writing ----

// A polynomial through points: x and y of its nine definition points (its Points buffer) into
// Values as x0, y0, ..., x8, y8. Nothing for other items.
void PrepareItemForSave(PlotItem& item);
// An n-body system (219): for body i, walking the start records from the head, the record's
// point becomes the body's initial position, its step field the body's mass and its first three
// texts the components of the initial velocity, written exactly (ExactDecimalText). False when a
// velocity has no exact text that fits an item text (the document cannot be saved).
bool PrepareBodyItemForSave(PlotItem& item);
// Bodies an n-body system holds.
constexpr int kMaxBodies = 12;

// The shortest decimal (digits, at most one point, a leading '-', no exponent) that the formula
// language reads back as the very same 80-bit value; empty when that text would not fit
// `limit` characters (values far from 1) or the value is not finite.
std::string ExactDecimalText(Real value, std::size_t limit = kItemTextLimit);

// ---- texts older files did not store ----

// The number format of the texts written (the document's decimals and field width).
struct ItemTextFormat {
    int decimals = 5;
    int width = 7;
    int dimension = 2;
};
// Each writes what the files of the named version onward store; items the operation does not
// concern are left alone.
void RebuildShiftText(PlotItem& item, const ItemTextFormat& f);       // before 34, 2D only
void RebuildRangeText(PlotItem& item, const ItemTextFormat& f);       // before 35
void RebuildParamText(PlotItem& item, const ItemTextFormat& f);       // before 36
void RebuildParamRangeText(PlotItem& item, const ItemTextFormat& f);  // before 37
void RebuildIntervalText(PlotItem& item, const ItemTextFormat& f);    // before 52
// All of them as a file of `version` needs.
void RebuildOldTexts(PlotItem& item, int version, const ItemTextFormat& f);

// A point item of a file before version 30 kept its coordinate options in option bytes: the
// coordinate-letter specification they stand for ("XY/RT" and the like, with two leading slashes
// for a hollow point) in a window of `dimension`.
std::string OldPointLetterSpec(const PlotItem& item, int dimension);

// ---- after loading ----

// Compiles the items of a freshly loaded inventory in order: complex evaluation noted, every
// user item compiled, the definition points of a polynomial restored (`restorePolynomialPoints`,
// may be empty) with its range and arrow texts compiled (and those of a Frenet indicatrix), and
// the texts of the start records compiled (the start-value list of an n-th order record, the
// four formulas of a record started by formulas).
void CompileLoadedItems(ItemCompiler& compiler, Inventory& inventory,
                        const std::function<void(int)>& restorePolynomialPoints);

}  // namespace marlith
