/*
 * Builds Qt dialogs from resource templates and gives TDialog a control API keyed by id. A TDialog
 * looks up or copies its template and works out dialog-unit sizes from the font. On creation,
 * Private::build fills a TDialogWidget with one Qt widget per template control, keyed by id in
 * `controls` and listed in template order in `order`. User actions reach the program through
 * signal connections that call PressButton or EvControlNotify. Most setters block those signals,
 * so the program's own changes raise no notification. Execute either runs the toolkit's modal loop
 * or, while a TDialogDriver is active, records the controls, plays the driver's scripts and
 * cancels a dialog left open; every accessor goes through Private::find and does nothing once the
 * window is gone.
 */
#include "platform/dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <map>
#include <optional>

#include "platform/dialog_driver.h"
#include "platform/gdi/gdi_qt.h"
#include "platform/qt_text.h"
#include "platform/window_private.h"
#include "resources/core/resources.h"

namespace marlith {

// Controls and the dialog widget; named (not anonymous) because TDialog::Private holds them.
namespace dialog_detail {

// The widget family a control was built as. The accessors below static_cast Control::widget by
// this value, so makeControl must keep kind and widget in agreement.
enum class Kind { Label, Edit, MultiEdit, Button, Check, Radio, Group, List, Combo, Scroll, Icon };

// The label text with '&' mnemonics resolved ("&&" is a plain '&').
QString withoutMnemonic(const std::string& text) {
    // Each '&' is dropped, and a doubled one keeps a single '&': "&Name" gives "Name", "A&&B"
    // gives "A&B", and a lone trailing '&' vanishes.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return ToQt(out);
}

// One template control as built: its widget plus what the toolkit widget does not hold for it.
struct Control {
    Kind kind;
    QWidget* widget;
    std::string text;   // label texts as given (with '&')
    // False for plain check boxes and radio buttons; their click handlers undo the toolkit's own
    // toggle, so only the program changes their state.
    bool autoCheck = true;
    // Set for LBS_SORT/LBS_STANDARD list boxes and CBS_SORT combo boxes; AddString then inserts in
    // order instead of at the end.
    bool sorted = false;
    // Radio buttons only: the run number from makeControl, counted from 1. clickRadio unchecks the
    // others sharing it; -1 for every other kind.
    int radioGroup = -1;
    QPointer<QWidget> alive;  // null once the dialog's window is gone
    int horizontalExtent = 0;  // list boxes: the width their rows scroll across, 0 for their own
};

// A single-line edit of a dialog. Reached by Tab, Shift+Tab or a mnemonic, it has its whole text
// selected, so that what the user types replaces it; the caret stays at the start, so a text
// longer than the edit shows its beginning. A click puts the caret where it points, and the
// focus coming back with its window's activation leaves the selection as it was.
class TDialogEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // The selection is anchored at the end and runs back to 0, which leaves the caret at 0 with
    // the whole text selected.
    void SelectWhole() {
        const auto n = int(text().size());
        setSelection(n, -n);
    }

protected:
    // The toolkit handles the focus first; the selection is then adjusted after whatever it did.
    void focusInEvent(QFocusEvent* e) override {
        QLineEdit::focusInEvent(e);
        const Qt::FocusReason r = e->reason();
        if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason) SelectWhole();
        // Back with the window's activation: the selection and caret it had, which the toolkit may
        // have dropped meanwhile (another window taking the text selection), unless the text changed.
        if (r == Qt::ActiveWindowFocusReason && left_ && left_->text == text() &&
            (selectionStart() != left_->start || selectedText().size() != left_->length ||
             cursorPosition() != left_->cursor)) {
            // A selection is restored with its caret on the same side: anchored at the far end and
            // run backwards when the caret was at the start.
            if (left_->length > 0) {
                const bool caretAtStart = left_->cursor == left_->start;
                setSelection(caretAtStart ? left_->start + left_->length : left_->start,
                             caretAtStart ? -left_->length : left_->length);
            } else {
                setCursorPosition(left_->cursor);
            }
        }
        // The record serves one focus return only; any later focus-in starts from the toolkit's
        // behaviour.
        left_.reset();
    }
    void focusOutEvent(QFocusEvent* e) override {
        // Cleared first, so a focus loss for any other reason leaves no stale record for the next
        // activation.
        left_.reset();
        if (e->reason() == Qt::ActiveWindowFocusReason)
            left_ = Left{text(), selectionStart(), int(selectedText().size()), cursorPosition()};
        QLineEdit::focusOutEvent(e);
    }

private:
    // What the edit held when its window stopped being the active one.
    struct Left {
        QString text;
        int start = -1;
        int length = 0;
        int cursor = 0;
    };
    // Set only while the window is inactive, between a focus-out and the next focus-in.
    std::optional<Left> left_;
};

// The control that has the focus when a dialog opens: the one its set-up gave the focus, else
// the first in template order that Tab stops at. An edit given it has its text selected, as
// one reached by Tab.
void PlaceInitialFocus(QDialog& dlg) {
    // A focus given during set-up wins. Otherwise the chain is walked from the dialog until it
    // comes back round, and the first child of this window is taken that accepts Tab, is enabled
    // and would be visible.
    QWidget* first = dlg.focusWidget();
    for (QWidget* w = dlg.nextInFocusChain(); !first && w && w != &dlg; w = w->nextInFocusChain())
        if (w->window() == &dlg && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(&dlg))
            first = w;
    if (!first) return;
    // Same selection as Tab gives, so that typing replaces the initial text.
    if (auto* e = dynamic_cast<TDialogEdit*>(first)) e->SelectWhole();
    first->setFocus(Qt::TabFocusReason);
}

