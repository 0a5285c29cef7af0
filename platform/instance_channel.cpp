#include "platform/instance_channel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/key_poll.h"

namespace marlith {

namespace {
constexpr int kMaxName = 255;
}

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
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = runtime && *runtime ? runtime : QDir::tempPath().toStdString();
    return dir + "/marlith-kxspprev-" + std::to_string(getuid()) + "-" + InstanceDisplayKey();
}

struct TInstanceServer::Private {
    QLocalServer server;
    std::function<void(const std::string&)> onHandOver;
    bool listening = false;
    // The channel's lock, held while this instance owns the channel. The system drops it when the
    // process ends in any way, so a killed instance never keeps the channel from the next one.
    int lockFd = -1;
};

TInstanceServer::TInstanceServer(std::function<void(const std::string&)> onHandOver) : d_(std::make_unique<Private>()) {
    d_->onHandOver = std::move(onHandOver);
    const std::string path = InstanceChannelName();
    QString name = QString::fromStdString(path);
    // Only the holder of the lock listens: the toolkit's listen would put its socket in place of
    // a running instance's, and that instance would never hear a second start again (nor any
    // start after this one ends). Without the lock this process runs on its own, unheard.
    d_->lockFd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (d_->lockFd >= 0 && ::flock(d_->lockFd, LOCK_EX | LOCK_NB) == 0) {
        // A socket left behind by an instance that died: nobody answers on it.
        QLocalServer::removeServer(name);
        d_->server.setSocketOptions(QLocalServer::UserAccessOption);
        d_->listening = d_->server.listen(name);
    }
    if (!d_->listening && d_->lockFd >= 0) {
        ::close(d_->lockFd);
        d_->lockFd = -1;
    }
    Private* d = d_.get();
    QObject::connect(&d_->server, &QLocalServer::newConnection, [d] {
        while (QLocalSocket* s = d->server.nextPendingConnection()) {
            QPointer<QLocalSocket> sock(s);
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            auto* buffer = new QByteArray;
            QObject::connect(s, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(s, &QLocalSocket::readyRead, [d, sock, buffer] {
                if (!sock) return;
                buffer->append(sock->readAll());
                int nl = buffer->indexOf('\n');
                if (nl < 0) {
                    if (buffer->size() > kMaxName + 8) sock->abort();  // not one of ours
                    return;
                }
                std::string name = buffer->left(nl).toStdString();
                buffer->clear();
                if (name.size() > std::size_t(kMaxName)) {
                    sock->abort();
                    return;
                }
                // Handled from the main loop only, never in the middle of a long computation.
                RunFromMainLoop([d, sock, name] {
                    if (sock) sock->waitForReadyRead(0);  // notices a second start that gave up waiting
                    if (!sock || sock->state() != QLocalSocket::ConnectedState) return;
                    // The second start is answered before the name is handled: a file that opens
                    // with a message box (a damaged one) must not hold it until the box is closed.
                    sock->write("1\n");
                    sock->flush();
                    d->onHandOver(name);
                });
            });
        }
    });
}

TInstanceServer::~TInstanceServer() {
    d_->server.close();
    if (d_->lockFd >= 0) ::close(d_->lockFd);  // the channel is free for the next instance
}

bool TInstanceServer::Listening() const { return d_->listening; }

bool HandOverToRunningInstance(const std::string& name, int timeoutMs) {
    if (name.size() > std::size_t(kMaxName) || name.find('\n') != std::string::npos) return false;
    QLocalSocket sock;
    sock.connectToServer(QString::fromStdString(InstanceChannelName()));
    if (!sock.waitForConnected(std::min(timeoutMs, 1000))) return false;
    QByteArray msg = QByteArray::fromStdString(name);
    msg.append('\n');
    sock.write(msg);
    if (!sock.waitForBytesWritten(std::min(timeoutMs, 1000))) return false;
    QElapsedTimer clock;
    clock.start();
    QByteArray reply;
    while (clock.elapsed() < timeoutMs) {
        if (!sock.waitForReadyRead(int(std::max<qint64>(1, timeoutMs - clock.elapsed())))) {
            if (sock.state() != QLocalSocket::ConnectedState) return false;
            continue;
        }
        reply.append(sock.readAll());
        if (reply.startsWith("1\n")) return true;
    }
    return false;
}

}  // namespace marlith
