/*
 * Prepares plot items for saving, reconstructs item texts that older files did not store, and
 * compiles items after a load. Data records sit in a singly linked chain per item, and a new
 * record goes to its head unless a record of the same kind with matching values is already there.
 * Before a save, polynomial points are copied into the item's values, and n-body starts, masses
 * and velocities into its start records, with each velocity component written as the shortest
 * decimal text that reads back to the same bits. After a load, the rebuild functions that apply to
 * the file's version run, and then every item up to the inventory's last index is compiled.
 */
#include "document/core/item_options.h"
#include "document/core/plot_file_items.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>

#include "shell/core/plot_base.h"

namespace marlith {

// ---- data records ----

bool AddDataRecord(PlotItem& item, std::int16_t kind, const Real* values, int count, const std::string& name) {
    // A count of 0 is treated as 1, and a count of 7 as 4.
    count = std::clamp(count, 1, 4);
    // A record counts as a duplicate when it has the same kind and each of its first `count`
    // values lies within the tolerance; then true is returned and nothing is added.
    for (const DataRecord* d = item.DataRecords.get(); d; d = d->Next) {
        if (d->Kind != kind) continue;
        bool same = true;
        for (int k = 0; k < count && same; ++k)
            same = std::fabs(d->Values[std::size_t(k)] - values[k]) <= kDataRecordTolerance;
        if (same) return true;
    }
    auto record = std::make_unique<DataRecord>();
    record->Kind = kind;
    for (int k = 0; k < count; ++k) record->Values[std::size_t(k)] = values[k];
    record->Name = name.substr(0, kDataRecordNameBytes - 1);
    record->Count = std::int16_t(count);
    // The old head is released into the new record's Next before the reset, so the existing chain
    // is kept and not destroyed.
    record->Next = item.DataRecords.release();
    item.DataRecords.reset(record.release());
    return false;
}

// ---- stored copies ----

void PrepareItemForSave(PlotItem& item) {
    // Point k goes to Values[2k] and Values[2k+1]; for example, point 2 fills slots 4 and 5.
    if (!IsPolynomialItem(item) || item.Points.size() < kPolynomialPoints) return;
    for (std::size_t k = 0; k < kPolynomialPoints; ++k) {
        item.Values[2 * k] = item.Points[k].x;
        item.Values[2 * k + 1] = item.Points[k].y;
    }
}

namespace {

// Body tables of an n-body system within its Points buffer.
constexpr std::size_t kBodyMassBase = 24;
constexpr std::size_t kBodyStartBase = 60;
constexpr std::size_t kBodyVelocityBase = 72;

// The C numeric locale is created once, so parsing always reads '.' as the decimal point, whatever
// the process locale is.
locale_t CLocale() {
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Only the first 10 bytes are compared, which are the 80 bits of the extended value.
bool SameValue(Real a, Real b) { return std::memcmp(&a, &b, 10) == 0; }

// The decimal digits and the decimal exponent of `value` rounded to `digits` significant
// digits: value ~ 0.d1 d2 ... x 10^(exponent + 1).
void SignificantDigits(Real value, int digits, std::string& out, int& exponent) {
    char buf[128];
    // Precision digits - 1 in %Le yields `digits` significant digits; for example, 1234.5 with 3
    // digits gives "1.23e+03", so out is "123" and exponent is 3.
    std::snprintf(buf, sizeof buf, "%.*Le", digits - 1, value);
    out.clear();
    const char* p = buf;
    while (*p && *p != 'e' && *p != 'E') {
        if (std::isdigit(static_cast<unsigned char>(*p))) out.push_back(*p);
        ++p;
    }
    exponent = (*p == 'e' || *p == 'E') ? std::atoi(p + 1) : 0;
}

// The digits d1 d2 ... (d1 not zero) times 10^exponent after d1, written without an exponent.
std::string FixedNotation(bool negative, const std::string& digits, int exponent) {
    std::string intPart, fraction;
    // For example, "123" with exponent 1 gives "12.3", with exponent 4 gives "12300", and with
    // exponent -2 gives "0.0123".
    if (exponent >= 0) {
        const std::size_t whole = std::size_t(exponent) + 1;
        if (digits.size() <= whole) {
            intPart = digits + std::string(whole - digits.size(), '0');
        } else {
            intPart = digits.substr(0, whole);
            fraction = digits.substr(whole);
        }
    } else {
        intPart = "0";
        fraction = std::string(std::size_t(-exponent - 1), '0') + digits;
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::string text = negative ? "-" : "";
    text += intPart;
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

}  // namespace

// The digit count grows from 1, and the first fixed text whose unsigned part parses back to the
// same bits is used. Non-finite values, texts longer than `limit`, and values no count up to 21
// reproduces all give an empty string.
std::string ExactDecimalText(Real value, std::size_t limit) {
    if (!std::isfinite(value)) return std::string();
    if (value == 0) return "0";
    const bool negative = value < 0;
    const Real magnitude = negative ? -value : value;
    // 21 significant digits always suffice for an 80-bit value; fewer often do.
    for (int digits = 1; digits <= 21; ++digits) {
        std::string d;
        int exponent = 0;
        SignificantDigits(magnitude, digits, d, exponent);
        if (d.empty()) return std::string();
        const std::string text = FixedNotation(negative, d, exponent);
        const std::string unsignedText = negative ? text.substr(1) : text;
        const Real back = strtold_l(unsignedText.c_str(), nullptr, CLocale());
        if (!SameValue(back, magnitude)) continue;
        return text.size() <= limit ? text : std::string();
    }
    return std::string();
}

bool PrepareBodyItemForSave(PlotItem& item) {
    // Body k takes its start from Points[60 + k], its step from the mass x at Points[24 + k], and
    // its texts from the velocity at Points[72 + k].
    if (item.Type != kItemOrbital || item.Points.size() < kBodyVelocityBase + kMaxBodies) return true;
    std::size_t body = 0;
    for (InitialPoint* p = item.SubCurves.get(); p && body < std::size_t(kMaxBodies); p = p->Next, ++body) {
        p->Start = item.Points[kBodyStartBase + body];
        p->Step = item.Points[kBodyMassBase + body].x;
        const Vec3& v = item.Points[kBodyVelocityBase + body];
        if (!p->HasTexts()) AllocInitialPointTexts(*p);
        const Real components[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k) {
            std::string text = ExactDecimalText(components[k], kStartTextBytes - 1);
            // False is returned when a component has no exact text within the field; start records
            // handled before that point keep their new values.
            if (text.empty()) return false;
            p->Texts[std::size_t(k)] = std::move(text);
        }
    }
    return true;
}

// ---- texts of older files ----

namespace {

std::string Number(Real v, const ItemTextFormat& f) { return FormatValue(v, f.decimals, f.width, false); }

std::string Pair(Real a, Real b, const ItemTextFormat& f) { return Number(a, f) + ";" + Number(b, f); }

// The character a stored code stands for (a parameter letter).
std::string Letter(int code) { return std::string(1, static_cast<char>(static_cast<unsigned char>(code))); }

}  // namespace

void RebuildShiftText(PlotItem& item, const ItemTextFormat& f) {
    if (f.dimension != 2 || !IsParametricItem(item)) return;
    const bool shifted = item.Opt57 != 0;
    // When Opt57 is set, the pair is Values[6] and Values[6] + Values[7]; for example, 1 and 2
    // give "1;3", formatted.
    const Real a = shifted ? item.Values[6] : item.RangeFrom.re;
    const Real b = shifted ? item.Values[6] + item.Values[7] : item.RangeTo.re;
    item.Texts[6] = Pair(a, b, f);
}

void RebuildRangeText(PlotItem& item, const ItemTextFormat& f) {
    if (item.Derivation != 77 && item.Derivation != 81) return;
    // Codes above 64 are stored as characters, so 65 yields "A".
    if (item.Count36 > 64)
        item.Texts[6] = Letter(item.Count36) + ";" + Letter(item.Count38);
    else
        item.Texts[6] = Pair(item.Values[0], item.Values[1], f);
}

void RebuildParamText(PlotItem& item, const ItemTextFormat& f) {
    if (item.Derivation != 73) return;
    // SubKind 3 gives Letter(67), which is "C"; values outside 1..23 fall back to Values[0] as a
    // number.
    if (item.SubKind >= 1 && item.SubKind <= 23)
        item.Texts[0] = Letter(64 + item.SubKind);
    else
        item.Texts[0] = Number(item.Values[0], f);
}

void RebuildParamRangeText(PlotItem& item, const ItemTextFormat& f) {
    if (!HasArrowParameter(item)) return;
    item.Texts[5] = Number(item.Values[9], f);
}

void RebuildIntervalText(PlotItem& item, const ItemTextFormat& f) {
    if (item.Derivation != kDerivedTaylorCurve && item.Type != kItemSpaceCurve) return;
    // The interval goes to text 6 in 2D and to text 4 otherwise.
    item.Texts[f.dimension == 2 ? 6 : 4] = Pair(item.RangeFrom.re, item.RangeTo.re, f);
}

void RebuildOldTexts(PlotItem& item, int version, const ItemTextFormat& f) {
    // A version 35 file runs only the param, param-range and interval rebuilds, and files of
    // version 52 and later run none.
    if (version < 34) RebuildShiftText(item, f);
    if (version < 35) RebuildRangeText(item, f);
    if (version < 36) RebuildParamText(item, f);
    if (version < 37) RebuildParamRangeText(item, f);
    if (version < 52) RebuildIntervalText(item, f);
}

std::string OldPointLetterSpec(const PlotItem& item, int dimension) {
    const std::size_t d = dimension == 3 ? 3 : 2;
    const std::string s1 = item.Opt59 ? std::string("XYZ").substr(0, d) : std::string();
    const std::string s2 = item.Opt57 ? std::string("RTP").substr(0, d) : std::string();
    std::string spec = item.Hollow ? "//" : "";
    // In 3D with Opt59, Opt57 and Opt56 set, the result is "XYZ/RTP"; Hollow adds a leading "//".
    if (item.Opt56 && item.Opt60)
        spec += "/" + s1 + s2;
    else if (item.Opt56)
        spec += s1 + "/" + s2;
    else if (item.Opt60)
        spec += s2 + "/" + s1;
    else
        spec += s1 + s2;
    return spec;
}

// ---- after loading ----

void CompileLoadedItems(ItemCompiler& compiler, Inventory& inventory,
                        const std::function<void(int)>& restorePolynomialPoints) {
    for (int n = 0; n <= inventory.LastIndex; ++n) {
        PlotItem& item = inventory.Items[std::size_t(n)];
        for (InitialPoint* p = item.SubCurves.get(); p; p = p->Next) {
            // Order-n ODE starts get their first text compiled as a value list into Trees[0],
            // while other kinds above kFormulaStartKind are compiled as initial points.
            if (p->Kind == kItemOdeOrderN && p->HasTexts())
                p->Trees[0] = compiler.CompileValueList(*p->Texts[0]);
            else if (p->Kind > kFormulaStartKind && p->HasTexts())
                compiler.CompileInitialPoint(*p);
        }
        compiler.NoteComplexItem(n);
        if (item.Derivation < 1) compiler.CompileItem(n);
        const bool polynomial = IsPolynomialItem(item);
        // Polynomial points are restored before the range and arrow texts are compiled.
        if (polynomial && restorePolynomialPoints) restorePolynomialPoints(n);
        if (polynomial || item.Derivation == 190) {
            compiler.CompileRangeTexts(n);
            compiler.CompileArrowText(n);
        }
    }
}

}  // namespace marlith
