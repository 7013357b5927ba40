// The broker URL the command line takes, the topic level made of a device's name, and the payload
// of a logged event.
#include "mqtt/BrokerUrl.h"
#include "mqtt/MqttPayloads.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vextor::mqtt;

TEST(BrokerUrl, ReadsHostPortTlsAndPrefix) {
    struct Case {
        const char* text;
        bool tls;
        const char* host;
        int port;
        const char* prefix;
    };
    const Case cases[] = {
        {"mqtt://broker", false, "broker", 1883, "vextor"},
        {"mqtts://broker.plant.example", true, "broker.plant.example", 8883, "vextor"},
        {"mqtt://10.0.0.5:1884/plant/north/", false, "10.0.0.5", 1884, "plant/north"},
        {"mqtts://[::1]:9000/котельная", true, "::1", 9000, "котельная"},
        {"mqtt://h/", false, "h", 1883, "vextor"},
    };
    for (const Case& c : cases) {
        QString error;
        const auto url = parseBrokerUrl(QString::fromUtf8(c.text), error);
        ASSERT_TRUE(url) << c.text << ": " << error.toStdString();
        EXPECT_EQ(url->tls, c.tls) << c.text;
        EXPECT_EQ(url->host, QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->prefix, QString::fromUtf8(c.prefix)) << c.text;
    }
}

TEST(BrokerUrl, RefusesWhatIsNoBrokerWithAReason) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"tcp://broker:1883", "mqtt://HOST"},
        {"broker", "mqtt://HOST"},
        {"mqtt://", "names no host"},
        {"mqtt://:1883/x", "names no host"},
        {"mqtt://broker:0", "1 to 65535"},
        {"mqtt://broker:65536", "1 to 65535"},
        {"mqtt://broker:", "1 to 65535"},
        {"mqtt://broker:18x3", "1 to 65535"},
        {"mqtt://broker:1883:1", "1 to 65535"},
        {"mqtt://[::1", "closing"},
        {"mqtt://user:secret@broker", "VEXTOR_MQTT_PASSWORD"},
        {"mqtt://broker/plant/+/x", "prefix"},
        {"mqtt://broker/plant#", "prefix"},
        {"mqtt://broker/a//b", "prefix"},
        {"mqtt://broker/$SYS", "broker's own"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(parseBrokerUrl(QString::fromUtf8(c.text), error)) << c.text;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << c.text << ": " << error.toStdString();
    }
}

TEST(BrokerUrl, DeviceNamesBecomeOneSafeLevel) {
    EXPECT_EQ(topicLevel(QStringLiteral("П1/Приточка")), QStringLiteral("П1_Приточка"));
    EXPECT_EQ(topicLevel(QStringLiteral(" Boiler room #2 + ")), QStringLiteral("Boiler_room__2__"));
    EXPECT_EQ(topicLevel(QStringLiteral("$SYS")), QStringLiteral("_SYS"));
    EXPECT_EQ(topicLevel(QStringLiteral("a\tb\nc") + QChar(0)), QStringLiteral("a_b_c_"));
    EXPECT_EQ(topicLevel(QStringLiteral("   ")), QStringLiteral("device"));
    EXPECT_EQ(topicLevel(QString(300, QLatin1Char('x'))).size(), 100);
}

TEST(MqttPayloads, EventAsTheViewerShowsItWithTheLocalOffset) {
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "MSK-3");
    vextor::monitor::PolledEvent e;
    e.bytes = {3, 250, 2, 9, 5, 7 | 0x80, 1, 2, 24}; // slave 3 at 09:05:07 on 01.02.24, flag bit set
    const auto json = eventJson(e);
    oldZone.isNull() ? qunsetenv("TZ") : qputenv("TZ", oldZone);
    ASSERT_TRUE(json);
    const QJsonObject o = QJsonDocument::fromJson(*json).object();
    EXPECT_EQ(o.value("time").toString(), QStringLiteral("2024-02-01T09:05:07+03:00"));
    EXPECT_EQ(o.value("code").toInt(), 250);
    EXPECT_EQ(o.value("option").toInt(), 2);
    EXPECT_TRUE(o.value("source").toString().endsWith(QStringLiteral("3"))) << json->toStdString();
    EXPECT_TRUE(o.value("text").toString().startsWith(QStringLiteral("(250)  "))) << json->toStdString();

    e.bytes = {0, 1, 0, 25, 0, 0, 1, 1, 24}; // hour 25: no time, the viewer's error text
    const QJsonObject bad = QJsonDocument::fromJson(*eventJson(e)).object();
    EXPECT_TRUE(bad.value("time").isNull());
    EXPECT_FALSE(bad.value("text").toString().isEmpty());

    e.kind = vextor::monitor::PolledEvent::InputChange;
    EXPECT_FALSE(eventJson(e));
}
