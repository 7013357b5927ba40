#pragma once
// The monitor's publisher: it keeps one connection to an MQTT broker and publishes what the poll
// loop hands it, on threads of its own, so that the line never waits for the broker.
//
// The poll loop only queues. Values and the cycle's state are retained and coalesce: a topic not
// yet sent takes the newer payload in place of the older. Events keep their order up to a bound;
// past it the oldest is dropped, counted and logged. The status topic is retained and carries the
// broker's last will, so it reads "offline" however the program ends.
//
// A lost connection is taken up again by the client library with a growing pause; the queue keeps
// what came meanwhile, and "online" (or "no-answer") is told again on every new connection.
#include "BrokerUrl.h"
#include "monitor/MonitorRecord.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

struct mosquitto;

namespace vextor::mqtt {

struct BridgeOptions {
    BrokerUrl url;
    QString caFile; // mqtts with a private certificate authority; empty: the system's store
    QString user;   // empty: no login
    std::optional<QString> password;
    QString device; // the topic level of this controller, under the prefix
    size_t eventLimit = 1000;
    // Messages handed to the client library and not yet written (or, for an event, acknowledged):
    // past this the queue waits, and values coalesce there instead of piling up in the library.
    size_t inflightLimit = 200;
    int keepAliveS = 30;
    int reconnectMinS = 1;
    int reconnectMaxS = 30;
    int connectTimeoutMs = 10000;
};

struct BridgeStats {
    uint64_t values = 0;        // channel values the broker took
    uint64_t states = 0;        // state objects the broker took
    uint64_t events = 0;        // events the broker acknowledged
    uint64_t droppedEvents = 0; // events dropped from a full queue
    uint64_t coalesced = 0;     // values replaced by a newer one before they were sent
    uint64_t reconnects = 0;    // connections made again after a loss
};

enum class DeviceStatus { Online, NoAnswer, Offline };
QByteArray statusText(DeviceStatus status);

class MqttBridge {
public:
    using Log = std::function<void(const QString&)>;
    MqttBridge(BridgeOptions options, Log log);
    ~MqttBridge();
    MqttBridge(const MqttBridge&) = delete;
    MqttBridge& operator=(const MqttBridge&) = delete;

    enum class StartResult { Ok, Unreachable, Refused };
    // Connects and waits for the broker to accept the login, then publishes "online". Unreachable:
    // no connection (refused, no such host, TLS failed, no answer in time); Refused: the broker
    // turned the login down. The reason goes to error.
    StartResult start(QString& error);

    // Queued, never waiting for the broker. A cycle: its values and its state.
    void publishCycle(const monitor::MonitorRecord& record);
    void publishEvent(const monitor::PolledEvent& event);
    void setStatus(DeviceStatus status);

    // Publishes "offline", waits up to timeoutMs for what is queued to leave, and disconnects.
    void stop(int timeoutMs = 3000);

    BridgeStats stats() const;
    QString topic(const QString& leaf) const;

private:
    enum class Kind : uint8_t { Value, State, Status, Event };
    struct Sent {
        Kind kind;
        std::chrono::steady_clock::time_point at;
    };
    struct Retained {
        QByteArray payload;
        Kind kind;
    };

    BridgeOptions options_;
    Log log_;
    mosquitto* mosq_ = nullptr;
    bool loopStarted_ = false;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool connected_ = false;
    bool everConnected_ = false;
    std::optional<int> connack_;      // the first connection's answer
    bool closedBeforeAnswer_ = false; // the first connection ended before the broker answered
    bool stopping_ = false;
    bool quit_ = false;
    DeviceStatus status_ = DeviceStatus::Online;
    bool statusPending_ = false;
    std::map<QByteArray, Retained> retained_; // by topic
    std::deque<QByteArray> events_;
    std::map<int, Sent> inflight_; // by message id
    // Acknowledgements that came before publish() returned the id they belong to.
    bool publishing_ = false;
    std::vector<int> early_;
    std::chrono::steady_clock::time_point lastDropLog_{};
    BridgeStats stats_;
    std::thread publisher_;

    void publishLoop();
    void count(Kind kind);
    void onConnect(int rc);
    void onDisconnect(int rc);
    void onPublish(int mid);
    static void connectCallback(mosquitto*, void* self, int rc);
    static void disconnectCallback(mosquitto*, void* self, int rc);
    static void publishCallback(mosquitto*, void* self, int mid);
};

} // namespace vextor::mqtt
