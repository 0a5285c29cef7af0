#pragma once
// TOsbWint: the layer that carries a graph window's text labels, evaluated-text labels and
// equation labels: placing, editing, dragging, anchoring, drawing, reading and writing them.
//
// Labels are anchored to the frame (their place in the window), to the figure (a world point) or
// to an item of the window's inventory; the plot windows supply the items' anchor points and the
// evaluated texts through the virtual operations below.
//
// Dragging is driven by the window's own mouse events: MoveLabel (or DragRectangle) takes the
// mouse capture and returns; the outline follows the mouse moves and the drag ends on the
// left-button release, wherever it happens, or is abandoned on Esc, on the loss of the capture or
// of the focus, and when the window goes. Windows above that override EvMouseMove, EvLButtonUp,
// EvKeyDown, EvKillFocus or Paint call this layer's version first (for Paint: last, so that the
// outline is drawn over the picture).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "canvas/core/evaluated_text.h"
#include "canvas/core/evaluated_text_table.h"
#include "canvas/core/label_records.h"
#include "canvas/grid_win.h"
#include "resources/core/command_ids.h"

namespace marlith {

class TDialog;

// Mouse mode in which clicks place and edit evaluated texts.
constexpr std::int16_t kMouseModeEvaluatedText = 129;
// Font slot of the window that new labels take their font from.
constexpr int kNewLabelFontSlot = 4;
// Entries of the anchor list box of the label and picture dialogs.
constexpr int kAnchorTableSize = 8000;
// The longest display text of a label.
constexpr std::size_t kLabelDisplayTextLimit = 1023;

class TOsbWint : public TGridWin {
public:
    TOsbWint(TWindow* parent, const std::string& title);
    ~TOsbWint() override;

    // ---- virtual operations introduced here, in this order ----
    // Fills the list box `listId` of the dialog with the anchorable items, writes their item
    // indexes into anchorIndexTable in list order and selects `current`. Base: nothing.
    virtual void FillAnchorList(TDialog& dialog, int listId, LabelAnchor current);
    // The view's half-extents changed from `oldHalf` to `newHalf`. Base: ScaleFrameLabels on the
    // text labels.
    virtual void RescaleFrameLabels(Vec2 newHalf, Vec2 oldHalf);
    // The anchor point of item `item` in world units. Base: the origin.
    virtual Vec2 GetAnchorPoint(int item);
    // Whether the item of anchor `anchor` is shown. Base: true.
    virtual bool IsAnchorShown(LabelAnchor anchor);
    // The text a label shows (at most kLabelDisplayTextLimit characters). Base: its own text.
    virtual std::string LabelDisplayText(const TextLabel& label);
    // Copies the record of evaluated-text index `index` into `out`. Base: 0, copies nothing.
    virtual int GetEvaluatedText(EvaluatedText& out, int index);
    // Validates (compile check) or stores a record through `index`; see the plot windows. Base: 0.
    virtual int StoreEvaluatedText(const EvaluatedText& e, std::int16_t& index, bool validateOnly);
    // Lays the equation labels out in columns from the view's top-left corner.
    virtual void ArrangeEquationLabels();
    // The RGB colour of the label of item `item`, kept by the document beside its items; none
    // for an index without an item (the label then takes its font slot's colour). Base: none.
    virtual std::optional<std::uint32_t> ItemLabelColour(int item) const;

    // ---- overrides ----
    void SetViewExtents(Real cx, Real cy, Real halfWidth, Real halfHeight, bool corners) override;
    void SetViewCentreWidth(Real cx, Real cy, Real halfWidth) override;
    void PreviousView() override;
    void DefaultView() override;
    void Destroy() override;
    void Paint(TDC& dc, bool erase, const TRect& rect) override;
    void EvMouseMove(unsigned keys, TPoint p) override;
    void EvLButtonUp(unsigned keys, TPoint p) override;
    bool EvKeyDown(const TKeyPress& key) override;
    void EvKillFocus() override;
    void EvActivate(bool active) override;

    // ---- anchoring ----
    // Adds (or subtracts) the label's anchor point to its top-left corner.
    void LabelToAbsolute(TextLabel& label);
    void LabelToRelative(TextLabel& label);
    static void ScaleFrameLabels(LabelList& list, Vec2 newHalf, Vec2 oldHalf);
    // A fresh label at a pixel: empty text, the font and size given (size kept in 1..99), the
    // palette colour of `colourIndex`, index 0, figure anchor, no evaluated text, not hidden with
    // its item, its box collapsed onto the click point. No-box and in-use are left as they are.
    void InitLabel(TextLabel& label, TPoint p, int colourIndex, const LogFont& font, std::int32_t points);

