// vextorctl monitor --mqtt against a real Mosquitto broker on a loopback port and the virtual
// controller on a pseudo-terminal, with a subscriber in the test.
#include "MqttTestBroker.h"
#include "support/SimProcess.h"

#include "project/ProjectFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

using namespace vextor;
using namespace vextor::testing;

namespace {

const QStringList kChannels =
    QStringLiteral("AI1,AI2,AI3,AI4,AI5,AI6,AO1,AO2,DI1,DI2,DI3,DI4,DI5,DI6,DO1,DO2,"
                   "DO3,DO4,DO5,DO6")
        .split(',');

#define SKIP_WITHOUT_BROKER()                                                                                \
    if (mosquittoProgram().isEmpty())                                                                        \
    GTEST_SKIP() << "the mosquitto broker is not installed (scripts/install-deps.sh installs it)"

// vextorctl running in the background, its output gathered as it comes.
class Ctl {
public:
    explicit Ctl(const QStringList& args) {
        p.start(binPath("vextorctl"), args);
        p.waitForStarted(5000);
    }
    ~Ctl() {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(2000);
        }
    }
    void gather() {
        p.waitForReadyRead(20);
        out += QString::fromUtf8(p.readAllStandardOutput());
        err += QString::fromUtf8(p.readAllStandardError());
    }
    bool waitFor(const std::function<bool()>& holds, int timeoutMs = 10000) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            gather();
            if (holds())
                return true;
            if (t.elapsed() > timeoutMs || p.state() == QProcess::NotRunning)
                return holds();
        }
    }
    // Sends the signal and waits for the end; the exit code, -1 for a crash.
    int end(int signal = SIGINT) {
        ::kill(static_cast<pid_t>(p.processId()), signal);
        p.waitForFinished(10000);
        gather();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QProcess p;
    QString out, err;
};

QStringList rows(const QString& out) {
    return out.split('\n', Qt::SkipEmptyParts).mid(1);
}

bool is(const QByteArray& payload, const char* text) {
    return payload == text;
}

// The sim's frame log: the times (ms) of the requests it received.
std::vector<long long> requestTimes(const QString& path) {
    QFile f(path);
    std::vector<long long> times;
    if (!f.open(QIODevice::ReadOnly))
        return times;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() > 1 && words[1] == "rx")
            times.push_back(words[0].toLongLong());
    }
    return times;
}

} // namespace

