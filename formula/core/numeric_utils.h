#pragma once
// Small numeric and list routines of the formula engine: number lists typed as text, matrix
// inversion, the measures of a revolved segment, an index heap sort, a sorted merge, random
// points in a box, the step functions of the time parameter and a few record helpers.
// None keeps state between calls.

#include <cstdint>
#include <string>
#include <vector>

#include "base/vectors.h"

namespace marlith {

// ---- number lists --------------------------------------------------------------------------

inline constexpr int NumberListCapacity = 128;

// The character at p when it is '-', '.', a digit or the terminating zero; -1 otherwise.
int NumberCharClass(const char* p);
// Reads up to NumberListCapacity numbers from the text into out (room for that many is needed)
// and returns how many. Numbers are runs of '-', '.' and digits with at most one '.' and a '-'
// only in front; other runs are skipped, and a lone "-" or "." reads as 0. Independent of the
// process locale.
int ParseNumberList(const char* text, Real* out);

// ---- matrices ------------------------------------------------------------------------------

// Result codes of InvertMatrix.
inline constexpr int MatrixInverted = 0;
inline constexpr int MatrixSingular = 14;

// Inverts the n x n row-major matrix a into inv (Gauss-Jordan with partial pivoting on a working
// copy; a is not changed) and writes its determinant. A column whose largest remaining entry is
// not above 1e-16 times the largest entry of a makes the matrix singular: the result is then
// MatrixSingular and the determinant 0.
int InvertMatrix(const Real* a, Real* inv, int n, Real& determinant);

// ---- solids of revolution ------------------------------------------------------------------

// (lateral area, volume) of the solid swept by the segment p1 p2 turning about the line
// a x + b y = k (d is not used). (0, 0) when a and b are both (nearly) 0.
void RevolvedSegmentMeasures(Complex& out, Vec2 p1, Vec2 p2, Real a, Real b, Real k, Real d);

// ---- sorting and merging -------------------------------------------------------------------

struct SortBuffer {
    std::vector<Real> values;
    int count = 0;
    bool ascending = true;
    std::vector<int> index;  // 1-based heap of value indices while sorting
};

void SortBufferInit(SortBuffer& sorter, const Real* values, int n, bool ascending);
// Writes into out (n entries) the permutation of 0 .. n-1 that orders the values, and frees the
// sorter's copies. Equal values come out in no promised order.
void HeapSortIndices(SortBuffer& sorter, int* out);

// Merges the m values of b into the ascending values a[0 .. count-1] in place (a needs room for
// count + m) and drops every value not above the last kept one by more than 1e-13.
void MergeSortedValues(Real* a, int& count, const Real* b, int m);

// ---- random points -------------------------------------------------------------------------

// Each coordinate: a random fraction in (0, 1) on a grid of one million cells times the size,
// plus the corner; drawn in the order x, y, z.
void RandomPointInBox(Vec3 corner, Vec3 size, Vec3& out);

// ---- parameter letters ---------------------------------------------------------------------

// Splits a packed code v into two parameter letter numbers (1 to 24 for the letters A to X,
// 0 for none): first = (v / 9) mod 25, second = v / 225 (0 when above 23).
void DecodeParamLetters(int& first, int& second, std::int16_t v);

// ---- texts and record lists ----------------------------------------------------------------

bool IsNonEmptyText(const char* text);
bool IsNonEmptyText(const std::string& text);
void ClearText(char* text);
void ClearText(std::string& text);

// A point-list record of the plot documents and solution curves.
struct PointListRecord {
    Real x = 0;
    Real y = 0;
    std::int16_t value = 0;
    PointListRecord* next = nullptr;
};

// A small record of the shading code.
struct SmallRecord {
    std::uint8_t data[9] = {};
    SmallRecord* next = nullptr;
};

// Free a whole list (records allocated with new). Null does nothing.
void FreePointList(PointListRecord* first);
void FreeSmallRecordList(SmallRecord* first);

struct ShortBuffer {
    std::int16_t count = 0;
    std::vector<std::int16_t> values;
    std::vector<std::uint8_t> bytes;
    std::uint8_t flag = 0;
    std::int32_t counter = 0;
};

// Stores n, allocates n values and n bytes (zeroed), sets the flag to 1 and the counter to 0.
void ShortBufferInit(ShortBuffer& buffer, std::int16_t n);
void ShortBufferFree(ShortBuffer& buffer);

// ---- step functions of the time parameter --------------------------------------------------
// x is the value of T, n >= 1 the number of steps (false, or 0 for StepFunctionE, when n < 1).

// n rising ramps separated by n - 1 flat steps, from 0 to 1.
bool StepFunctionA(Real x, int n, Real& out);
// n flat steps separated by n - 1 ramps, from h to h + (n - 1)/n.
bool StepFunctionB(Real x, int n, Real h, Real& out);
// n + 1 flat steps separated by n ramps, from 0 to 1.
bool StepFunctionC(Real x, int n, Real& out);
// Flat at h up to 2/(2n + 1), then alternating ramps and steps to h + (n - 1)/n.
bool StepFunctionD(Real x, int n, Real h, Real& out);
// Trapezoid: rises over the first 1/(2n + 1), 1 in between, falls over the last 1/(2n + 1).
Real StepFunctionE(Real x, int n);

}  // namespace marlith
