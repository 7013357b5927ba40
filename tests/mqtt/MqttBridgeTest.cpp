// The publishing client on its own against a broker that goes away: what it keeps meanwhile and what
// it sends when the broker is back.
#include "MqttTestBroker.h"

#include "mqtt/MqttBridge.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>

using namespace vextor;
using namespace vextor::testing;

TEST(MqttBridge, WhileTheBrokerIsAwayValuesCoalesceAndEventsAreBounded) {
    if (mosquittoProgram().isEmpty())
        GTEST_SKIP() << "the mosquitto broker is not installed (scripts/install-deps.sh installs it)";
    MqttTestBroker broker;
    ASSERT_TRUE(broker.running());
    mqtt::BridgeOptions o;
    QString error;
    o.url = *mqtt::parseBrokerUrl(broker.url(), error);
    o.device = QStringLiteral("dev");
    o.eventLimit = 3;
    // Long enough for the test's subscriber to be back on the restarted broker first.
    o.reconnectMinS = o.reconnectMaxS = 2;
    std::mutex mutex;
    QStringList logged;
    const auto said = [&](const char* text) {
        std::lock_guard lock(mutex);
        return logged.join('\n').contains(text);
    };
    mqtt::MqttBridge bridge(o, [&](const QString& line) {
        std::lock_guard lock(mutex);
        logged << line;
    });
    ASSERT_EQ(bridge.start(error), mqtt::MqttBridge::StartResult::Ok) << error.toStdString();

    broker.stop();
    QElapsedTimer t;
    t.start();
    while (!said("lost") && t.elapsed() < 5000)
        QThread::msleep(5);
    ASSERT_TRUE(said("lost"));
    for (float v : {1.0f, 2.0f}) {
        monitor::MonitorRecord r;
        r.time = QDateTime::currentDateTime();
        r.analogIn[0] = v;
        r.discreteOut[5] = v > 1.5f;
        bridge.publishCycle(r);
    }
    for (uint8_t code = 1; code <= 5; ++code) {
        monitor::PolledEvent e;
        e.bytes = {0, code, 0, 10, 0, 0, 1, 1, 24};
        bridge.publishEvent(e);
    }
    mqtt::BridgeStats s = bridge.stats();
    EXPECT_EQ(s.droppedEvents, 2u);
    EXPECT_EQ(s.coalesced, 2u); // AI1 and DO6 of the first cycle
    EXPECT_TRUE(said("the oldest dropped (1 so far)"));

    ASSERT_TRUE(broker.start());
    MqttSubscriber sub(broker.port(), "test/#");
    ASSERT_TRUE(sub.subscribed());
    // The three newest events in their order, then the newer cycle.
    ASSERT_TRUE(sub.waitFor("test/dev/state", [](const QByteArray&) { return true; }));
    QList<int> codes;
    for (const MqttMessage& m : sub.on("test/dev/event"))
        codes << QJsonDocument::fromJson(m.payload).object().value("code").toInt();
    EXPECT_EQ(codes, (QList<int>{3, 4, 5}));
    EXPECT_EQ(sub.last("test/dev/AI1"), "2.00");
    EXPECT_EQ(sub.last("test/dev/DO6"), "1");
    EXPECT_EQ(sub.on("test/dev/AI1").size(), 1u);
    EXPECT_EQ(sub.last("test/dev/status"), "online");
    bridge.stop();
    s = bridge.stats();
    EXPECT_EQ(s.reconnects, 1u);
    EXPECT_EQ(s.events, 3u);
    EXPECT_EQ(s.values, 2u);
    EXPECT_EQ(s.states, 1u);
    EXPECT_TRUE(sub.waitFor("test/dev/status", [](const QByteArray& b) { return b == "offline"; }));
}