TEST(CliMqtt, PublishesTheCyclesValuesStateEventsAndStatus) {
    SKIP_WITHOUT_BROKER();
    MqttTestBroker broker;
    ASSERT_TRUE(broker.running()) << broker.log().toStdString();
    SimProcess sim({"--event-interval", "150"});
    ASSERT_TRUE(sim.started());
    MqttSubscriber sub(broker.port(), "test/#");
    ASSERT_TRUE(sub.subscribed());
    const QString base = QStringLiteral("test/address-1/");

    Ctl ctl({"--port", sim.port(), "--stats", "monitor", "--mqtt", broker.url(), "--interval", "200"});
    ASSERT_TRUE(ctl.waitFor([&] { return rows(ctl.out).size() >= 5; })) << ctl.err.toStdString();
    EXPECT_TRUE(sub.waitFor(base + "status", [](const QByteArray& b) { return is(b, "online"); }));
    ASSERT_EQ(ctl.end(SIGINT), 0) << ctl.err.toStdString();
    // A clean stop says so itself.
    EXPECT_TRUE(sub.waitFor(base + "status", [](const QByteArray& b) { return is(b, "offline"); }));

    // A dashboard that subscribes now finds the last cycle in the retained topics: the values the
    // CSV's last row gave.
    const QStringList last = rows(ctl.out).last().split(',');
    ASSERT_EQ(last.size(), 21);
    MqttSubscriber late(broker.port(), "test/#");
    ASSERT_TRUE(late.waitFor(
        base + "state", [](const QByteArray&) { return true; }, 3000));
    for (qsizetype i = 0; i < kChannels.size(); ++i) {
        const auto got = late.on(base + kChannels[i]);
        ASSERT_EQ(got.size(), 1u) << kChannels[i].toStdString();
        EXPECT_TRUE(got[0].retained);
        EXPECT_EQ(QString::fromUtf8(got[0].payload), last[i + 1]) << kChannels[i].toStdString();
    }
    const QJsonObject state = QJsonDocument::fromJson(late.last(base + "state")).object();
    EXPECT_EQ(state.value("time").toString(), last[0]);
    for (qsizetype i = 0; i < kChannels.size(); ++i) {
        ASSERT_TRUE(state.value(kChannels[i]).isDouble()) << kChannels[i].toStdString();
        EXPECT_DOUBLE_EQ(state.value(kChannels[i]).toDouble(), last[i + 1].toDouble())
            << kChannels[i].toStdString();
    }
    EXPECT_EQ(late.last(base + "status"), "offline");
    EXPECT_TRUE(late.on(base + "event").empty()) << "events are not retained";

    // Every logged event the monitor printed came once on the event topic, in its order, as the
    // event viewer shows it.
    static const QRegularExpression logged(
        QStringLiteral("^\\d+ \\d+ \\d+   \\d\\d:\\d\\d:\\d\\d  [\\d.]+  (.+?)  (\\(\\d+\\).*)$"));
    QStringList printed;
    for (const QString& line : ctl.err.split('\n'))
        if (const auto m = logged.match(line); m.hasMatch())
            printed << m.captured(1) + " | " + m.captured(2);
    ASSERT_FALSE(printed.isEmpty()) << ctl.err.toStdString();
    QStringList published;
    for (const MqttMessage& m : sub.on(base + "event")) {
        EXPECT_FALSE(m.retained);
        const QJsonObject e = QJsonDocument::fromJson(m.payload).object();
        EXPECT_TRUE(e.value("time").isString()) << m.payload.toStdString();
        published << e.value("source").toString() + " | " + e.value("text").toString();
    }
    EXPECT_EQ(published, printed);

    // The figures: every cycle's twenty values and its state, every event.
    const qsizetype cycles = rows(ctl.out).size();
    EXPECT_TRUE(
        ctl.err.contains(QStringLiteral("mqtt address-1: cycles=%1 values=%2 states=%1 events=%3 dropped=0 ")
                             .arg(cycles)
                             .arg(cycles * 20)
                             .arg(printed.size())))
        << ctl.err.toStdString();

    // A controller that goes silent is told as such, and the watch goes on; a program that dies
    // leaves the broker's last will.
    Ctl killed({"--port", sim.port(), "monitor", "--mqtt", broker.url(), "--interval", "200"});
    ASSERT_TRUE(late.waitFor(base + "status", [](const QByteArray& b) { return is(b, "online"); }));
    sim.stop();
    EXPECT_TRUE(late.waitFor(base + "status", [](const QByteArray& b) { return is(b, "no-answer"); }));
    EXPECT_EQ(killed.p.state(), QProcess::Running);
    killed.end(SIGKILL);
    EXPECT_TRUE(late.waitFor(base + "status",
                             [&](const QByteArray&) { return late.last(base + "status") == "offline"; }));
}

TEST(CliMqtt, PollingGoesOnWhileTheBrokerIsAwayAndPublishingResumes) {
    SKIP_WITHOUT_BROKER();
    MqttTestBroker broker;
    ASSERT_TRUE(broker.running());
    QTemporaryDir dir;
    const QString log = dir.filePath("frames.log");
    SimProcess sim({"--event-interval", "0", "--log", log});
    ASSERT_TRUE(sim.started());
    const QString base = QStringLiteral("test/address-1/");
    Ctl ctl({"--port", sim.port(), "--stats", "monitor", "--mqtt", broker.url(), "--interval", "100"});
    {
        MqttSubscriber sub(broker.port(), "test/#");
        ASSERT_TRUE(sub.waitFor(base + "state", [](const QByteArray&) { return true; }));
    }
    broker.stop();
    const qsizetype rowsBefore = rows(ctl.out).size();
    QThread::msleep(2500);
    ctl.gather();
    EXPECT_GE(rows(ctl.out).size() - rowsBefore, 10) << "the cycles went on without the broker";
    ASSERT_TRUE(broker.start());
    MqttSubscriber sub(broker.port(), "test/#");
    // The retained topics went with the broker: what comes now was published after the restart.
    EXPECT_TRUE(sub.waitFor(
        base + "state", [](const QByteArray&) { return true; }, 15000));
    EXPECT_TRUE(sub.waitFor(
        base + "status", [](const QByteArray& b) { return is(b, "online"); }, 1000));
    ASSERT_EQ(ctl.end(SIGTERM), 0) << ctl.err.toStdString();
    EXPECT_TRUE(ctl.err.contains("reconnects=1\n")) << ctl.err.toStdString();
    EXPECT_TRUE(ctl.err.contains("lost")) << ctl.err.toStdString();

    // The controller heard the monitor at its cadence all along: no pause between two requests longer
    // than a cycle's own.
    const std::vector<long long> times = requestTimes(log);
    ASSERT_GT(times.size(), 50u);
    long long widest = 0;
    for (size_t i = 1; i < times.size(); ++i)
        widest = std::max(widest, times[i] - times[i - 1]);
    EXPECT_LT(widest, 400) << "a pause of " << widest << " ms in the polling";
}

