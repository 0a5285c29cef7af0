#pragma once
// Chains of records linked through a `Next` field (start records, data records): the owner of a
// whole chain, which frees it record by record without recursion, and the copy of a chain into
// records with their own links.

#include <memory>

namespace marlith {

template <class R>
struct ChainDeleter {
    void operator()(R* head) const {
        while (head) {
            R* next = head->Next;
            head->Next = nullptr;
            delete head;
            head = next;
        }
    }
};

template <class R>
using Chain = std::unique_ptr<R, ChainDeleter<R>>;

template <class R>
int CountChain(const R* head) {
    int n = 0;
    for (; head; head = head->Next) ++n;
    return n;
}

// `destination` takes the contents of `source` (copyOne(from, to) copies one record's contents,
// never its link) and fresh copies of its successors follow it; the destination's own
// successors are freed first.
template <class R, class CopyOne>
void CopyChainInto(const R& source, R& destination, CopyOne copyOne) {
    Chain<R> oldTail(destination.Next);
    destination.Next = nullptr;
    copyOne(source, destination);
    R* last = &destination;
    for (const R* s = source.Next; s; s = s->Next) {
        auto fresh = std::make_unique<R>();
        copyOne(*s, *fresh);
        last->Next = fresh.release();
        last = last->Next;
    }
}

// Appends a record behind `last` (or as the head of an empty chain); returns the new last one.
template <class R>
R* AppendToChain(Chain<R>& chain, R* last, std::unique_ptr<R> record) {
    R* raw = record.release();
    if (last)
        last->Next = raw;
    else
        chain.reset(raw);
    return raw;
}

}  // namespace marlith
