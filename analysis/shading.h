#pragma once
// Shadings and regions on a plot window: the drawing of the window's shadings (dot hatch, solid
// polygons, vshade strips, the intersection of all of them) and regions, the region operations
// of the implicit-region dialog, the point test, and the Monte Carlo darts of its centroid mode.
// The pure work is in analysis/core/shade_drawing.h and analysis/core/regions.h; here it runs on
// a window's engine, view, surfaces, keys and settings.
//
// The options kept with the document: solid shading (filled polygons instead of dots), its
// raster operation (891 copy, 892 not-xor, 893 xor), the intersection mode (only the area
// common to every shading) and the centroid mode of the implicit-region dialog (regions are
// then not drawn).

#include <cstdint>
#include <vector>

#include "analysis/core/regions.h"
#include "analysis/core/shade_drawing.h"
#include "document/plot_win.h"

namespace marlith {

class TDC;

// ---- the options ----
bool ShadesSolid(const TPlotWin& w);
int ShadeRasterOption(const TPlotWin& w);
bool ShadesIntersection(const TPlotWin& w);
bool CentroidMode(const TPlotWin& w);
// Whether it changed.
bool SetCentroidMode(TPlotWin& w, bool on);
// The colour of new regions: element colour 11.
std::int16_t RegionColour(const TPlotWin& w);
constexpr int kRegionColourElement = 11;

// ---- shadings ----
// The boundary trees of a record on the window's view (empty when an item it names is missing
// or has no tree); integral caches in them are reset for x.
ShadeTrees BuildShadeTrees(TPlotWin& w, const ShadeRecord& r);
// The record's x-interval: [left, right] with its flag, else the view's.
void ShadeInterval(const TPlotWin& w, const ShadeRecord& r, Real& a, Real& b);
// Records with the interval flag whose bounds follow parameter letters take the letters' values.
void FollowShadeLetters(TPlotWin& w);
// One shading: solid (option on), vshade strips (a surface that shades in strips), else the dot
// hatch of its style. 0, or the code that stopped it.
int DrawShade(TPlotWin& w, TOsbWing::TSurfacePass& pass, const ShadeRecord& r);
// The solid drawing of one record (also for temporary records); kStopKey when S ended it.
int DrawShadePolygons(TPlotWin& w, TOsbWing::TSurfacePass& pass, const ShadeRecord& r);
// The intersection of every shading, solid or dotted (strips on surfaces that shade by strips);
// kNothingToShade without shadings or with an empty common interval.
int DrawIntersectionShade(TPlotWin& w, TOsbWing::TSurfacePass& pass);
int DrawIntersectionHatch(TPlotWin& w, TOsbWing::TSurfacePass& pass);
// What a 2D window draws at the start of its scene: letters followed, the shadings (each record
// in list order until one is stopped, the device's raster operation set from the option around
// their solid drawing; or their intersection, always with the copy pen), then the shown regions
// unless in centroid mode. S ends it wherever it comes (no region is drawn after an S in the
// shadings): kStopKey then, else the code that stopped the shadings, or 0.
int DrawShadings(TPlotWin& w, TOsbWing::TSurfacePass& pass);
// Each shown region as a grid of dots where the point test holds, in its pen colour (the
// contrasting one for a colour of the background), at the phase of its position in the list,
// until S ends one: kStopKey then, else 0.
int DrawRegions(TPlotWin& w, TOsbWing::TSurfacePass& pass);
// One region: a dot every third pixel (every third pixel of the print scale in a metafile) from
// the first pixel of its phase, wherever the point test holds; the parameters are restored. A
// key is taken after each run of a member's formula: S ends the region (kStopKey), the dots
// drawn stay. 0 otherwise.
int DrawRegion(TPlotWin& w, DrawingSurface& s, const RegionRecord& region, int position);

// ---- regions (positions count from 0 at the head of the list, ascending) ----
// Each operation that changes the list marks the document modified.
void AddRegion(TPlotWin& w, int item, int sense);
// False (the caller reports message 10) when an item takes both senses.
bool IntersectRegions(TPlotWin& w, const std::vector<int>& positions);
void DeleteRegions(TPlotWin& w, const std::vector<int>& positions);
void ToggleRegionsShown(TPlotWin& w, const std::vector<int>& positions);
// The point test of the region on the window's implicit curves (tree slot = the dimension).
bool PointInRegion(TPlotWin& w, Real x, Real y, Real z, const RegionRecord& region);
// The point-test program of a region on the window's items.
RegionProgram RegionProgramOf(TPlotWin& w, const RegionRecord& region);

// ---- darts ----
// Throws the window's dart count of darts into the view at the region and averages the hits
// into `centroid`; with `draw` each hit in the drawing area is drawn as a dot on `dc`'s surface
// (in 2D windows). Any key stops the run (none are taken during an animation). True when the
// run was not stopped and hit at least once; a missing or hidden region gives false at once.
bool ThrowDarts(TPlotWin& w, TOsbWing::TSurfacePass& pass, Vec3& centroid, const RegionRecord* region, bool draw);
// The same on the screen: the display copy first (wiping darts shown before), the darts over it,
// shown until the next repaint; never part of the scene.
bool ThrowDartsOnWindow(TPlotWin& w, Vec3& centroid, const RegionRecord* region, bool draw);

}  // namespace marlith