// The devices of the project's port take turns on it; one that does not answer says so and does not
// hold up the others.
TEST(CliMqtt, EveryDeviceOfAProjectPublishesUnderItsOwnName) {
    SKIP_WITHOUT_BROKER();
    MqttTestBroker broker;
    ASSERT_TRUE(broker.running());
    SimProcess sim({"--address", "5", "--address", "6", "--event-interval", "0"});
    ASSERT_TRUE(sim.started());
    QTemporaryDir dir;
    ProjectModel model;
    model.PortNumber = 7;
    model.MasterCount = 1;
    model.Master.Name = QStringLiteral("П1/Приточка");
    model.Master.ZarnetAddress = 5;
    model.SlaveCount = 2;
    model.Slaves[0].Name = QStringLiteral("Котельная");
    model.Slaves[0].ZarnetAddress = 6;
    model.Slaves[1].Name = QStringLiteral("Насосная");
    model.Slaves[1].ZarnetAddress = 9;
    const QString prj = dir.filePath("plant.prj");
    ASSERT_TRUE(WriteProjectFile(prj, model).ok);
    qputenv("VEXTOR_COM7", sim.port().toLocal8Bit());
    MqttSubscriber sub(broker.port(), "test/#");
    Ctl ctl({"--project", prj, "--retries", "0", "for-each", "--parallel", "monitor", "--mqtt", broker.url(),
             "--interval", "100"});
    qunsetenv("VEXTOR_COM7");
    const QStringList answering{"П1_Приточка", "Котельная"};
    for (const QString& device : answering)
        EXPECT_TRUE(sub.waitFor("test/" + device + "/state", [](const QByteArray&) { return true; }))
            << device.toStdString() << ctl.err.toStdString();
    EXPECT_TRUE(sub.waitFor("test/Насосная/status", [](const QByteArray& b) { return is(b, "no-answer"); }));
    // The rounds go on past the silent one: each answering device publishes cycle after cycle.
    for (const QString& device : answering) {
        const size_t seen = sub.on("test/" + device + "/state").size();
        EXPECT_TRUE(sub.waitFor("test/" + device + "/state", [&](const QByteArray&) {
            return sub.on("test/" + device + "/state").size() > seen;
        })) << device.toStdString();
        EXPECT_EQ(sub.last("test/" + device + "/status"), "online");
    }
    EXPECT_TRUE(sub.on("test/Насосная/state").empty());
    ASSERT_EQ(ctl.end(SIGTERM), 0) << ctl.err.toStdString();
    for (const QString device : {"П1_Приточка", "Котельная", "Насосная"})
        EXPECT_TRUE(sub.waitFor("test/" + device + "/status", [](const QByteArray& b) {
            return is(b, "offline");
        })) << device.toStdString();
    EXPECT_TRUE(ctl.out.contains(QRegularExpression("Котельная +6 +ok"))) << ctl.out.toStdString();
}

