/*
 * Adds text labels to a grid window, held in three lists: plain text, evaluated text linked to
 * records in evaluatedTexts, and equation labels. Each label is stored relative to an anchor point
 * and copied to absolute world coordinates for drawing, hit tests and editing. A click edits or
 * creates a label through the text dialog. A drag runs a rubber-band outline whose state sits in
 * drag_ and ends in a callback. View changes rescale frame labels using the old and new half
 * sizes. Drawing either hands the list to a surface that typesets text or paints each label and
 * records its pixel box for later hit tests; the mouse, key, focus and activation handlers serve
 * the drag while one runs.
 */
#include "canvas/osb_wint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "canvas/core/label_geometry.h"
#include "canvas/text_dialog.h"
#include "base/virtual_keys.h"
#include "platform/dialog.h"
#include "platform/gdi/bitmap.h"
#include "resources/core/resources.h"
#include "shell/messages.h"

namespace marlith {

namespace {

constexpr int kCaptionCareful = 2;          // "cuidado!"
constexpr int kQuestionClearLabels = 1500;  // "borrar todo el texto?"
constexpr int kYes = 6;

// A pixel count from a real: truncated toward zero, within the int range.
int TruncToPixel(Real v) {
    // NaN gives 0. Values beyond the int range are held at +INT_MAX or -INT_MAX.
    if (std::isnan(v)) return 0;
    constexpr Real kMax = std::numeric_limits<int>::max();
    if (v >= kMax) return std::numeric_limits<int>::max();
    if (v <= -kMax) return -std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

}  // namespace

DEFINE_RESPONSE_TABLE(TOsbWint, TGridWin)
    EV_COMMAND(kCmClearLabels, CmClearLabels),
    EV_COMMAND_ENABLE(kCmClearLabels, CeHasLabels),
    EV_COMMAND(kCmToggleLabels, CmToggleLabels),
    EV_COMMAND_ENABLE(kCmToggleLabels, CeHasLabels),
    EV_COMMAND(kCmArrangeEquationLabels, CmArrangeEquationLabels),
    EV_COMMAND_ENABLE(kCmArrangeEquationLabels, CeArrangeEquationLabels),
END_RESPONSE_TABLE;

TOsbWint::TOsbWint(TWindow* parent, const std::string& title) : TGridWin(parent, title) {}

TOsbWint::~TOsbWint() = default;

// ---------------------------------------------------------------------------------------------
// Virtual operations

void TOsbWint::FillAnchorList(TDialog&, int, LabelAnchor) {}

void TOsbWint::RescaleFrameLabels(Vec2 newHalf, Vec2 oldHalf) { ScaleFrameLabels(textLabels, newHalf, oldHalf); }

Vec2 TOsbWint::GetAnchorPoint(int) { return Vec2(0, 0); }

bool TOsbWint::IsAnchorShown(LabelAnchor) { return true; }

std::string TOsbWint::LabelDisplayText(const TextLabel& label) {
    std::string text = label.text;
    // Drawing, measuring and typesetting all use this cut text, so measured boxes match what is
    // shown.
    if (text.size() > kLabelDisplayTextLimit) text.resize(kLabelDisplayTextLimit);
    return text;
}

int TOsbWint::GetEvaluatedText(EvaluatedText&, int) { return 0; }

int TOsbWint::StoreEvaluatedText(const EvaluatedText&, std::int16_t&, bool) { return 0; }

std::optional<std::uint32_t> TOsbWint::ItemLabelColour(int) const { return std::nullopt; }

void TOsbWint::ArrangeEquationLabels() {
    if (equationLabels.empty()) return;
    // Row height: the tallest in-use label in its own font.
    int tallest = 0;
    {
        // A 1×1 memory bitmap supplies a device context for measuring. Escapement and orientation
        // are zeroed so rotated labels are measured upright, matching the zeroing applied below.
        TMemoryBitmap scratch(1, 1);
        TDC dc(scratch);
        for (const auto& l : equationLabels) {
            if (!l.inUse) continue;
            LogFont lf = l.font;
            lf.escapement = 0;
            lf.orientation = 0;
            dc.SelectFont(TFont(ToDeviceLogFont(lf)));
            tallest = std::max(tallest, dc.GetTextExtent(LabelDisplayText(l)).cy);
        }
    }
    // The pixel height becomes world units: 16 pixels at 0.05 units per pixel is 0.8.
    const Real measured = tallest * view.unitsPerPixelY;
    const EquationLayout layout = LayoutEquationLabels(int(equationLabels.size()), measured, view);
    int column = 0, row = 0;
    // Every label, in use or not, takes a place and becomes frame-anchored with its offset from
    // the view centre. With 3 rows per column, labels 0–2 fill column 0 and label 3 starts column
    // 1 at row 0.
    for (auto& l : equationLabels) {
        const Vec2 place = EquationLabelPlace(layout, view, column, row);
        l.anchor = kAnchorFrame;
        l.x = place.x - view.centreX;
        l.y = place.y - view.centreY;
        l.font.escapement = 0;
        l.font.orientation = 0;
        if (++row >= layout.rowsPerColumn) {
            row = 0;
            ++column;
        }
    }
    // A height of 0, as when no label is in use, skips the redraw.
    if (measured >= 1e-13L) RefreshOverlays();
}

// ---------------------------------------------------------------------------------------------
// Overrides

void TOsbWint::SetViewExtents(Real cx, Real cy, Real halfWidth, Real halfHeight, bool corners) {
    // The old half sizes are taken before the base changes the view, so RescaleFrameLabels gets
    // both old and new; the three methods below follow the same order.
    const Vec2 old(view.halfWidth, view.halfHeight);
    TGridWin::SetViewExtents(cx, cy, halfWidth, halfHeight, corners);
    RescaleFrameLabels(Vec2(view.halfWidth, view.halfHeight), old);
}

void TOsbWint::SetViewCentreWidth(Real cx, Real cy, Real halfWidth) {
    const Vec2 old(view.halfWidth, view.halfHeight);
    TGridWin::SetViewCentreWidth(cx, cy, halfWidth);
    RescaleFrameLabels(Vec2(view.halfWidth, view.halfHeight), old);
}

void TOsbWint::PreviousView() {
    const Vec2 old(view.halfWidth, view.halfHeight);
    TGridWin::PreviousView();
    RescaleFrameLabels(Vec2(view.halfWidth, view.halfHeight), old);
}

void TOsbWint::DefaultView() {
    const Vec2 old(view.halfWidth, view.halfHeight);
    TGridWin::DefaultView();
    RescaleFrameLabels(Vec2(view.halfWidth, view.halfHeight), old);
}

void TOsbWint::Destroy() {
    // The drag is cancelled first so its callback runs with dropped false while the lists still
    // exist.
    CancelDrag();
    textLabels.clear();
    evaluatedLabels.clear();
    equationLabels.clear();
    AllocateEvaluatedTexts(-1);
    TGridWin::Destroy();
}

void TOsbWint::Paint(TDC& dc, bool erase, const TRect& rect) {
    TGridWin::Paint(dc, erase, rect);
    // The outline is drawn over the base painting on each paint while a drag runs; mouse moves
    // only invalidate.
    if (!drag_.active || !drag_.outlineShown) return;
    TSurfacePass pass(*this, dc);
    DrawDragOutline(pass);
}

void TOsbWint::EvMouseMove(unsigned keys, TPoint p) {
    if (!drag_.active) {
        TGridWin::EvMouseMove(keys, p);
        return;
    }
    // If the capture taken at the start of the drag has been lost, the drag is abandoned.
    if (drag_.captured && !HasCapture()) {
        EndDrag(false);
        return;
    }
    // The outline keeps the grab offset: a grab at (5,3) inside the box with the mouse at (100,80)
    // puts the top-left at (95,77).
    drag_.topLeft = TPoint(p.x - drag_.offset.x, p.y - drag_.offset.y);
    Invalidate(false);
}

void TOsbWint::EvLButtonUp(unsigned keys, TPoint p) {
    if (!drag_.active) {
        TGridWin::EvLButtonUp(keys, p);
        return;
    }
    // A release anywhere drops, at the position computed the same way as in EvMouseMove.
    drag_.topLeft = TPoint(p.x - drag_.offset.x, p.y - drag_.offset.y);
    EndDrag(true);
}

bool TOsbWint::EvKeyDown(const TKeyPress& key) {
    if (!drag_.active) return TGridWin::EvKeyDown(key);
    // While a drag runs the keyboard only ends it.
    if (key.virtualKey == VK_ESCAPE) EndDrag(false);
    return true;
}

void TOsbWint::EvKillFocus() {
    if (drag_.active) EndDrag(false);
    TGridWin::EvKillFocus();
}

void TOsbWint::EvActivate(bool active) {
    // Only deactivation ends a drag; activation passes straight to the base.
    if (!active && drag_.active) EndDrag(false);
    TGridWin::EvActivate(active);
}

// ---------------------------------------------------------------------------------------------
// Anchoring

Vec2 TOsbWint::ItemPointOf(const TextLabel& label) {
    // A negative anchor means no item, and the label's point is taken from the origin.
    return label.anchor >= 0 ? GetAnchorPoint(label.anchor) : Vec2(0, 0);
}

void TOsbWint::LabelToAbsolute(TextLabel& label) { marlith::LabelToAbsolute(label, view, ItemPointOf(label)); }

void TOsbWint::LabelToRelative(TextLabel& label) { marlith::LabelToRelative(label, view, ItemPointOf(label)); }

void TOsbWint::ScaleFrameLabels(LabelList& list, Vec2 newHalf, Vec2 oldHalf) {
    marlith::ScaleFrameLabels(list, newHalf, oldHalf);
}

void TOsbWint::InitLabel(TextLabel& label, TPoint p, int colourIndex, const LogFont& font, std::int32_t points) {
    label.text.clear();
    label.font = font;
    const std::int16_t size = ClampLabelPointSize(points);
    // A slot size beyond the label sizes: the font is brought to the size the label keeps.
    if (size != points) label.font.height = FontHeightForPoints(size, ScreenPixelsPerInch());
    label.sizeField = size;
    label.colour = PaletteColour(colourIndex).value;
    label.index = 0;
    // A new label starts figure-anchored at the click's world point. Its box is empty (boxRight =
    // x, boxBottom = y) until a drawing measures it.
    label.anchor = kAnchorFigure;
    label.evaluatedText = kNoEvaluatedText;
    label.x = PixelToWorldX(p.x);
    label.y = PixelToWorldY(p.y);
    label.boxRight = label.x;
    label.boxBottom = label.y;
}

// ---------------------------------------------------------------------------------------------
// Drawing

bool TOsbWint::DrawLabels(TSurfacePass& outer, LabelList& list, bool transparent, bool math, int backgroundElement,
                          int fontSlot, const std::function<bool()>& stop) {
    TSurfacePass pass(*this, outer);
    DrawingSurface& s = pass.Surface();
    // Surfaces that typeset text take the whole list at once. Otherwise each in-use label is drawn
    // top-left aligned, with the background element's colour behind opaque text and no pen.
    if (s.TypesetsTexts()) return TypesetLabels(s, list, math, stop);
    const TColor background = ElementColour(backgroundElement);
    s.Save();
    s.AlignTextTopLeft();
    s.SetTextBackground(background);
    s.SelectPen(SurfacePen::None());
    bool stopped = false;
    for (auto& l : list) {
        if (!l.inUse) continue;
        DrawTextLabel(s, l, transparent, fontSlot);
        // stop is polled after each label; the return value tells the caller that it cut the loop
        // short.
        if (stop && (stopped = stop())) break;
    }
    s.Restore();
    return stopped;
}

void TOsbWint::DrawTextLabel(TSurfacePass& outer, TextLabel& label, bool transparent, TColor background,
                             int fontSlot) {
    TSurfacePass pass(*this, outer);
    pass.Surface().SetTextBackground(background);
    DrawTextLabel(pass.Surface(), label, transparent, fontSlot);
}

void TOsbWint::DrawTextLabel(DrawingSurface& s, TextLabel& label, bool transparent, int fontSlot) {
    const std::string text = LabelDisplayText(label);

    // Font, size and colour: the label's own, or a font slot of the window with the item colour.
    const bool slotFont = fontSlot >= 0 && fontSlot < kFontSlotCount;
    LogFont lf = slotFont ? fonts.fonts[std::size_t(fontSlot)] : label.font;
    const int points = slotFont ? fonts.points[std::size_t(fontSlot)] : LabelPointSize(label);
    TColor colour(label.colour);
    if (slotFont) {
        // With a slot font, the item's own label colour is used when the label has an item index
        // and ItemLabelColour gives one; otherwise the slot colour is used.
        const std::optional<std::uint32_t> own = label.index >= 0 ? ItemLabelColour(label.index) : std::nullopt;
        colour = TColor(own ? *own : fonts.colours[std::size_t(fontSlot)]);
    }
    // Recording uses 1.33 × 72 dots per inch times metafileScale, and printing uses the device's
    // vertical resolution. The negative height asks for character height: 12 points at 600 gives
    // -MulDiv(12, 600, 72) = -100.
    if (metafileDrawing) {
        const int r = RoundToPixel(Real(metafileScale) * 1.33L * 72);
        lf.height = -MulDiv(points, r, 72);
    } else if (printing) {
        lf.height = -MulDiv(points, verticalResolution, 72);
    }
    // Printers that are not colour printers get black text.
    if (printing && !printSpecs.colourPrinter) colour = TColor(0);

    TextLabel abs = label;
    LabelToAbsolute(abs);
    s.SelectFont(SurfaceFont{lf, points});
    const TSize extent = s.TextExtent(text);
    TPoint at(WorldToPixelX(abs.x), WorldToPixelY(abs.y));
    if (printing) {
        // On paper the text is centred on its box as last seen on the screen.
        at = TPoint(WorldToPixelX((abs.x + abs.boxRight) / 2) - extent.cx / 2,
                    WorldToPixelY((abs.y + abs.boxBottom) / 2) - extent.cy / 2);
    }

    // A label is hidden only when it hides with its item, has an anchor, and that anchor is not
    // shown. Labels with a negative pixel x or y are never drawn.
    const bool shown = !IsLabelHiddenWithItem(label) || label.anchor < 0 || IsAnchorShown(label.anchor);
    if (at.x >= 0 && at.y >= 0 && label.inUse && shown) {
        s.SetOpaqueText(!(transparent || label.noBox));
        s.SetTextColour(colour);
        SurfaceText t;
        t.text = text;
        t.anchor = Vec2(abs.x, abs.y);
        t.pixel = at;
        t.math = false;
        s.Text(t);
    }
    // On a surface that records boxes, outside printing, the measured extent becomes the label's
    // world box. LabelAt uses that box for hits, and printing uses it to centre the text.
    if (!printing && s.RecordsLabelBoxes()) {
        label.boxRight = PixelToWorldX(at.x + extent.cx);
        label.boxBottom = PixelToWorldY(at.y + extent.cy);
    }
}

bool TOsbWint::TypesetLabels(DrawingSurface& s, LabelList& list, bool math, const std::function<bool()>& stop) {
    // Display style covers the whole list when math is set and the first label is linked to an
    // evaluated text. Each label is centred on its recorded box.
    const bool display = math && !list.empty() && list.front().evaluatedText != kNoEvaluatedText;
    for (const auto& l : list) {
        if (!l.inUse) continue;
        TextLabel abs = l;
        LabelToAbsolute(abs);
        SurfaceText t;
        t.text = LabelDisplayText(l);
        if (display) t.text = "\\displaystyle{" + t.text + "}";
        t.anchor = Vec2((abs.x + abs.boxRight) / 2, (abs.y + abs.boxBottom) / 2);
        t.side = TextSide::Centre;
        t.math = math;
        t.userTex = true;
        s.Text(t);
        if (stop && stop()) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Hit test, editing, dragging

TextLabel* TOsbWint::LabelAt(TPoint p, TPoint& offset, TSize& size, LabelList& list) {
    for (auto& l : list) {
        if (!l.inUse) continue;
        TextLabel abs = l;
        LabelToAbsolute(abs);
        const TPoint corner(WorldToPixelX(abs.x), WorldToPixelY(abs.y));
        const TPoint off(p.x - corner.x, p.y - corner.y);
        // The pixel box comes from the world box: 2 units wide at 40 pixels per unit is 80 pixels.
        // Height is abs.y minus boxBottom, because world y grows upward.
        const TSize box(TruncToPixel((abs.boxRight - abs.x) * view.pixelsPerUnitX),
                        TruncToPixel((abs.y - abs.boxBottom) * view.pixelsPerUnitY));
        // LabelBoxHit tests the offset against the box turned by the font's escapement; the first
        // match in list order wins.
        if (LabelBoxHit(off, box.cx, box.cy, l.font.escapement)) {
            offset = off;
            size = box;
            return &l;
        }
    }
    return nullptr;
}

namespace {

// What a new label takes over from the label it was placed on or the template.
void CopyLabelStyle(TextLabel& to, const TextLabel& from) {
    to.noBox = from.noBox;
    to.text = from.text;
    to.colour = from.colour;
    to.font = from.font;
    to.sizeField = from.sizeField;
    to.anchor = from.anchor;
}

// The hit label's place: its position and index.
void CopyLabelPlace(TextLabel& to, const TextLabel& from) {
    to.evaluatedText = from.evaluatedText;
    to.x = from.x;
    to.y = from.y;
    to.boxRight = from.boxRight;
    to.boxBottom = from.boxBottom;
    to.index = from.index;
}

}  // namespace

void TOsbWint::ApplyEditedLabel(LabelList& list, TextLabel* hit, const TextLabel& edited, bool copyText) {
    if (!hit) {
        // A new label is appended and the list is renumbered through NumberLabels from 0.
        list.push_back(edited);
        NumberLabels(list, 0);
        return;
    }
    // On a hit, style, place, box and in-use flag are copied over, while index and evaluated-text
    // link stay. Text is copied only when copyText is set, which EditLabelAt clears for equation
    // labels.
    if (copyText) hit->text = edited.text;
    hit->noBox = edited.noBox;
    hit->colour = edited.colour;
    hit->font = edited.font;
    hit->sizeField = edited.sizeField;
    hit->anchor = edited.anchor;
    hit->x = edited.x;
    hit->y = edited.y;
    hit->boxRight = edited.boxRight;
    hit->boxBottom = edited.boxBottom;
    hit->inUse = edited.inUse;
}

void TOsbWint::EditLabelAt(TPoint p) {
    if (mouseMode == kMouseModeEvaluatedText) {
        EditEvaluatedTextAt(p);
        return;
    }
    TextLabel edited;
    // The template uses the new-label font slot and sits at the click point.
    InitLabel(edited, p, 0, fonts.fonts[kNewLabelFontSlot], fonts.points[kNewLabelFontSlot]);

    TPoint offset;
    TSize size;
    // Text labels are tested first, then equation labels. Evaluated-text labels are reached only
    // in the evaluated-text mouse mode.
    LabelList* hitList = &textLabels;
    TextLabel* hit = LabelAt(p, offset, size, textLabels);
    if (!hit) {
        hitList = &equationLabels;
        hit = LabelAt(p, offset, size, equationLabels);
    }
    if (hit) {
        CopyLabelStyle(edited, *hit);
        CopyLabelPlace(edited, *hit);
        // The hit label's place is stored relative, so the dialog gets an absolute copy.
        LabelToAbsolute(edited);
    } else if (const TextLabel* last = FindLastLabel(textLabels, true)) {
        CopyLabelStyle(edited, *last);
        edited.index = std::int16_t(last->index + 1);
    }
    // The list may not change while the dialog runs, but its storage is not relied upon.
    const std::size_t hitPos = hit ? std::size_t(hit - hitList->data()) : 0;
    const bool equation = hit && hitList == &equationLabels;

    TTextDlg dlg(this, "NEWTEXT", edited, equation, nullptr);
    if (dlg.Execute() != IDOK) return;
    // The hit is rebuilt from its position and dropped if the list has shrunk below it.
    hit = hit && hitPos < hitList->size() ? &(*hitList)[hitPos] : nullptr;

    if (edited.text.empty()) {
        // An empty text deletes a hit text label by its index. An empty equation label, or a new
        // label left empty, changes nothing and marks nothing modified.
        if (!hit || equation) return;
        RemoveLabel(textLabels, hit->index);
    } else {
        // The edited copy goes back to anchor-relative before it is stored.
        LabelToRelative(edited);
        ApplyEditedLabel(hit ? *hitList : textLabels, hit, edited, !equation);
    }
    SetModified();
    RefreshOverlays();
}

void TOsbWint::EditEvaluatedTextAt(TPoint p) {
    TextLabel edited;
    InitLabel(edited, p, 0, fonts.fonts[kNewLabelFontSlot], fonts.points[kNewLabelFontSlot]);
    EvaluatedText record = InitEvaluatedText();

    TPoint offset;
    TSize size;
    TextLabel* hit = LabelAt(p, offset, size, evaluatedLabels);
    if (hit) {
        CopyLabelStyle(edited, *hit);
        CopyLabelPlace(edited, *hit);
        LabelToAbsolute(edited);
        // The hit label's record is fetched into `record` for the dialog to show and edit.
        GetEvaluatedText(record, hit->evaluatedText);
    } else {
        // The new label will need a slot: make room before the dialog opens.
        if (evaluatedTexts.NearlyFull() && !GrowEvaluatedTexts()) {
            ShowError(this, kEvaluatedTableFull);
            return;
        }
        if (const TextLabel* last = FindLastLabel(evaluatedLabels, true)) {
            CopyLabelStyle(edited, *last);
            edited.index = std::int16_t(last->index + 1);
        }
    }
    const std::size_t hitPos = hit ? std::size_t(hit - evaluatedLabels.data()) : 0;

    TTextDlg dlg(this, "NEWTEXT1", edited, false, &record);
    if (dlg.Execute() != IDOK) return;
    hit = hit && hitPos < evaluatedLabels.size() ? &evaluatedLabels[hitPos] : nullptr;

    if (edited.text.empty()) {
        if (!hit) return;
        RemoveLabel(evaluatedLabels, hit->index);
    } else {
        LabelToRelative(edited);
        ApplyEditedLabel(evaluatedLabels, hit, edited, true);
        // A new label has just been appended, so it is the list's last element. StoreEvaluatedText
        // receives that label's evaluatedText field by reference, and a positive code is shown as
        // an error.
        TextLabel& stored = hit ? *hit : evaluatedLabels.back();
        const int code = StoreEvaluatedText(record, stored.evaluatedText, false);
        if (code > 0) ShowError(this, code);
    }
    SetModified();
    RefreshOverlays();
}

bool TOsbWint::MoveLabel(TPoint p, LabelList& list) {
    TPoint offset;
    TSize size;
    TextLabel* l = LabelAt(p, offset, size, list);
    if (!l) return false;
    // The callback keeps the list and position, not the label pointer, and checks the position
    // again on drop, so a list that shrank in the meantime is not indexed past its end.
    const std::size_t pos = std::size_t(l - list.data());
    LabelList* listPtr = &list;
    // The outline is drawn turned by the label's escapement, as the hit test uses it.
    DragRectangle(p, offset, size, l->font.escapement, [this, listPtr, pos](bool dropped, TPoint topLeft) {
        if (!dropped || pos >= listPtr->size()) return;
        if (!DropInsideArea(TPoint{topLeft.x - originX, topLeft.y - originY}, areaWidth, areaHeight)) return;
        TextLabel& label = (*listPtr)[pos];
        TextLabel abs = label;
        LabelToAbsolute(abs);
        const Real x = PixelToWorldX(topLeft.x), y = PixelToWorldY(topLeft.y);
        // The box moves with the text until the next drawing measures it again.
        label.boxRight += x - abs.x;
        label.boxBottom += y - abs.y;
        label.x = x;
        label.y = y;
        LabelToRelative(label);
        SetModified();
        RefreshOverlays();
    });
    return true;
}

bool TOsbWint::DragRectangle(TPoint p, TPoint offset, TSize size, int angle, DragDone done) {
    // Only one drag runs at a time; a second start returns false and leaves the running drag
    // untouched.
    if (drag_.active) return false;
    // The state is reset before it is filled, so nothing of an earlier drag remains.
    drag_ = DragState{};
    drag_.active = true;
    drag_.offset = offset;
    drag_.size = size;
    drag_.angle = angle;
    drag_.topLeft = TPoint(p.x - offset.x, p.y - offset.y);
    drag_.done = std::move(done);
    SetCapture();
    // Records whether the capture was really obtained. Mouse moves abandon the drag only when a
    // held capture was lost.
    drag_.captured = HasCapture();
    drag_.outlineShown = true;
    Invalidate(false);
    return true;
}

void TOsbWint::CancelDrag() {
    if (drag_.active) EndDrag(false);
}

void TOsbWint::EndDrag(bool dropped) {
    // The state is moved out and drag_ reset before the callback runs, so the callback sees no
    // active drag. The capture is released only if this drag held it, and a window that is no
    // longer created is not invalidated.
    DragState ended = std::move(drag_);
    drag_ = DragState{};
    if (ended.captured && HasCapture()) ReleaseCapture();
    if (IsCreated()) Invalidate(false);
    if (ended.done) ended.done(dropped, ended.topLeft);
}

void TOsbWint::DrawDragOutline(TSurfacePass& pass) {
    if (!drag_.active || !drag_.outlineShown) return;
    const TPoint tl = drag_.topLeft;
    // Angle 0 draws a plain box. Any other angle draws the parallelogram spanned by the turned
    // box's edges from the top-left.
    if (drag_.angle == 0) {
        pass.OutlineBox(TRect(tl.x, tl.y, tl.x + drag_.size.cx, tl.y + drag_.size.cy), TColor(0), TRop::Copy);
    } else {
        const LabelEdges e = EdgesOfLabelBox(drag_.size.cx, drag_.size.cy, drag_.angle);
        pass.DrawParallelogram(tl.x, tl.y, e.u.x, e.u.y, e.v.x, e.v.y, TColor(0), TRop::Copy);
    }
}

// ---------------------------------------------------------------------------------------------
// Lists

bool TOsbWint::ReadLabels(LabelList& out, bool keepInUse) {
    ByteReader* r = DocumentReader();
    if (!r) return false;
    // A drag on one of the window's lists is cancelled before that list is overwritten, because
    // the drag's callback indexes it.
    if (&out == &textLabels || &out == &evaluatedLabels || &out == &equationLabels) CancelDrag();
    return marlith::ReadLabels(*r, out, keepInUse);
}

bool TOsbWint::WriteLabels(const LabelList& list) {
    ByteWriter* w = DocumentWriter();
    return w && marlith::WriteLabels(*w, list);
}

bool TOsbWint::ReadEvaluatedTextLabels() {
    ByteReader* r = DocumentReader();
    if (!r) return false;
    LabelList labels;
    std::vector<EvaluatedText> records;
    // Labels and records are read into locals; evaluatedLabels is replaced only after both the
    // read and the table load succeed.
    if (!marlith::ReadEvaluatedTextLabels(*r, labels, records)) return false;
    if (!evaluatedTexts.Load(records)) return false;
    CancelDrag();
    evaluatedLabels = std::move(labels);
    return true;
}

bool TOsbWint::WriteEvaluatedTextLabels() {
    ByteWriter* w = DocumentWriter();
    if (!w) return false;
    std::vector<EvaluatedText> records;
    records.reserve(evaluatedLabels.size());
    for (const auto& l : evaluatedLabels) {
        const EvaluatedText* e = evaluatedTexts.Find(l.evaluatedText);
        // One record is written per label, in the same order. A label whose link finds no record
        // writes a fresh InitEvaluatedText, so labels and records stay paired.
        records.push_back(e ? *e : InitEvaluatedText());
    }
    return marlith::WriteEvaluatedTextLabels(*w, evaluatedLabels, records);
}

void TOsbWint::ClearLabels() {
    CancelDrag();
    textLabels.clear();
    evaluatedLabels.clear();
    // Evaluated-text slots are marked free, not erased. Equation labels stay; ClearEquationLabels
    // clears those.
    evaluatedTexts.MarkAllFree();
}

void TOsbWint::ClearEquationLabels() {
    CancelDrag();
    equationLabels.clear();
}

void TOsbWint::BringFrameLabelsIntoView(LabelList& list) { marlith::BringFrameLabelsIntoView(list, view); }

void TOsbWint::UnlinkEvaluatedTexts(LabelList& list) {
    for (auto& l : list) l.evaluatedText = kNoEvaluatedText;
}

// ---------------------------------------------------------------------------------------------
// Commands

void TOsbWint::CmClearLabels() {
    // The lists are cleared only when the message box returns kYes.
    if (ShowMsgBox(this, res::LoadString(kCaptionCareful), res::LoadString(kQuestionClearLabels), 1) != kYes)
        return;
    ClearLabels();
    SetModified();
    RefreshOverlays();
}

void TOsbWint::CmToggleLabels() {
    // Text and evaluated labels are toggled, then frame labels of all three lists are brought into
    // view.
    ToggleLabelList(textLabels);
    ToggleLabelList(evaluatedLabels);
    BringFrameLabelsIntoView(textLabels);
    BringFrameLabelsIntoView(evaluatedLabels);
    BringFrameLabelsIntoView(equationLabels);
    RefreshOverlays();
}

void TOsbWint::RefreshOverlays() {
    // The current layer is invalidated before the window, so the next paint redraws the overlays.
    InvalidateLayer(currentLayer);
    Invalidate(false);
}

}  // namespace marlith
