#pragma once
// The table of `EvaluatedText` records of a graph window. It holds capacity + 1 records; slots
// are taken in order (last used + 1) and are not reused until the whole table is marked free. A
// label refers to slot s by its evaluated-text index 1000 + s.

#include <cstdint>
#include <vector>

#include "canvas/core/evaluated_text.h"

namespace marlith {

constexpr std::int32_t kEvaluatedTextCapacity = 50;  // at construction
constexpr std::int32_t kEvaluatedTextGrowth = 20;
// The code of a store into a full table ("no hay espacio").
constexpr int kEvaluatedTableFull = 4;

class EvaluatedTextTable {
public:
    EvaluatedTextTable() { Allocate(kEvaluatedTextCapacity); }

    // Drops every record; for n > 0 makes n + 1 fresh records, capacity n (at most
    // kMaxEvaluatedTextLabels), last used -1. For n <= 0 the table is left empty (capacity 0).
    void Allocate(std::int32_t n);
    // Room for kEvaluatedTextGrowth more records, keeping the used ones. False when the table is
    // already as large as label indexes allow.
    bool Grow();
    // Marks every slot free (last used -1); the records stay allocated.
    void MarkAllFree() { lastUsed_ = -1; }
    // True when taking one more slot would reach the table's last record: the click that places a
    // new label grows the table first.
    bool NearlyFull() const { return lastUsed_ + 1 >= capacity_; }

    // The record of a label's evaluated-text index; null when the index names no used slot.
    const EvaluatedText* Find(std::int32_t index) const;
    EvaluatedText* Find(std::int32_t index);
    // Copies the slot's texts and settings into `out`: 0, or -1 for an index naming no used slot.
    int Load(EvaluatedText& out, std::int32_t index) const;
    // Stores texts, flags, decimals and replacement character through `index`; a negative index
    // first takes the next free slot (its index is written back). The shown lines are recounted.
    // 0, or kEvaluatedTableFull when no slot is left (index unchanged), or -1 for an index
    // naming no used slot.
    int Store(const EvaluatedText& e, std::int16_t& index);
    // Puts records read from a plot file into slots 0.. in order: the table is reallocated with
    // capacity count + 20 when the count passes the capacity, else only marked free; last used
    // becomes count - 1. False (table unchanged) when the count passes the largest capacity.
    bool Load(const std::vector<EvaluatedText>& records);

    std::int32_t Capacity() const { return capacity_; }
    std::int32_t LastUsed() const { return lastUsed_; }
    std::int32_t Records() const { return std::int32_t(records_.size()); }

    static std::int16_t IndexOfSlot(std::int32_t slot) { return std::int16_t(kEvaluatedTextIndexBase + slot); }

private:
    std::vector<EvaluatedText> records_;
    std::int32_t capacity_ = 0;
    std::int32_t lastUsed_ = -1;
};

}  // namespace marlith
