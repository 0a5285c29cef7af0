#include "platform/instance_channel.h"

#include <QDir>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "platform/key_poll.h"

namespace marlith {

namespace {
constexpr int kMaxName = 255;

// A folder nobody but this user can enter: a directory (not a link) owned by us, with no access
// for group or others.
bool PrivateFolder(const std::string& dir) {
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 077) == 0;
}

// The folder the channel lives in: the user's runtime folder, or else a folder of the user's own
// in the temporary folder, made when missing. "" when neither is private to the user (someone
// else could then put a socket of their own in our place).
std::string ChannelFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && PrivateFolder(runtime)) return runtime;
    const std::string dir = QDir::tempPath().toStdString() + "/marlith-" + std::to_string(::getuid());
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return PrivateFolder(dir) ? dir : std::string();
}

bool FillAddress(const std::string& path, sockaddr_un& addr) {
    addr = {};
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// True when the other end of a connected socket runs as this user.
bool PeerIsThisUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
           cred.uid == ::getuid();
}

// Waits for `events` on fd for at most `ms` milliseconds; the events seen, 0 on timeout.
short WaitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int r = ::poll(&p, 1, std::max(ms, 0));
        if (r > 0) return p.revents;
        if (r == 0 || errno != EINTR) return 0;
    }
}

}  // namespace

std::string InstanceDisplayKey() {
    std::string display;
    if (const char* x = std::getenv("DISPLAY"); x && *x) {
        display = x;
        // ":0", ":0.0" and "unix:0.1" are one X server: host "unix" is the local one, and the
        // screen after the dot does not matter.
        if (display.rfind("unix:", 0) == 0) display.erase(0, 4);
        const std::size_t colon = display.rfind(':');
        const std::size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
        if (colon != std::string::npos && dot != std::string::npos) display.erase(dot);
    } else if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) {
        display = std::string("wayland:") + w;
    }
    // Only characters a socket name can hold plainly; anything else becomes an underscore.
    std::string key;
    for (const char c : display) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-';
        key += plain ? c : '_';
    }
    if (key.size() > 40) key = key.substr(key.size() - 40);  // socket paths are short
    return key;
}

std::string InstanceChannelName() {
    const std::string dir = ChannelFolder();
    if (dir.empty()) return {};
    return dir + "/marlith-kxspprev-" + std::to_string(::getuid()) + "-" + InstanceDisplayKey();
}

// The socket of a second start, owned by the running instance while it reads the name and
// answers.
struct TInstanceConnection {
    int fd = -1;
    std::string buffer;
    std::unique_ptr<QSocketNotifier> notifier;
    ~TInstanceConnection() {
        // The notifier may be the one whose signal is being delivered: it goes once that is over.
        notifier->setEnabled(false);
        notifier.release()->deleteLater();
        ::close(fd);
    }
};
struct TInstanceServer::Private {
    std::function<void(const std::string&)> onHandOver;
    int listenFd = -1;
    std::unique_ptr<QSocketNotifier> listenNotifier;
    std::vector<std::shared_ptr<TInstanceConnection>> connections;
    // The channel's lock, held while this instance owns the channel. The system drops it when the
    // process ends in any way, so a killed instance never keeps the channel from the next one.
    int lockFd = -1;

    void Accept();
    void Read(const std::shared_ptr<TInstanceConnection>& c);
    void Drop(const TInstanceConnection* c) {
        std::erase_if(connections, [c](const std::shared_ptr<TInstanceConnection>& p) { return p.get() == c; });
    }
};

void TInstanceServer::Private::Accept() {
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // EAGAIN: nobody else waits
        }
        if (!PeerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        auto c = std::make_shared<TInstanceConnection>();
        c->fd = fd;
        c->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        std::weak_ptr<TInstanceConnection> weak = c;
        QObject::connect(c->notifier.get(), &QSocketNotifier::activated, [this, weak] {
            if (auto c = weak.lock()) Read(c);
        });
        connections.push_back(std::move(c));
    }
}

