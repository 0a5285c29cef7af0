#pragma once
// The one line of text that shows an item wherever the user sees it (the inventory and its
// text, the tools' item lists, the equation labels, the anchor list, the data and table
// windows): it reads like the item's equation, followed by its range, its family and its web
// diagram.
//
// Lines are built in growable strings, so no part of any length can overrun anything; the
// finished line is cut to the caller's limit L: a line longer than L becomes its first L - 5
// characters and " ..." (L - 1 characters in all).
//
// A derived item quotes its parents: by their names when they have one, otherwise by their own
// descriptions without the prefix of the first parent's kind ("y = " for 201, "r = " for 202,
// "(x,y) = " for 203, "(x,y,z) = " for 304); a parent of another kind keeps its whole text.
// Texts named by a number come from the string table.

#include <functional>
#include <memory>
#include <string>

#include "base/vectors.h"
#include "document/core/inventory.h"

namespace marlith {

struct DescriptionSettings {
    std::string separator = ",";  // the window's list separator
    int dimension = 2;            // the window's: selects the range text (6 in 2D, 4 in 3D)
    bool complexWindow = false;   // a recursion of a complex-plane window reads z==>
    // A value formatted as the window writes numbers.
    std::function<std::string(Real)> formatValue;
};

// The limit the callers pass for a full line.
constexpr int kDescriptionLimit = 999;
// The limit of the equation part of a line.
constexpr int kEquationPartLimit = 2000;

class ItemDescriber {
public:
    // Some derived items write their line back into one of their texts, hence the inventory
    // is not const.
    ItemDescriber(Inventory& inventory, DescriptionSettings settings);

    // Equation, family and web parts, cut to L (see above). `absolute` encloses the function of
    // an explicit curve in "|...|".
    std::string DescribeItem(int n, int limit, bool absolute);
    // The equation part of an item the user typed, cut to `limit` characters.
    std::string DescribeUserEquation(int n, int limit, bool absolute);
    // The equation part of a derived item, cut to `limit` characters. The lines of Taylor
    // polynomials, integral curves and compositions are also written into the item's text 1
    // (their right sides), and tangent items get string 201 as text 3.
    std::string DescribeDerived(int n, int limit);
    // "; low <= v <= high" of an explicit curve with a locked interval, an integral curve with
    // one and every other kind that shows its range.
    void RangeSuffix(int n, std::string& out);
    // "periódico[text; a <= x < b]" of a periodic explicit curve; the text unchanged when the
    // interval text holds no ';'.
    std::string PeriodicWrap(int n, const std::string& text);
    // Appends "(a)x + (b)y = c" of the item's texts 0..2, cut so that out stays within limit.
    void LineDescription(int n, std::string& out, int limit);
    // "[eje-x,eje-y]" followed by `count` apostrophes.
    static std::string AxisNamesText(int count);
    // "segmento (x0,y0)--(x1,y1)", with "<" and ">" at the ends that carry arrows, "segmento
    // polar" for a typed polar segment; a space segment names its ends by texts 0, 1, 2 and 3,
    // 5, 6.
    std::string SegmentDescription(const PlotItem& item);

private:
    struct Computed;  // the descriptions kinds compute, a function per kind
    struct Memo;
    // Held by every public entry for its duration; the outermost one forgets the memo.
    struct Depth {
        explicit Depth(Memo& memo);
        ~Depth();
        Memo& memo;
    };
    bool Valid(int n) const;
    // DescribeItem of an ancestor, from the memo (filled in index order on a miss).
    std::string DescribedAncestor(int p, int limit);
    // A parent as quoted by item `child`: its name, or its description without the prefix of
    // the child's first parent's kind; `cut` ends it before its first "; ".
    std::string ParentText(int child, int parent, int limit, bool cut);
    std::string Prefix(int type) const;
    std::string Sep() const { return settings_.separator; }
    std::string FormatWindow(Real v) const { return settings_.formatValue(v); }

    Inventory& inventory_;
    DescriptionSettings settings_;
    std::shared_ptr<Memo> memo_;
};

}  // namespace marlith
