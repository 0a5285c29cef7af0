// The templates of the equation-entry and point coordinate dialogs: each holds exactly the
// fields its kinds read, every label names a field that is there, and, laid out in the
// dialog font with the texts the dialogs set at run time, no text is clipped and no two
// controls overlap.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <set>
#include <string>

#include "document/coordinate_dialog.h"
#include "platform/dialog_driver.h"
#include "resources/core/resources.h"
#include "tests/document/entry_support.h"
#include "tests/document/installed_companions.h"

namespace marlith {
namespace {

using test::EntryWindow;
using test::KindCase;
using test::Kinds;

std::set<int> TemplateIds(const std::string& name, const std::set<std::string>& kinds) {
    std::set<int> ids;
    const res::DialogTemplate* t = res::FindDialog(name);
    if (!t) return ids;
    for (const res::DialogControl& c : t->controls)
        if (kinds.count(c.kind)) ids.insert(c.id);
    return ids;
}

TEST(EntryTemplates, HoldExactlyTheFieldsOfTheirKinds) {
    std::set<std::string> names;
    for (const KindCase& k : Kinds()) {
        SCOPED_TRACE(k.name);
        const int type = k.type;
        const std::string name = type == 213 ? "EQUA213" : ItemEntryDialog(type);
        names.insert(name);
        ASSERT_NE(res::FindDialog(name), nullptr);
        std::set<int> runs;
        for (EntryControl c : {EntryControl::Edit, EntryControl::Check, EntryControl::Radio})
            for (int id : EntryControlIds(type, c)) runs.insert(id);
        std::set<int> fields = TemplateIds(name, {"EDITTEXT"});
        for (int id : TemplateIds(name, {"AUTOCHECKBOX", "CHECKBOX", "AUTORADIOBUTTON", "RADIOBUTTON"}))
            fields.insert(id);
        EXPECT_EQ(fields, runs);
        // Every label of an edit (300 + k) sits beside an edit 200 + k.
        const std::set<int> edits = TemplateIds(name, {"EDITTEXT"});
        for (int id : TemplateIds(name, {"LTEXT", "RTEXT", "CTEXT"})) {
            if (id > 300 && id < 340) {
                EXPECT_TRUE(edits.count(id - 100)) << "label " << id;
            }
        }
        for (int id : EntryControlIds(type, EntryControl::Static)) {
            EXPECT_TRUE(TemplateIds(name, {"LTEXT", "RTEXT"}).count(id)) << "static " << id;
        }
    }
    EXPECT_EQ(names.size(), 32u);  // the 32 templates of the dialog
}

// Texts fit their controls and controls do not overlap one another or leave the dialog. The
// dialog's own widget is read, whatever other dialogs exist (the hidden "RGB valores" dialog of a
// plot window's colour window, for one).
void ExpectLaidOut(const TDialog& dialog, const std::string& what) {
    SCOPED_TRACE(what);
    QWidget* dlg = dialog.Widget();
    ASSERT_NE(dlg, nullptr);
    std::vector<QWidget*> shown;
    for (QObject* o : dlg->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isHidden() || w->isWindow()) continue;
        shown.push_back(w);
        const QRect r = w->geometry();
        EXPECT_TRUE(QRect(QPoint(0, 0), dlg->size()).contains(r)) << "outside: " << w->objectName().toStdString();
        const QFontMetrics fm(w->font());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_LE(fm.horizontalAdvance(label->text()), r.width()) << label->text().toStdString();
            EXPECT_LE(fm.height(), r.height()) << label->text().toStdString();
        } else if (auto* push = qobject_cast<QPushButton*>(w)) {
            EXPECT_LE(fm.horizontalAdvance(push->text()) + 8, r.width()) << push->text().toStdString();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_LE(button->sizeHint().width(), r.width()) << button->text().toStdString();
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << "overlap of " << i << " and " << j;
}

TEST(EntryTemplates, NoTextIsClippedAndNoControlsOverlap) {
    struct Variant {
        const char* name;
        int type;
        int dimension;
        test::ItemSetup setup;
    };
    std::vector<Variant> variants;
    for (const KindCase& k : Kinds())
        variants.push_back({k.name, k.type, k.dimension, [k](PlotItem& it) {
                                for (std::size_t i = 0; i < k.texts.size(); ++i) it.Texts[i] = k.texts[i];
                                if (k.setup) k.setup(it);
                            }});
    // Labels and captions set at run time.
    variants.push_back({"polar segment", 205, 2, [](PlotItem& it) { it.Opt58 = 1; }});
    variants.push_back({"complex recursion", 212, 2, [](PlotItem& it) { it.Opt55 = 1; }});
    variants.push_back({"spherical point", 309, 3, [](PlotItem& it) { it.Mode32 = 2; }});
    variants.push_back({"locked explicit curve", 201, 2, [](PlotItem& it) { it.RangeLocked = 1; }});
    variants.push_back({"segment profile", 307, 3, [](PlotItem& it) {
                            it.SubKind = 205;
                            AllocPlotItemBuffers(it);
                            it.Values[7] = 1, it.Values[10] = 6;
                        }});
    variants.push_back({"implicit profile", 307, 3, [](PlotItem& it) {
                            it.SubKind = 204;
                            AllocPlotItemBuffers(it);
                        }});
    const test::InstalledCompanions companions;
    for (const Variant& v : variants) {
        EntryWindow e(v.dimension);
        const int n = e.Add(v.type, {}, v.setup);
        TDialogDriver d;
        d.Expect(EntryWindow::Template(e.Item(n))).Do([&](TDialog& dlg) { ExpectLaidOut(dlg, v.name); }).Press(IDCANCEL);
        std::int32_t flags = 0;
        e.Edit(n, flags);
    }
}

TEST(EntryTemplates, ThePointCoordinateDialogIsLaidOutToo) {
    const test::InstalledCompanions companions;
    EntryWindow e;
    Vec2 p{1, 2};
    TDialogDriver d;
    d.Expect("LAGPT").Do([](TDialog& dlg) { ExpectLaidOut(dlg, "LAGPT"); }).Press(IDCANCEL);
    TEditCoorDlg dlg(&e.w, "LAGPT", &p, true, false);
    EXPECT_EQ(dlg.Execute(), IDCANCEL);
}

}  // namespace
}  // namespace marlith
