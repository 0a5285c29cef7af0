/*
 * Reports the primary screen's size and DPI from Qt; a size fixed by a test overrides the size but
 * not the DPI.
 */
#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <optional>

namespace marlith {

namespace {
std::optional<TSize>& fixedSize() {
    static std::optional<TSize> s;
    return s;
}
}  // namespace

TSize ScreenSize() {
    if (fixedSize()) return *fixedSize();
    QScreen* s = QGuiApplication::primaryScreen();
    // No primary screen: falls back to 1024×768.
    if (!s) return TSize(1024, 768);
    QRect g = s->geometry();
    return TSize(g.width(), g.height());
}

int ScreenDpi() {
    QScreen* s = QGuiApplication::primaryScreen();
    // Rounds to the nearest integer, e.g. 143.7 gives 144.
    return s ? int(s->logicalDotsPerInch() + 0.5) : 96;
}

void FixScreenSize(TSize size) { fixedSize() = size; }
void ReleaseScreenSize() { fixedSize().reset(); }

}  // namespace marlith
