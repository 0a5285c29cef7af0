#pragma once
// The integral tool dialogs of a plot window (modeless, created once and kept):
//   TPreRiemDlg  the base of the one-variable integral dialogs: an item, a lower and an upper
//                limit, each a number or a number linked to a parameter letter ("-1@A"), and a
//                count of subintervals, all kept by the window; "=" (command 761) reads them,
//                computes, shows the result, records it on the item and, when the limits are
//                linked to two different letters, follows those parameters;
//   TArcLenDlg   ARCLEN, the arc length of an explicit, polar, parametric or space curve;
//   TLineDlg     RIEM4, the line integral of a field (the right-hand sides of a differential
//                equation) along a parametric or space curve;
//   TFluxDlg     RIEM4, the flux of a space field through a parametric surface, with the range
//                of the second parameter shown.
// Errors are shown as the program's messages and change nothing; a computation stopped with S
// shows and records nothing.

#include <cstdint>
#include <string>

#include "document/combo_dlg.h"
#include "resources/core/command_ids.h"

namespace marlith {

// Controls of the integral dialogs.
constexpr int kIntegralLowerEdit = 211;
constexpr int kIntegralUpperEdit = 212;
constexpr int kIntegralCountEdit = 213;
constexpr int kFluxLowerUEdit = 214;
constexpr int kFluxUpperUEdit = 215;
constexpr int kFluxCountUEdit = 216;
constexpr int kIntegralResultText = 235;
// Data-record kinds of the results.
constexpr std::int16_t kArcLengthRecord = 53;
constexpr std::int16_t kFieldIntegralRecord = 58;

class TPreRiemDlg : public T2ComboDlg {
public:
    // `kinds`: the accepted item types of both lists, ended by a negative value.
    TPreRiemDlg(TPlotWin* owner, const std::string& resourceName, const std::int16_t* kinds);

    // ---- virtual operations, in slot order ----
    // Reads the limits and the count and stores them in the window: 0, or the message code.
    virtual int ReadLimits();
    // Computes the result into the window: 0, kStopKey, or the message code.
    virtual int Compute() { return 0; }
    // The window's result text into the result control.
    virtual void ShowValue();
    // The result attached to the selected item as a data record (a, b, value, count), unless an
    // equal one is there already.
    virtual void RecordData();
    // ReadLimits, Compute; a message for a code; the linked letters set and their dialogs
    // opened; ShowValue and RecordData.
    virtual void Evaluate();

    // Command 761.
    void CmValue();
    void SetupWindow() override;

    // The letter (1..23 A..W) each limit was linked to when it was typed, 0 none.
    int lowerLetter = 0;
    int upperLetter = 0;
    // The limits follow their parameters.
    bool linked = false;
    std::string recordName;
    std::int16_t recordKind = 0;

    DECLARE_RESPONSE_TABLE(TPreRiemDlg);
};

class TArcLenDlg : public TPreRiemDlg {
public:
    explicit TArcLenDlg(TPlotWin* owner);
    int Compute() override;
    void SetupWindow() override;
};

class TLineDlg : public T2ComboDlg {
public:
    explicit TLineDlg(TPlotWin* owner);

    // ---- virtual operations, in slot order ----
    // Reads the range and divisions and stores them in the window: 0, or the message code.
    virtual int ReadLimits();
    // The result on the field and on the curve: t inf, t sup, value, divisions.
    virtual void RecordData();

    // Command 761: reads, computes, shows and records.
    void CmValue();
    void SetupWindow() override;

    Real result = 0;
    std::string recordName;
    std::int16_t recordKind = kFieldIntegralRecord;

    DECLARE_RESPONSE_TABLE(TLineDlg);

protected:
    TLineDlg(TPlotWin* owner, const std::int16_t* fields, const std::int16_t* carriers, int captionString);
    // Reads one range: two limits and a count into the arguments; 0, or the message code.
    int ReadRange(int lowerId, int upperId, int countId, Real& from, Real& to, std::int32_t& count);
    virtual int Integrate() { return Owner()->ComputeLineIntegral(ItemIndex(), SecondItemIndex(), result); }
    // The range of t the record names.
    virtual SimpsonRange RecordedRange() const { return Owner()->integrals.LineIntegralRange(); }
    // The window's limits and counts into the edits.
    virtual void ShowLimits();

private:
    int caption_;
};

class TFluxDlg : public TLineDlg {
public:
    explicit TFluxDlg(TPlotWin* owner);
    int ReadLimits() override;
    void SetupWindow() override;

protected:
    int Integrate() override { return Owner()->FluxIntegral(ItemIndex(), SecondItemIndex(), result); }
    SimpsonRange RecordedRange() const override { return Owner()->integrals.FluxGrid().Inner; }
    void ShowLimits() override;
};

}  // namespace marlith
