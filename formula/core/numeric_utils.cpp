/*
 * Small numeric helpers that share no state: reading number lists from text, matrix inversion by
 * Gauss-Jordan elimination with partial pivoting, measures of a segment revolved about a line, an
 * index heap sort and a sorted merge, random points in a box, a packed letter pair, freeing of
 * linked records and buffers, and piecewise step functions on [0, 1]. The sort is the one ordered
 * pair of calls: SortBufferInit fills the buffer, and HeapSortIndices reads it and then empties
 * it.
 */
#include "formula/core/numeric_utils.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "formula/core/constants.h"
#include "base/text_helpers.h"

namespace marlith {

// ---- number lists --------------------------------------------------------------------------

int NumberCharClass(const char* p) {
    const char c = *p;
    // The terminator yields 0, not -1, so the skipping loop in ParseNumberList stops at the end of
    // the text as well as at a number.
    if (c == '-' || c == '.' || c == '\0' || (c >= '0' && c <= '9')) return static_cast<unsigned char>(c);
    return -1;
}

// Writes at most NumberListCapacity values to out. A run holding two points or an inner minus is
// consumed but gives no value: "a1.5,3-4 -2" yields 1.5 and -2.
int ParseNumberList(const char* text, Real* out) {
    int count = 0;
    const char* p = text;
    while (count < NumberListCapacity) {
        while (NumberCharClass(p) < 0) ++p;
        if (*p == '\0') break;
        const char* start = p;
        int points = 0;
        bool innerMinus = false;
        for (; *p == '-' || *p == '.' || (*p >= '0' && *p <= '9'); ++p) {
            if (*p == '.') ++points;
            if (*p == '-' && p != start) innerMinus = true;
        }
        if (points <= 1 && !innerMinus) {
            Real v = 0;
            const auto res = std::from_chars(start, p, v);
            if (res.ec != std::errc() || res.ptr != p) v = 0;  // "-", "." and "-." read as 0
            out[count++] = v;
        }
        if (*p == '\0') break;
    }
    return count;
}

// ---- matrices ------------------------------------------------------------------------------

int InvertMatrix(const Real* a, Real* inv, int n, Real& determinant) {
    // Row operations run on the copy w and, in the same order, on inv, which starts as the
    // identity; once w has become the identity, inv holds the inverse.
    const std::size_t size = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    std::vector<Real> w(a, a + size);
    Real scale = 0;
    for (Real v : w) scale = std::max(scale, std::fabs(v));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) inv[i * n + j] = i == j ? 1 : 0;
    determinant = 1;
    // A pivot must exceed Epsilon times the largest absolute entry; the negated test at 167 also
    // rejects NaN. On that failure the determinant is 0 and inv is left half-transformed.
    const Real threshold = Epsilon * scale;
    for (int k = 0; k < n; ++k) {
        int r = k;
        Real best = std::fabs(w[k * n + k]);
        for (int i = k + 1; i < n; ++i) {
            const Real v = std::fabs(w[i * n + k]);
            if (v > best) {
                best = v;
                r = i;
            }
        }
        if (!(best > threshold)) {
            determinant = 0;
            return MatrixSingular;
        }
        if (r != k) {
            // Each row swap flips the determinant's sign, and the product of the pivots gives its
            // size.
            determinant = -determinant;
            for (int j = 0; j < n; ++j) {
                std::swap(w[r * n + j], w[k * n + j]);
                std::swap(inv[r * n + j], inv[k * n + j]);
            }
        }
        const Real p = w[k * n + k];
        determinant *= p;
        // Columns left of k in row k are already zero, so only later columns are scaled.
        for (int j = k + 1; j < n; ++j) w[k * n + j] /= p;
        for (int j = 0; j < n; ++j) inv[k * n + j] /= p;
        w[k * n + k] = 1;
        for (int i = 0; i < n; ++i) {
            if (i == k) continue;
            const Real f = w[i * n + k];
            if (f == 0) continue;
            for (int j = k + 1; j < n; ++j) w[i * n + j] -= f * w[k * n + j];
            for (int j = 0; j < n; ++j) inv[i * n + j] -= f * inv[k * n + j];
            w[i * n + k] = 0;
        }
    }
    return MatrixInverted;
}

// ---- solids of revolution ------------------------------------------------------------------

