/*
 * Keeps the start records of an item's solutions: it resets, copies and numbers InitialPoint
 * records and their chains. A record's optional texts and expression trees are its only owned
 * contents, and they are freed before any reset or copy. Chain copying, counting and freeing go
 * through the generic chain helpers. PushInitialPoint is the one place where records are numbered.
 */
#include "document/core/initial_point.h"

#include <utility>

namespace marlith {

void InitInitialPoint(InitialPoint& record, std::int16_t kind, std::int16_t selX, std::int16_t selY,
                      std::int16_t selZ, std::int16_t method, std::int16_t letter, std::uint8_t fresh) {
    // Old texts and trees are released first, so a reused record starts without contents.
    FreeInitialPointContents(record);
    record.Start = Vec3();
    record.Kind = kind;
    record.Fresh = fresh;
    record.T0 = 0;
    record.End = 1;
    record.Method = method;
    record.Letter = letter;
    record.LetterValue = 0;
    record.Step = 0;
    record.Number = 0;
    record.Pen = ItemPen{0, 0, 0};
    record.SelX = selX;
    record.SelY = selY;
    record.SelZ = selZ;
    record.Next = nullptr;
}

void AllocInitialPointTexts(InitialPoint& record) {
    // Assigning an empty string makes each optional hold a value, so HasTexts becomes true.
    for (auto& t : record.Texts) t = std::string();
}

void FreeInitialPointContents(InitialPoint& record) {
    for (auto& t : record.Texts) t.reset();
    for (auto& t : record.Trees) t.reset();
}

Real InitialPointCoordinate(const InitialPoint& record) {
    switch (record.Method) {
        case kSectionAxisX: return record.Start.x;
        case kSectionAxisY: return record.Start.y;
        case kSectionAxisZ: return record.Start.z;
        default: return 0;
    }
}

namespace {

// The stored fields and the owned contents of one record, without the link.
void CopyOneRecord(const InitialPoint& s, InitialPoint& d) {
    d.Start = s.Start;
    d.Kind = s.Kind;
    d.Fresh = s.Fresh;
    d.T0 = s.T0;
    d.End = s.End;
    d.Method = s.Method;
    d.Letter = s.Letter;
    d.LetterValue = s.LetterValue;
    d.Step = s.Step;
    d.Number = s.Number;
    d.Pen = s.Pen;
    d.SelX = s.SelX;
    d.SelY = s.SelY;
    d.SelZ = s.SelZ;
    // Because the destination is freed before the copy, a source without texts leaves the
    // destination without texts too.
    FreeInitialPointContents(d);
    if (s.HasTexts()) {
        for (int k = 0; k < kStartTextCount; ++k) {
            d.Texts[k] = s.Texts[k].value_or(std::string());
            // ExprClone gives the destination its own tree instead of sharing the source's.
            d.Trees[k].reset(ExprClone(s.Trees[k].get()));
        }
    }
}

}  // namespace

void CopyInitialPoint(const InitialPoint& source, InitialPoint& destination) {
    CopyChainInto(source, destination, CopyOneRecord);
}

InitialPointChain CloneInitialPointChain(const InitialPoint* head) {
    if (!head) return nullptr;
    InitialPointChain copy(new InitialPoint);
    CopyInitialPoint(*head, *copy);
    return copy;
}

int CountInitialPoints(const InitialPoint* head) { return CountChain(head); }

void FreeInitialPointChain(InitialPointChain& chain) { chain.reset(); }

void PushInitialPoint(InitialPointChain& chain, std::unique_ptr<InitialPoint> record) {
    // A head numbered 2 makes the new record 3, and an empty chain gives 0, so numbers rise from
    // the oldest record to the newest.
    record->Number = chain ? std::int16_t(chain->Number + 1) : std::int16_t(0);
    // The old head moves into the new record's link, and the new record becomes the head the chain
    // owns.
    record->Next = chain.release();
    chain.reset(record.release());
}

}  // namespace marlith
