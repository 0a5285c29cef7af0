/*
 * Builds the single line of text that stands for a plot item. Typed items are described by their
 * kind's pattern, or else by a per-kind function in a lazily built table. Derived items go through
 * a switch over their derivation number, and quote their parents by name or by a description that
 * is computed once per outermost call and kept in a memo keyed by item and limit. A Depth guard
 * counts nested entries, so the memo is cleared only when the outermost DescribeItem or
 * DescribeDerived returns. Some derivations write their result back into the item's texts, so
 * describing an item can change the inventory.
 */
#include "document/core/item_descriptions.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "base/text_helpers.h"
#include "document/core/item_kinds.h"
#include "document/core/item_options.h"
#include "resources/core/resources.h"

namespace marlith {

namespace {

// String-table ids of the pieces.
enum : int {
    kStrLeftSide = 122,
    kStrRightSide = 123,
    kStrFamily = 134,
    kStrSteps = 135,
    kStrPeriodic = 140,
    kStrXAxis = 142,
    kStrYAxis = 143,
    kStrReflect = 144,
    kStrTube = 145,
    kStrTurn = 146,
    kStrAxis = 147,
    kStrSeed = 148,
    kStrWeb = 150,
    kStrSubstitute = 158,
    kStrPolarSegment = 159,
    kStrRadius = 161,
    kStrTrace = 164,
    kStrStart = 173,
    kStrArm = 198,
    kStrCannotEdit = 201,
    kStrRoulette = 202,
    kStrPolynomial = 204,
    kStrDerivative = 210,
    kStrDegree = 211,
    kStrTaylor = 212,
    kStrOrbital = 216,
    kStrEvolute = 219,
    kStrSegment = 244,
    kStrPoints = 279,
    kStrRotate = 280,
    kStrCentre = 281,
    kStrAngle = 282,
    kStrTangent = 329,
    kStrPlane = 330,
    kStrTangents = 333,
    kStrSum = 343,
    kStrProjection = 347,
    kStrPerpendicular = 348,
    kStrGradient = 351,
    kStrIndefinite = 352,
    kStrFrenet = 353,
    kStrIntrinsic = 378,
};

// Shorthands used throughout: S loads a string-table entry by id, F formats a real with a width
// and a number of decimals, and N writes an integer in decimal.
std::string S(int id) { return res::LoadString(id); }
std::string F(Real v, int width, int decimals) { return FormatLongDouble(v, width, decimals); }
std::string N(int v) { return std::to_string(v); }
// " @ v = ": the value of a letter at which something is taken.
std::string At(const std::string& v) { return " @ " + v + " = "; }
// Index 0 gives "@", 1 to 26 give consecutive letters from `first` (Lower(3) is "c", Upper(1) is
// "A"), and anything else gives "?".
std::string Letter(int index, char first) {
    if (index == 0) return "@";
    if (index < 1 || index > 26) return "?";
    return std::string(1, char(first + index - 1));
}
std::string Lower(int index) { return Letter(index, 'a'); }
std::string Upper(int index) { return Letter(index, 'A'); }
// A negative limit is treated as 0, so the string is emptied; a string already within the limit is
// left unchanged.
void CutTo(std::string& s, int limit) {
    if (s.size() > std::size_t(std::max(limit, 0))) s.resize(std::size_t(std::max(limit, 0)));
}
// Drops everything from the first "; ", which is where RangeSuffix text begins; a text without it
// is kept whole.
void CutBeforeRange(std::string& s) {
    const std::size_t p = s.find("; ");
    if (p != std::string::npos) s.resize(p);
}
// Derived kinds whose second link is a text index, not a parent.
constexpr int kDerivedEndPoint = 125;

}  // namespace

// The descriptions of the ancestors quoted by the item being described, each computed once per
// outermost call: a chain of combinations quotes its first items many times over.
struct ItemDescriber::Memo {
    // Keyed also by limit, because the same ancestor cut to different limits gives different
    // texts.
    std::map<std::pair<int, int>, std::string> texts;  // (item, limit) -> DescribeItem
    // Number of Depth guards currently alive; the memo holds entries only while this is above
    // zero.
    int depth = 0;
};

ItemDescriber::Depth::Depth(Memo& m) : memo(m) { ++memo.depth; }

ItemDescriber::Depth::~Depth() {
    // Only the outermost guard clears, so nested descriptions within one call reuse each other's
    // ancestors, while a later call sees inventory edits made since.
    if (--memo.depth == 0) memo.texts.clear();
}

ItemDescriber::ItemDescriber(Inventory& inventory, DescriptionSettings settings)
    : inventory_(inventory), settings_(std::move(settings)), memo_(std::make_shared<Memo>()) {
    // When the caller supplies no formatter, window values are written with width 0 and 6
    // decimals.
    if (!settings_.formatValue) settings_.formatValue = [](Real v) { return FormatLongDouble(v, 0, 6); };
}

bool ItemDescriber::Valid(int n) const {
    // An index must also lie within LastIndex, so items stored past it are treated as absent.
    return n >= 0 && n <= inventory_.LastIndex && std::size_t(n) < inventory_.Items.size();
}

std::string ItemDescriber::Prefix(int type) const {
    // Other kinds keep their whole text.
    const ItemKind* kind = FindItemKind(type);
    std::string prefix;
    // Each ',' in the kind's prefix becomes the window separator, so "(x,y) = " with separator ";"
    // gives "(x;y) = ", matching the texts the descriptions build; an unknown kind gives an empty
    // prefix.
    for (const char* c = kind ? kind->prefix : ""; *c; ++c) prefix += *c == ',' ? Sep() : std::string(1, *c);
    return prefix;
}

// ---------------------------------------------------------------------------------------------

std::string ItemDescriber::DescribeItem(int n, int limit, bool absolute) {
    if (!Valid(n)) return std::string();
    // The guard keeps memoized ancestors alive while this item's parents are described, and clears
    // them if this is the outermost call.
    const Depth depth(*memo_);
    const PlotItem& it = inventory_.Items[std::size_t(n)];
    // The equation part is built with the large part limit, not the caller's, so the family and
    // web parts are appended before the single final cut.
    std::string line = it.Derivation != 0 ? DescribeDerived(n, kEquationPartLimit)
                                          : DescribeUserEquation(n, kEquationPartLimit, absolute);
    if (it.IsFamily) {
        // Example: FamilyLetter 1 with -4 steps reads as string 134 then "[a = <from> --> a =
        // <to>; 4 " and string 135; the step count loses its sign.
        const std::string l = Lower(it.FamilyLetter);
        line += " " + S(kStrFamily) + "[" + l + " = " + F(it.FamilyFrom, 5, 3) + " --> " + l + " = " +
                F(it.FamilyTo, 5, 3) + "; " + N(std::abs(int(it.FamilySteps))) + " " + S(kStrSteps) + "]";
    }
    if (it.Type == kItemExplicit && it.Opt60) {
        // A web seeded by a named point shows its capital letter (SubKind 2 gives "B"); otherwise
        // the numeric seed is shown.
        const std::string seed = it.SubKind > 0 ? Upper(it.SubKind) : F(it.WebSeed, 5, 3);
        line += " " + S(kStrWeb) + "[" + S(kStrSeed) + " " + seed + "; " + N(it.Count34) + " " + S(kStrSteps) + "]";
    }
    if (line.size() > std::size_t(std::max(limit, 0))) {
        // Worked case: with limit 20, a 30-character line keeps 15 characters plus " ...", 19 in
        // all. Below limit 5 the kept part is empty and the last cut shortens " ..." itself, so
        // limit 3 gives " .".
        line.resize(std::size_t(std::max(limit - 5, 0)));
        line += " ...";
        CutTo(line, limit - 1);
    }
    return line;
}

// The descriptions a kind computes from more than its texts, a function per kind.
struct ItemDescriber::Computed {
    // Everything one kind function needs, passed as one reference; `d` gives access to the
    // describer's helpers and settings.
    struct Args {
        ItemDescriber& d;
        int n;
        const PlotItem& it;
        const std::array<std::string, kItemTextCount>& t;
        const std::string& s;  // the list separator
        bool absolute;
    };
    using Describe = std::string (*)(const Args&);