void TInstanceServer::Private::Read(const std::shared_ptr<TInstanceConnection>& c) {
    char chunk[512];
    for (;;) {
        const ssize_t n = ::recv(c->fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            c->buffer.append(chunk, std::size_t(n));
            if (c->buffer.find('\n') != std::string::npos) break;
            if (c->buffer.size() > std::size_t(kMaxName + 8)) return Drop(c.get());  // not one of ours
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;  // the rest comes later
        return Drop(c.get());  // the second start went away before its name was whole
    }
    const std::string name = c->buffer.substr(0, c->buffer.find('\n'));
    if (name.size() > std::size_t(kMaxName)) return Drop(c.get());
    c->notifier->setEnabled(false);  // one name per start
    // Handled from the main loop only, never in the middle of a long computation.
    std::weak_ptr<TInstanceConnection> weak = c;
    RunFromMainLoop([this, weak, name] {
        auto c = weak.lock();
        if (!c) return;  // this instance stopped listening meanwhile
        // A second start that gave up waiting has closed its end: nothing to answer, nothing to
        // open (it runs on its own with that name).
        const short seen = WaitFor(c->fd, POLLIN | POLLRDHUP, 0);
        const bool gone = (seen & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
        // The second start is answered before the name is handled: a file that opens with a
        // message box (a damaged one) must not hold it until the box is closed.
        const bool answered = !gone && ::send(c->fd, "1\n", 2, MSG_NOSIGNAL) == 2;
        Drop(c.get());
        if (answered) onHandOver(name);
    });
}

TInstanceServer::TInstanceServer(std::function<void(const std::string&)> onHandOver) : d_(std::make_unique<Private>()) {
    d_->onHandOver = std::move(onHandOver);
    const std::string path = InstanceChannelName();
    sockaddr_un addr{};
    if (!FillAddress(path, addr)) return;  // no private folder, or a path too long for a socket
    // Only the holder of the lock listens: binding in place of a running instance's socket would
    // leave that instance unheard by every later start. Without the lock this process runs on
    // its own, unheard.
    d_->lockFd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (d_->lockFd < 0) return;
    if (::flock(d_->lockFd, LOCK_EX | LOCK_NB) == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd >= 0) {
            ::unlink(path.c_str());  // a socket left behind by an instance that died: nobody answers on it
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
                ::chmod(path.c_str(), 0600) == 0 && ::listen(fd, 16) == 0) {
                d_->listenFd = fd;
            } else {
                ::close(fd);
            }
        }
    }
    if (d_->listenFd < 0) {
        ::close(d_->lockFd);
        d_->lockFd = -1;
        return;
    }
    d_->listenNotifier = std::make_unique<QSocketNotifier>(d_->listenFd, QSocketNotifier::Read);
    Private* d = d_.get();
    QObject::connect(d_->listenNotifier.get(), &QSocketNotifier::activated, [d] { d->Accept(); });
}

TInstanceServer::~TInstanceServer() {
    d_->connections.clear();
    d_->listenNotifier.reset();
    if (d_->listenFd >= 0) {
        ::unlink(InstanceChannelName().c_str());
        ::close(d_->listenFd);
    }
    if (d_->lockFd >= 0) ::close(d_->lockFd);  // the channel is free for the next instance
}

bool TInstanceServer::Listening() const { return d_->listenFd >= 0; }

bool HandOverToRunningInstance(const std::string& name, int timeoutMs) {
    if (name.size() > std::size_t(kMaxName) || name.find('\n') != std::string::npos) return false;
    sockaddr_un addr{};
    if (!FillAddress(InstanceChannelName(), addr)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto left = [&](int cap) {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        return int(std::clamp<long long>(std::min<long long>(cap, timeoutMs) - spent, 0, cap));
    };
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // A listener whose queue is full takes us when it gets to its queue; nobody listening
        // (no socket, or one left behind) refuses at once.
        if (errno != EAGAIN && errno != EINPROGRESS) return false;
        if (!(WaitFor(fd, POLLOUT, left(1000)) & POLLOUT)) return false;
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) return false;
    }
    if (!PeerIsThisUser(fd)) return false;  // never tell a file name to another user's program
    const std::string msg = name + '\n';
    for (std::size_t sent = 0; sent < msg.size();) {
        const ssize_t n = ::send(fd, msg.data() + sent, msg.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!(WaitFor(fd, POLLOUT, left(1000)) & POLLOUT)) return false;
        } else {
            return false;
        }
    }
    std::string reply;
    for (;;) {
        if (!(WaitFor(fd, POLLIN, left(timeoutMs)) & (POLLIN | POLLHUP | POLLERR))) return false;  // timed out
        char chunk[16];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            reply.append(chunk, std::size_t(n));
            if (reply.rfind("1\n", 0) == 0) return true;
            if (reply.size() >= 2) return false;  // not our answer
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            return false;  // the instance ended without answering
        }
    }
}

}  // namespace marlith
