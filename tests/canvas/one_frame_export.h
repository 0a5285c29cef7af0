#pragma once
// A graph window whose PiCTeX, EPS and SVG exports are one frame drawn by the test's own
// DrawExportFrame, and a count of the places a text holds another.

#include <string>

#include "canvas/osb_wing.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"

namespace marlith::test {

template <class Base>
class OneFrameExport : public Base {
public:
    using Base::Base;
    bool ExportPictexFrames() override { return OneFrame(ExportKind::Pictex); }
    bool ExportEpsFrames() override { return OneFrame(ExportKind::Eps); }
    bool ExportSvgFrames() override { return OneFrame(ExportKind::Svg); }
    void DrawPictexFrame(TDC& dc, int) override { DrawExportFrame(dc); }
    void DrawEpsFrame(TDC& dc, int) override { DrawExportFrame(dc); }
    void DrawSvgFrame(TDC& dc, int) override { DrawExportFrame(dc); }

protected:
    virtual void DrawExportFrame(TDC& dc) = 0;

private:
    bool OneFrame(ExportKind kind) {
        TMemoryBitmap scratch(this->areaWidth, this->areaHeight);
        TDC dc(scratch);
        switch (kind) {
        case ExportKind::Pictex: return this->WritePictexFrame(dc, 0);
        case ExportKind::Eps: return this->WriteEpsFrame(dc, 0);
        default: return this->WriteSvgFrame(dc, 0);
        }
    }
};

inline std::size_t CountOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace marlith::test
