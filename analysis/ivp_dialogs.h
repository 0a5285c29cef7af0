#pragma once
// The initial-value dialogs of a plot window: the modeless tools through which the user starts,
// lists, inspects and deletes the solutions of a differential-equation or recursion item.
//
//   TIvp0Dlg  (TComboDlg)  the list of the selected item's start records (newest first), pen
//                          width, watch delay, step, steps and method, and the record commands
//                          "borrar", "borrar todos", "tabla" and "color";
//   TIvpDlg   (TIvp0Dlg)   the start point x, y, z and the start time t, shown from the selected
//                          record (or the remembered values) and read into new ones;
//   TIvp10Dlg (TIvpDlg)    IVP10, systems dx/dt (210 in the plane, 310 in space): direction,
//                          duration limit, "pto final";
//   TIvp12Dlg (TIvpDlg)    IVP12, recursive sequences (212, 312): the number of terms;
//   TIvp20Dlg (TIvp0Dlg)   IVP20, n-th order equations (220): one start value per derivative;
//   TIvp11Dlg (TIvpDlg)    IVP11, equations dy/dx = f(x, y) of a plane window (211): the start
//                          point, step, pen width and method of a new solution.
//
// "dibujar" draws a new solution from the edits, "mirar" draws it slowly with the window's live
// drawing (and the time and phase windows following each step). The dialogs are titled "pvis"
// with the document's file name, created once per window by its tool launcher and kept; the
// launcher sets the window's mouse mode to "Trayectorias" (122) while one is open, and closing
// it gives the window back mode 125.
//
// Input errors are shown in a message box and create nothing: the start formulas' compile codes,
// 17 "fuera de límites" (a start outside the view, no positive term count), 6 "datos
// inconsistentes" (a start that a logarithmic axis cannot take, a step below 1e-16), 14 "valor
// positivo?" (a delay below 1, a duration limit below 1e-16, steps not positive).

#include <array>
#include <cstdint>
#include <string>

#include "base/vectors.h"
#include "document/combo_dlg.h"
#include "document/plot11_win.h"
#include "resources/core/command_ids.h"

namespace marlith {

// Controls of the initial-value dialogs.
constexpr int kIvpStartX = 211;  // x start, "z =" in a complex-plane window; IVP20: the start value
constexpr int kIvpStartY = 212;
constexpr int kIvpStartZ = 213;
constexpr int kIvpPenWidth = 214;
constexpr int kIvpDelay = 215;
constexpr int kIvpStartT = 216;
constexpr int kIvpLimit = 217;  // IVP10: the duration limit; IVP20: the steps of a table
constexpr int kIvpStep = 220;
constexpr int kIvpTerms = 221;
constexpr int kIvpLabelX = 231;
constexpr int kIvpLabelY = 232;
constexpr int kIvpLabelZ = 233;
constexpr int kIvpFirstRadio = 251;  // "seguir", "retr", "ambos"; "Euler", "mod Euler", "Runge-Kutta"
constexpr int kIvpLimitCheck = 271;
constexpr int kIvpTextCheck = 275;
constexpr int kIvpRecordList = 294;
constexpr int kIvpDerivativeList = 296;
// Start-value texts of an n-th order equation.
constexpr int kIvpStartValueCount = 10;

class TIvp0Dlg : public TComboDlg, public TDocumentTitled {
public:
    // `kinds`: the accepted item types ended by -1; the first decides the layout (ending in 20:
    // start values, step, steps and method; in 11: step, steps and method; else y, z and the
    // text check box). `currentItem`: the window's current-item field for these solutions.
    TIvp0Dlg(TPlot11Win* owner, const std::string& resourceName, const std::int16_t* kinds,
             std::int16_t* currentItem);

    // ---- virtual operations introduced here, in slot order ----
    // Shows the selected record (or the defaults) in the edits.
    virtual void ShowSelection() {}
    // Draws a new solution from the edits ("dibujar", or "mirar" with `watch`).
    virtual void Run(bool watch) {}

    // ---- reading the controls ----
    // -1 without method radios, else 0, 1 or 2.
    int GetMethod() const;
    // 0 without a step edit; the text's code; 6 when |h| < 1e-16.
    int GetStepSize(Real& h);
    // 14 for a delay below 1; otherwise the window's trajectory delay takes it (0).
    int GetDelay();
    // The pen width when it lies in 1..25, else 1.
    int GetPenWidth() const;

    // "pvis [file]".
    void UpdateTitle();
    void RefreshDocumentTitle() override { UpdateTitle(); }
    // The selected item's records, newest first; the newest becomes the selected record.
    void FillTrajectoryList();
    // Step, start time, steps and method of the selected record, or the defaults.
    void ShowStepSettings();

    // ---- commands ----
    void CmDraw() { Run(false); }
    void CmWatch() { Run(true); }
    void CmColour();
    void CmTable();
    void CmDelete();
    void CmDeleteAll();
    void RecordSelected();
    // The record commands are enabled only while a record is selected.
    virtual void EnableRecordCommands();

    // ---- overrides of TComboDlg ----
    void SetupWindow() override;
    void SetupControls() override;
    void EntrySelected() override;
    void RefreshEntries() override;
    void ReleaseOwner() override;
    void EvControlNotify(int id, TNotify code) override;

