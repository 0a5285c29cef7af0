#pragma once
// A graph window of a test, created, shown at 501 x 401 client pixels and with its view computed;
// destroyed with the fixture.

#include <utility>

#include "platform/application.h"
#include "platform/window.h"

namespace marlith::test {

template <class W>
struct ShownWindow {
    W w;
    // The window's own constructor arguments, if any.
    template <class... A>
    explicit ShownWindow(A&&... args) : w(std::forward<A>(args)...) {
        w.Create();
        w.Show();
        w.SetClientSize(TSize(501, 401));
        ProcessPendingEvents();
        w.RecomputeView();
    }
    ~ShownWindow() { w.Destroy(); }
};

}  // namespace marlith::test
