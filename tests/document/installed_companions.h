#pragma once
// The companion windows installed as the program installs them at start-up (help and text
// windows, notebook, colour window with its hidden "RGB valores" dialog), for one test: the
// registry is put back as it was when the test ends, so that the tests after it see plot windows
// without companions unless they install them themselves.

#include "shell/companions.h"
#include "shell/osb_win.h"

namespace marlith::test {

struct InstalledCompanions {
    InstalledCompanions() : saved(CompanionServices()) { InstallCompanionServices(); }
    ~InstalledCompanions() { CompanionServices() = saved; }
    InstalledCompanions(const InstalledCompanions&) = delete;
    InstalledCompanions& operator=(const InstalledCompanions&) = delete;
    TCompanionServices saved;
};

}  // namespace marlith::test