void RevolvedSegmentMeasures(Complex& out, Vec2 p1, Vec2 p2, Real a, Real b, Real k, Real d) {
    // A and B are the endpoints' distances from the line a*x + b*y = k, and P is the segment's
    // extent along that line. re is the frustum's lateral area and im its volume: for the x axis
    // with p1 = (0,1) and p2 = (2,1), A = B = 1 and |P| = 2, giving 4*Pi and 2*Pi.
    out = ComplexZero;
    const Real s = a * a + b * b;
    if (s < Epsilon) return;
    const Real r = std::sqrt(s);
    a /= r;
    b /= r;
    k /= r;
    const Real A = std::fabs(k - a * p1.x - b * p1.y);
    const Real B = std::fabs(k - a * p2.x - b * p2.y);
    const Real P = (p1.x - p2.x) * b - (p1.y - p2.y) * a;
    const Real third = static_cast<Real>(1.0 / 3.0);
    out.re = std::sqrt((B - A) * (B - A) + P * P) * Pi * (A + B);
    out.im = std::fabs(P) * Pi * (A * A + A * B + B * B) * third;
}

// ---- sorting and merging -------------------------------------------------------------------

void SortBufferInit(SortBuffer& sorter, const Real* values, int n, bool ascending) {
    // A negative n gives an empty buffer.
    sorter.values.assign(values, values + (n > 0 ? n : 0));
    sorter.count = n > 0 ? n : 0;
    sorter.ascending = ascending;
    sorter.index.clear();
}

namespace {

// Moves the element at position k of the 1-based heap down within the first s positions.
void SiftDown(const std::vector<Real>& v, std::vector<int>& idx, int k, int s, bool d) {
    // d picks the direction: with true, larger values move toward the root, which leaves the
    // output ascending.
    const int sifted = idx[k];
    int p = k;
    int j = 2 * k;
    do {
        if (j < s && ((v[idx[j + 1]] > v[idx[j]]) == d)) ++j;
        if ((v[idx[j]] > v[sifted]) == d) {
            idx[p] = idx[j];
            p = j;
        }
        j *= 2;
    } while (j < s);
    idx[p] = sifted;
}

}  // namespace

