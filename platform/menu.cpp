/*
 * Wraps a Qt menu bar so the program can address menu items by command id or by position. Load
 * builds actions from a menu resource: command items store their id in the action's data and call
 * the owner's ProcessCommand when triggered, and popups store -1. Each popup runs the owner's
 * enablers on its own items as it opens. Look-ups by id go through a cached index that every
 * insert, removal or reload marks stale. Look-ups by position walk a path of popup positions down
 * from the bar.
 */
#include "platform/menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <functional>
#include <unordered_map>

#include "platform/qt_text.h"
#include "platform/window.h"
#include "resources/core/resources.h"

namespace marlith {

// Shared state behind TMenu. The QPointer fields go null when Qt deletes their object, and the
// code tests them before use.
struct TMenu::Impl {
    // May be null: command items then do nothing when triggered, and enablers are skipped.
    TWindow* owner = nullptr;
    QPointer<QMenuBar> bar;
    // Command id -> its item (the first in menu order when an id stands twice), rebuilt on the
    // first look-up after the items change.
    mutable std::unordered_map<int, QPointer<QAction>> index;
    mutable bool indexed = false;

    // The id kept in data() is what find, ItemIdAt and runEnablers read back.
    QAction* makeCommand(QWidget* parent, int id, const std::string& text) {
        auto* a = new QAction(ToQt(text), parent);
        a->setData(id);
        TWindow* w = owner;
        QObject::connect(a, &QAction::triggered, [w, id] {
            if (w) w->ProcessCommand(id);
        });
        return a;
    }

    // Runs enablers only for this popup's direct items; a nested popup runs its own when it opens.
    QMenu* makePopup(QWidget* parent, const std::string& text) {
        auto* m = new QMenu(ToQt(text), parent);
        TMenu::Impl* self = this;
        QMenu* mp = m;
        QObject::connect(m, &QMenu::aboutToShow, [self, mp] { self->runEnablers(mp->actions()); });
        return m;
    }

    // Recursive: a popup's items are built before its action is added. Separators are added only
    // inside a QMenu, so a separator at bar level is dropped.
    void build(QWidget* parent, const std::vector<res::MenuItem>& items, bool top) {
        for (const auto& item : items) {
            QAction* a = nullptr;
            if (item.kind == res::MenuItem::Kind::Separator) {
                if (auto* m = qobject_cast<QMenu*>(parent)) m->addSeparator();
                continue;
            }
            if (item.kind == res::MenuItem::Kind::Popup) {
                QMenu* m = makePopup(parent, item.text);
                build(m, item.items, false);
                a = m->menuAction();
                a->setData(-1);
            } else {
                a = makeCommand(parent, item.id, item.text);
                if (item.checked) {
                    a->setCheckable(true);
                    a->setChecked(true);
                }
            }
            // Applies to popups too, which greys the whole submenu.
            if (item.grayed) a->setEnabled(false);
            if (top) bar->addAction(a);
            else static_cast<QMenu*>(parent)->addAction(a);
        }
    }

    // Visits the items in menu order, popups' items right after the popup; false when `fn`
    // stopped the walk.
    bool forEach(const QList<QAction*>& actions, const std::function<bool(QAction*)>& fn) const {
        // Depth-first, each popup's items visited right after the popup's own action.
        for (QAction* a : actions) {
            if (!fn(a)) return false;
            if (QMenu* m = a->menu(); m && !forEach(m->actions(), fn)) return false;
        }
        return true;
    }

    void itemsChanged() { indexed = false; }

    // Two passes: if the cached action has been deleted, the index is rebuilt once. A second miss
    // gives null.
    QAction* find(int id) const {
        if (!bar) return nullptr;
        for (int pass = 0; pass < 2; ++pass) {
            if (!indexed) {
                index.clear();
                forEach(bar->actions(), [&](QAction* a) {
                    // try_emplace keeps the first item in menu order. Example: id 5 under File and
                    // again under Edit resolves to the one under File.
                    if (!a->isSeparator() && !a->menu()) index.try_emplace(a->data().toInt(), a);
                    return true;
                });
                indexed = true;
            }
            const auto it = index.find(id);
            if (it == index.end()) return nullptr;
            if (it->second) return it->second;
            indexed = false;  // the item went away without us: look again
        }
        return nullptr;
    }

    // Each step must name a popup, otherwise the result is null. Example: {1,0} is the first item
    // of the bar's second item, and both must be popups. An empty path gives the bar.
    QWidget* container(const std::vector<int>& path) const {
        QWidget* c = bar;
        for (int pos : path) {
            if (!c) return nullptr;
            auto acts = c->actions();
            if (pos < 0 || pos >= acts.size() || !acts[pos]->menu()) return nullptr;
            c = acts[pos]->menu();
        }
        return c;
    }

