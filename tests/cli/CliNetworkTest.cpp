// vextorctl on a line behind a serial device server in raw TCP mode ("tcp://HOST:PORT"): the same
// frames over a socket, and clear failures when the network does not cooperate.
#include "support/SimProcess.h"
#include "support/TcpBridge.h"

#include "link/NetworkPort.h"
#include "support/FileBytes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vextor;
using namespace vextor::testing;

namespace {

using vextor::testing::readAll;

// A local port nobody listens on.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// A socket listening on a free loopback port; the port it got goes to `port`.
int listenOnLoopback(int backlog, unsigned short& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, backlog);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// A device server that takes every connection and closes it at once, on its own thread.
class ClosingServer {
public:
    ClosingServer() {
        fd_ = listenOnLoopback(4, port_);
        thread_ = std::thread([this] {
            for (int client; (client = ::accept(fd_, nullptr, nullptr)) >= 0;)
                ::close(client);
        });
    }
    ~ClosingServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    unsigned short port_ = 0;
    std::thread thread_;
};

} // namespace

// A device server that lets several clients onto one line at once, as many do: what a client sends
// goes to the line, and what the line sends goes to every client.
class SharedBridge {
public:
    explicit SharedBridge(const QString& ptyPath) {
        line_ = ::open(ptyPath.toUtf8().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios tio{};
        if (line_ >= 0 && ::tcgetattr(line_, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(line_, TCSANOW, &tio);
        }
        listen_ = listenOnLoopback(8, port_);
        [[maybe_unused]] const int piped = ::pipe2(wake_, O_CLOEXEC);
        thread_ = std::thread([this] { run(); });
    }
    ~SharedBridge() {
        const char stop = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &stop, 1);
        thread_.join();
        for (int fd : clients_)
            ::close(fd);
        for (int fd : {line_, listen_, wake_[0], wake_[1]})
            ::close(fd);
    }
    QString url() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(port_); }

private:
    void run() {
        char buffer[512];
        for (;;) {
            std::vector<pollfd> p{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}, {line_, POLLIN, 0}};
            for (int fd : clients_)
                p.push_back({fd, POLLIN, 0});
            if (::poll(p.data(), p.size(), -1) < 0)
                continue;
            if (p[0].revents)
                return;
            if (p[1].revents & POLLIN)
                clients_.push_back(::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC));
            if (p[2].revents & POLLIN) {
                const ssize_t n = ::read(line_, buffer, sizeof buffer);
                for (int fd : clients_)
                    if (n > 0)
                        ::send(fd, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
            }
            for (size_t i = 3; i < p.size(); ++i) {
                if (!p[i].revents)
                    continue;
                const ssize_t n = ::read(p[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    [[maybe_unused]] const ssize_t w = ::write(line_, buffer, static_cast<size_t>(n));
                } else {
                    ::close(p[i].fd);
                    clients_.erase(std::find(clients_.begin(), clients_.end(), p[i].fd));
                }
            }
        }
    }

    int line_ = -1, listen_ = -1, wake_[2] = {-1, -1};
    unsigned short port_ = 0;
    std::vector<int> clients_;
    std::thread thread_;
};

