#pragma once
// The integration tool dialogs of the 2D window (modeless, made once and shown again):
//   TRiemDlg     RIEM, commands 721 (f) and 722 (f - g): the six Riemann sums, the figure of
//                the first ticked rule over the graph, "+" and "--" on the subintervals and the
//                integral curve from the lower limit;
//   TRevDlg      REVOLVE, commands 746 (volume) and 784 (area): an arc turned about
//                a x + b y = c;
//   TSectorDlg   AREA, command 716: the area swept by the radius vector along an arc;
//   T2VolDlg     VOLTWO, command 812: the region between two curves turned about y = k or x = k;
//   TSectionDlg  SECTION, command 786: solids of known cross-section, their volume and faces.
// Errors are shown as the program's messages and change nothing; a computation stopped with S
// shows and records nothing.

#include <array>
#include <cstdint>
#include <string>

#include "document/integral_dialogs.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TPlotAWin;

// Controls of the integration dialogs.
constexpr int kRiemFirstResult = 231;    // 231..236
constexpr int kAxisAEdit = 214;
constexpr int kAxisBEdit = 215;
constexpr int kAxisCEdit = 216;
constexpr int kVolTwoHorizontal = 251;
constexpr int kVolTwoVertical = 252;
constexpr int kVolTwoAxisEdit = 214;
constexpr int kArcFromEdit = 211;
constexpr int kArcToEdit = 212;
constexpr int kAngleFromEdit = 217;
constexpr int kAngleToEdit = 218;
constexpr int kSectionHeightEdit = 211;
constexpr int kSectionLowerEdit = 212;
constexpr int kSectionUpperEdit = 213;
constexpr int kSectionAcrossEdit = 214;
constexpr int kSectionAlongEdit = 215;
constexpr int kSectionCountEdit = 216;
constexpr int kSectionDoubleBox = 271;
constexpr int kSectionResultText = 231;
// Data-record kinds.
constexpr std::int16_t kRevolutionVolumeRecord = 54;
constexpr std::int16_t kSectorAreaRecord = 55;
constexpr std::int16_t kRevolutionAreaRecord = 56;

class TRiemDlg : public TPreRiemDlg {
public:
    explicit TRiemDlg(TPlotAWin& owner);
    // 1: f, 2: f - g.
    void SetMode(int mode);
    int Mode() const { return mode_; }

    void EntrySelected() override;
    int Compute() override;
    // The ticked rules' results (the figure follows).
    void ShowValue() override;
    // On f, and in mode 2 also on g.
    void RecordData() override;

    // 271..277: the window's option bytes from the boxes.
    void CmRule();
    void CmPlus() { Step(1); }
    void CmMinus() { Step(-1); }
    void CmIndefinite();
    void CmColour();
    void CmCancel() override;
    // The boxes from the window's option bytes.
    void ShowRules();
    // Whether the figure may be drawn: the limits read without a message.
    bool LimitsUsable();
    // After a parameter changed: the sums again, shown when they succeed.
    void RefreshReadout();

    DECLARE_RESPONSE_TABLE(TRiemDlg);

private:
    void Step(int by);
    TPlotAWin& window_;
    int mode_ = 1;
    bool noResults_ = true;
    bool colourOpened_ = false;
};

class TRevDlg : public TPreRiemDlg {
public:
    explicit TRevDlg(TPlotAWin& owner);
    // true: area of the surface; false: volume.
    void SetMode(bool area);
    bool AreaMode() const { return area_; }
    void SetupWindow() override;
    void EntrySelected() override;
    int ReadLimits() override;
    int Compute() override;
    void CmAxisX();
    void CmAxisY();
    std::array<Real, 3> axis{0, 1, 0};
    DECLARE_RESPONSE_TABLE(TRevDlg);

private:
    void ShowAxis();
    TPlotAWin& window_;
    bool area_ = false;
};

class TSectorDlg : public TPreRiemDlg {
public:
    explicit TSectorDlg(TPlotAWin& owner);
    void SetupWindow() override;
    int Compute() override;

private:
    TPlotAWin& window_;
};

class T2VolDlg : public TPreRiemDlg {
public:
    explicit T2VolDlg(TPlotAWin& owner);
    void SetupWindow() override;
    int Compute() override;

private:
    TPlotAWin& window_;
};

// SURFREV, command 747: the surface of an arc turned about a x + b y = c, shown in 3D.
class TSurfDlg : public TComboDlg {
public:
    explicit TSurfDlg(TPlotAWin& owner);
    void SetupWindow() override;
    // A segment hides the arc edits; an implicit curve also the angles and "ver arco".
    void EntrySelected() override;
    // The arc and the turning range into the window: 0, or the message code.
    int ReadArc();
    // The dialog's axis: 0, or the message code.
    int ReadAxis();
    void CmAxisX();
    void CmAxisY();
    void CmShowArc();
    void CmShowSurface();
    std::array<Real, 3> axis{0, 1, 0};
    DECLARE_RESPONSE_TABLE(TSurfDlg);

private:
    void ShowAxis();
    TPlotAWin& window_;
};

class TSectionDlg : public T2ComboDlg {
public:
    explicit TSectionDlg(TPlotAWin& owner);
    void SetupWindow() override;
    // Reads and checks the dialog; the first fault is shown. On success the window's section
    // interval and letters are stored.
    bool ReadSection();
    void CmVolume();
    void CmShowSolid();
    void CmShapeChanged();

    int shape = 1;
    bool doubled = false;
    std::string height;
    std::int32_t across = 1, along = 40, count = 1000;
    Real from = 0, to = 1;
    DECLARE_RESPONSE_TABLE(TSectionDlg);

private:
    TPlotAWin& window_;
};

}  // namespace marlith
