// Screenshots of windows for a look at them by eye; not part of the test suite (they check
// nothing). Run under a display, for example:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/shots/marlith_shots /work/shots
//   build/tests/shots/marlith_shots /work/shots document help
// Shots: document (a document window with its File menu open and recent files), help (a help
// page at a topic), picture (a graph with text labels and a pasted picture), companions (a plot
// window's text window, colour window with its RGB dialog, and help page), plot (forty sampled
// curves with their item labels in columns, then the coordinate read-out of a click held near
// the top edge). Without names all are taken. MARLITH_SHOT_SECONDS keeps each window up that many
// seconds before it is taken.

// Before Qt's headers: Qt's keyword macros (emit) would otherwise reach the formula engine's.
#include "tests/document/scene_plot_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "canvas/osb_winm.h"
#include "platform/application.h"
#include "platform/gdi/clipboard.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/metafile.h"
#include "shell/colour_win.h"
#include "shell/companions.h"
#include "base/binary_codec.h"
#include "shell/help.h"
#include "shell/text_win.h"
#include "tests/shell/notebook_plot.h"
#include "tests/shell/test_doc_win.h"
#include "tests/support/core/test_paths.h"

namespace marlith {
namespace {

std::string g_folder;

// Runs the event loop for `ms` milliseconds, or for MARLITH_SHOT_SECONDS when that is longer.
void Settle(int ms) {
    if (const char* s = std::getenv("MARLITH_SHOT_SECONDS")) ms = std::max(ms, std::atoi(s) * 1000);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Saves what the screen shows of `r` (so that open menus and dialogs over the window are in it);
// on a platform without a screen to read, the window's own drawing.
bool Save(TWindow& win, const TRect& r, const std::string& name) {
    QPixmap shot;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        shot = screen->grabWindow(0, r.left, r.top, r.Width(), r.Height());
    if (shot.isNull()) shot = win.Widget()->grab();
    const std::string path = g_folder + "/" + name;
    const bool ok = shot.save(QString::fromStdString(path));
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    return ok;
}

bool Shoot(TWindow& win, const std::string& name) {
    win.Widget()->activateWindow();
    win.BringToTop();
    Settle(600);
    return Save(win, win.GetWindowRect(), name);
}

// A document window with three recent files, its File menu open.
bool DocumentShot() {
    test::TempDir dir;
    RecentFileList list;
    const char* names[] = {"curva.tdc", "elipse.tdc", "espiral de Arqu\xC3\xADmedes.tdc"};  // UTF-8 file names
    for (int i = 0; i < 3; ++i) {
        const std::string path = dir.file(names[i]);
        ByteWriter w;
        w.bytes("TDOC", 4);
        w.i16(2);
        w.bytes("a\0", 2);
        w.i16(2);
        w.bytes("b\0", 2);
        if (!writeFileAtomically(path, w.data())) return false;
        list.names[std::size_t(i)] = path;
    }
    list.count = 3;

    test::TTestDocWin win;
    win.BuildFileMenu();
    win.SetRecentList(&list);
    win.SetStartupFileName(list.names[0]);
    if (!win.Create() || win.LoadStartupFile() != 0) return false;
    win.BuildRecentMenu(false, 1, &list, list.count, true);
    win.MoveWindow(TRect(120, 90, 120 + 640, 90 + 480));
    win.Show(TShowCmd::Show);
    win.Widget()->activateWindow();
    QMenuBar* bar = win.GetMenu().Bar();
    if (!bar || bar->actions().isEmpty()) return false;
    Settle(800);
    bar->setActiveAction(bar->actions().value(0));
    Settle(600);
    const bool ok = Save(win, win.GetWindowRect(), "document_window.png");
    test::DestroyNow(win);
    return ok;
}

// A help page at a topic.
bool HelpShot() {
    auto* win = new TTextWin(nullptr, "texto", "texto.txt", "", 0);
    win->SetAutoDelete(false);
    if (!win->Create()) return false;
    win->ShowHelp("KX2EQUAH", "Inventario");
    TPreTextWin* help = win->HelpWindow();
    bool ok = help != nullptr;
    if (ok) {
        help->MoveWindow(TRect(100, 60, 100 + 760, 60 + 640));
        ok = Shoot(*help, "help_page.png");
    }
    delete win;
    return ok;
}

class TShotWin : public TOsbWinm {
public:
    TShotWin() : TOsbWinm(nullptr, "dibujo con imagen") { SetAutoDelete(false); }

    void Paint(TDC& dc, bool erase, const TRect& rect) override {
        dc.FillRect(TRect(originX, originY, originX + areaWidth, originY + areaHeight), TBrush(ElementColour(0)));
        {
            TSurfacePass pass(*this, dc);
            DrawAxesAndGrid(pass);
        }
        // A parabola, as a plot window would draw an item.
        dc.SelectPen(TPen(TColor(200, 0, 0), 2));
        bool first = true;
        for (int i = 0; i <= 200; ++i) {
            const Real x = -3 + 6 * Real(i) / 200;
            TPoint p;
            WorldToPixel({x, x * x / 2 - 2}, p);
            if (first)
                dc.MoveTo(p);
            else
                dc.LineTo(p);
            first = false;
        }
        {
            TSurfacePass pass(*this, dc);
            DrawTickLabels(pass);
            DrawLabels(pass, textLabels, false, false, 0, -1);
            DrawPictures(pass);
        }
        TOsbWinm::Paint(dc, erase, rect);  // last: a drag outline goes over everything
    }
};

// A small drawing as another program would put it on the clipboard: a filled ellipse, a frame, a
// polyline and a caption.
TMetafile ShotPicture() {
    const TReferenceDevice ref = TReferenceDevice::Screen();
    const int w = 180, h = 120;
    const TRect frame(0, 0, w * ref.millimeters.cx * 100 / ref.pixels.cx, h * ref.millimeters.cy * 100 / ref.pixels.cy);
    TMetafileDC mdc(ref, frame, u"otro programa\0dibujo\0\0");
    mdc.SelectPen(TPen(TColor(0, 90, 160), 2));
    mdc.SelectBrush(TBrush(TColor(255, 240, 200)));
    mdc.Rectangle(1, 1, w - 1, h - 1);
    mdc.SelectBrush(TBrush(TColor(120, 190, 255)));
    mdc.Ellipse(20, 20, 90, 90);
    mdc.SelectPen(TPen(TColor(0, 140, 0), 3));
    const TPoint zigzag[] = {TPoint(100, 90), TPoint(120, 30), TPoint(140, 90), TPoint(160, 30)};
    mdc.Polyline(zigzag);
    mdc.SelectFont(TFont("Arial", -14));
    mdc.SetBkMode(TBkMode::Transparent);
    mdc.SetTextColor(TColor(0, 0, 0));
    mdc.TextOut(20, 96, "imagen pegada");
    return mdc.Close();
}

// A graph window with axes, text labels and a pasted picture.
bool PictureShot() {
    TShotWin w;
    if (!w.Create()) return false;
    w.axis.axes = 1;
    w.axis.ticks = 1;
    w.axis.arrows = 1;
    w.axis.labels = 1;
    w.axis.scaleFlags = kNumbersOnX | kNumbersOnY;
    w.axis.tickIntervalX = w.axis.tickIntervalY = 1;
    w.axis.labelFreqX = w.axis.labelFreqY = 1;
    w.axis.decimalsX = w.axis.decimalsY = 0;
    w.MoveWindow(TRect(40, 40, 40 + 720, 40 + 600));
    w.Show();
    w.SetClientSize(TSize(700, 560));
    ProcessPendingEvents();
    w.RecomputeView();

    // Two text labels: one on the curve (figure anchor), one in the window's corner (frame).
    struct Text {
        Vec2 at;
        const char* text;
        LabelAnchor anchor;
        std::uint32_t colour;
        int points;
    };
    const Text texts[] = {{{1.7L, -0.2L}, "y = x\xb2/2 - 2", kAnchorFigure, 0x000000c8, 14},
                          {{-4.9L, 3.9L}, "par\xe1" "bola con una imagen pegada", kAnchorFrame, 0x00804000, 12}};
    for (const Text& t : texts) {
        TPoint px;
        w.WorldToPixel(t.at, px);
        TextLabel l;
        w.InitLabel(l, px, 0, w.fonts.fonts[4], t.points);
        l.text = t.text;
        l.colour = t.colour;
        l.noBox = 0;
        l.inUse = 1;
        l.anchor = t.anchor;
        w.LabelToRelative(l);
        w.textLabels.push_back(l);
    }
    NumberLabels(w.textLabels, 0);

    PutClipboardMetafile(ShotPicture());
    TPoint at;
    w.WorldToPixel({0.6L, 4.2L}, at);
    w.PasteOrEditPicture(at);
    bool ok = w.pictures.size() == 1;
    w.Widget()->activateWindow();
    Settle(1500);
    const std::string path = g_folder + "/pictures.png";
    ok = w.Widget()->grab().save(QString::fromStdString(path)) && ok;
    std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
    w.Destroy();
    return ok;
}

// The scene window of the document tests whose left button shows the coordinate read-out.
class TReadoutWin : public test::TScenePlotWin {
public:
    TReadoutWin() : TScenePlotWin("curvas.kx2") {}
    void EvLButtonDown(unsigned keys, TPoint p) override { ShowCoordinatesAt(keys, p); }
};

void SendMouse(QWidget* target, QEvent::Type type, TPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPointF local(p.x, p.y);
    QMouseEvent e(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// Forty sampled waves in bands with their item labels in columns; then a click held near the top
// edge shows its coordinates below the click.
bool PlotShots() {
    TReadoutWin w;
    if (!w.Create()) return false;
    w.axis.axes = w.axis.ticks = w.axis.arrows = w.axis.labels = 1;
    w.MoveWindow(TRect(30, 30, 30 + 1000, 30 + 620));
    w.Show();
    w.SetClientSize(TSize(980, 560));
    ProcessPendingEvents();
    w.SetViewCentreWidth(0, 0, 8);
    bool ok = true;
    for (int k = 0; k < 40; ++k) {
        char text[64];
        std::snprintf(text, sizeof text, "%g*sin(%g*x+%d/4)%+g", 0.3 + (k % 4) * 0.1, 0.5 + (k % 3) * 0.25, k,
                      (k - 20) / 4.4);
        ok = w.AddExplicit(text, std::int16_t(2 + k % 12)) >= 0 && ok;
    }
    w.InvalidateLayer(1);
    ok = Shoot(w, "plot-curves-labels.png") && ok;
    QWidget* surface = w.Widget()->childAt(490, 280);
    if (!surface) surface = w.Widget();
    const TPoint click(620, 12);
    SendMouse(surface, QEvent::MouseButtonPress, click, Qt::LeftButton, Qt::LeftButton);
    ok = w.ShowingCoordinates() && Shoot(w, "plot-readout.png") && ok;
    SendMouse(surface, QEvent::MouseButtonRelease, TPoint(2000, 2000), Qt::LeftButton, Qt::NoButton);
    Settle(300);
    ok = !w.ShowingCoordinates() && ok;
    w.Destroy();
    return ok;
}

// A plot window's text window, colour window with its RGB dialog, and help page.
bool CompanionShots() {
    const TCompanionServices saved = CompanionServices();
    InstallCompanionServices();
    auto* w = new test::TNotebookPlot("sinnombre1.kx2", true);
    bool ok = w->Create();
    if (ok) {
        auto* text = dynamic_cast<TPreTextWin*>(w->TextWindow());
        text->SetBufferText("Inventario\r\n==========\r\n\r\n1. y = sin(x)         color 4\r\n"
                            "2. y = x\xb2 - 3         color 6\r\n3. r = 1 + cos(t)     color 7\r\n\r\n"
                            "Ecuaci\xf3n de la recta tangente en x = 1,5: y = 0,0707 x + 0,8913\r\n");
        text->MoveWindow(TRect(40, 40, 40 + 640, 40 + 420));
        text->Show(TShowCmd::Show);
        ok = Shoot(*text, "text_window.png") && ok;
        text->Show(TShowCmd::Hide);

        w->elementColours.index[3] = 4;
        w->PickElementColour(3);
        auto* colour = dynamic_cast<TColWin*>(w->ColourWindow());
        colour->MoveWindow(TRect(40, 40, 40 + 240, 40 + 460));
        Settle(600);
        colour->ShowRgbDialog();
        colour->RgbDialog()->MoveWindow(TRect(300, 40, 300 + 240, 40 + 200));
        Settle(600);
        ok = Shoot(*colour, "colour_window.png") && ok;
        ok = Shoot(*colour->RgbDialog(), "rgb_dialog.png") && ok;
        colour->HideAsClosed();

        w->ShowHelp("KX2VIEWH", "Ejes");
        TWindow* help = w->HelpWindow();
        help->MoveWindow(TRect(40, 40, 40 + 760, 40 + 640));
        ok = Shoot(*help, "help_page_of_a_plot.png") && ok;
        w->Destroy();
    }
    delete w;
    CompanionServices() = saved;
    return ok;
}

}  // namespace
}  // namespace marlith

int main(int argc, char** argv) {
    using namespace marlith;
    const std::map<std::string, std::function<bool()>> shots = {
        {"document", DocumentShot}, {"help", HelpShot},         {"picture", PictureShot},
        {"companions", CompanionShots}, {"plot", PlotShots}};
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder [document|help|picture|companions|plot ...]\n", argv[0]);
        return 2;
    }
    g_folder = argv[1];
    std::vector<std::string> wanted(argv + 2, argv + argc);
    for (const std::string& name : wanted)
        if (!shots.count(name)) {
            std::fprintf(stderr, "no shot named %s\n", name.c_str());
            return 2;
        }
    if (wanted.empty())
        for (const auto& s : shots) wanted.push_back(s.first);

    // Settings and runtime files go to fresh folders, never to the user's own.
    test::TempDir config;
    test::TempDir runtime;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    QApplication app(argc, argv);
    int failed = 0;
    for (const std::string& name : wanted)
        if (!shots.at(name)()) {
            std::fprintf(stderr, "shot %s failed\n", name.c_str());
            ++failed;
        }
    return failed ? 1 : 0;
}
