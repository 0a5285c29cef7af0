#pragma once
// The operations on single items that the inventory dialog, the point tools and the trajectory
// tools call: editing an item through its entry dialog and bringing the window up to date,
// duplicating an item (plainly, or with a parameter frozen), appending a copy of a template, and
// point items in bulk from the clipboard or an index range.
//
// What the layers above the table layer do (drawing a new item into the scene, the 3D window's
// recomputation, the polynomial editor, the mapping windows' selection) reaches these operations
// through ItemHooks; a hook left empty is skipped. WindowItemHooks makes them of the window's own
// operations.
//
// Every operation that opens an item's entry dialog marks the window as editing an item while
// the dialog is open (SetItemEditing), so that nothing changes the items meanwhile.

#include <functional>

#include "document/core/derived_builders.h"
#include "document/plot0_win.h"

namespace marlith {

class TPlot1Win;

struct ItemHooks {
    // Draws item n straight into the scene (2D).
    std::function<void(int)> drawNewItem;
    // The 3D window's recomputation of item n, redrawing when asked.
    std::function<void(int, bool)> itemEdited;
    // Enters the polynomial editor for item n.
    std::function<void(int)> enterPolynomialEdit;
    // The mapping windows: item n is the one shown.
    std::function<void(int)> selectMapItem;
    // The rebuild of items made from trajectories (the solution engine's).
    std::function<bool(int)> trajectoryItems;
    // The window's own update of the items derived from item n (the 3D window samples a rebuilt
    // surface again); without it the derived items are rebuilt here.
    std::function<void(int)> recalcDerived;
    // The window's point size (new points, segment end points).
    int pointSize = 3;
};

// The hooks of the window's operations: DrawNewItem, ItemEdited, EnterPolynomialEdit,
// SelectMapItems with the one item, and its point size; in a window of layer 11 also the rebuild
// of trajectory items (RebuildTrajectoryItem), which the windows with solution curves provide,
// and the window's update of derived items (RecalcDerived).
ItemHooks WindowItemHooks(TPlot1Win& window);

// Runs item n's entry dialog and brings the window up to date: true when the item changed (or a
// polynomial edit began); false on Cancel or when nothing changed on an existing item. A
// polynomial is edited with the mouse instead: the window stays marked as editing until its
// polynomial editor ends.
bool EditItem(TPlot1Win& window, int n, bool isNew, const ItemHooks& hooks);
// Appends a copy of item a and opens its dialog; the copy goes again on Cancel. Whether it stays.
bool DuplicateEntry(TPlot1Win& window, int a, const ItemHooks& hooks);
// Appends a copy of item a with parameter `letter` (1..26) frozen at its current value; no
// dialog. The new index, or -1.
int DuplicateWithParams(TPlot0Win& window, int a, int letter, const ItemHooks& hooks);
// Appends a deep copy of the template, compiled, labelled and shown. The new index, or -1.
int AddItemCopy(TPlot0Win& window, const PlotItem& templ, const ItemHooks& hooks);
// One point item per group of numbers of `text` (the clipboard's): 0, 4 when the inventory
// became full, 17 at a number too long for a coordinate.
int AddPointsFromText(TPlot0Win& window, PlotItem& templ, const std::string& text, const ItemHooks& hooks);
// The clipboard's text through AddPointsFromText; nothing when the clipboard holds no text.
int AddPointsFromClipboard(TPlot0Win& window, PlotItem& templ, const ItemHooks& hooks);
// One point item per integer of the template's index range: 0, 4, or a coordinate's compile code.
int AddPointsForIndexRange(TPlot0Win& window, PlotItem& templ, const ItemHooks& hooks);

// ---- derived items made by the window's commands and tools ----
// Each appends through the builders of document/core/derived_builders.h, then labels, marks and
// shows what it made and reports the inventory changed. Without room: message 4 and -1.
int AddAbsoluteValue(TPlot0Win& window, int i, const ItemHooks& hooks);
int AddGradientSystem(TPlot0Win& window, int i, const ItemHooks& hooks);
// The tangent line of curve n at the parameter value of `centre`; -1 when it does not compile or
// depends on T.
int AddCurveTaylorApproximation(TPlot0Win& window, int n, const std::string& centre, const ItemHooks& hooks);
// The tangent plane, or the two tangent lines, of surface n at the parameter text "a;b" (`point`
// holds the default parameter values), in the window's next colour, which then advances. The
// index of the plane or the first line.
int AddTangentPlane(TPlot0Win& window, int n, const std::string& text, const Vec3& point, const ItemHooks& hooks);
int AddTangentLines(TPlot0Win& window, int n, const std::string& text, const Vec3& point, const ItemHooks& hooks);
// Needs three places.
int AddFrenetIndicatrices(TPlot0Win& window, int i, const ItemHooks& hooks);
int AddCombination(TPlot0Win& window, int op, int f, int g, const ItemHooks& hooks);
// Message 106 for a parent that cannot be approximated, 1 when the centre or a derivative fails.
int AddTaylorApproximation(TPlot0Win& window, int n, int degree, const std::string& centre, const ItemHooks& hooks);
// A point of curve n that follows the curve at the parameter text (the hooks' point size);
// message 1 when the text does not compile.
int AddMarkedPoint(TPlot0Win& window, int n, const std::string& text, const ItemHooks& hooks);
// Items appended by `build` on the window's builder (its first new index, or -1), with room for
// `places` checked first. The first new index, or -1.
int AddBuiltItems(TPlot0Win& window, int places, const std::function<int(DerivedBuilder&)>& build,
                  const ItemHooks& hooks);

}  // namespace marlith
