// The document window's side of the frame link.
#include "shell/file_msg_win.h"

namespace marlith {

void TFileMsgWin::ReportRecentFile(const std::string& name, bool fresh) {
    if (!frame_) return;
    (void)name;
    (void)fresh;
}

}  // namespace marlith