class TDialogWidget : public TForwardWidget<QDialog> {
public:
    TDialogWidget(TDialog* d, QWidget* parent) : TForwardWidget<QDialog>(d, parent), dlg_(d) {}
    // Escape and the close button end up here. Routing them through PressButton(IDCANCEL) lets the
    // response table and CmCancel decide, instead of closing the window directly.
    void reject() override {
        if (fwd.Alive()) dlg_->PressButton(IDCANCEL);
    }
    // Enter on the default button ends up here. It goes through PressButton(IDOK), so CanClose can
    // still keep the dialog open.
    void accept() override {
        if (fwd.Alive()) dlg_->PressButton(IDOK);
    }
    void done(int r) override { QDialog::done(r); }
    // Ends the modal loop without going back through accept/reject; CloseWindow calls it only
    // while Execute is inside exec().
    void finish(int r) { QDialog::done(r); }

protected:
    void keyPressEvent(QKeyEvent* e) override { QDialog::keyPressEvent(e); }
    void paintEvent(QPaintEvent* e) override { QDialog::paintEvent(e); }
    // opened_ limits initial focus placement to the first show, so hiding and showing again keeps
    // the focus where the user left it.
    void showEvent(QShowEvent* e) override {
        if (!opened_) {
            opened_ = true;
            PlaceInitialFocus(*this);
        }
        QDialog::showEvent(e);
    }

private:
    TDialog* dlg_;
    bool opened_ = false;
};

}  // namespace dialog_detail
using namespace dialog_detail;

struct TDialog::Private {
    TDialog* self = nullptr;
    // Points at the global template found by name, or at `own` for a copied one; it is null when
    // no template of that name exists.
    const res::DialogTemplate* tmpl = nullptr;
    std::unique_ptr<res::DialogTemplate> own;
    TDialogWidget* dlg = nullptr;
    // Keyed by id, so a repeated id in a template replaces the earlier entry. Lookups go through
    // find so that deleted widgets are never touched.
    std::map<int, Control> controls;
    // Ids in template order, duplicates included. ControlIds hands this out for recording and
    // iteration.
    std::vector<int> order;
    // Placeholders until computeUnits runs in the constructor; map() scales by these.
    int baseX = 6, baseY = 13;
    QFont font;
    bool modal = false;
    // True only while exec() runs, so CloseWindow knows whether the toolkit's modal loop must be
    // ended too.
    bool running = false;

    // A control of the dialog's window; none once that window is gone (a modeless dialog closed
    // by its user stays in its owner's keeping, and must not reach freed controls).
    Control* find(int id) {
        auto it = controls.find(id);
        // The QPointer goes null when Qt deletes the widget with its window, so a Control
        // surviving in the map is then treated as absent.
        return it == controls.end() || !it->second.alive ? nullptr : &it->second;
    }
    const Control* find(int id) const {
        auto it = controls.find(id);
        return it == controls.end() || !it->second.alive ? nullptr : &it->second;
    }

    void computeUnits() {
        // Point size turned into pixels at 96 per inch, rounded: 8 pt gives (768 + 36) / 72 = 11
        // px, never below 6.
        font = QApplication::font();
        int size = tmpl ? tmpl->fontSize : 8;
        font.setPixelSize(std::max(6, (size * 96 + 36) / 72));
        QFontMetrics fm(font);
        QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // The advance of the 52 letters divided by 26 is twice the average letter width, and
        // (+1)/2 rounds it. An advance of 312 gives 312/26 = 12, then 13/2 = 6 pixels.
        baseX = std::max(1, (fm.horizontalAdvance(sample) / 26 + 1) / 2);
        baseY = std::max(1, fm.height());
    }

    QRect map(int x, int y, int cx, int cy) const {
        // A horizontal dialog unit is a quarter of baseX and a vertical one an eighth of baseY.
        // With baseX 6 and baseY 13, x = 100 maps to 150 px and y = 8 maps to 13 px; integer
        // division truncates each value.
        return QRect(x * baseX / 4, y * baseY / 8, cx * baseX / 4, cy * baseY / 8);
    }

    void build();
    void makeControl(const res::DialogControl& c, int& radioGroup, bool& lastWasRadio);
    void clickRadio(int id);
};

void TDialog::Private::build() {
    dlg->setFont(font);
    QRect r = map(0, 0, tmpl->cx, tmpl->cy);
    // The dialog is fixed at the template's size in dialog units and cannot be resized.
    dlg->setFixedSize(r.width(), r.height());
    dlg->setWindowTitle(ToQt(tmpl->caption));
    // Starts at 0 so that the first run of radio buttons becomes group 1.
    int radioGroup = 0;
    bool lastWasRadio = false;
    // Controls are made in template order; this order also sets the Tab order and the `order`
    // list.
    for (const auto& c : tmpl->controls) makeControl(c, radioGroup, lastWasRadio);
    // Group boxes are drawn under the controls they frame.
    for (auto& [id, c] : controls)
        if (c.kind == Kind::Group) c.widget->lower();
}

