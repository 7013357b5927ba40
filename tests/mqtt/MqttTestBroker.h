#pragma once
// A Mosquitto broker of the test's own on 127.0.0.1 at a free port, and a subscriber in the test
// process that keeps every message it gets.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <mutex>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace vextor::testing {

// The broker program, or an empty string when it is not installed.
QString mosquittoProgram();

class MqttTestBroker {
public:
    // With a user, the broker takes that login only; without one, anyone. More lines of the
    // listener's configuration (TLS files, readable by anyone) may follow.
    explicit MqttTestBroker(const QString& user = {}, const QString& password = {},
                            const QByteArray& more = {});
    ~MqttTestBroker();
    MqttTestBroker(const MqttTestBroker&) = delete;
    MqttTestBroker& operator=(const MqttTestBroker&) = delete;

    // Running and taking connections.
    bool running() const { return ready_ && process_.state() == QProcess::Running; }
    int port() const { return port_; }
    QString url(const QString& prefix = QStringLiteral("test")) const;
    // Stops it (SIGTERM); start() brings it back on the same port, without its retained messages.
    void stop();
    bool start();
    QString log() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    bool ready_ = false;
};

// A port on 127.0.0.1 nobody listens on (just freed).
int freeLoopbackPort();

struct MqttMessage {
    QString topic;
    QByteArray payload;
    bool retained = false;
};

class MqttSubscriber {
public:
    // Subscribes to filter (QoS 1) on the broker and waits for the subscription to stand.
    MqttSubscriber(int port, const QString& filter);
    ~MqttSubscriber();
    MqttSubscriber(const MqttSubscriber&) = delete;
    MqttSubscriber& operator=(const MqttSubscriber&) = delete;

    bool subscribed() const;
    std::vector<MqttMessage> messages() const;
    std::vector<MqttMessage> on(const QString& topic) const;
    // The last payload of the topic, empty when none came.
    QByteArray last(const QString& topic) const;
    // Waits for a message of the topic for which the predicate holds.
    bool waitFor(const QString& topic, const std::function<bool(const QByteArray&)>& holds,
                 int timeoutMs = 10000) const;

private:
    mosquitto* mosq_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<MqttMessage> messages_;
    bool subscribed_ = false;
    static void onMessage(mosquitto*, void* self, const mosquitto_message* message);
    static void onSubscribe(mosquitto*, void* self, int, int, const int*);
};

} // namespace vextor::testing
