// The toolkit's floor for bench_startup: a bare Qt window (a QApplication and one shown QWidget),
// and with `--menu` the same with a menu bar of two menus above it, as the program's frame has
// (the floor of a window that shows text: fonts, text shaping, the menu bar's style). A program of
// its own, linked with Qt Widgets alone, so that nothing of ours is loaded with it.

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
    const bool menus = argc > 1 && std::strcmp(argv[1], "--menu") == 0;
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("bare"));
    if (menus) {
        auto* layout = new QVBoxLayout(&w);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QMenuBar(&w);
        bar->addMenu(QStringLiteral("&Ventana"))->addAction(QStringLiteral("&Cascada"));
        bar->addMenu(QStringLiteral("&Ayuda"))->addAction(QStringLiteral("&Contenido"));
        layout->setMenuBar(bar);
    }
    w.resize(200, 120);
    w.show();
    return app.exec();
}