    // An enabler that only calls SetCheck or SetText still re-enables the item, because a new
    // TCommandEnabler starts out enabled.
    void runEnablers(const QList<QAction*>& actions) {
        if (!owner) return;
        for (QAction* a : actions) {
            if (a->isSeparator() || a->menu()) continue;
            int id = a->data().toInt();
            TCommandEnabler ce(id);
            owner->EnableCommand(ce);
            if (!ce.Handled()) continue;
            a->setEnabled(ce.Enabled());
            if (ce.Checked() >= 0) {
                // Unchecking also makes the item non-checkable, the same as CheckItem(id, false).
                a->setCheckable(ce.Checked() > 0);
                a->setChecked(ce.Checked() > 0);
            }
            if (ce.TextSet()) a->setText(ToQt(ce.Text()));
        }
    }
};

TMenu::TMenu(TWindow* owner) : d_(std::make_unique<Impl>()) {
    d_->owner = owner;
    // The bar is created without a parent; turning off the native bar keeps it inside the window.
    d_->bar = new QMenuBar();
    d_->bar->setNativeMenuBar(false);
}

TMenu::~TMenu() {
    // A bar that has gained a parent is left for that parent to delete.
    if (d_->bar && !d_->bar->parent()) delete d_->bar.data();
}

QMenuBar* TMenu::Bar() const { return d_->bar; }

void TMenu::Load(const res::MenuResource& resource) {
    if (!d_->bar) return;
    d_->bar->clear();
    // Top-level popups are children of the bar. Nested ones are children of their popup, so they
    // go with it. Deletion waits for the event loop.
    for (QObject* child : d_->bar->children())
        if (auto* m = qobject_cast<QMenu*>(child)) m->deleteLater();
    d_->build(d_->bar, resource.items, true);
    d_->itemsChanged();
}

bool TMenu::HasItem(int id) const { return d_->find(id) != nullptr; }

void TMenu::CheckItem(int id, bool checked) {
    if (QAction* a = d_->find(id)) {
        a->setCheckable(checked);
        a->setChecked(checked);
    }
}

bool TMenu::IsChecked(int id) const {
    QAction* a = d_->find(id);
    return a && a->isChecked();
}

void TMenu::EnableItem(int id, bool enabled) {
    if (QAction* a = d_->find(id)) a->setEnabled(enabled);
}

bool TMenu::IsEnabled(int id) const {
    QAction* a = d_->find(id);
    return a && a->isEnabled();
}

void TMenu::SetItemText(int id, const std::string& text) {
    if (QAction* a = d_->find(id)) a->setText(ToQt(text));
}

std::string TMenu::GetItemText(int id) const {
    QAction* a = d_->find(id);
    return a ? FromQt(a->text()) : std::string();
}

// Removed from its parent widget and from the bar. The index is marked stale so find cannot return
// it again.
bool TMenu::RemoveItemById(int id) {
    QAction* a = d_->find(id);
    if (!a) return false;
    if (auto* parent = qobject_cast<QWidget*>(a->parent())) parent->removeAction(a);
    if (d_->bar) d_->bar->removeAction(a);
    a->deleteLater();
    d_->itemsChanged();
    return true;
}

int TMenu::ItemCount(const std::vector<int>& path) const {
    QWidget* c = d_->container(path);
    // An invalid path counts as an empty popup, giving 0.
    return c ? int(c->actions().size()) : 0;
}

std::string TMenu::ItemTextAt(const std::vector<int>& path, int position) const {
    QWidget* c = d_->container(path);
    if (!c || position < 0 || position >= c->actions().size()) return {};
    QAction* a = c->actions()[position];
    return a->isSeparator() ? std::string() : FromQt(a->text());
}

int TMenu::ItemIdAt(const std::vector<int>& path, int position) const {
    QWidget* c = d_->container(path);
    if (!c || position < 0 || position >= c->actions().size()) return 0;
    QAction* a = c->actions()[position];
    if (a->isSeparator()) return 0;
    if (a->menu()) return -1;
    return a->data().toInt();
}

void TMenu::InsertItem(const std::vector<int>& path, int position, int id, const std::string& text) {
    QWidget* c = d_->container(path);
    if (!c) return;
    auto acts = c->actions();
    // Any position out of range, -1 included, leaves before null, so the item is appended.
    QAction* before = (position >= 0 && position < acts.size()) ? acts[position] : nullptr;
    QAction* a;
    // Unlike build, this adds a separator even at bar level. The text is ignored for it.
    if (id == 0) {
        a = new QAction(c);
        a->setSeparator(true);
    } else {
        a = d_->makeCommand(c, id, text);
    }
    c->insertAction(before, a);
    d_->itemsChanged();
}

void TMenu::InsertPopup(const std::vector<int>& path, int position, const std::string& text) {
    QWidget* c = d_->container(path);
    if (!c) return;
    auto acts = c->actions();
    QAction* before = (position >= 0 && position < acts.size()) ? acts[position] : nullptr;
    QMenu* m = d_->makePopup(c, text);
    // -1 matches what build stores for popups.
    m->menuAction()->setData(-1);
    c->insertAction(before, m->menuAction());
    d_->itemsChanged();
}

void TMenu::RemoveItemAt(const std::vector<int>& path, int position) {
    QWidget* c = d_->container(path);
    if (!c || position < 0 || position >= c->actions().size()) return;
    QAction* a = c->actions()[position];
    c->removeAction(a);
    // Deleting the popup also deletes the action it owns. A command action is deleted only when
    // the container owns it.
    if (QMenu* m = a->menu()) m->deleteLater();
    else if (a->parent() == c) a->deleteLater();
    d_->itemsChanged();
}

void TMenu::EnableItemAt(const std::vector<int>& path, int position, bool enabled) {
    QWidget* c = d_->container(path);
    if (!c || position < 0 || position >= c->actions().size()) return;
    c->actions()[position]->setEnabled(enabled);
}

bool TMenu::IsEnabledAt(const std::vector<int>& path, int position) const {
    QWidget* c = d_->container(path);
    if (!c || position < 0 || position >= c->actions().size()) return false;
    return c->actions()[position]->isEnabled();
}

// Collects every action, nested ones included, so one pass reaches every command without opening
// any menu.
void TMenu::RunEnablers() {
    if (!d_->bar) return;
    QList<QAction*> all;
    d_->forEach(d_->bar->actions(), [&](QAction* a) {
        all.push_back(a);
        return true;
    });
    d_->runEnablers(all);
}

}  // namespace marlith