void TDialog::Private::makeControl(const res::DialogControl& c, int& radioGroup, bool& lastWasRadio) {
    std::string kind = c.kind;
    std::string cls = c.cls;
    // Class names are compared in upper case, so "Button" and "BUTTON" resolve alike.
    std::transform(cls.begin(), cls.end(), cls.begin(), [](char ch) { return char(std::toupper(static_cast<unsigned char>(ch))); });
    // Defaults: auto-checking, unsorted and no radio group. The kind is overwritten by the branch
    // that builds the widget.
    Control ctl{Kind::Label, nullptr, c.text, true, false, -1, {}};
    // Resolve the general CONTROL statement to a kind.
    if (kind == "CONTROL") {
        if (cls == "BUTTON") {
            // Auto styles are tested before the plain ones, and check and radio styles before
            // group box and default button; the first match decides the kind.
            if (c.HasStyle("BS_AUTOCHECKBOX") || c.HasStyle("BS_AUTO3STATE")) kind = "AUTOCHECKBOX";
            else if (c.HasStyle("BS_CHECKBOX") || c.HasStyle("BS_3STATE")) kind = "CHECKBOX";
            else if (c.HasStyle("BS_AUTORADIOBUTTON")) kind = "AUTORADIOBUTTON";
            else if (c.HasStyle("BS_RADIOBUTTON")) kind = "RADIOBUTTON";
            else if (c.HasStyle("BS_GROUPBOX")) kind = "GROUPBOX";
            else if (c.HasStyle("BS_DEFPUSHBUTTON")) kind = "DEFPUSHBUTTON";
            else kind = "PUSHBUTTON";
        } else if (cls == "EDIT" || cls == "RICHEDIT" || cls.rfind("RICHEDIT", 0) == 0) {
            kind = "EDITTEXT";
        } else if (cls == "LISTBOX") {
            kind = "LISTBOX";
        } else if (cls == "COMBOBOX") {
            kind = "COMBOBOX";
        } else if (cls == "SCROLLBAR") {
            kind = "SCROLLBAR";
        } else {
            // Any other class becomes a static text, aligned by its SS_ style.
            kind = c.HasStyle("SS_CENTER") ? "CTEXT" : c.HasStyle("SS_RIGHT") ? "RTEXT" : "LTEXT";
        }
    }
    bool isRadio = kind == "RADIOBUTTON" || kind == "AUTORADIOBUTTON";
    if (isRadio) {
        // A new group starts at the first radio after a non-radio control or at a WS_GROUP radio.
        // Radio, radio, label, radio gives groups 1, 1, 2.
        if (!lastWasRadio || c.HasStyle("WS_GROUP")) ++radioGroup;
        ctl.radioGroup = radioGroup;
    }
    // Updated before the kind checks below, so an unknown kind that returns early still ends a run
    // of radios.
    lastWasRadio = isRadio;

    QWidget* w = nullptr;
    // id and d are copied into the lambdas, which run after this function has returned.
    int id = c.id;
    TDialog* d = self;
    if (kind == "LTEXT" || kind == "RTEXT" || kind == "CTEXT") {
        auto* l = new QLabel(withoutMnemonic(c.text), dlg);
        l->setTextFormat(Qt::PlainText);
        // Wrapping is on unless SS_LEFTNOWORDWRAP is given.
        l->setWordWrap(!c.HasStyle("SS_LEFTNOWORDWRAP"));
        l->setAlignment((kind == "CTEXT" ? Qt::AlignHCenter : kind == "RTEXT" ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        w = l;
        ctl.kind = Kind::Label;
    } else if (kind == "ICON") {
        auto* l = new QLabel(dlg);
        // ICON controls show the style's standard computer icon at 32×32, whatever icon the
        // template names.
        l->setPixmap(dlg->style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
        w = l;
        ctl.kind = Kind::Icon;
    } else if (kind == "EDITTEXT") {
        if (c.HasStyle("ES_MULTILINE")) {
            auto* e = new QPlainTextEdit(dlg);
            e->setReadOnly(c.HasStyle("ES_READONLY"));
            if (c.HasStyle("ES_CENTER")) {
                QTextOption opt = e->document()->defaultTextOption();
                opt.setAlignment(Qt::AlignHCenter);
                e->document()->setDefaultTextOption(opt);
            }
            if (!c.HasStyle("WS_VSCROLL")) e->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            QObject::connect(e, &QPlainTextEdit::textChanged, [d, id] { d->EvControlNotify(id, TNotify::TextChanged); });
            w = e;
            ctl.kind = Kind::MultiEdit;
        } else {
            auto* e = new TDialogEdit(dlg);
            e->setReadOnly(c.HasStyle("ES_READONLY"));
            if (c.HasStyle("ES_PASSWORD")) e->setEchoMode(QLineEdit::Password);
            if (c.HasStyle("ES_CENTER")) e->setAlignment(Qt::AlignHCenter);
            if (c.HasStyle("ES_RIGHT")) e->setAlignment(Qt::AlignRight);
            QObject::connect(e, &QLineEdit::textChanged, [d, id] { d->EvControlNotify(id, TNotify::TextChanged); });
            w = e;
            ctl.kind = Kind::Edit;
        }
    } else if (kind == "PUSHBUTTON" || kind == "DEFPUSHBUTTON") {
        auto* b = new QPushButton(ToQt(c.text), dlg);
        // Enter then triggers only the button marked default, not whichever button has the focus.
        b->setAutoDefault(false);
        // A click presses the button and leaves the focus with the control that had it, so that
        // the keys still reach that control once a window the button showed (help, colours) is
        // closed; Tab still stops at the button.
        b->setFocusPolicy(Qt::TabFocus);
        // Only DEFPUSHBUTTON controls start as the default; SetDefaultButton can move this later.
        if (kind == "DEFPUSHBUTTON") b->setDefault(true);
        QObject::connect(b, &QPushButton::clicked, [d, id] { d->PressButton(id); });
        w = b;
        ctl.kind = Kind::Button;
    } else if (kind == "CHECKBOX" || kind == "AUTOCHECKBOX" || kind == "STATE3" || kind == "AUTO3STATE") {
        auto* b = new QCheckBox(ToQt(c.text), dlg);
        // The box becomes tristate for the STATE3 kinds or when a 3-state style appears on the
        // resolved kind.
        b->setTristate(kind == "STATE3" || kind == "AUTO3STATE" || c.HasStyle("BS_3STATE") || c.HasStyle("BS_AUTO3STATE"));
        ctl.autoCheck = kind == "AUTOCHECKBOX" || kind == "AUTO3STATE";
        bool autoCheck = ctl.autoCheck;
        // The state before the toolkit toggles it is kept on the widget, so the clicked handler
        // can put it back for non-auto boxes.
        QObject::connect(b, &QCheckBox::pressed, [b] { b->setProperty("marlith_before", int(b->checkState())); });
        QObject::connect(b, &QCheckBox::clicked, [d, id, b, autoCheck] {
            if (!autoCheck) {  // the program sets the state of a plain check box itself
                QSignalBlocker block(b);
                b->setCheckState(Qt::CheckState(b->property("marlith_before").toInt()));
            }
            d->PressButton(id);
        });
        w = b;
        ctl.kind = Kind::Check;
    } else if (isRadio) {
        auto* b = new QRadioButton(ToQt(c.text), dlg);
        // Exclusivity is handled by radioGroup in clickRadio. The toolkit's own rule would join
        // every radio of the dialog, since they all share one parent.
        b->setAutoExclusive(false);
        ctl.autoCheck = kind == "AUTORADIOBUTTON";
        // The lambda captures Private itself, because clickRadio needs the control map.
        TDialog::Private* p = this;
        bool autoCheck = ctl.autoCheck;
        QObject::connect(b, &QRadioButton::clicked, [p, d, id, b, autoCheck] {
            if (autoCheck) p->clickRadio(id);
            else {
                QSignalBlocker block(b);
                // The toolkit has already toggled a non-auto radio; toggling it back with signals
                // blocked leaves the state as it was for the program to set.
                b->setChecked(!b->isChecked());
            }
            d->PressButton(id);
        });
        w = b;
        ctl.kind = Kind::Radio;
    } else if (kind == "GROUPBOX") {
        auto* g = new QGroupBox(withoutMnemonic(c.text), dlg);
        w = g;
        ctl.kind = Kind::Group;
    } else if (kind == "LISTBOX") {
        auto* l = new QListWidget(dlg);
        if (c.HasStyle("LBS_EXTENDEDSEL")) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        else if (c.HasStyle("LBS_MULTIPLESEL")) l->setSelectionMode(QAbstractItemView::MultiSelection);
        // LBS_STANDARD is taken to include sorting.
        ctl.sorted = c.HasStyle("LBS_SORT") || c.HasStyle("LBS_STANDARD");
        // A single-selection list reports the change of its current row; multi-selection lists
        // report any change to the selected set.
        if (l->selectionMode() == QAbstractItemView::SingleSelection)
            QObject::connect(l, &QListWidget::currentRowChanged, [d, id] { d->EvControlNotify(id, TNotify::SelectionChanged); });
        else
            QObject::connect(l, &QListWidget::itemSelectionChanged, [d, id] { d->EvControlNotify(id, TNotify::SelectionChanged); });
        QObject::connect(l, &QListWidget::itemDoubleClicked, [d, id] { d->EvControlNotify(id, TNotify::DoubleClicked); });
        w = l;
        ctl.kind = Kind::List;
    } else if (kind == "COMBOBOX") {
        auto* cb = new QComboBox(dlg);
        // Editable unless CBS_DROPDOWNLIST; the edit-text signal is connected only for editable
        // boxes.
        cb->setEditable(!c.HasStyle("CBS_DROPDOWNLIST"));
        ctl.sorted = c.HasStyle("CBS_SORT");
        QObject::connect(cb, &QComboBox::currentIndexChanged, [d, id] { d->EvControlNotify(id, TNotify::SelectionChanged); });
        if (cb->isEditable())
            QObject::connect(cb, &QComboBox::editTextChanged, [d, id] { d->EvControlNotify(id, TNotify::TextChanged); });
        w = cb;
        ctl.kind = Kind::Combo;
    } else if (kind == "SCROLLBAR") {
        auto* s = new QScrollBar(c.HasStyle("SBS_VERT") ? Qt::Vertical : Qt::Horizontal, dlg);
        QObject::connect(s, &QScrollBar::valueChanged, [d, id] { d->EvControlNotify(id, TNotify::Scrolled); });
        w = s;
        ctl.kind = Kind::Scroll;
    } else {
        // An unrecognised kind builds nothing. It gets no entry in `controls` or `order`, so later
        // calls on its id do nothing.
        return;
    }
    QRect r = map(c.x, c.y, c.cx, c.cy);
    // A template combo height may span the open drop-down list. The closed box is capped at the
    // larger of 12 dialog units and its size hint, never taller than the template asks.
    if (ctl.kind == Kind::Combo) r.setHeight(std::min(r.height(), std::max(map(0, 0, 0, 12).height(), w->sizeHint().height())));
    w->setGeometry(r);
    w->setFont(font);
    if (c.HasStyle("WS_DISABLED")) w->setEnabled(false);
    // Hidden only when the template's style list holds the "!WS_VISIBLE" entry.
    if (c.HasStyle("!WS_VISIBLE")) w->hide();
    ctl.widget = w;
    // Tracks deletion of the widget by the toolkit; find treats the control as gone from then on.
    ctl.alive = w;
    controls[c.id] = ctl;
    order.push_back(c.id);
}

// Checks id and unchecks every other radio with the same radioGroup. Signals stay blocked, so no
// extra toggled notifications fire; an unknown or dead id is ignored.
void TDialog::Private::clickRadio(int id) {
    Control* c = find(id);
    if (!c) return;
    for (auto& [oid, o] : controls)
        if (o.kind == Kind::Radio && o.radioGroup == c->radioGroup && oid != id) {
            QSignalBlocker block(o.widget);
            static_cast<QRadioButton*>(o.widget)->setChecked(false);
        }
    QSignalBlocker block(c->widget);
    static_cast<QRadioButton*>(c->widget)->setChecked(true);
}

// ---------------------------------------------------------------------------------------------

TDialog::TDialog(TWindow* parent, const std::string& templateName)
    : TWindow(parent, {}), templateName_(templateName), p_(std::make_unique<Private>()) {
    p_->self = this;
    // A name with no template leaves tmpl null; Execute and CreateModeless then fail and
    // CreateWidget builds an empty dialog.
    p_->tmpl = res::FindDialog(templateName);
    Impl().autoDelete = false;
    Impl().autoCreate = false;
    if (p_->tmpl) Impl().title = p_->tmpl->caption;
    // Units are computed here so that MapDialogRect works before the window exists.
    p_->computeUnits();
}

TDialog::TDialog(TWindow* parent, const res::DialogTemplate& dialogTemplate)
    : TWindow(parent, {}), templateName_(dialogTemplate.name), p_(std::make_unique<Private>()) {
    p_->self = this;
    // The template is copied, so the caller's object need not outlive this dialog.
    p_->own = std::make_unique<res::DialogTemplate>(dialogTemplate);
    p_->tmpl = p_->own.get();
    Impl().autoDelete = false;
    Impl().autoCreate = false;
    Impl().title = p_->tmpl->caption;
    p_->computeUnits();
}

TDialog::~TDialog() = default;

QWidget* TDialog::CreateWidget(QWidget* parentWidget) {
    // The parent is the top-level window of the given widget, so the dialog is centred on and
    // owned by that window rather than a child pane.
    auto* w = new TDialogWidget(this, parentWidget ? parentWidget->window() : nullptr);
    p_->dlg = w;
    // A second creation rebuilds every control. Entries for the previous window's widgets are
    // dropped rather than left dead in the map.
    p_->controls.clear();
    p_->order.clear();
    if (p_->tmpl) {
        p_->build();
        // A caption set before creation (SetCaption) wins over the template's.
    }
    return w;
}

QWidget* TDialog::ContentWidget() const { return p_->dlg; }

TRect TDialog::MapDialogRect(const TRect& du) const {
    // Converts a rectangle given in dialog units into pixels of this dialog's font, as a
    // left/top/right/bottom TRect.
    QRect r = p_->map(du.left, du.top, du.Width(), du.Height());
    return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

namespace {
// Snapshots what the dialog shows on opening for the driver: the caption, each control's text,
// check states, list items and selections, keyed by control id.
void recordControls(TDialog& d, TShownDialog& shown) {
    shown.caption = d.GetCaption();
    for (int id : d.ControlIds()) {
        std::string kind = d.ControlKind(id);
        shown.texts[id] = d.GetItemText(id);
        if (kind == "check" || kind == "radio") shown.checks[id] = d.GetCheck(id);
        if (kind == "list" || kind == "combo") {
            std::vector<std::string> items;
            for (int i = 0; i < d.GetCount(id); ++i) items.push_back(d.GetString(id, i));
            shown.lists[id] = items;
            shown.selections[id] = d.GetSelIndex(id);
        }
    }
}

// Replays one script's steps on an open dialog. Each step also raises the notification a user's
// action would, since the setters themselves block signals.
void applyScript(TDialog& d, const TDialogScript& s) {
    for (const auto& step : s.steps) {
        switch (step.kind) {
        case TDialogScript::Step::Text:
            if (d.ControlKind(step.id) == "list") {
                // A list takes a text step as a selection of the exactly matching row; no match
                // gives -1, which clears the selection.
                int i = d.FindString(step.id, step.text);
                d.SetSelIndex(step.id, i);
                d.EvControlNotify(step.id, TNotify::SelectionChanged);
            } else {
                d.SetItemText(step.id, step.text);
            }
            break;
        case TDialogScript::Step::Check:
            // Only a real change is applied and pressed, so an unchanged box sends no click.
            if (d.GetCheck(step.id) != step.value) {
                d.SetCheck(step.id, step.value);
                d.PressButton(step.id);  // as the user's click would
            }
            break;
        case TDialogScript::Step::Select:
            d.SetSelIndex(step.id, step.value);
            d.EvControlNotify(step.id, TNotify::SelectionChanged);
            break;
        case TDialogScript::Step::Action: step.action(d); break;
        }
    }
}
}  // namespace

int TDialog::Execute() {
    // IDCANCEL is the result for every path that does not close through CloseWindow with another
    // code.
    result_ = IDCANCEL;
    if (!p_->tmpl) return IDCANCEL;
    p_->modal = true;
    // With a driver active, nothing is shown modally. The dialog is created, recorded, driven by
    // any queued scripts and closed before returning.
    if (TDialogDriver* driver = TDialogDriver::Active()) {
        if (!Create()) return IDCANCEL;
        TShownDialog shown;
        shown.name = templateName_;
        recordControls(*this, shown);
        TDialogScript* script = driver->Take(templateName_);
        shown.scripted = script != nullptr;
        // After each script's button, a dialog still open (CanClose refused or the button did not
        // close) takes the next queued script for the same name. If none is queued it is marked as
        // having stayed open.
        while (script && IsCreated()) {
            applyScript(*this, *script);
            PressButton(script->button);
            if (IsCreated()) {
                script = driver->PeekNext(templateName_) ? driver->Take(templateName_) : nullptr;
                if (!script) shown.stayedOpen = true;
            }
        }
        // A dialog still open is destroyed with IDCANCEL, whatever the script's button was.
        if (IsCreated()) {  // unscripted, or its checks kept it open: cancel
            result_ = IDCANCEL;
            Destroy();
        }
        shown.result = result_;
        driver->Record(std::move(shown));
        p_->modal = false;
        return result_;
    }
    if (!Create()) return IDCANCEL;
    // running tells CloseWindow to end exec() as well; it stays true only while the loop runs.
    p_->running = true;
    p_->dlg->exec();
    p_->running = false;
    // exec() can also return without CloseWindow, for example when the window was closed by other
    // means, so the window is destroyed here if still there.
    if (IsCreated()) Destroy();
    p_->modal = false;
    return result_;
}

bool TDialog::CreateModeless() {
    p_->modal = false;
    // Modeless dialogs return at once; the result is set later by CloseWindow.
    if (!p_->tmpl || !Create()) return false;
    Show(TShowCmd::Show);
    return true;
}

// Returns false when the window is already gone or CanClose refuses. Cancel never asks CanClose,
// so it always closes an open dialog.
bool TDialog::CloseWindow(int result) {
    if (!IsCreated()) return false;
    if (result != IDCANCEL && !CanClose()) return false;
    result_ = result;
    // Inside Execute the modal loop must be ended before the window is destroyed, or exec() would
    // keep running.
    if (p_->running) p_->dlg->finish(result);
    Destroy();
    return true;
}

void TDialog::CmOk() { CloseWindow(IDOK); }
void TDialog::CmCancel() { CloseWindow(IDCANCEL); }

// The response table has first say for any id. Otherwise OK and Cancel close the dialog and every
// other id becomes a Clicked notification; a destroyed dialog ignores presses.
void TDialog::PressButton(int id) {
    if (!IsCreated()) return;
    if (GetResponseTable().Dispatch(*this, id)) return;
    if (id == IDOK) CmOk();
    else if (id == IDCANCEL) CmCancel();
    else EvControlNotify(id, TNotify::Clicked);
}

// ---- controls ----

bool TDialog::HasControl(int id) const { return p_->find(id) != nullptr; }

QWidget* TDialog::ItemWidget(int id) const {
    const Control* c = p_->find(id);
    return c ? c->widget : nullptr;
}

// A copy of the template order, including ids whose widgets have since been deleted.
std::vector<int> TDialog::ControlIds() const { return p_->order; }

// These lowercase names are what recordControls and applyScript compare against; an unknown or
// dead id gives an empty string.
std::string TDialog::ControlKind(int id) const {
    const Control* c = p_->find(id);
    if (!c) return {};
    switch (c->kind) {
    case Kind::Label: return "static";
    case Kind::Edit:
    case Kind::MultiEdit: return "edit";
    case Kind::Button: return "button";
    case Kind::Check: return "check";
    case Kind::Radio: return "radio";
    case Kind::Group: return "group";
    case Kind::List: return "list";
    case Kind::Combo: return "combo";
    case Kind::Scroll: return "scrollbar";
    case Kind::Icon: return "icon";
    }
    return {};
}

// Labels, buttons, checks, radios and groups give back the stored text with its '&' marks; lists
// give the current row's text and combo boxes the current text.
std::string TDialog::GetItemText(int id) const {
    const Control* c = p_->find(id);
    if (!c) return {};
    switch (c->kind) {
    case Kind::Edit: return FromQt(static_cast<QLineEdit*>(c->widget)->text());
    case Kind::MultiEdit: {
        // Lines come back with CR LF, as edit controls give them.
        std::string s = FromQt(static_cast<QPlainTextEdit*>(c->widget)->toPlainText());
        std::string out;
        for (char ch : s) {
            if (ch == '\n') out += '\r';
            out += ch;
        }
        return out;
    }
    case Kind::Combo: {
        auto* cb = static_cast<QComboBox*>(c->widget);
        return FromQt(cb->currentText());
    }
    case Kind::List: {
        auto* l = static_cast<QListWidget*>(c->widget);
        return l->currentItem() ? FromQt(l->currentItem()->text()) : std::string();
    }
    case Kind::Label:
    case Kind::Button:
    case Kind::Check:
    case Kind::Radio:
    case Kind::Group: return c->text;
    default: return {};
    }
}

// Unknown ids and list boxes, scroll bars and icons are ignored. Text set into edits and editable
// combo boxes is not signal-blocked, so it raises TextChanged.
void TDialog::SetItemText(int id, const std::string& text) {
    Control* c = p_->find(id);
    if (!c) return;
    switch (c->kind) {
    case Kind::Edit: {
        // Caret and view at the start: a text longer than the edit shows its beginning. The
        // edit the user is in has the new text selected, so that typing replaces it.
        auto* e = static_cast<TDialogEdit*>(c->widget);
        e->setText(ToQt(text));
        if (p_->dlg->isVisible() && p_->dlg->focusWidget() == e) e->SelectWhole();
        else e->setCursorPosition(0);
        break;
    }
    case Kind::MultiEdit: {
        std::string s;
        // CR is dropped so that CR LF text from GetItemText reads back with single line breaks.
        for (char ch : text)
            if (ch != '\r') s += ch;
        auto* e = static_cast<QPlainTextEdit*>(c->widget);
        e->setPlainText(ToQt(s));
        e->moveCursor(QTextCursor::Start);
        e->ensureCursorVisible();
        break;
    }
    case Kind::Combo: {
        auto* cb = static_cast<QComboBox*>(c->widget);
        if (cb->isEditable()) cb->setEditText(ToQt(text));
        else {
            QSignalBlocker block(cb);
            // A non-editable box selects the item with that exact text; no match leaves it with no
            // current item.
            cb->setCurrentIndex(cb->findText(ToQt(text)));
        }
        break;
    }
    case Kind::Label:
        // The stored text keeps its '&' marks for GetItemText, while the widget shows them
        // resolved.
        c->text = text;
        static_cast<QLabel*>(c->widget)->setText(withoutMnemonic(text));
        break;
    case Kind::Button:
    case Kind::Check:
    case Kind::Radio:
        c->text = text;
        static_cast<QAbstractButton*>(c->widget)->setText(ToQt(text));
        break;
    case Kind::Group:
        c->text = text;
        static_cast<QGroupBox*>(c->widget)->setTitle(withoutMnemonic(text));
        break;
    default: break;
    }
}

// Leading blanks and one sign are skipped, then digits read. "  -42 " gives -42 with *ok true,
// while "5 px" gives 5 with *ok false. Empty or digitless text gives 0 and false.
int TDialog::GetItemInt(int id, bool* ok) const {
    std::string s = GetItemText(id);
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    long long v = 0;
    bool any = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        // Accumulation stops once v reaches 10^10, so long digit runs cannot overflow. The clamp
        // below then turns any such value into the int limit.
        if (v < 10000000000LL) v = v * 10 + (s[i] - '0');
        any = true;
    }
    // As the system's own read of a whole number: blanks may follow the digits, nothing else
    // ("2.5" and "5 px" are no whole numbers).
    while (i < s.size() && s[i] == ' ') ++i;
    if (ok) *ok = any && i == s.size();
    v = neg ? -v : v;
    // "99999999999" stays at 99999999999 and is clamped to 2147483647.
    return int(std::clamp<long long>(v, -2147483647LL - 1, 2147483647LL));
}

void TDialog::SetItemInt(int id, int value) { SetItemText(id, std::to_string(value)); }

// Only single-line edits and editable combo boxes take a limit; a negative limit becomes 0.
void TDialog::LimitText(int id, int maxChars) {
    Control* c = p_->find(id);
    if (c && c->kind == Kind::Edit) static_cast<QLineEdit*>(c->widget)->setMaxLength(std::max(0, maxChars));
    if (c && c->kind == Kind::Combo && static_cast<QComboBox*>(c->widget)->lineEdit())
        static_cast<QComboBox*>(c->widget)->lineEdit()->setMaxLength(std::max(0, maxChars));
}

void TDialog::SelectAllText(int id) {
    Control* c = p_->find(id);
    if (!c) return;
    if (c->kind == Kind::Edit) static_cast<TDialogEdit*>(c->widget)->SelectWhole();
    if (c->kind == Kind::MultiEdit) static_cast<QPlainTextEdit*>(c->widget)->selectAll();
}

// 1 is checked, 2 indeterminate and 0 unchecked or unknown; a radio button gives only 0 or 1.
int TDialog::GetCheck(int id) const {
    const Control* c = p_->find(id);
    if (!c) return 0;
    if (c->kind == Kind::Check) {
        auto st = static_cast<QCheckBox*>(c->widget)->checkState();
        return st == Qt::Checked ? 1 : st == Qt::PartiallyChecked ? 2 : 0;
    }
    if (c->kind == Kind::Radio) return static_cast<QRadioButton*>(c->widget)->isChecked() ? 1 : 0;
    return 0;
}

void TDialog::SetCheck(int id, int state) {
    Control* c = p_->find(id);
    if (!c) return;
    // Programmatic changes are signal-blocked, so no notification or PressButton follows.
    QSignalBlocker block(c->widget);
    if (c->kind == Kind::Check) {
        auto* b = static_cast<QCheckBox*>(c->widget);
        // Asking for state 2 makes the box tristate first, so the indeterminate state can be held.
        if (state == 2) b->setTristate(true);
        b->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    } else if (c->kind == Kind::Radio) {
        // Checking an auto radio also unchecks the rest of its group; clearing one, or setting a
        // non-auto radio, touches only this button.
        if (state && c->autoCheck) p_->clickRadio(id);
        else static_cast<QRadioButton*>(c->widget)->setChecked(state != 0);
    }
}

namespace {
// The list widget when the control is a list box, else null; these helpers let each list method
// accept any id.
QListWidget* listOf(const Control* c) { return c && c->kind == Kind::List ? static_cast<QListWidget*>(c->widget) : nullptr; }

// A row at least `extent` pixels wide, so that the list scrolls sideways across that width.
void WidenRow(QListWidget& l, QListWidgetItem& row, int extent) {
    const QFontMetrics m(l.font());
    // The row's width is the extent or the text width plus 4, whichever is larger, and its height
    // is the font height plus 2. For example, extent 400 with 120 px of text gives a row 400 px
    // wide.
    row.setSizeHint(QSize(std::max(extent, m.horizontalAdvance(row.text()) + 4), m.height() + 2));
}

QComboBox* comboOf(const Control* c) { return c && c->kind == Kind::Combo ? static_cast<QComboBox*>(c->widget) : nullptr; }
}  // namespace

void TDialog::ClearList(int id) {
    Control* c = p_->find(id);
    if (auto* l = listOf(c)) {
        QSignalBlocker b(l);
        l->clear();
    }
    if (auto* cb = comboOf(c)) {
        QSignalBlocker b(cb);
        cb->clear();
    }
}

// Sorted controls insert before the first existing item that compares greater or equal, in plain
// byte order: with "b" and "d", "c" goes at index 1. Otherwise the text is appended.
int TDialog::AddString(int id, const std::string& text) {
    Control* c = p_->find(id);
    if (!c) return -1;
    int index = GetCount(id);
    if (c->sorted) {
        index = 0;
        while (index < GetCount(id) && GetString(id, index) < text) ++index;
    }
    return InsertString(id, index, text);
}

// An index below 0 or beyond the count appends. The new index is returned, or -1 when the control
// is neither a list nor a combo box.
int TDialog::InsertString(int id, int index, const std::string& text) {
    Control* c = p_->find(id);
    int n = GetCount(id);
    if (index < 0 || index > n) index = n;
    if (auto* l = listOf(c)) {
        QSignalBlocker b(l);
        l->insertItem(index, ToQt(text));
        if (c->horizontalExtent > 0) WidenRow(*l, *l->item(index), c->horizontalExtent);
        return index;
    }
    if (auto* cb = comboOf(c)) {
        QSignalBlocker b(cb);
        // Inserting into a combo box can change its edit text, for instance the first item into an
        // empty box, so an editable box gets its text back.
        QString keep = cb->currentText();
        cb->insertItem(index, ToQt(text));
        if (cb->isEditable()) cb->setEditText(keep);
        return index;
    }
    return -1;
}

// Out-of-range indexes remove nothing from either kind.
void TDialog::DeleteString(int id, int index) {
    Control* c = p_->find(id);
    if (auto* l = listOf(c)) {
        QSignalBlocker b(l);
        delete l->takeItem(index);
    }
    if (auto* cb = comboOf(c)) {
        QSignalBlocker b(cb);
        cb->removeItem(index);
    }
}

int TDialog::GetCount(int id) const {
    const Control* c = p_->find(id);
    if (auto* l = listOf(c)) return l->count();
    if (auto* cb = comboOf(c)) return cb->count();
    return 0;
}

std::string TDialog::GetString(int id, int index) const {
    const Control* c = p_->find(id);
    if (auto* l = listOf(c)) return index >= 0 && index < l->count() ? FromQt(l->item(index)->text()) : std::string();
    if (auto* cb = comboOf(c)) return index >= 0 && index < cb->count() ? FromQt(cb->itemText(index)) : std::string();
    return {};
}

// A list's current row counts only while it is selected. An editable combo box whose typed text
// differs from its current item reports -1, as if nothing were chosen.
int TDialog::GetSelIndex(int id) const {
    const Control* c = p_->find(id);
    if (auto* l = listOf(c)) return l->currentItem() && l->currentItem()->isSelected() ? l->currentRow() : -1;
    if (auto* cb = comboOf(c)) {
        if (cb->currentIndex() < 0) return -1;
        if (cb->isEditable() && cb->currentText() != cb->itemText(cb->currentIndex())) return -1;
        return cb->currentIndex();
    }
    return -1;
}

void TDialog::SetSelIndex(int id, int index) {
    Control* c = p_->find(id);
    if (auto* l = listOf(c)) {
        QSignalBlocker b(l);
        // Any index outside the rows clears both the current row and the selection.
        if (index < 0 || index >= l->count()) {
            l->setCurrentRow(-1);
            l->clearSelection();
        } else {
            l->setCurrentRow(index);
        }
    }
    if (auto* cb = comboOf(c)) {
        QSignalBlocker b(cb);
        cb->setCurrentIndex(index >= 0 && index < cb->count() ? index : -1);
    }
}

// Selected row indexes in ascending order, empty for anything but a list box.
std::vector<int> TDialog::GetSelIndexes(int id) const {
    std::vector<int> rows;
    if (auto* l = listOf(p_->find(id)))
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->isSelected()) rows.push_back(i);
    return rows;
}

void TDialog::SetSel(int id, int index, bool on) {
    if (auto* l = listOf(p_->find(id)); l && index >= 0 && index < l->count()) {
        QSignalBlocker b(l);
        l->item(index)->setSelected(on);
    }
}

// A positive extent widens every existing row and, through InsertString, every later one; 0 resets
// rows to their natural size. A negative width counts as 0.
void TDialog::SetHorizontalExtent(int id, int pixels) {
    Control* c = p_->find(id);
    QListWidget* l = listOf(c);
    if (!l) return;
    c->horizontalExtent = std::max(0, pixels);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (int i = 0; i < l->count(); ++i) {
        if (c->horizontalExtent > 0) WidenRow(*l, *l->item(i), c->horizontalExtent);
        else l->item(i)->setSizeHint(QSize());
    }
}

int TDialog::GetHorizontalExtent(int id) const {
    const Control* c = p_->find(id);
    return listOf(c) ? c->horizontalExtent : 0;
}

// First exact, case-sensitive match by linear search, or -1 when there is none.
int TDialog::FindString(int id, const std::string& text) const {
    for (int i = 0; i < GetCount(id); ++i)
        if (GetString(id, i) == text) return i;
    return -1;
}

void TDialog::SetScrollRange(int id, int low, int high) {
    Control* c = p_->find(id);
    if (c && c->kind == Kind::Scroll) {
        QSignalBlocker b(c->widget);
        static_cast<QScrollBar*>(c->widget)->setRange(low, high);
    }
}

int TDialog::GetScrollPos(int id) const {
    const Control* c = p_->find(id);
    return c && c->kind == Kind::Scroll ? static_cast<QScrollBar*>(c->widget)->value() : 0;
}

void TDialog::SetScrollPos(int id, int pos) {
    Control* c = p_->find(id);
    if (c && c->kind == Kind::Scroll) {
        QSignalBlocker b(c->widget);
        static_cast<QScrollBar*>(c->widget)->setValue(pos);
    }
}

void TDialog::SetScrollPage(int id, int page) {
    Control* c = p_->find(id);
    if (c && c->kind == Kind::Scroll) {
        QSignalBlocker b(c->widget);
        // The page step never goes below 1.
        static_cast<QScrollBar*>(c->widget)->setPageStep(page < 1 ? 1 : page);
    }
}

int TDialog::GetScrollPage(int id) const {
    const Control* c = p_->find(id);
    return c && c->kind == Kind::Scroll ? static_cast<QScrollBar*>(c->widget)->pageStep() : 0;
}

// Unlike SetScrollPos this is not signal-blocked, so a changed value raises a Scrolled
// notification as a user's drag would.
void TDialog::MoveScrollThumb(int id, int pos) {
    Control* c = p_->find(id);
    if (c && c->kind == Kind::Scroll) static_cast<QScrollBar*>(c->widget)->setValue(pos);
}

void TDialog::EnableItem(int id, bool on) {
    if (Control* c = p_->find(id)) c->widget->setEnabled(on);
}

bool TDialog::IsItemEnabled(int id) const {
    const Control* c = p_->find(id);
    return c && c->widget->isEnabled();
}

void TDialog::ShowItem(int id, bool on) {
    if (Control* c = p_->find(id)) c->widget->setVisible(on);
}

bool TDialog::IsItemVisible(int id) const {
    const Control* c = p_->find(id);
    // isHidden reads the control's own flag, so it answers even while the dialog itself is not
    // shown.
    return c && !c->widget->isHidden();
}

// Anything other than a label counts as fitting, and so does an unknown id.
bool TDialog::ItemTextFits(int id) const {
    const Control* c = p_->find(id);
    if (!c || c->kind != Kind::Label) return true;
    const auto* l = static_cast<const QLabel*>(c->widget);
    const QSize have = l->size();
    const int flags = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
    // The label's text is laid out in its own width with an almost unlimited height. It fits when
    // neither the wrapped width nor the height it needs exceeds the label's size.
    const QRect need = l->fontMetrics().boundingRect(QRect(0, 0, have.width(), 1 << 20), flags, l->text());
    return need.width() <= have.width() && need.height() <= have.height();
}

void TDialog::SetItemFont(int id, const TFont& font) {
    if (Control* c = p_->find(id)) c->widget->setFont(ToQFont(font));
}

std::string TDialog::ItemFontFamily(int id) const {
    const Control* c = p_->find(id);
    return c ? FromQt(c->widget->font().family()) : std::string();
}

void TDialog::SetItemFocus(int id) {
    if (Control* c = p_->find(id)) c->widget->setFocus();
}

// At most the button with this id stays default; every other push button loses the mark, and an id
// that is no push button leaves none default.
void TDialog::SetDefaultButton(int id) {
    for (auto& [oid, c] : p_->controls)
        if (c.kind == Kind::Button && c.alive) static_cast<QPushButton*>(c.widget)->setDefault(oid == id);
}

}  // namespace marlith
