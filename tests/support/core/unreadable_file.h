#pragma once
// A file the test program cannot read, for as long as the object lives: its mode takes every
// permission away, and a test program running as root (which reads any file) takes the identity
// of the unprivileged user "nobody" meanwhile. The file must lie in a folder others may search.

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace marlith::test {

class TUnreadableFile {
public:
    explicit TUnreadableFile(const std::string& path) : path_(path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) mode_ = st.st_mode & 07777;
        ::chmod(path.c_str(), 0);
        if (::geteuid() == 0) dropped_ = ::seteuid(kNobody) == 0;
    }
    ~TUnreadableFile() {
        if (dropped_ && ::seteuid(0) != 0) return;
        ::chmod(path_.c_str(), mode_);
    }
    TUnreadableFile(const TUnreadableFile&) = delete;
    TUnreadableFile& operator=(const TUnreadableFile&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    std::string path_;
    mode_t mode_ = 0644;
    bool dropped_ = false;
};

}  // namespace marlith::test
