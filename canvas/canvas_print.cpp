/*
 * Draws a graph window's picture on a printer page in one surface pass: the printer is measured,
 * the window's fonts are scaled for its vertical resolution while a scoped guard is alive, and
 * background, axes and grid, the optional scene and tick labels are drawn inside the clipped
 * drawing area.
 */
#include "canvas/canvas_print.h"

#include "canvas/osb_wing.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_objects.h"

namespace marlith {

namespace {

// The window's fonts sized for the printer while the picture is drawn.
class TPrinterFonts {
public:
    TPrinterFonts(TOsbWing& win, int pixelsPerInch) : win_(win) { win_.ScaleFontsForDC(true, pixelsPerInch); }
    ~TPrinterFonts() { win_.ScaleFontsForDC(false, 0); }
    TPrinterFonts(const TPrinterFonts&) = delete;
    TPrinterFonts& operator=(const TPrinterFonts&) = delete;

private:
    TOsbWing& win_;
};

}  // namespace

bool PrintGraphPicture(TOsbWing& win, TDC& dc, const std::function<void(TOsbWing::TSurfacePass&)>& scene) {
    win.MeasurePrinterDC(dc);
    // Saved after measuring and put back at the end, so a width the printer pass sets does not
    // stay on the window.
    const std::int32_t screenLineWidth = win.deviceLineWidth;
    {
        TPrinterFonts fonts(win, win.verticalResolution);
        const TRect area = win.DrawingArea();
        dc.SaveDC();
        dc.IntersectClipRect(area);
        dc.FillRect(area, TBrush(win.ElementColour(0)));
        {
            TOsbWing::TSurfacePass pass(win, dc);
            pass.UpdateLineWidth(win);
            win.DrawAxesAndGrid(pass);
            if (scene) scene(pass);
            win.DrawTickLabels(pass);
        }
        dc.RestoreDC(-1);
    }
    win.deviceLineWidth = screenLineWidth;
    return true;
}

}  // namespace marlith