    // ---- drawing ----
    // Draws every label of the list that is in use on the pass's surface. `fontSlot` -1 draws
    // each label in its own font and colour; a slot >= 0 uses that font slot and the item
    // colours. A surface that typesets its texts gets them at the centres of their boxes. When
    // given, `stop` is asked after each label (whose text may run formulas): true ends the list
    // there, and DrawLabels returns true.
    bool DrawLabels(TSurfacePass& pass, LabelList& list, bool transparent, bool math, int backgroundElement,
                    int fontSlot, const std::function<bool()>& stop = {});
    void DrawTextLabel(TSurfacePass& pass, TextLabel& label, bool transparent, TColor background, int fontSlot);
    // The labels as typeset texts at the centres of their boxes as last seen on the screen, in
    // math mode when `math` (evaluated texts in display style).
    bool TypesetLabels(DrawingSurface& s, LabelList& list, bool math, const std::function<bool()>& stop = {});

    // ---- hit test, editing, dragging ----
    // The first in-use label of the list whose box holds the pixel, with the click's offset from
    // its top-left corner and the box size in pixels; null when none.
    TextLabel* LabelAt(TPoint p, TPoint& offset, TSize& size, LabelList& list);
    // A click in text mode: edits the label under the pixel, or places a new one.
    void EditLabelAt(TPoint p);
    // A click in the evaluated-text mouse mode.
    void EditEvaluatedTextAt(TPoint p);
    // Starts dragging the label of the list under the pixel; false when there is none.
    bool MoveLabel(TPoint p, LabelList& list);
    // Called once when a drag ends: dropped is true for a release, false when it was abandoned;
    // topLeft is the outline's final top-left corner.
    using DragDone = std::function<void(bool dropped, TPoint topLeft)>;
    // Starts dragging an outline of `size` (turned by `angle` tenths of a degree) whose top-left
    // corner stays at the mouse position minus `offset`. False when a drag is already running.
    bool DragRectangle(TPoint p, TPoint offset, TSize size, int angle, DragDone done);
    bool IsDragging() const { return drag_.active; }
    // Abandons a running drag (its DragDone gets dropped = false).
    void CancelDrag();
    // The outline of a running drag; nothing otherwise.
    void DrawDragOutline(TSurfacePass& pass);

    // ---- lists ----
    // The label lists of the open plot file. Reading refuses a damaged block (false, the list
    // untouched; the reader of the open file reports it).
    bool ReadLabels(LabelList& out, bool keepInUse);
    bool WriteLabels(const LabelList& list);
    // The evaluated-text labels of the open plot file with their records.
    bool ReadEvaluatedTextLabels();
    bool WriteEvaluatedTextLabels();
    void ClearLabels();
    void ClearEquationLabels();
    void BringFrameLabelsIntoView(LabelList& list);
    bool HasLabels() const { return !textLabels.empty() || !evaluatedLabels.empty(); }

    // ---- the evaluated-text table ----
    void AllocateEvaluatedTexts(int n) { evaluatedTexts.Allocate(n); }
    bool GrowEvaluatedTexts() { return evaluatedTexts.Grow(); }
    static void UnlinkEvaluatedTexts(LabelList& list);

    // ---- commands ----
    void CmClearLabels();
    void CmToggleLabels();
    void CmArrangeEquationLabels() { ArrangeEquationLabels(); }
    void CeHasLabels(TCommandEnabler& ce) { ce.Enable(HasLabels()); }
    void CeArrangeEquationLabels(TCommandEnabler& ce) { ce.Enable(!equationLabels.empty()); }

    // Marks the overlays stale and repaints.
    void RefreshOverlays();

    // ---- fields ----
    LabelList textLabels;
    LabelList evaluatedLabels;
    LabelList equationLabels;
    std::uint8_t anchorsAvailable = 0;
    std::uint8_t hideWithItemAvailable = 0;
    std::array<std::int16_t, kAnchorTableSize> anchorIndexTable{};
    EvaluatedTextTable evaluatedTexts;

    DECLARE_RESPONSE_TABLE(TOsbWint);

private:
    struct DragState {
        bool active = false;
        bool captured = false;
        bool outlineShown = false;
        TPoint offset;
        TSize size;
        int angle = 0;
        TPoint topLeft;
        DragDone done;
    };
    void EndDrag(bool dropped);
    // The anchor point a label's stored position is relative to.
    Vec2 ItemPointOf(const TextLabel& label);
    // Label editing shared by the text and evaluated-text clicks.
    void ApplyEditedLabel(LabelList& list, TextLabel* hit, const TextLabel& edited, bool copyText);
    // One label on the surface, with the text background already set.
    void DrawTextLabel(DrawingSurface& s, TextLabel& label, bool transparent, int fontSlot);
    DragState drag_;
};

}  // namespace marlith
