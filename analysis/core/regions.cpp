/*
 * Keeps a list of shading regions whose head is position 0. Adding and intersecting insert at the
 * head, so every existing region's position grows by one; deleting and toggling act on given
 * positions and skip those outside the list. Each region's members compile once into evaluation
 * programs for point tests, and a list position maps to one of nine dot-pattern cells.
 */
#include "analysis/core/regions.h"

#include <algorithm>
#include <map>

namespace marlith {

namespace {

// Every new region starts shown, with a width-1 pen and no members; callers then fill Members and
// Senses in parallel.
RegionRecord NewRegion(std::int16_t colour) {
    RegionRecord g;
    g.Shown = 1;
    g.Pen = ItemPen{colour, 1, 0};
    return g;
}

bool AtPosition(const RegionList& regions, int position) { return position >= 0 && position < int(regions.size()); }

}  // namespace

void AddRegionTo(RegionList& regions, int item, int sense, std::int16_t colour) {
    RegionRecord g = NewRegion(colour);
    g.Members.push_back(std::int16_t(item));
    g.Senses.push_back(sense ? 1 : 0);
    regions.insert(regions.begin(), std::move(g));
}

bool IntersectRegionsIn(RegionList& regions, const std::vector<int>& positions, std::int16_t colour) {
    std::vector<int> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    std::map<int, std::uint8_t> senses;  // item -> sense, ascending items
    // Positions are sorted, so the first one past the end of the list ends the scan. A duplicate
    // position revisits a region, which agrees with itself. The map keeps one sense per item, so
    // shared members merge; an empty `positions` still inserts a region without members.
    for (int position : sorted) {
        if (!AtPosition(regions, position)) break;
        const RegionRecord& g = regions[std::size_t(position)];
        for (std::size_t i = 0; i < g.Members.size() && i < g.Senses.size(); ++i) {
            const auto [at, added] = senses.emplace(g.Members[i], g.Senses[i]);
            // Returning here, before the insert, leaves the list untouched, e.g. item 4 with sense
            // 1 in one region and 0 in another.
            if (!added && at->second != g.Senses[i]) return false;
        }
    }
    RegionRecord all = NewRegion(colour);
    for (const auto& [item, sense] : senses) {
        all.Members.push_back(std::int16_t(item));
        all.Senses.push_back(sense);
    }
    regions.insert(regions.begin(), std::move(all));
    return true;
}

bool DeleteRegionsIn(RegionList& regions, const std::vector<int>& positions) {
    std::vector<int> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    // Duplicates are dropped so that one position is never erased twice, which would remove the
    // neighbour that slid into it.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    bool removed = false;
    // Erasing from the highest position keeps lower ones valid: for {1, 3}, erasing 1 first would
    // move the region at 3 to 2.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        if (!AtPosition(regions, *it)) continue;
        regions.erase(regions.begin() + *it);
        removed = true;
    }
    return removed;
}

void ToggleRegionsIn(RegionList& regions, const std::vector<int>& positions) {
    // A position listed twice is flipped twice and ends unchanged.
    for (int position : positions)
        if (AtPosition(regions, position)) {
            std::uint8_t& shown = regions[std::size_t(position)].Shown;
            shown = shown ? 0 : 1;
        }
}

RegionProgram::RegionProgram(const std::vector<ExprNode*>& trees, const std::vector<std::uint8_t>& senses,
                             int dimension)
    : dimension_(dimension) {
    members_.reserve(trees.size());
    for (std::size_t i = 0; i < trees.size(); ++i) {
        // A member without a sense entry holds where its function is not positive.
        members_.push_back({EvalProgram(), i < senses.size() && senses[i] != 0});
        members_.back().program.Build(trees[i]);
    }
}

RegionPhase RegionPhaseOf(int position) {
    static constexpr RegionPhase kPhases[9] = {{0, 0}, {2, 1}, {0, 2}, {1, 0}, {2, 2}, {0, 1}, {2, 0}, {1, 2}, {1, 1}};
    // In C++, -1 % 9 is -1, so -1 maps to cell 8, {1, 1}; 10 maps to cell 1, {2, 1}.
    const int k = position % 9;
    return kPhases[k < 0 ? k + 9 : k];
}

}  // namespace marlith