TEST(NetworkPort, NamesAreParsedStrictly) {
    struct Case {
        const char* name;
        const char* host; // nullptr: refused
        const char* service;
    };
    const Case cases[] = {
        {"tcp://10.0.0.5:4001", "10.0.0.5", "4001"}, {"tcp://converter.plant:23", "converter.plant", "23"},
        {"tcp://[fe80::1]:4001", "fe80::1", "4001"}, {"tcp://10.0.0.5", nullptr, nullptr},
        {"tcp://10.0.0.5:0", nullptr, nullptr},      {"tcp://10.0.0.5:65536", nullptr, nullptr},
        {"tcp://10.0.0.5:40x", nullptr, nullptr},    {"tcp://:4001", nullptr, nullptr},
        {"tcp://fe80::1:4001", nullptr, nullptr},    {"/dev/ttyUSB0", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const auto address = parseNetworkPort(QString::fromUtf8(c.name));
        ASSERT_EQ(address.has_value(), c.host != nullptr) << c.name;
        if (address) {
            EXPECT_EQ(address->host, QByteArray(c.host)) << c.name;
            EXPECT_EQ(address->service, QByteArray(c.service)) << c.name;
        }
    }
}

// Identification, a configuration read and an event read over the bridge give what the same
// commands give on the line itself, byte for byte; the port map reaches the bridge too.
TEST(CliNetwork, ABridgedLineAnswersAsTheLineItself) {
    QTemporaryDir dir;
    SimProcess sim({"--event-interval", "0", "--events", "60"});
    ASSERT_TRUE(sim.started());
    TcpBridge bridge(sim.port());
    ASSERT_TRUE(bridge.listening());

    CtlResult r = runCtl({"--port", bridge.url(), "identify"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("type=32")) << r.out.toStdString();

    const QString direct = dir.filePath("direct.bin"), bridged = dir.filePath("bridged.bin");
    ASSERT_EQ(runCtl({"--port", sim.port(), "read-config", direct}).exitCode, 0);
    r = runCtl({"--port", bridge.url(), "read-config", bridged});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readAll(bridged), readAll(direct));
    EXPECT_EQ(readAll(bridged).size(), 1153);

    const QString directEvents = dir.filePath("direct.blb"), bridgedEvents = dir.filePath("bridged.blb");
    ASSERT_EQ(runCtl({"--port", sim.port(), "read-events", "--pacing", "device", directEvents}).exitCode, 0);
    qputenv("VEXTOR_COM3", bridge.url().toUtf8());
    r = runCtl({"--com", "3", "read-events", "--pacing", "device", bridgedEvents});
    qunsetenv("VEXTOR_COM3");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(readAll(bridgedEvents).isEmpty());
    EXPECT_EQ(readAll(bridgedEvents), readAll(directEvents));
    EXPECT_GE(bridge.connections(), 3);
}

// A device server on a slow network hands a reply on in two parts 130 ms apart: the gap allowed
// between two bytes of a reply includes the network's latency, so the reply is taken whole. Without
// the latency the same gap breaks every reply.
TEST(CliNetwork, AReplyInPartsIsWholeWithinTheNetworksLatency) {
    SimProcess sim({"--event-interval", "0"});
    ASSERT_TRUE(sim.started());
    TcpBridge slow(sim.port(), -1, 130);
    ASSERT_TRUE(slow.listening());
    const QByteArray oldLatency = qgetenv("VEXTOR_NET_LATENCY_MS");
    for (const char* latency : {"200", "0"}) {
        SCOPED_TRACE(latency);
        qputenv("VEXTOR_NET_LATENCY_MS", latency);
        const CtlResult r = runCtl({"--port", slow.url(), "--retries", "0", "identify"});
        if (QByteArray(latency) == "0") {
            EXPECT_NE(r.exitCode, 0) << r.out.toStdString();
        } else {
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            EXPECT_TRUE(r.out.startsWith("type=32\n")) << r.out.toStdString();
        }
    }
    oldLatency.isNull() ? qunsetenv("VEXTOR_NET_LATENCY_MS") : qputenv("VEXTOR_NET_LATENCY_MS", oldLatency);
}

// A refused connection and an unknown host are port failures (exit 3) that name host and port; so
// is a device server that closes the connection, at once or in the middle of a reply, told soon.
TEST(CliNetwork, RefusedUnknownAndClosedMidReply) {
    const int port = closedPort();
    CtlResult r = runCtl({"--port", QStringLiteral("tcp://127.0.0.1:%1").arg(port), "identify"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("host 127.0.0.1, port %1").arg(port))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("refused")) << r.err.toStdString();

    r = runCtl({"--port", "tcp://no-such-host.invalid:4001", "identify"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains("host no-such-host.invalid, port 4001")) << r.err.toStdString();

    r = runCtl({"--port", "tcp://127.0.0.1", "identify"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains("tcp://HOST:PORT")) << r.err.toStdString();

    SimProcess sim;
    ASSERT_TRUE(sim.started());
    TcpBridge cut(sim.port(), 4); // the identity reply is longer than four bytes
    QElapsedTimer timer;
    timer.start();
    r = runCtl({"--port", cut.url(), "--retries", "0", "identify"});
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("closed the connection")) << r.err.toStdString();
    EXPECT_LT(timer.elapsed(), 5000);

    ClosingServer closing;
    r = runCtl({"--port", QStringLiteral("tcp://127.0.0.1:%1").arg(closing.port()), "identify"});
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("the device server closed the connection (tcp://127.0.0.1:%1: "
                                              "host 127.0.0.1, port %1)")
                                   .arg(closing.port())))
        << r.err.toStdString();
}

// Two engineers' programs on one line through a device server that lets both in: the lock that keeps
// two programs off a local port cannot reach it, and each sees the other's replies. Every run is the
// exact configuration or an honest failure that names the cause, never a file of wrong bytes.
TEST(CliNetwork, TwoClientsOnOneSharedLineNeverTakeEachOthersReplies) {
    QTemporaryDir dir;
    SimProcess sim({"--event-interval", "0"});
    ASSERT_TRUE(sim.started());
    const QString direct = dir.filePath("direct.bin");
    ASSERT_EQ(runCtl({"--port", sim.port(), "read-config", direct}).exitCode, 0);
    SharedBridge bridge(sim.port());

    int failures = 0;
    for (int round = 0; round < 3; ++round) {
        CtlResult results[2];
        std::thread runs[2];
        for (int i = 0; i < 2; ++i) {
            const QString out = dir.filePath(QStringLiteral("r%1-%2.bin").arg(round).arg(i));
            runs[i] = std::thread([&, i, out] {
                results[i] = runCtl({"--port", bridge.url(), "read-config", out});
            });
        }
        for (auto& t : runs)
            t.join();
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(QStringLiteral("round %1, run %2").arg(round).arg(i).toStdString());
            const QString out = dir.filePath(QStringLiteral("r%1-%2.bin").arg(round).arg(i));
            if (results[i].exitCode == 0) {
                EXPECT_EQ(readAll(out), readAll(direct));
            } else {
                ++failures;
                EXPECT_FALSE(QFile::exists(out));
                EXPECT_FALSE(results[i].err.isEmpty());
            }
        }
    }
    EXPECT_GT(failures, 0) << "the two runs overlapped and yet neither saw the other";
}
