// A plot window with axes and evaluated labels placed through the label dialog: one with a name,
// two lines and a unit, one showing its expressions, one with the dash character. Saved as a PNG
// for a look at it. Skipped unless MARLITH_SHOT_DIR names a folder; run under a display:
//   MARLITH_SHOT_DIR=/work/shots xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/test_document
//       --gtest_filter='EvaluatedLabelShot.*'
#include <gtest/gtest.h>

#include <QPixmap>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "canvas/text_dialog.h"
#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "tests/canvas/shown_window.h"
#include "tests/document/plot_window_support.h"

namespace marlith {
namespace {

// Lets the window system deliver what is pending for about `ms` milliseconds.
void Wait(int ms) {
    for (int waited = 0; waited < ms; waited += 10) {
        ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The sketch window that also draws its evaluated labels over the scene.
class TLabelPlotWin : public test::TSketchPlotWin {
public:
    TLabelPlotWin() : TSketchPlotWin("etiquetas.kx2") {}
    int DrawOverlays(TDC& dc) override {
        {
            TSurfacePass pass(*this, dc);
            DrawLabels(pass, evaluatedLabels, false, false, 0, -1);
        }
        return 0;
    }
};

TEST(EvaluatedLabelShot, NameTwoLinesAndAUnit) {
    const char* dir = std::getenv("MARLITH_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "MARLITH_SHOT_DIR is not set";
    test::ShownWindow<TLabelPlotWin> shown;
    TLabelPlotWin& w = shown.w;
    w.axis.axes = w.axis.ticks = w.axis.arrows = 1;
    w.InvalidateLayer(1);  // the scene, drawn before the axes were asked for
    w.Widget()->activateWindow();
    Wait(300);
    w.engine.Params.values['A' - '@'] = Complex(1.5L);
    w.engine.Params.values['B' - '@'] = Complex(2.25L);

    w.mouseMode = kMouseModeEvaluatedText;
    TDialogDriver d;
    d.Expect("NEWTEXT1")
        .SetText(kIdEvaluatedName, "Punto P:")
        .SetCheck(kIdShowName, 1)
        .SetText(kIdLabelText, "a~ cm")
        .SetText(kIdLine2, "b~ cm")
        .SetCheck(kIdShowLine2, 1)
        .SetText(kIdDecimals1, "2")
        .SetText(kIdDecimals2, "2")
        .Press(IDOK);
    w.EditLabelAt(TPoint(60, 60));
    d.Expect("NEWTEXT1")
        .SetText(kIdLabelText, "a")
        .SetText(kIdLine2, "b")
        .SetCheck(kIdShowLine2, 1)
        .SetCheck(kIdShowExpression, 1)
        .SetText(kIdDecimals1, "2")
        .SetText(kIdDecimals2, "2")
        .Press(IDOK);
    w.EditLabelAt(TPoint(60, 300));
    d.Expect("NEWTEXT1")
        .SetText(kIdLabelText, "a-b")
        .SetCheck(kIdShowExpression, 1)
        .SetCheck(kIdReplaceHyphens, 1)
        .SetText(kIdDecimals1, "2")
        .Press(IDOK);
    w.EditLabelAt(TPoint(300, 340));
    ASSERT_TRUE(d.AllUsed());
    ASSERT_EQ(w.evaluatedLabels.size(), 3u);
    EXPECT_EQ(w.LabelDisplayText(w.evaluatedLabels[0]), "Punto P: (1.50 cm,2.25 cm)");
    EXPECT_EQ(w.LabelDisplayText(w.evaluatedLabels[1]), "(a,b) = (1.50,2.25)");
    EXPECT_EQ(w.LabelDisplayText(w.evaluatedLabels[2]), "a\x96" "b = -0.75");

    w.RefreshOverlays();
    Wait(400);
    EXPECT_TRUE(w.Widget()->grab().save(QString::fromStdString(std::string(dir) + "/evaluated-labels.png")));
    // Left on the screen for a moment, for a screenshot of the whole display.
    if (std::getenv("MARLITH_SHOT_HOLD")) Wait(std::atoi(std::getenv("MARLITH_SHOT_HOLD")));
}

}  // namespace
}  // namespace marlith
