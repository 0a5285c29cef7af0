#pragma once
// Vector exports of a test's plot window: one frame a file, holding what the window's
// FrameContents draws, written through the window's own export commands with the save dialog
// (and the format's options dialog) answered by the scripted dialog driver.

#include <string>
#include <utility>
#include <vector>

#include "canvas/osb_wing.h"
#include "platform/dialog.h"
#include "platform/dialog_driver.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"
#include "tests/support/core/test_paths.h"

namespace marlith::test {

template <class Base>
class TOneFrameExport : public Base {
public:
    // No series of frames: the exports ask no frame count.
    template <class... A>
    explicit TOneFrameExport(A&&... args) : Base(std::forward<A>(args)...) {
        this->exportSession.animationCapability = 0;
    }

    // What every exported frame holds.
    virtual void FrameContents(TDC& dc) = 0;

    bool ExportPictexFrames() override { return OneFrame(ExportKind::Pictex); }
    bool ExportEpsFrames() override { return OneFrame(ExportKind::Eps); }
    bool ExportSvgFrames() override { return OneFrame(ExportKind::Svg); }
    void DrawPictexFrame(TOsbWing::TSurfacePass& pass, int) override { FrameContents(pass.FrameContext()); }
    void DrawEpsFrame(TOsbWing::TSurfacePass& pass, int) override { FrameContents(pass.FrameContext()); }
    void DrawSvgFrame(TOsbWing::TSurfacePass& pass, int) override { FrameContents(pass.FrameContext()); }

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

// Runs the export command `command` into `path`, the options dialog `options` (if any) and the
// closing message confirmed. The dialogs that came unasked for (empty when all went as
// scripted).
inline std::vector<std::string> ExportFrame(TWindow& w, int command, const std::string& path, const char* options) {
    TDialogDriver driver;
    driver.Expect("FILESAVE").SetText(kFileNameField, path).Press(IDOK);
    if (options) driver.Expect(options).Press(IDOK);
    driver.Expect("OKMBOX").Press(IDOK);
    w.ProcessCommand(command);
    return driver.Unexpected();
}

inline std::size_t CountOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace marlith::test
