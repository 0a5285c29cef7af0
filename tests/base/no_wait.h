#pragma once
// For tests of readers that must not wait on a named pipe: the call runs on another thread; when
// it has not returned after a few seconds it is blocked on the pipe, so a writer is opened to
// release it and the test fails.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

namespace marlith::test {

template <class F>
auto ReturnsWithoutWaiting(const std::string& fifo, F call) -> decltype(call()) {
    auto done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        ADD_FAILURE() << "waited on the named pipe " << fifo;
        const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (w >= 0) ::close(w);
    }
    return done.get();
}

}  // namespace marlith::test