TEST(CliMqtt, BadBrokerSettingsAreToldBeforeTheControllerIsAsked) {
    SKIP_WITHOUT_BROKER();
    MqttTestBroker broker(QStringLiteral("plant"), QStringLiteral("secret"));
    ASSERT_TRUE(broker.running()) << broker.log().toStdString();
    QTemporaryDir dir;
    const QString log = dir.filePath("frames.log");
    SimProcess sim({"--event-interval", "0", "--log", log});
    ASSERT_TRUE(sim.started());
    const QString refused = QStringLiteral("mqtt://127.0.0.1:%1").arg(freeLoopbackPort());
    struct Case {
        QStringList args;
        const char* password;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {{"monitor", "--mqtt", "mqtt//127.0.0.1"}, nullptr, 2, "mqtt://HOST"},
        {{"monitor", "--mqtt", "mqtt://127.0.0.1:99999"}, nullptr, 2, "1 to 65535"},
        {{"monitor", "--mqtt-user", "plant"}, nullptr, 2, "go with --mqtt"},
        {{"monitor", "--mqtt", broker.url(), "--mqtt-ca", dir.filePath("none.pem")}, nullptr, 2, "mqtts://"},
        {{"monitor", "--mqtt", broker.url()}, "secret", 2, "no --mqtt-user"},
        {{"monitor", "--mqtt", refused}, nullptr, 3, "cannot be reached"},
        {{"monitor", "--mqtt", broker.url(), "--mqtt-user", "plant"}, "wrong", 2, "refused the login"},
        {{"monitor", "--mqtt", broker.url()}, nullptr, 2, "refused the login"},
    };
    for (const Case& c : cases) {
        if (c.password)
            qputenv("VEXTOR_MQTT_PASSWORD", c.password);
        const CtlResult r = runCtl(QStringList{"--port", sim.port()} + c.args, 20000);
        qunsetenv("VEXTOR_MQTT_PASSWORD");
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_TRUE(requestTimes(log).empty()) << "a request reached the controller";

    // The right login works, and the password never shows on the command line.
    qputenv("VEXTOR_MQTT_PASSWORD", "secret");
    const CtlResult r = runCtl(
        {"--port", sim.port(), "monitor", "--count", "1", "--mqtt", broker.url(), "--mqtt-user", "plant"});
    qunsetenv("VEXTOR_MQTT_PASSWORD");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(rows(r.out).size(), 1);
}

// mqtts: the broker's certificate is checked against the authority given, and against the system's
// store without one.
TEST(CliMqtt, TlsWithAPrivateAuthority) {
    SKIP_WITHOUT_BROKER();
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
    const auto ssl = [&](const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start("openssl", args);
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    QFile ext(dir.filePath("ext.cnf"));
    ASSERT_TRUE(ext.open(QIODevice::WriteOnly));
    ext.write("subjectAltName=IP:127.0.0.1\n");
    ext.close();
    ASSERT_TRUE(
        ssl(QStringList{"req", "-x509"} + ec +
            QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=test authority"}));
    ASSERT_TRUE(ssl(QStringList{"req"} + ec +
                    QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"}));
    ASSERT_TRUE(ssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                     "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "ext.cnf"}));
    for (const char* file : {"ca.pem", "server.pem", "server.key"})
        QFile::setPermissions(dir.filePath(file), QFile::permissions(dir.filePath(file)) | QFile::ReadOther);
    MqttTestBroker broker({}, {},
                          ("allow_anonymous true\ncafile " + dir.filePath("ca.pem") + "\ncertfile " +
                           dir.filePath("server.pem") + "\nkeyfile " + dir.filePath("server.key") + "\n")
                              .toUtf8());
    ASSERT_TRUE(broker.running()) << broker.log().toStdString();
    SimProcess sim({"--event-interval", "0"});
    ASSERT_TRUE(sim.started());
    const QString url = QStringLiteral("mqtts://127.0.0.1:%1/test").arg(broker.port());

    CtlResult r = runCtl({"--port", sim.port(), "monitor", "--count", "1", "--mqtt", url});
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("TLS")) << r.err.toStdString();
    r = runCtl({"--port", sim.port(), "monitor", "--count", "1", "--mqtt", broker.url()});
    EXPECT_EQ(r.exitCode, 3) << "plain MQTT to a TLS port: " << r.err.toStdString();

    r = runCtl({"--port", sim.port(), "monitor", "--count", "2", "--mqtt", url, "--mqtt-ca",
                dir.filePath("ca.pem"), "--stats"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("mqtt address-1: cycles=2 values=40 states=2")) << r.err.toStdString();
}