    // The item whose records are listed, or -1 when none is.
    int ListedItem() const;
    // The selected record, while it is still one of the listed item's records (a record freed
    // behind the dialog's back is dropped from the selection, never used).
    InitialPoint* SelectedRecord() const;
    TPlot11Win& Plot() const { return *plot_; }

    // The point last typed or used (the 2D window marks it while a record is selected).
    Vec3 LastStartPoint;
    // Shown when no record is selected.
    Vec3 RememberedPoint;
    Real RememberedT0 = 0;

    DECLARE_RESPONSE_TABLE(TIvp0Dlg);

protected:
    enum class Layout { StartPoint, Slope, Xdot };
    // After the item's records changed: the list refilled, dependants and the scene redrawn, the
    // document changed.
    void RecordsChanged();
    // Splits the selected record's start-value list into the start-value texts (IVP20).
    void SplitStartValues();
    // A control's text cut to `limit` characters.
    std::string ItemText(int id, std::size_t limit) const;

    TPlot11Win* plot_;
    std::int16_t* currentItem_;
    Layout layout_;
    mutable InitialPoint* selected_ = nullptr;
    std::array<std::string, kIvpStartValueCount> startValues_;
};

class TIvpDlg : public TIvp0Dlg {
public:
    using TIvp0Dlg::TIvp0Dlg;

    void SetupWindow() override;
    void ShowSelection() override;
    // The start point from the x, y (and z) edits: 0, a compile code, 17 outside the view, 6 not
    // representable on a logarithmic axis (then the point is in log coordinates).
    int ReadStartPoint(Vec3& p);
    // ReadStartPoint; on success the last start point and ShowSelection.
    void ApplyStartPoint();
    // The record keeps the typed texts of the x, y, z and t edits as its start formulas.
    void StoreStartTexts(InitialPoint& record);

protected:
    // The value of the formula typed in edit `id` (compiled and evaluated once).
    int ReadComplex(int id, Real& re, Real& im);
};

class TIvp10Dlg : public TIvpDlg {
public:
    TIvp10Dlg(TPlot11Win* owner, const std::int16_t* kinds, std::int16_t* currentItem);

    // +1 "seguir", -1 "retr", 0 "ambos".
    int GetDirection() const;
    void Run(bool watch) override;
    // "pto final": the edits show the selected solution's end point and time.
    void CmEndPoint();

    void SetupWindow() override;
    void EntrySelected() override;
    void EnableRecordCommands() override;

    DECLARE_RESPONSE_TABLE(TIvp10Dlg);
};

class TIvp12Dlg : public TIvpDlg {
public:
    TIvp12Dlg(TPlot11Win* owner, const std::int16_t* kinds, std::int16_t* currentItem);

    // The number of terms when at least 1, else -17.
    int GetTerms() const;
    void ShowSelection() override;
    void Run(bool watch) override;
};

class TIvp20Dlg : public TIvp0Dlg {
public:
    TIvp20Dlg(TPlot11Win* owner, const std::int16_t* kinds, std::int16_t* currentItem);

    void ShowSelection() override;
    void Run(bool watch) override;
    void EntrySelected() override;
    void SetupWindow() override;
    void EvControlNotify(int id, TNotify code) override;
    // List 296: the edit's text goes to the derivative left, the chosen one's is shown.
    void DerivativeSelected();

    int Order() const { return order_; }
    int Derivative() const { return derivative_; }
    const std::string& StartValueText(int k) const { return startValues_[std::size_t(k)]; }

private:
    int order_ = 0;
    int derivative_ = 0;
};

class TIvp11Dlg : public TIvpDlg {
public:
    TIvp11Dlg(TPlot11Win* owner, const std::int16_t* kinds, std::int16_t* currentItem);

    // The start point from the x and y edits, each evaluated as a number: 0 or the evaluator's
    // code (1 when a text has no value). A point outside the view is taken: its solution is
    // kept though nothing of it shows.
    int ReadStartPoint(Vec2& p);
    void SetupWindow() override;
    // The start point, colour and pen of the selected record, then its step, steps and method
    // (without one: step 0.1, 20 steps).
    void ShowSelection() override;
    // A new solution from the start point with the step, method and pen width of the edits;
    // "mirar" also takes the delay and draws it step by step on the screen.
    void Run(bool watch) override;
};

// ---- the launchers of the 2D and 3D windows ----
// Each makes the window's dialog on first use (kept in TrajectoryTool, SequenceTool or XdotTool),
// shows it, clears its closed flag and sets the mouse mode (122 for the trajectory tool, and for
// the sequence tool in a plane window).
TIvp10Dlg& OpenTrajectoryDialog(TPlot11Win& w);
TIvp12Dlg& OpenSequenceDialog(TPlot11Win& w);
TIvp20Dlg& OpenXdotDialog(TPlot11Win& w);
// The dy/dx dialog of a plane window, kept in `slot` (the window's own field for it); mouse mode
// 122.
TIvp11Dlg& OpenSlopeDialog(TPlot11Win& w, TDlg*& slot);

}  // namespace marlith