    // Built once, on first use, as a function-local static; a kind not registered here has no
    // function and gets an empty description.
    static const ItemFunctionTable<Describe>& Table() {
        static const ItemFunctionTable<Describe> table = [] {
            ItemFunctionTable<Describe> t;
            t.Register(kItemExplicit, &Explicit);
            t.Register(kItemPolar, &Polar);
            t.Register(kItemParametric, &Parametric);
            t.Register(kItemSegment, &Segment);
            t.Register(kItemSpaceSegment, &Segment);
            t.Register(kItemPoint2D, &Point2D);
            t.Register(kItemRecursion, &Recursion);
            t.Register(kItemSeries, &Series);
            t.Register(kItemOrbital, &Orbital);
            t.Register(kItemOdeOrderN, &OrderN);
            t.Register(kItemIntrinsic, &Intrinsic);
            t.Register(kItemIntrinsic3D, &Intrinsic);
            t.Register(kItemTube, &Tube);
            t.Register(kItemRevolution, &Revolution);
            t.Register(kItemPoint3D, &Point3D);
            t.Register(kItemPlane, &Plane);
            return t;
        }();
        return table;
    }

    static std::string Explicit(const Args& a) {
        // A polynomial item is shown as the polynomial word with Count36 and "(x)" appended, not
        // by its typed text 1.
        std::string e = IsPolynomialItem(a.it) ? S(kStrPolynomial) + N(a.it.Count36) + "(x)" : a.t[1];
        if (a.absolute) e = "|" + e + "|";
        // Order matters: the bars go on first, the periodic wrapper encloses them, and "y = " and
        // the range are added outside both.
        if (a.it.Opt57) e = a.d.PeriodicWrap(a.n, e);
        std::string line = "y = " + e;
        a.d.RangeSuffix(a.n, line);
        return line;
    }
    static std::string Polar(const Args& a) {
        std::string line = "r = " + a.t[2];
        a.d.RangeSuffix(a.n, line);
        return line;
    }
    static std::string Parametric(const Args& a) {
        const std::string& s = a.s;
        // Opt60 selects the polar names (r,t) for the left side; the right side is texts 0 and 1
        // in either case.
        std::string line = (a.it.Opt60 ? "(r" + s + "t)" : "(x" + s + "y)") + " = (" + a.t[0] + s + a.t[1] + ")";
        a.d.RangeSuffix(a.n, line);
        return line;
    }
    static std::string Segment(const Args& a) { return a.d.SegmentDescription(a.it); }
    static std::string Point2D(const Args& a) {
        const std::string& s = a.s;
        // Opt55 marks a point typed as one complex number, whose text 0 holds the whole value.
        if (a.it.Opt55) return "z = " + a.t[0];
        return (TypedInPolarForm(a.it) ? "(r" + s + "t) = " : "(x" + s + "y) = ") + "(" + a.t[0] + s + a.t[1] + ")";
    }
    static std::string Recursion(const Args& a) {
        const std::string& s = a.s;
        // The window's complexWindow setting, not the item, chooses between text 0 alone and the
        // pair of texts 0 and 1.
        return a.d.settings_.complexWindow ? "z==>" + a.t[0] : "(x" + s + "y)==>(" + a.t[0] + s + a.t[1] + ")";
    }
    static std::string Series(const Args& a) {
        const std::string& s = a.s;
        // Text 1 comes before text 0 inside the sum, followed by the two mesh counts.
        return S(kStrSum) + "(" + a.t[1] + s + a.t[0] + s + N(a.it.MeshT) + s + N(a.it.MeshU) + ")";
    }
    static std::string Orbital(const Args&) { return S(kStrOrbital); }
    static std::string OrderN(const Args& a) { return "xdot(" + N(a.it.Order) + ") = " + a.t[2]; }
    static std::string Intrinsic(const Args& a) {
        const auto& t = a.t;
        // The 3D variant adds text 1 after text 0 and a final bracketed text 6; both variants
        // share the numeric s range and texts 4 and 5.
        const bool space = a.it.Type == kItemIntrinsic3D;
        return S(kStrIntrinsic) + "(" + t[0] + "; " + (space ? t[1] + "; " : std::string()) +
               F(a.it.RangeFrom.re, 8, 6) + " <= s <= " + F(a.it.RangeTo.re, 8, 6) + "; (" + t[4] + "); [" + t[5] +
               "]" + (space ? "; [" + t[6] + "]" : std::string()) + ")";
    }
    static std::string Tube(const Args& a) {
        const auto& t = a.t;
        // Uses a literal comma between the three texts, not the window separator.
        return S(kStrTube) + "(" + t[0] + "," + t[1] + "," + t[2] + "); " + S(kStrRadius) + " = " + t[3];
    }
    static std::string Revolution(const Args& a) {
        const ItemDescriber& d = a.d;
        // The line coefficients a, b, c are Values 0 to 2, written through the window formatter.
        return S(kStrTurn) + " [" + a.t[6] + "] " + S(kStrAxis) + " ax+by=c (" + d.FormatWindow(a.it.Values[0]) + "," +
               d.FormatWindow(a.it.Values[1]) + "," + d.FormatWindow(a.it.Values[2]) + ")";
    }
    static std::string Point3D(const Args& a) {
        static const char* const kAxes[3][3] = {{"x", "y", "z"}, {"r", "t", "z"}, {"rho", "theta", "phi"}};
        const auto& t = a.t;
        const std::string& s = a.s;
        // Mode32 chooses cartesian, cylindrical or spherical names; any value outside 0..2 falls
        // back to cartesian.
        const int m = a.it.Mode32 >= 0 && a.it.Mode32 <= 2 ? a.it.Mode32 : 0;
        return std::string("(") + kAxes[m][0] + s + kAxes[m][1] + s + kAxes[m][2] + ") = (" + t[0] + s + t[1] + s +
               t[2] + ")";
    }
    static std::string Plane(const Args& a) {
        const auto& t = a.t;
        return S(kStrPlane) + "{[" + t[0] + "," + t[1] + "," + t[2] + "];(" + t[3] + ")}";
    }
};

std::string ItemDescriber::DescribeUserEquation(int n, int limit, bool absolute) {
    if (!Valid(n)) return std::string();
    const PlotItem& it = inventory_.Items[std::size_t(n)];
    const auto& t = it.Texts;
    const std::string s = Sep();
    std::string line;
    // Most kinds are described by their row's pattern; the rest compute theirs.
    if (DescribeByPattern(it.Type, t, s, line)) {
        CutTo(line, limit);
        return line;
    }
    // A kind with neither a pattern nor a registered function leaves the line empty.
    if (const Computed::Describe describe = Computed::Table().Find(it.Type))
        line = describe({*this, n, it, t, s, absolute});
    CutTo(line, limit);
    return line;
}

std::string ItemDescriber::ParentText(int child, int parent, int limit, bool cut) {
    // Only an earlier item can be quoted, which keeps quoting acyclic; a forward or self
    // reference, or an invalid index, quotes nothing.
    if (!Valid(parent) || parent >= child) return std::string();
    std::string text = inventory_.ItemNames[std::size_t(parent)];
    if (text.empty()) {
        // The prefix stripped belongs to the child's first parent's kind, even when the second
        // parent is being quoted, and is removed only if the text starts with it.
        text = DescribedAncestor(parent, limit);
        const int first = inventory_.Items[std::size_t(child)].Parent;
        const std::string prefix = Valid(first) ? Prefix(inventory_.Items[std::size_t(first)].Type) : std::string();
        if (!prefix.empty() && text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
    }
    // With `cut`, the quoted parent's range is dropped, so it does not appear inside a
    // combination.
    if (cut) CutBeforeRange(text);
    return text;
}

std::string ItemDescriber::DescribedAncestor(int p, int limit) {
    auto& memo = memo_->texts;
    // A hit returns at once; on a miss the whole chain of ancestors is filled in, not only p.
    if (const auto found = memo.find({p, limit}); found != memo.end()) return found->second;
    // Every ancestor of p in index order, so that each finds its own parents described and no
    // description recurses deeper than one parent.
    std::vector<int> ancestors, pending{p};
    // Every index pushed is p or lower, so one flag per index up to p is enough; items already
    // memoized are skipped together with their own ancestors.
    std::vector<std::uint8_t> seen(std::size_t(p) + 1, 0);
    while (!pending.empty()) {
        const int a = pending.back();
        pending.pop_back();
        if (!Valid(a) || seen[std::size_t(a)] || memo.count({a, limit})) continue;
        seen[std::size_t(a)] = 1;
        ancestors.push_back(a);
        const PlotItem& it = inventory_.Items[std::size_t(a)];
        // A typed item ends the walk here, because it quotes no parents.
        if (it.Derivation == 0) continue;
        if (it.Parent >= 0 && it.Parent < a) pending.push_back(it.Parent);
        // For the end-point derivation, Parent2 holds a text index, so it is not followed.
        if (it.Derivation != kDerivedEndPoint && it.Parent2 >= 0 && it.Parent2 < a) pending.push_back(it.Parent2);
    }
    // Ascending order means each item finds its parents already memoized, so ParentText does not
    // recurse. Example: p = 7 with parents 3 and 5, where 5 is derived from 3, is described in the
    // order 3, 5, 7.
    std::sort(ancestors.begin(), ancestors.end());
    // Each DescribeItem here runs inside the caller's Depth guard, so the entries it stores
    // survive until the outermost call ends.
    for (int a : ancestors) memo[{a, limit}] = DescribeItem(a, limit, false);
    return memo[{p, limit}];
}

std::string ItemDescriber::DescribeDerived(int n, int limit) {
    if (!Valid(n)) return std::string();
    // Guarded like DescribeItem, because DescribeDerived can also be entered directly and its
    // ParentText calls fill the memo.
    const Depth depth(*memo_);
    PlotItem& it = inventory_.Items[std::size_t(n)];
    const auto& t = it.Texts;
    const std::string s = Sep();
    const int p1 = it.Parent, p2 = it.Parent2;
    // A parent that is invalid or not earlier than this item is treated as absent, which gives
    // empty texts below.
    const PlotItem* parent = Valid(p1) && p1 < n ? &inventory_.Items[std::size_t(p1)] : nullptr;
    const PlotItem* second = Valid(p2) && p2 < n ? &inventory_.Items[std::size_t(p2)] : nullptr;
    // The first parent's kind prefix is put before combinations, so the result reads like that
    // parent's equation.
    const std::string pre = parent ? Prefix(parent->Type) : std::string();
    const auto P1 = [&](bool cut) { return ParentText(n, p1, limit, cut); };
    // A negative second parent quotes nothing, without calling ParentText.
    const auto P2 = [&](bool cut) { return p2 >= 0 ? ParentText(n, p2, limit, cut) : std::string(); };
    // The variable in " @ v = " is x for an explicit-curve parent and t for any other parent.
    const std::string parentVariable = parent && parent->Type == kItemExplicit ? "x" : "t";
    // A right side written back into text 1.
    const auto writeBack = [&](const std::string& rhs) {
        // Writes into the inventory item itself, so afterwards text 1 holds the shown right side,
        // cut to the item text limit.
        it.Texts[1] = rhs;
        CutTo(it.Texts[1], int(kItemTextLimit));
    };

    std::string line;
    switch (it.Derivation) {
        case 42:
        case 43:
        case 45:
        case 47:
        case 94:
            // Both parents are cut before their ranges and joined by the character whose code is
            // the derivation number. Parents "y = sin(x)" and "y = x" quote as "sin(x)" and "x",
            // giving "y = (sin(x))?(x)", where ? is that character.
            line = pre + "(" + P1(true) + ")" + char(it.Derivation) + "(" + P2(true) + ")";
            RangeSuffix(n, line);
            break;
        case 65:
        case 66: {
            // Quotes the parent's raw text 1 rather than its description, with the degree from
            // Option8 and the expansion point from text 3.
            const std::string rhs = S(kStrTaylor) + "{" + (parent ? parent->Texts[1] : std::string()) + "; " +
                                    S(kStrDegree) + " " + N(it.Option8) + At("x") + t[3] + "}";
            line = "y = " + rhs;
            writeBack(rhs);
            break;
        }
        case 68: {
            // The first ancestor that is not itself a derivative.
            int a = p1, below = n;
            // Each step moves to a strictly lower index (`below`), so the walk ends even on
            // looping links; it stops at the first item that is not itself a derivative.
            while (Valid(a) && a < below && inventory_.Items[std::size_t(a)].Derivation == 68) {
                below = a;
                a = inventory_.Items[std::size_t(a)].Parent;
            }
            const bool found = Valid(a) && a < below;
            const PlotItem* ancestor = found ? &inventory_.Items[std::size_t(a)] : nullptr;
            // Complex map kinds quote the ancestor's text 0 directly, in the z==> form.
            if (it.Type >= kItemComplexMap) {
                line = "z==>" + S(kStrDerivative) + "{" + N(it.Order) + "," + (ancestor ? ancestor->Texts[0] : "") + "}";
                break;
            }
            std::string d;
            if (ancestor) {
                d = inventory_.ItemNames[std::size_t(a)];
                if (d.empty()) {
                    // Unlike ParentText, this uses the ancestor's typed equation, not the memo,
                    // and strips the ancestor's own kind prefix.
                    d = DescribeUserEquation(a, limit, false);
                    const std::string own = Prefix(ancestor->Type);
                    if (!own.empty() && d.compare(0, own.size(), own) == 0) d.erase(0, own.size());
                }
            }
            line = pre + S(kStrDerivative) + "{" + N(it.Order) + "," + d + "}";
            break;
        }
        case 71: {
            const std::string p = P1(false);
            const std::size_t eq = p.find('=');
            // An equation a=b becomes (b)-(a), so "x^2+y^2=1" gives "(1)-(x^2+y^2)"; a text
            // without '=' is used as it stands.
            const std::string inner = eq == std::string::npos ? p : "(" + p.substr(eq + 1) + ")-(" + p.substr(0, eq) + ")";
            line = S(kStrGradient) + "{" + inner + "}";
            break;
        }
        case 73: {
            const std::string f = parent ? parent->Texts[1] : std::string();
            // With a second parent, the integrand is the difference of the two raw texts 1.
            const std::string integrand = second ? "(" + f + ")-(" + second->Texts[1] + ")" : f;
            const std::string rhs = S(kStrIndefinite) + "{" + integrand + " @ " + t[0] + "}";
            line = "y = " + rhs;
            RangeSuffix(n, line);
            writeBack(rhs);
            break;
        }
        case 76: line = S(kStrTangents) + "{" + P1(false) + "}" + At("t") + t[3]; break;
        case 77:
        case 81: {
            std::string a, b;
            // The two ends come from range text 6; text 3 is then overwritten with the cannot-edit
            // string, so this call changes the item.
            SplitRangeText(it, 6, a, b);
            line = S(it.Derivation == 77 ? kStrTangent : kStrTangents) + "{" + P1(false) + "; (" + a + "," + b + ")}";
            it.Texts[3] = S(kStrCannotEdit);
            break;
        }
        case 78: {
            const auto value = [&](int k) {
                const ExprNode* tree = it.Trees[std::size_t(k)].get();
                // A missing expression tree shows as 0.
                return F(tree ? tree->value.re : 0, 7, 5);
            };
            std::string point = value(0) + s + value(1);
            // Kinds numbered 300 and above get a third coordinate, from tree 2.
            if (it.Type >= 300) point += s + value(2);
            line = S(kStrTrace) + " pt (" + point + ") <-- {" + P1(true) + "}" + At(parentVariable) + t[3];
            break;
        }
        case 109: line = S(kStrTrace) + " pt {" + P1(true) + "}" + At(parentVariable) + t[3]; break;
        case 79:
        // The parameter value comes from Values[15], not from a text.
        case 80: line = S(kStrTangents) + " {" + P1(false) + "}" + At("t") + F(it.Values[15], 7, 5); break;
        case 82:
            // Start, radius and arm are Values 0 to 2 through the window formatter; Opt55 chooses
            // the left-side word over the right-side one.
            line = S(kStrRoulette) + P1(false) + "; " + S(kStrStart) + FormatWindow(it.Values[0]) + "; " + S(kStrRadius) +
                   " " + FormatWindow(it.Values[1]) + "; " + S(kStrArm) + FormatWindow(it.Values[2]) + "; " +
                   S(it.Opt55 ? kStrLeftSide : kStrRightSide) + "}";
            break;
        case 83: line = S(kStrEvolute) + "{" + P1(false) + "}"; break;
        case 99: line = S(kStrPoints) + " {" + P1(true) + At(parentVariable) + t[3] + "}"; break;
        // Appends the line equation of texts 0 to 2 to the still-empty line.
        case 100: LineDescription(n, line, limit); break;
        case 101:
        case 102:
        case 103:
        case 104: {
            const std::string axis = it.Derivation == 101   ? S(kStrXAxis)
                                     : it.Derivation == 102 ? S(kStrYAxis)
                                     : it.Derivation == 103 ? std::string("y = x")
                                                            : S(kStrAxis);
            line = S(kStrReflect) + "{" + P1(true) + "} | " + axis + " ";
            // Only reflection in a general line appends that line's equation after the axis word.
            if (it.Derivation == 104) LineDescription(n, line, limit);
            break;
        }
        case 105:
        case 106:
            line = S(kStrRotate) + "{" + P1(true) + "}; " + S(kStrAngle) + " " + t[0] + "; " + S(kStrCentre) + " (" +
                   t[1] + s + t[2] + ")";
            break;
        case 110: line = "{" + P1(false) + "} + [" + t[0] + s + t[1] + "]"; break;
        case 111:
            if (parent && !inventory_.ItemNames[std::size_t(p1)].empty())
                line = pre + "|" + inventory_.ItemNames[std::size_t(p1)] + "|";
            else if (parent)
                line = DescribeItem(p1, limit, true);
            break;
        case 120: line = AxisNamesText(it.Count38); break;
        case kDerivedEndPoint: {
            const int k = it.Parent2;
            line = TypedInPolarForm(it) ? "(r" + s + "t) = " : "(x" + s + "y) = ";
            // Parent2 picks parent texts k and k + 1; a k outside the text array leaves only the
            // left side.
            if (parent && k >= 0 && k + 1 < kItemTextCount)
                line += "(" + parent->Texts[std::size_t(k)] + s + parent->Texts[std::size_t(k + 1)] + ")";
            break;
        }
        case 142:
        case 143:
        case 144:
        case 145:
        case 146:
        case 147:
        case 152:
        case 153:
        // These derivations share one form: both parents are quoted with their ranges and joined
        // by " X ".
        case 154: line = "{" + P1(false) + "} X {" + P2(false) + "}"; break;
        case 150:
        case 151:
            line = "{" + P1(false) + "} " + S(it.Derivation == 150 ? kStrProjection : kStrPerpendicular) + " {" +
                   P2(false) + "}";
            break;
        case 177: {
            // The written-back right side has no prefix, while the shown line carries the first
            // parent's prefix.
            const std::string rhs = S(kStrSubstitute) + "{" + P1(true) + "} <-- {" + P2(true) + "}";
            line = pre + rhs;
            writeBack(rhs);
            break;
        }
        // The parent is followed by the letter chosen by Count36 and Values[16]; Count36 2 gives "
        // @ b = ".
        case 180: line = P1(false) + At(Lower(it.Count36)) + FormatWindow(it.Values[16]); break;
        case 190: {
            static const char* const kVectors[] = {" T", " N", " B"};
            // Count36 1, 2 or 3 names the T, N or B vector; any other value names none.
            line = S(kStrFrenet) + (it.Count36 >= 1 && it.Count36 <= 3 ? kVectors[it.Count36 - 1] : "") + "{" +
                   P1(false) + "}";
            break;
        }
        // An unknown derivation gives an empty line.
        default: break;
    }
    CutTo(line, limit);
    return line;
}

// ---------------------------------------------------------------------------------------------

void ItemDescriber::RangeSuffix(int n, std::string& out) {
    if (!Valid(n)) return;
    const PlotItem& it = inventory_.Items[std::size_t(n)];
    // Explicit and integral curves show a range only when it is locked, and name the variable x;
    // other kinds always show one, in t.
    const bool graph = it.Type == kItemExplicit || it.Type == kItemIntegral;
    if (graph && !it.RangeLocked) return;
    std::string low, high;
    if (IsParametricItem(it)) {
        // Parametric kinds take their range ends from a text (text 4 in 3D windows, text 6
        // otherwise) instead of the numeric ends.
        SplitRangeText(it, settings_.dimension == 3 ? 4 : 6, low, high);
    } else {
        low = F(it.RangeFrom.re, 8, 6);
        high = F(it.RangeTo.re, 8, 6);
    }
    // An open end of a graph (its end marker drawn hollow) is excluded.
    const std::string first = graph && it.Values[15] < 0 ? " < " : " <= ";
    const std::string last = graph && it.Values[16] < 0 ? " < " : " <= ";
    out += "; " + low + first + (graph ? "x" : "t") + last + high;
}

std::string ItemDescriber::PeriodicWrap(int n, const std::string& text) {
    if (!Valid(n)) return text;
    const PlotItem& it = inventory_.Items[std::size_t(n)];
    const std::string& interval = it.Texts[6];
    // Only the first ';' splits, so text 6 "0;2" yields "[e; 0 <= x < 2]" after the periodic word.
    const std::size_t semicolon = interval.find(';');
    if (semicolon == std::string::npos) return text;
    return S(kStrPeriodic) + "[" + text + "; " + interval.substr(0, semicolon) + " <= x < " +
           interval.substr(semicolon + 1) + "]";
}

void ItemDescriber::LineDescription(int n, std::string& out, int limit) {
    if (!Valid(n)) return;
    const auto& t = inventory_.Items[std::size_t(n)].Texts;
    // The existing contents of out count toward the limit, because the whole string is cut.
    out += "(" + t[0] + ")x + (" + t[1] + ")y = " + t[2];
    CutTo(out, limit);
}

std::string ItemDescriber::AxisNamesText(int count) {
    // A negative count gives no apostrophes.
    return "[" + S(kStrXAxis) + "," + S(kStrYAxis) + "]" + std::string(std::size_t(std::max(count, 0)), '\'');
}

std::string ItemDescriber::SegmentDescription(const PlotItem& item) {
    const auto& t = item.Texts;
    const std::string s = Sep();
    const bool space = item.Type == kItemSpaceSegment;
    // The polar variant applies only to plane segments.
    std::string line = S(!space && TypedInPolarForm(item) ? kStrPolarSegment : kStrSegment);
    line += " (" + t[0] + s + t[1] + (space ? s + t[2] : std::string()) + ")";
    // By Mode32: 0 gives "--", 1 gives "<--", 2 gives "-->", and 3 gives "<-->".
    line += std::string(item.Mode32 % 2 != 0 ? "<" : "") + "--" + (item.Mode32 > 1 ? ">" : "");
    line += space ? "(" + t[3] + s + t[5] + s + t[6] + ")" : "(" + t[2] + s + t[3] + ")";
    return line;
}

}  // namespace marlith
