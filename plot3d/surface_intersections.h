#pragma once
// The intersection curves of two surfaces in the 3D window: the choice of the two surfaces
// (EQUA317, modal), the intersection item found or appended (plot3d/core/intersection_function.h
// builds it), and the list of the curve's pieces (INTERC, modeless), whose "buscar" searches
// new pieces in the intersection plane (plot3d/level_window.h) until S and whose deletions are
// kept or discarded against the copy taken when it was shown.
//
// T3DIvpDlg is the common base of the 3D windows' lists of level and intersection records: the
// list, the map from list rows to records (as long as the records: every record is listed however
// many there are), the undo copy, and the delete, colour, keep and discard commands.

#include <cstdint>
#include <string>
#include <vector>

#include "document/core/initial_point.h"
#include "shell/dialogs/generic_dialogs.h"

namespace marlith {

class TPlotRWin;
class TCommandEnabler;

// Controls of the lists.
constexpr int kLevelListBox = 294;
constexpr int kLevelDeleteOne = 52;
constexpr int kLevelDeleteAll = 54;
constexpr int kLevelColour = 208;
constexpr int kLevelSearch = 353;
constexpr int kLevelViewAll = 779;
constexpr int kIntersectionFirstSurface = 281;
constexpr int kIntersectionSecondSurface = 282;
constexpr int kSurfaceChoiceFirst = 295;
constexpr int kSurfaceChoiceSecond = 296;
// The display element of curves.
constexpr int kCurveElement = 8;

class T3DIvpDlg : public TDlg {
public:
    T3DIvpDlg(TPlotRWin& owner, const std::string& templateName, int item);

    void SetupWindow() override;
    // A new undo copy of the item's records.
    void Refresh();
    // The item's records that pass the filter, newest first; the first row selected.
    void FillList();
    // Rows listed and the record of a row (null outside the list).
    int ListedCount() const { return int(rows_.size()); }
    InitialPoint* RecordOfRow(int row) const;

    virtual void KeepChanges();
    virtual void DiscardChanges();
    virtual void DeleteSelected();
    virtual void DeleteAll();

    void CmOk() override { KeepChanges(); }
    void CmCancel() override { DiscardChanges(); }
    void EvControlNotify(int id, TNotify code) override;

    int Item() const { return item_; }
    // The index the window moves with its item when items are deleted or exchanged.
    int* ItemLink() { return &item_; }
    // Another item for a hidden dialog: its copy and state taken again.
    virtual void Rebind(int item);
    bool Changed() const { return changed_; }

protected:
    TPlotRWin& owner_;
    int item_;
    std::int16_t filter_ = 0;
    bool changed_ = false;
    bool colourOpenedHere_ = false;

private:
    void AfterDeletion();
    std::vector<InitialPoint*> rows_;
    InitialPointChain undo_;
};

class TIntSSDlg : public T3DIvpDlg {
public:
    TIntSSDlg(TPlotRWin& owner, int item);
    void SetupWindow() override;
    void ShowState();
    void Rebind(int item) override;
    void EvControlNotify(int id, TNotify code) override;
    void KeepChanges() override;
    void DiscardChanges() override;
    void DeleteSelected() override;
    void DeleteAll() override;
};

// The two surfaces chosen for an intersection: parents in the order the builder wants and the
// DerivedKind.
struct SurfacePair {
    int first = -1;
    int second = -1;
    int kind = 0;
};

class TSurfSelDlg : public TDlg {
public:
    TSurfSelDlg(TPlotRWin& owner, SurfacePair& result);
    void SetupWindow() override;
    // OK: the same surface twice gives message 23, two parametric or two implicit surfaces
    // message 1; the dialog then stays open.
    bool CanClose() override;

private:
    TPlotRWin& owner_;
    SurfacePair& result_;
    std::vector<int> map_;
};

// Command 787: the pair chosen, the intersection item with that kind and those parents found (in
// either order) or appended and built, the list opened on it.
void RunSurfaceIntersection(TPlotRWin& w);
// Enabled with at least two surfaces of the kinds 301, 303, 305 and 315 that are not all
// parametric and not all implicit.
bool SurfaceIntersectionEnabled(const TPlotRWin& w);
// The list of the item's pieces: made on first use, rebound while hidden, shown on top.
void OpenIntersectionListOf(TPlotRWin& w, TIntSSDlg*& dialog, int n);
// Item n built again from its parents (the window's derived-item update and document reading).
bool RebuildIntersectionItem(TPlotRWin& w, int n);

}  // namespace marlith
