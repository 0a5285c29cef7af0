#include "platform/instance_channel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <cstdlib>
#include <unistd.h>

#include "platform/key_poll.h"

namespace marlith {

namespace {
constexpr int kMaxName = 255;
}

std::string InstanceChannelName() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string dir = runtime && *runtime ? runtime : QDir::tempPath().toStdString();
    return dir + "/marlith-kxspprev-" + std::to_string(getuid());
}

struct TInstanceServer::Private {
    QLocalServer server;
    std::function<void(const std::string&)> onHandOver;
    bool listening = false;
};

TInstanceServer::TInstanceServer(std::function<void(const std::string&)> onHandOver) : d_(std::make_unique<Private>()) {
    d_->onHandOver = std::move(onHandOver);
    QString name = QString::fromStdString(InstanceChannelName());
    d_->server.setSocketOptions(QLocalServer::UserAccessOption);
    d_->listening = d_->server.listen(name);
    if (!d_->listening) {
        // A socket left behind by an instance that died: nobody answers on it.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (!probe.waitForConnected(200)) {
            QLocalServer::removeServer(name);
            d_->listening = d_->server.listen(name);
        }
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
                    d->onHandOver(name);
                    if (sock) {
                        sock->write("1\n");
                        sock->flush();
                    }
                });
            });
        }
    });
}

TInstanceServer::~TInstanceServer() {
    d_->server.close();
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
