#pragma once
// The kind of a plot window, set at construction by the windows of that kind: the lower layers
// ask it where a time, phase, mapping, logarithmic-axes, guess, level or stereogram window
// behaves differently from a plain one.

namespace marlith {

struct PlotWindowKind {
    bool IsTimeWindow = false;
    bool IsPhaseWindow = false;
    bool IsDomainWindow = false;       // the domain window of a mapping pair
    bool IsRangeWindow = false;        // the range window of a mapping pair
    bool IsLogAxesWindow = false;
    bool IsGuessWindow = false;
    bool IsLevelWindow = false;        // a level-curve window
    bool IsStereogramWindow = false;   // a random-dot stereogram window
    // The level-curve plotter (set by the level window).
    bool IsLevelPlotter = false;
    // The domain or range window of a mapping pair.
    bool IsMappingWindow() const { return (IsDomainWindow || IsRangeWindow) && !IsLogAxesWindow; }
};

}  // namespace marlith
