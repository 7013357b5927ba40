#include "MqttTestBroker.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <mosquitto.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vextor::testing {

QString mosquittoProgram() {
    for (const QString& path : {QStringLiteral("/usr/sbin/mosquitto"), QStringLiteral("/usr/bin/mosquitto")})
        if (QFile::exists(path))
            return path;
    return QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
}

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

} // namespace

int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(0);
    socklen_t size = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

MqttTestBroker::MqttTestBroker(const QString& user, const QString& password, const QByteArray& more) {
    port_ = freeLoopbackPort();
    QFile config(dir_.filePath(QStringLiteral("mosquitto.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return;
    QByteArray text = QStringLiteral("listener %1 127.0.0.1\npersistence false\n").arg(port_).toUtf8() + more;
    if (user.isEmpty()) {
        text += "allow_anonymous true\n";
    } else {
        const QString passwords = dir_.filePath(QStringLiteral("passwords"));
        QProcess::execute(QStringLiteral("mosquitto_passwd"), {"-c", "-b", passwords, user, password});
        // Started by root, the broker reads its password file as the user "mosquitto".
        QFile::setPermissions(dir_.path(),
                              QFile::permissions(dir_.path()) | QFile::ReadOther | QFile::ExeOther);
        QFile::setPermissions(passwords, QFile::permissions(passwords) | QFile::ReadOther);
        text += "allow_anonymous false\npassword_file " + passwords.toUtf8() + "\n";
    }
    config.write(text);
    config.close();
    start();
}

MqttTestBroker::~MqttTestBroker() {
    stop();
}

QString MqttTestBroker::url(const QString& prefix) const {
    return QStringLiteral("mqtt://127.0.0.1:%1/%2").arg(port_).arg(prefix);
}

bool MqttTestBroker::start() {
    ready_ = false;
    const QString program = mosquittoProgram();
    if (program.isEmpty() || port_ == 0)
        return false;
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // A test that crashes takes its broker with it (unless the broker, started by root, changes its
    // user, which clears this).
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_.start(program, {"-c", dir_.filePath(QStringLiteral("mosquitto.conf"))});
    if (!process_.waitForStarted(5000))
        return false;
    // Ready once it takes connections.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000 && process_.state() == QProcess::Running) {
        if (accepts(port_))
            return ready_ = true;
        QThread::msleep(20);
    }
    return false;
}

void MqttTestBroker::stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

QString MqttTestBroker::log() const {
    return QString::fromUtf8(const_cast<QProcess&>(process_).readAll());
}

MqttSubscriber::MqttSubscriber(int port, const QString& filter) {
    mosquitto_lib_init();
    mosq_ = mosquitto_new(nullptr, true, this);
    if (!mosq_)
        return;
    mosquitto_message_callback_set(mosq_, onMessage);
    mosquitto_subscribe_callback_set(mosq_, onSubscribe);
    if (mosquitto_connect(mosq_, "127.0.0.1", port, 30) != MOSQ_ERR_SUCCESS)
        return;
    mosquitto_loop_start(mosq_);
    const QByteArray f = filter.toUtf8();
    mosquitto_subscribe(mosq_, nullptr, f.constData(), 1);
    QElapsedTimer timer;
    timer.start();
    while (!subscribed() && timer.elapsed() < 5000)
        QThread::msleep(5);
}

MqttSubscriber::~MqttSubscriber() {
    if (!mosq_)
        return;
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
}

bool MqttSubscriber::subscribed() const {
    std::lock_guard lock(mutex_);
    return subscribed_;
}

std::vector<MqttMessage> MqttSubscriber::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<MqttMessage> MqttSubscriber::on(const QString& topic) const {
    std::vector<MqttMessage> found;
    for (const MqttMessage& m : messages())
        if (m.topic == topic)
            found.push_back(m);
    return found;
}

QByteArray MqttSubscriber::last(const QString& topic) const {
    const auto found = on(topic);
    return found.empty() ? QByteArray() : found.back().payload;
}

bool MqttSubscriber::waitFor(const QString& topic, const std::function<bool(const QByteArray&)>& holds,
                             int timeoutMs) const {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        for (const MqttMessage& m : on(topic))
            if (holds(m.payload))
                return true;
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
}

void MqttSubscriber::onMessage(mosquitto*, void* self, const mosquitto_message* message) {
    auto* s = static_cast<MqttSubscriber*>(self);
    std::lock_guard lock(s->mutex_);
    s->messages_.push_back({QString::fromUtf8(message->topic),
                            QByteArray(static_cast<const char*>(message->payload), message->payloadlen),
                            message->retain});
}

void MqttSubscriber::onSubscribe(mosquitto*, void* self, int, int, const int*) {
    auto* s = static_cast<MqttSubscriber*>(self);
    std::lock_guard lock(s->mutex_);
    s->subscribed_ = true;
}

} // namespace vextor::testing
