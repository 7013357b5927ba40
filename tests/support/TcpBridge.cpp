/*
 * Listens on a loopback TCP port picked by the system and relays bytes between one client at a
 * time and a pseudo-terminal. The relay can cut the device's reply stream after a set number of
 * bytes, or send each chunk in two halves with a pause between them. A pipe wakes both poll loops
 * so the destructor can stop the thread. If any setup step fails, the constructor returns without
 * starting the thread.
 */
#include "TcpBridge.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace vextor::testing {

TcpBridge::TcpBridge(const QString& ptyPath, int cutAfterReplyBytes, int splitGapMs)
    : ptyPath_(ptyPath), cutAfter_(cutAfterReplyBytes), splitGapMs_(splitGapMs) {
    if (::pipe2(wake_, O_CLOEXEC) != 0)
        return;
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Port 0 lets the system pick a free port, and getsockname below reads back which one.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 4) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
}

TcpBridge::~TcpBridge() {
    if (thread_.joinable()) {
        const char stop = 1;
        // The byte is never read, so the pipe stays readable and both the accept loop and any
        // running relay loop see the stop.
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (int fd : {listenFd_, wake_[0], wake_[1]})
        if (fd >= 0)
            ::close(fd);
}

void TcpBridge::run() {
    for (;;) {
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0 && errno != EINTR)
            return;
        // A wake-up ends the loop before any other pending connection is taken.
        if (p[1].revents)
            return;
        if (!(p[0].revents & POLLIN))
            continue;
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        ++connections_;
        // relay runs on this thread, so a second client waits in the backlog until the first one's
        // relay ends.
        relay(client);
        ::close(client);
    }
}

void TcpBridge::relay(int client) {
    // The pseudo-terminal is opened afresh for each connection and set raw, so bytes pass through
    // unchanged.
    const int line = ::open(ptyPath_.toUtf8().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (line < 0)
        return;
    termios tio{};
    if (::tcgetattr(line, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(line, TCSANOW, &tio);
    }
    int sent = 0;
    char buffer[512];
    for (;;) {
        pollfd p[3] = {{client, POLLIN, 0}, {line, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(p, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (p[2].revents)
            break;
        if (p[0].revents) {
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            // A client that closes (read returns 0), fails, or cannot be written through ends the
            // relay.
            if (n <= 0 || ::write(line, buffer, static_cast<size_t>(n)) != n)
                break;
        }
        if (p[1].revents) {
            ssize_t n = ::read(line, buffer, sizeof buffer);
            if (n <= 0)
                break;
            // A negative cutAfter_ disables cutting. For example, with cutAfter_ 10, sent 8 and n
            // 5, only 2 bytes go out and the relay ends, which closes the client. When cutAfter_
            // is 0, nothing is sent at all.
            const bool cut = cutAfter_ >= 0 && sent + n >= cutAfter_;
            if (cut)
                n = cutAfter_ - sent;
            // For example, 7 bytes are sent as 3 and then 4 after splitGapMs_. A single byte is
            // never split.
            const ssize_t first = splitGapMs_ > 0 && n > 1 ? n / 2 : n;
            if (n > 0 && ::send(client, buffer, static_cast<size_t>(first), MSG_NOSIGNAL) != first)
                break;
            if (first < n) {
                ::poll(nullptr, 0, splitGapMs_);
                if (::send(client, buffer + first, static_cast<size_t>(n - first), MSG_NOSIGNAL) != n - first)
                    break;
            }
            sent += static_cast<int>(n);
            if (cut)
                break;
        }
    }
    ::close(line);
}

} // namespace vextor::testing
