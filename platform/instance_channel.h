#pragma once
// Single-instance channel: one running instance per user and display listens on a local socket;
// a second start on the same display hands it a file name and waits (with a timeout) until the
// first has dealt with it. Starts on another display run their own instance.
//
//   // first instance, while its frame lives:
//   TInstanceServer server([&](const std::string& name) { ... });   // runs from the main loop
//   // second start:
//   if (HandOverToRunningInstance(name)) return 0;                  // else run on our own

#include <functional>
#include <memory>
#include <string>

namespace marlith {

// The display this process shows its windows on, in a form fit for a socket name: DISPLAY
// without its screen number (":0.1" and "unix:0" are ":0"), else WAYLAND_DISPLAY; "" with
// neither.
std::string InstanceDisplayKey();
// Name of the channel of this user on this display (a socket path in the runtime folder).
std::string InstanceChannelName();

// Listens while it lives. `onHandOver` receives each name handed over (file-system bytes, at most
// 255 bytes; "" when the second start had no name) from the main loop, never while a long
// computation polls; the waiting second start is released when it returns.
class TInstanceServer {
public:
    explicit TInstanceServer(std::function<void(const std::string&)> onHandOver);
    ~TInstanceServer();
    TInstanceServer(const TInstanceServer&) = delete;
    TInstanceServer& operator=(const TInstanceServer&) = delete;
    bool Listening() const;

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

// Second start: when an instance listens, hands it the name and waits until it has been handled
// (true), or until `timeoutMs` passes (false: the caller runs on its own). False at once when no
// instance runs. Names longer than 255 bytes are not sent (false).
bool HandOverToRunningInstance(const std::string& name, int timeoutMs = 10000);

}  // namespace marlith
