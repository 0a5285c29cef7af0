/*
 * Manages a growable table of evaluated-text records, where a label index minus
 * kEvaluatedTextIndexBase gives the slot. Allocate and Grow size the vector, Store hands out slots
 * in order, and Find and the single-record Load read them back. The vector Load swaps in a whole
 * set read from file. lastUsed_ is the one marker of which slots are live, and every lookup checks
 * against it.
 */
#include "canvas/core/evaluated_text_table.h"

#include <algorithm>

namespace marlith {

void EvaluatedTextTable::Allocate(std::int32_t n) {
    records_.clear();
    lastUsed_ = -1;
    capacity_ = 0;
    if (n <= 0) return;
    capacity_ = std::min<std::int32_t>(n, kMaxEvaluatedTextLabels);
    // One record beyond the capacity is kept: the default 50 gives 51 records, so slots 0 to 50
    // can be taken.
    records_.assign(std::size_t(capacity_) + 1, InitEvaluatedText());
}

bool EvaluatedTextTable::Grow() {
    if (capacity_ >= kMaxEvaluatedTextLabels) return false;
    capacity_ = std::min<std::int32_t>(capacity_ + kEvaluatedTextGrowth, kMaxEvaluatedTextLabels);
    // Resizing keeps the used records. For example, capacity 50 becomes 70 (71 records), or stops
    // at kMaxEvaluatedTextLabels.
    records_.resize(std::size_t(capacity_) + 1, InitEvaluatedText());
    return true;
}

const EvaluatedText* EvaluatedTextTable::Find(std::int32_t index) const {
    const std::int32_t slot = index - kEvaluatedTextIndexBase;
    // Slots that are allocated but lie past lastUsed_ count as free, so they are not found.
    if (slot < 0 || slot > lastUsed_ || slot >= Records()) return nullptr;
    return &records_[std::size_t(slot)];
}

EvaluatedText* EvaluatedTextTable::Find(std::int32_t index) {
    // Reuses the const lookup. The cast is sound because this overload only runs on a non-const
    // table.
    return const_cast<EvaluatedText*>(static_cast<const EvaluatedTextTable*>(this)->Find(index));
}

int EvaluatedTextTable::Load(EvaluatedText& out, std::int32_t index) const {
    const EvaluatedText* e = Find(index);
    if (!e) return -1;
    CopyEvaluatedText(out, *e);
    out.texts = e->texts;
    return 0;
}

int EvaluatedTextTable::Store(const EvaluatedText& e, std::int16_t& index) {
    EvaluatedText* slot = nullptr;
    if (index < 0) {
        const std::int32_t next = lastUsed_ + 1;
        // With capacity 50, slot 50 is still given out, and the next request returns
        // kEvaluatedTableFull with lastUsed_ and index untouched.
        if (next > capacity_ || next >= Records()) return kEvaluatedTableFull;
        lastUsed_ = next;
        index = IndexOfSlot(next);
        slot = &records_[std::size_t(next)];
    } else {
        slot = Find(index);
        if (!slot) return -1;
    }
    slot->texts = e.texts;
    slot->show = e.show;
    slot->decimals = e.decimals;
    slot->replacement = e.replacement;
    slot->shownLines = CountShownLines(e);
    return 0;
}

bool EvaluatedTextTable::Load(const std::vector<EvaluatedText>& records) {
    // Clamped before the cast, so a huge vector cannot wrap into a small or negative count.
    const std::int32_t count = std::int32_t(std::min<std::size_t>(records.size(), std::size_t(INT32_MAX)));
    if (count > kMaxEvaluatedTextLabels) return false;
    if (count > capacity_)
        Allocate(count + kEvaluatedTextGrowth);
    else
        MarkAllFree();
    for (std::int32_t k = 0; k < count; ++k) records_[std::size_t(k)] = records[std::size_t(k)];
    // Slots from count onward keep stale data but stay free. An empty vector leaves lastUsed_ at
    // -1.
    lastUsed_ = count - 1;
    return true;
}

}  // namespace marlith