void HeapSortIndices(SortBuffer& sorter, int* out) {
    const int n = sorter.count;
    const bool d = sorter.ascending;
    sorter.index.assign(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int>& idx = sorter.index;
    for (int i = 1; i <= n; ++i) idx[i] = i - 1;
    // The build stops at position 2 because the sort loop's first call sifts position 1.
    for (int k = n / 2; k >= 2; --k) SiftDown(sorter.values, idx, k, n, d);
    for (int s = n; s >= 2; --s) {
        SiftDown(sorter.values, idx, 1, s, d);
        // The root goes to the end of the shrinking range, so the order is built from the back.
        std::swap(idx[1], idx[s]);
    }
    // out receives the 0-based input positions in sorted order; the buffer is emptied afterwards,
    // so another sort needs SortBufferInit again.
    for (int i = 0; i < n; ++i) out[i] = idx[i + 1];
    sorter.values.clear();
    sorter.values.shrink_to_fit();
    sorter.index.clear();
    sorter.index.shrink_to_fit();
}

void MergeSortedValues(Real* a, int& count, const Real* b, int m) {
    // a must have room for count + m values. Linear insertion keeps merged ascending.
    std::vector<Real> merged(a, a + (count > 0 ? count : 0));
    for (int i = 0; i < m; ++i) {
        auto it = merged.begin();
        while (it != merged.end() && *it < b[i]) ++it;
        merged.insert(it, b[i]);
    }
    int kept = 0;
    for (Real v : merged) {
        // A value within Tolerance above the last kept one is dropped: a = {1, 2} and b = {2 +
        // Tolerance/2, 5} leave {1, 2, 5} and count 3.
        if (kept == 0 || v > a[kept - 1] + Tolerance) a[kept++] = v;
    }
    count = kept;
}

// ---- random points -------------------------------------------------------------------------

void RandomPointInBox(Vec3 corner, Vec3 size, Vec3& out) {
    const Real x = RandomBetween(0, 1) * size.x + corner.x;
    const Real y = RandomBetween(0, 1) * size.y + corner.y;
    const Real z = RandomBetween(0, 1) * size.z + corner.z;
    out = Vec3{x, y, z};
}

// ---- parameter letters ---------------------------------------------------------------------

void DecodeParamLetters(int& first, int& second, std::int16_t v) {
    // For v = 470, first = 52 % 25 = 2 and second = 470 / 225 = 2; division truncates, so a
    // negative v gives negative letters.
    const int code = v;
    first = (code / 9) % 25;
    second = code / 225;
    if (second > 23) second = 0;
}

// ---- texts and record lists ----------------------------------------------------------------

bool IsNonEmptyText(const char* text) { return text != nullptr && text[0] != '\0'; }
bool IsNonEmptyText(const std::string& text) { return !text.empty(); }
void ClearText(char* text) {
    if (text) text[0] = '\0';
}
void ClearText(std::string& text) { text.clear(); }

void FreePointList(PointListRecord* first) {
    while (first) {
        PointListRecord* next = first->next;
        delete first;
        first = next;
    }
}

void FreeSmallRecordList(SmallRecord* first) {
    while (first) {
        SmallRecord* next = first->next;
        delete first;
        first = next;
    }
}

void ShortBufferInit(ShortBuffer& buffer, std::int16_t n) {
    // A negative n leaves both vectors empty, but count keeps n.
    const std::size_t size = n > 0 ? static_cast<std::size_t>(n) : 0;
    buffer.count = n;
    buffer.values.assign(size, 0);
    buffer.bytes.assign(size, 0);
    buffer.flag = 1;
    buffer.counter = 0;
}

void ShortBufferFree(ShortBuffer& buffer) {
    buffer.values.clear();
    buffer.values.shrink_to_fit();
    buffer.bytes.clear();
    buffer.bytes.shrink_to_fit();
}

// ---- step functions ------------------------------------------------------------------------

namespace {

// Integer part k (made robust against a value just below a whole number) and fraction f of y.
void SplitStep(Real y, Real shift, long long& k, Real& f) {
    const Real ip = std::floor(y);
    f = y - ip;
    // For floor values of at least 1, shift 1e-5 leaves k equal to the floor and shift -0.99999
    // gives the floor minus one.
    k = static_cast<long long>(ip + shift);
}

}  // namespace

bool StepFunctionA(Real x, int n, Real& out) {
    out = 0;
    if (n < 1 || std::isnan(x)) return false;
    if (x < 0) return true;
    if (x > 1) {
        out = 1;
        return true;
    }
    long long k;
    Real f;
    SplitStep(x * (2 * static_cast<Real>(n) - 1), 1e-5L, k, f);
    out = static_cast<Real>((k + 1) / 2) / n + static_cast<Real>(1 - k % 2) * f / n;
    return true;
}

// Here the flats come first and the ramps are odd pieces. With n = 2 at x = 1, k = 3 and f = 0, so
// out = h + 0.5, matching h + 1 - 1/n above 1.
bool StepFunctionB(Real x, int n, Real h, Real& out) {
    out = h;
    if (n < 1 || std::isnan(x)) return false;
    if (x < 0) return true;
    if (x > 1) {
        out = h + 1 - static_cast<Real>(1) / n;
        return true;
    }
    long long k;
    Real f;
    SplitStep(x * (2 * static_cast<Real>(n) - 1), 1e-5L, k, f);
    out = h + static_cast<Real>(k / 2) / n + static_cast<Real>(k % 2) * f / n;
    return true;
}

// Splits [0, 1] into 2n + 1 pieces and ends exactly at 1: with n = 1 and x = 1, k = 3 gives 1.
bool StepFunctionC(Real x, int n, Real& out) {
    out = 0;
    if (n < 1 || std::isnan(x)) return false;
    if (x < 0) return true;
    if (x > 1) {
        out = 1;
        return true;
    }
    long long k;
    Real f;
    SplitStep(x * (2 * static_cast<Real>(n) + 1), 1e-5L, k, f);
    out = static_cast<Real>(k / 2) / n + static_cast<Real>(k % 2) * f / n;
    return true;
}

// Flat at h over the first and last 2/(2n + 1). With n = 2, x = 0.5 gives y = 2.5, k = 1 and f =
// 0.5, so out = h + 0.25.
bool StepFunctionD(Real x, int n, Real h, Real& out) {
    out = h;
    if (n < 1 || std::isnan(x)) return false;
    const Real r = 2 / (2 * static_cast<Real>(n) + 1);
    if (x < r) return true;
    if (x + r > 1) {
        out = h + 1 - static_cast<Real>(1) / n;
        return true;
    }
    long long k;
    Real f;
    SplitStep(x * (2 * static_cast<Real>(n) + 1), -0.99999L, k, f);  // k - 1
    out = h + static_cast<Real>(k / 2) / n + static_cast<Real>(k % 2) * f / n;
    return true;
}

// A trapezoid that rises over [0, 1/b], holds at 1, then falls over the last 1/b; with n = 1, x =
// 0.1 gives 0.3. NaN and points outside [0, 1] give 0.
Real StepFunctionE(Real x, int n) {
    if (n < 1 || !(x >= 0) || x > 1) return 0;
    const Real b = 2 * static_cast<Real>(n) + 1;
    if (x < 1 / b) return x * b;
    if (x + 1 / b > 1) return b * (1 - x);
    return 1;
}

}  // namespace marlith
