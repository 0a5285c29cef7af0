#pragma once
// Start records of the solutions of an item: one `InitialPoint` per trajectory, dy/dx solution,
// recursion or n-th order solution the user started. An item keeps them in its `SubCurveList`,
// a chain linked through `Next`, newest record first, owned by the item.
//
// Ownership: a chain is held by an `InitialPointChain` (it frees every record of the chain,
// following the links without recursion); a record owns its texts and its trees. The file form
// (95 bytes and the texts) is in record_codec.h.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "document/core/record_chain.h"
#include "formula/core/expr_node.h"
#include "base/vectors.h"

namespace marlith {

// Pen of an item or a start record: palette colour index, width, line type.
struct ItemPen {
    std::int16_t Colour = 0;
    std::int16_t Width = 0;
    std::int16_t LineType = 0;
    friend bool operator==(const ItemPen&, const ItemPen&) = default;
};

// `Kind` of a record whose start values come from formulas: the item's type plus this.
constexpr std::int16_t kFormulaStartKind = 1000;
// Texts of a formula-started record (x, y, z, T0): 256-byte buffers, the terminator included.
constexpr std::size_t kStartTextBytes = 256;
constexpr int kStartTextCount = 4;
// Selector value of a component a record does not use.
constexpr std::int16_t kNoSelector = -1;
// `Method` of a record made on a 3D section: the section axis.
constexpr std::int16_t kSectionAxisX = 24;
constexpr std::int16_t kSectionAxisY = 25;
constexpr std::int16_t kSectionAxisZ = 26;

struct InitialPoint {
    Vec3 Start;                        // start point; z is 0 in the plane
    std::int16_t Kind = 0;             // ItemType of the owning item, + 1000 when formula-started
    std::uint8_t Fresh = 0;            // 1 when made
    Real T0 = 0;                       // start time
    Real End = 0;                      // end time, term count or step count, by kind
    std::int16_t Method = 0;           // stepping method, or the section axis of a 3D start
    std::int16_t Letter = 0;           // letter current at the start (trajectories); order (220)
    Real LetterValue = 0;
    Real Step = 0;                     // step h (211, 220)
    std::int16_t Number = 0;           // running number, 0 for the oldest record
    ItemPen Pen;
    std::int16_t SelX = kNoSelector;   // tree selectors of a trajectory's components
    std::int16_t SelY = kNoSelector;
    std::int16_t SelZ = kNoSelector;
    InitialPoint* Next = nullptr;      // next (older) record; owned by the chain
    // Formula texts: all four for a formula-started record (256-byte buffers), text 0 alone for
    // an n-th order record (the start-value list), none otherwise.
    std::array<std::optional<std::string>, kStartTextCount> Texts;
    std::array<ExprTree, kStartTextCount> Trees;

    bool HasTexts() const { return Texts[0].has_value(); }
};

using InitialPointChain = Chain<InitialPoint>;

// Start point (0, 0, 0), T0 0, End 1, LetterValue and Step 0, Number 0, pen (0, 0, 0), no link,
// no texts, no trees; Kind, the selectors, Method, Letter and Fresh from the arguments. Whatever
// the record held is released.
void InitInitialPoint(InitialPoint& record, std::int16_t kind, std::int16_t selX, std::int16_t selY,
                      std::int16_t selZ, std::int16_t method, std::int16_t letter, std::uint8_t fresh);
// Gives the record four empty texts.
void AllocInitialPointTexts(InitialPoint& record);
// Frees the record's texts and trees (a record without them is left as it is).
void FreeInitialPointContents(InitialPoint& record);
// x of Start when Method is 24, y when 25, z when 26, else 0.
Real InitialPointCoordinate(const InitialPoint& record);
// Copies the stored fields (all but the link) of `source` into `destination`; when the source
// has texts, the destination gets four texts, copies of the source's (a missing one stays
// empty), and deep copies of the four trees. Then every successor of the source is copied the
// same way into fresh records linked behind the destination. The destination's own successors
// are freed first.
void CopyInitialPoint(const InitialPoint& source, InitialPoint& destination);
// A copy of the whole chain; null gives null.
InitialPointChain CloneInitialPointChain(const InitialPoint* head);
int CountInitialPoints(const InitialPoint* head);
void FreeInitialPointChain(InitialPointChain& chain);
// Puts the record at the head of the chain and numbers it: 0 in an empty chain, else the number
// of the record it goes in front of plus 1.
void PushInitialPoint(InitialPointChain& chain, std::unique_ptr<InitialPoint> record);

}  // namespace marlith
