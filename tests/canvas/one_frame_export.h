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
    void DrawPictexFrame(TOsbWing::TSurfacePass& pass, int) override { DrawExportFrame(pass.FrameContext()); }
    void DrawEpsFrame(TOsbWing::TSurfacePass& pass, int) override { DrawExportFrame(pass.FrameContext()); }
    void DrawSvgFrame(TOsbWing::TSurfacePass& pass, int) override { DrawExportFrame(pass.FrameContext()); }

protected:
    virtual void DrawExportFrame(TDC& dc) = 0;

private:
    bool OneFrame(ExportKind kind) {
        return this->RunVectorFrames([&](TOsbWing::TSurfacePass& pass) {
            switch (kind) {
            case ExportKind::Pictex: return this->WritePictexFrame(pass, 0);
            case ExportKind::Eps: return this->WriteEpsFrame(pass, 0);
            default: return this->WriteSvgFrame(pass, 0);
            }
        });
    }
};

inline std::size_t CountOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace marlith::test
