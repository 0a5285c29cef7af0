#pragma once
// A mapping pair opened through the frame's command as a user opens it, both windows painted
// once; closed with the fixture.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/application.h"
#include "platform/dialog_driver.h"
#include "plot2d/mapping/map2_win.h"
#include "shell/frame.h"
#include "shell/slots.h"

namespace marlith::test {

struct MappingPair {
    TPlotFrame frame{nullptr, "Marlith"};
    TDom2Win* d = nullptr;
    TRan2Win* r = nullptr;

    // `z`: the complex plane's pair; `path`: the document to open, "" for a new one;
    // `readSettings`: "Valores por omisión" switched off, so that the pair reads "dom2.ini";
    // `domain`: the maker of the domain window in place of the program's own.
    explicit MappingPair(bool z, const std::string& path = "", bool readSettings = false,
                         std::function<TOsbWin*(const std::string&, int)> domain = nullptr) {
        RegisterMappingWindows();
        if (domain) WindowMakers().mapDomain = std::move(domain);
        if (readSettings) frame.ProcessCommand(CM_DEFAULTS);
        ProgramWindowSlots().Clear();
        frame.windowSlots.fill(nullptr);
        RunFrameWindowCommand(frame, z ? CM_MAPZ : CM_MAPXY, path);
        d = dynamic_cast<TDom2Win*>(frame.windowSlots[0]);
        if (!d) return;
        d->SetAutoDelete(false);
        d->saveSettings = false;
        r = d->partners.RangeWindow;
        if (r) r->SetAutoDelete(false);
        // Both windows painted once, as on the screen.
        ProcessPendingEvents();
    }
    ~MappingPair() {
        if (d) {
            d->Destroy();
            delete d;
        }
        delete r;
        frame.windowSlots.fill(nullptr);
        ProgramWindowSlots().Clear();
        RegisterMappingWindows();
    }
    MappingPair(const MappingPair&) = delete;
    MappingPair& operator=(const MappingPair&) = delete;

    // A new mapping item through "&Nuevo ..." with the texts typed.
    int NewMap(TDialogDriver& driver, const std::string& a, const std::string& b = {}) {
        auto& s = driver.Expect(d->IsZPlane() ? "EQUA401" : "EQUA402").SetText(211, a);
        if (!b.empty()) s.SetText(212, b);
        s.Press(IDOK);
        EXPECT_TRUE(d->ProcessCommand(kCmMapNew));
        return d->LastIndex();
    }
};

}  // namespace marlith::test
