/*
 * Publishes a monitor's cycles, events and status to an MQTT broker through libmosquitto. start()
 * connects and waits on the calling thread for the answer to the login, then starts the library's
 * network thread and a publisher thread. publishCycle, publishEvent and setStatus only fill queues
 * under mutex_ and wake changed_: values and the state in a map keyed by topic, where a newer
 * payload replaces an unsent one; events in a bounded FIFO; the status as a pending flag. The
 * publisher hands one item at a time to the library with the lock released and tracks it by
 * message id until onPublish reports it. stop() lets the queues drain up to a timeout and then
 * stops both threads.
 */
#include "MqttBridge.h"

#include "MqttPayloads.h"

#include <mosquitto.h>

#include <cerrno>
#include <cstring>

namespace vextor::mqtt {

namespace {

// QoS 0 for values and the state, which the next cycle supersedes; QoS 1, acknowledged by the
// broker, for the status and events.
constexpr int kQosValue = 0;
constexpr int kQosReliable = 1;
// A message handed over that the library never reports again (a write lost with its connection)
// stops counting against the bound after this long.
constexpr auto kInflightForget = std::chrono::seconds(60);
constexpr auto kDropLogEvery = std::chrono::seconds(10);
constexpr const char* kSystemCertificates = "/etc/ssl/certs";

void initLibrary() {
    // call_once keeps mosquitto_lib_init to one call per process, however many bridges are made.
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

QString errorText(int rc) {
    // For MOSQ_ERR_ERRNO the reason lies in errno; the library's text for that code does not name
    // it.
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromUtf8(mosquitto_strerror(rc));
}

} // namespace

// Offline breaks out to the common return, so any other value also reads as "offline".
QByteArray statusText(DeviceStatus status) {
    switch (status) {
    case DeviceStatus::Online:
        return QByteArrayLiteral("online");
    case DeviceStatus::NoAnswer:
        return QByteArrayLiteral("no-answer");
    case DeviceStatus::Offline:
        break;
    }
    return QByteArrayLiteral("offline");
}

MqttBridge::MqttBridge(BridgeOptions options, Log log) : options_(std::move(options)), log_(std::move(log)) {
    initLibrary();
}

MqttBridge::~MqttBridge() {
    // stop(0) returns at once when the loop never started; otherwise it does not wait for the
    // queues to drain.
    stop(0);
    if (mosq_)
        mosquitto_destroy(mosq_);
}

QString MqttBridge::topic(const QString& leaf) const {
    // Prefix "vextor", device "boiler" and leaf "status" give "vextor/boiler/status"; the device
    // text is used as it stands.
    return options_.url.prefix + QLatin1Char('/') + options_.device + QLatin1Char('/') + leaf;
}

MqttBridge::StartResult MqttBridge::start(QString& error) {
    const QString where = QStringLiteral("%1:%2").arg(options_.url.host).arg(options_.url.port);
    // The bridge is the userdata, which the static callbacks cast back; true asks for a clean
    // session.
    mosq_ = mosquitto_new(nullptr, true, this);
    if (!mosq_) {
        error = QStringLiteral("the MQTT client could not be made: %1")
                    .arg(QString::fromLocal8Bit(strerror(errno)));
        return StartResult::Unreachable;
    }
    mosquitto_connect_callback_set(mosq_, connectCallback);
    mosquitto_disconnect_callback_set(mosq_, disconnectCallback);
    mosquitto_publish_callback_set(mosq_, publishCallback);
    // The last argument asks for exponential backoff between the two delays.
    mosquitto_reconnect_delay_set(mosq_, static_cast<unsigned>(options_.reconnectMinS),
                                  static_cast<unsigned>(options_.reconnectMaxS), true);
    const QByteArray statusTopic = topic(QStringLiteral("status")).toUtf8();
    const QByteArray offline = statusText(DeviceStatus::Offline);
    // The will is a retained "offline" at QoS 1 on the status topic, which the broker publishes
    // itself when the connection ends without a clean disconnect.
    int rc = mosquitto_will_set(mosq_, statusTopic.constData(), static_cast<int>(offline.size()),
                                offline.constData(), kQosReliable, true);
    if (rc == MOSQ_ERR_SUCCESS && !options_.user.isEmpty()) {
        const QByteArray user = options_.user.toUtf8();
        // With no password given the user name goes alone (nullptr); an empty given password is
        // still sent as a password.
        const QByteArray password = options_.password ? options_.password->toUtf8() : QByteArray();
        rc = mosquitto_username_pw_set(mosq_, user.constData(),
                                       options_.password ? password.constData() : nullptr);
    }
    if (rc == MOSQ_ERR_SUCCESS && options_.url.tls) {
        if (options_.caFile.isEmpty()) {
            // The system's store: OpenSSL's default paths, and Debian's folder of hashed links.
            rc = mosquitto_int_option(mosq_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
            if (rc == MOSQ_ERR_SUCCESS)
                rc = mosquitto_tls_set(mosq_, nullptr, kSystemCertificates, nullptr, nullptr, nullptr);
        } else {
            const QByteArray ca = options_.caFile.toLocal8Bit();
            rc = mosquitto_tls_set(mosq_, ca.constData(), nullptr, nullptr, nullptr, nullptr);
            if (rc != MOSQ_ERR_SUCCESS) {
                error = QStringLiteral("the certificate authority file %1 cannot be used: %2")
                            .arg(options_.caFile, errorText(rc));
                return StartResult::Unreachable;
            }
        }
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        error = QStringLiteral("the MQTT client could not be set up: %1").arg(errorText(rc));
        return StartResult::Unreachable;
    }
    const QByteArray host = options_.url.host.toUtf8();
    rc = mosquitto_connect(mosq_, host.constData(), options_.url.port, options_.keepAliveS);
    if (rc != MOSQ_ERR_SUCCESS) {
        QString reason = errorText(rc);
        if (rc == MOSQ_ERR_EAI)
            reason = QStringLiteral("no such host");
        else if (rc == MOSQ_ERR_TLS)
            reason = QStringLiteral("the TLS handshake failed (is it a TLS port, and is its certificate "
                                    "trusted?)");
        error = QStringLiteral("the MQTT broker at %1 cannot be reached: %2").arg(where, reason);
        return StartResult::Unreachable;
    }
    // The login is run on this thread, so that a failed TLS handshake or a closed connection is
    // told now instead of being taken up again by the library's own reconnecting.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.connectTimeoutMs);
    // The callbacks that set connack_ and closedBeforeAnswer_ run inside mosquitto_loop on this
    // thread, so the loop ends at the first answer or close.
    const auto answered = [&] {
        std::lock_guard lock(mutex_);
        return connack_.has_value() || closedBeforeAnswer_;
    };
    while (!answered() && std::chrono::steady_clock::now() < deadline) {
        // At most 100 ms per turn, so the deadline is checked about that often.
        rc = mosquitto_loop(mosq_, 100, 1);
        // A refused login ends the loop with an error too, after its answer came.
        if (rc == MOSQ_ERR_SUCCESS || answered())
            continue;
        QString reason = errorText(rc);
        if (rc == MOSQ_ERR_TLS)
            reason = QStringLiteral(
                "the TLS handshake failed (is it a TLS port, and is its certificate trusted?)");
        else if (rc == MOSQ_ERR_CONN_LOST || rc == MOSQ_ERR_NO_CONN)
            reason = QStringLiteral("it closed the connection before accepting it");
        error = QStringLiteral("the MQTT broker at %1 cannot be reached: %2").arg(where, reason);
        return StartResult::Unreachable;
    }
    std::optional<int> connack;
    bool closed = false;
    {
        std::lock_guard lock(mutex_);
        connack = connack_;
        closed = closedBeforeAnswer_;
    }
    // A CONNACK of 0 is acceptance. A close before any answer and a missing answer report
    // Unreachable; a non-zero answer reports Refused.
    if (!connack || *connack != 0) {
        mosquitto_disconnect(mosq_);
        if (closed) {
            error = QStringLiteral("the MQTT broker at %1 cannot be reached: it closed the connection before "
                                   "accepting it")
                        .arg(where);
            return StartResult::Unreachable;
        }
        if (!connack) {
            error = QStringLiteral("the MQTT broker at %1 did not answer the login in %2 s")
                        .arg(where)
                        .arg(options_.connectTimeoutMs / 1000);
            return StartResult::Unreachable;
        }
        error = QStringLiteral("the MQTT broker at %1 refused the login: %2")
                    .arg(where, QString::fromUtf8(mosquitto_connack_string(*connack)));
        return StartResult::Refused;
    }
    // From here the library's own thread reconnects and runs the callbacks, which is why every
    // shared field is touched only under mutex_.
    rc = mosquitto_loop_start(mosq_);
    if (rc != MOSQ_ERR_SUCCESS) {
        error = QStringLiteral("the MQTT client could not start: %1").arg(errorText(rc));
        return StartResult::Unreachable;
    }
    loopStarted_ = true;
    publisher_ = std::thread([this] { publishLoop(); });
    return StartResult::Ok;
}

void MqttBridge::publishCycle(const monitor::MonitorRecord& record) {
    // The payloads are built before the lock, so it covers only the map updates.
    const auto values = cycleValues(record);
    const QByteArray state = stateJson(record);
    {
        std::lock_guard lock(mutex_);
        for (const auto& [name, payload] : values) {
            // A topic still waiting from an earlier cycle is overwritten and counted as coalesced;
            // the state topic below is replaced the same way but not counted.
            auto [it, fresh] =
                retained_.insert_or_assign(topic(name).toUtf8(), Retained{payload, Kind::Value});
            if (!fresh)
                ++stats_.coalesced;
            (void)it;
        }
        retained_.insert_or_assign(topic(QStringLiteral("state")).toUtf8(), Retained{state, Kind::State});
    }
    changed_.notify_all();
}

void MqttBridge::publishEvent(const monitor::PolledEvent& event) {
    const std::optional<QByteArray> json = eventJson(event);
    if (!json)
        return;
    bool logDrop = false;
    uint64_t dropped = 0;
    {
        std::lock_guard lock(mutex_);
        events_.push_back(*json);
        // Past the bound the oldest event goes, so the queue keeps the newest eventLimit events.
        if (events_.size() > options_.eventLimit) {
            events_.pop_front();
            dropped = ++stats_.droppedEvents;
            const auto now = std::chrono::steady_clock::now();
            // The first drop is always logged, then at most one line per 10 s with the running
            // total; the log call happens after the lock is released.
            if (dropped == 1 || now - lastDropLog_ >= kDropLogEvery) {
                lastDropLog_ = now;
                logDrop = true;
            }
        }
    }
    if (logDrop)
        log_(QStringLiteral(
                 "the broker takes no events: the queue of %1 is full, the oldest dropped (%2 so far)")
                 .arg(options_.eventLimit)
                 .arg(dropped));
    changed_.notify_all();
}

void MqttBridge::setStatus(DeviceStatus status) {
    {
        std::lock_guard lock(mutex_);
        // An unchanged status is not queued again, except while stopping.
        if (status_ == status && !stopping_)
            return;
        status_ = status;
        statusPending_ = true;
    }
    changed_.notify_all();
}

void MqttBridge::stop(int timeoutMs) {
    if (!loopStarted_)
        return;
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        status_ = DeviceStatus::Offline;
        statusPending_ = true;
        changed_.notify_all();
        // "offline" goes after what is queued; it has left when nothing is queued or on its way.
        changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return !connected_ ||
                   (!statusPending_ && events_.empty() && retained_.empty() && inflight_.empty());
        });
        // quit_ is set also when the timeout ran out; whatever is still queued is not published.
        quit_ = true;
    }
    changed_.notify_all();
    if (publisher_.joinable())
        publisher_.join();
    bool connected = false;
    {
        std::lock_guard lock(mutex_);
        connected = connected_;
    }
    // A clean disconnect: the broker keeps the last will to itself; "offline" was published above.
    mosquitto_disconnect(mosq_);
    // With the connection up the thread is not forced, as the disconnect above lets it end; with
    // it down the thread is cancelled.
    mosquitto_loop_stop(mosq_, !connected);
    loopStarted_ = false;
}

BridgeStats MqttBridge::stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

void MqttBridge::publishLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The test also drops in-flight entries older than kInflightForget, so a lost write cannot
        // hold a slot for good. Nothing is taken while disconnected, and with inflightLimit
        // entries outstanding the thread waits for onPublish to free one.
        changed_.wait(lock, [&] {
            if (quit_)
                return true;
            if (!connected_)
                return false;
            const auto now = std::chrono::steady_clock::now();
            std::erase_if(inflight_,
                          [&](const auto& entry) { return now - entry.second.at > kInflightForget; });
            return inflight_.size() < options_.inflightLimit &&
                   (statusPending_ || !events_.empty() || !retained_.empty());
        });
        if (quit_)
            return;
        // The status first (a watcher reads the values by it), then the events, then the values; at
        // the stop, "offline" comes after everything that was queued before it.
        QByteArray topicName, payload;
        Kind kind = Kind::Value;
        // While stopping, the status waits until events and values are out, so "offline" is the
        // last message sent.
        if (statusPending_ && (!stopping_ || (events_.empty() && retained_.empty()))) {
            topicName = topic(QStringLiteral("status")).toUtf8();
            payload = statusText(status_);
            kind = Kind::Status;
            statusPending_ = false;
        } else if (!events_.empty()) {
            topicName = topic(QStringLiteral("event")).toUtf8();
            payload = events_.front();
            events_.pop_front();
            kind = Kind::Event;
        } else {
            // Values leave in the map's own iteration order, not the order they were queued.
            auto first = retained_.begin();
            topicName = first->first;
            payload = first->second.payload;
            kind = first->second.kind;
            retained_.erase(first);
        }
        const bool reliable = kind == Kind::Status || kind == Kind::Event;
        // With the lock released onPublish may report mid before mosquitto_publish has returned
        // it; publishing_ has such ids kept in early_ to be matched below.
        publishing_ = true;
        early_.clear();
        lock.unlock();
        int mid = 0;
        const int rc =
            mosquitto_publish(mosq_, &mid, topicName.constData(), static_cast<int>(payload.size()),
                              payload.constData(), reliable ? kQosReliable : kQosValue, kind != Kind::Event);
        lock.lock();
        publishing_ = false;
        if (rc == MOSQ_ERR_SUCCESS) {
            // An id already reported is counted at once; any other waits in inflight_ for
            // onPublish.
            if (std::erase(early_, mid) > 0)
                count(kind);
            else
                inflight_[mid] = Sent{kind, std::chrono::steady_clock::now()};
            early_.clear();
            if (kind == Kind::Status)
                changed_.notify_all(); // stop() may wait for "offline"
            continue;
        }
        // Not taken (the connection went meanwhile): back into the queue unless something newer is
        // there already.
        early_.clear();
        // A status put back only raises the flag, so the newest status_ goes; try_emplace keeps a
        // newer value that took the topic meanwhile; an event returns to the front to keep its
        // order.
        if (kind == Kind::Status) {
            statusPending_ = true;
        } else if (kind == Kind::Event) {
            events_.push_front(payload);
        } else {
            retained_.try_emplace(topicName, Retained{payload, kind});
        }
        // MOSQ_ERR_NO_CONN is expected while disconnected and is not logged.
        if (rc != MOSQ_ERR_NO_CONN) {
            lock.unlock();
            log_(QStringLiteral("the MQTT client could not publish %1: %2")
                     .arg(QString::fromUtf8(topicName), errorText(rc)));
            lock.lock();
        }
        // The library takes it up again once it has its connection back (onConnect wakes this).
        changed_.wait_for(lock, std::chrono::milliseconds(100));
    }
}

void MqttBridge::count(Kind kind) {
    switch (kind) {
    case Kind::Value:
        ++stats_.values;
        break;
    case Kind::State:
        ++stats_.states;
        break;
    case Kind::Event:
        ++stats_.events;
        break;
    case Kind::Status:
        break;
    }
}

void MqttBridge::onConnect(int rc) {
    bool again = false;
    {
        std::lock_guard lock(mutex_);
        // Only the first answer is kept; start() decides on it.
        if (!connack_)
            connack_ = rc;
        if (rc == 0) {
            // everConnected_ tells a reconnect, which is counted and logged, from the first
            // connection.
            again = everConnected_;
            if (again)
                ++stats_.reconnects;
            everConnected_ = true;
            connected_ = true;
            // The broker may have lost its retained status with a restart, and the last will
            // "offline" stands there after a lost connection.
            statusPending_ = true;
        }
    }
    changed_.notify_all();
    if (again)
        log_(QStringLiteral("the MQTT broker is reached again; publishing goes on"));
    else if (rc != 0 && everConnected_)
        log_(QStringLiteral("the MQTT broker refused the login: %1")
                 .arg(QString::fromUtf8(mosquitto_connack_string(rc))));
}

void MqttBridge::onDisconnect(int rc) {
    bool lost = false;
    {
        std::lock_guard lock(mutex_);
        // A close before any CONNACK lets start() give up at once instead of waiting for the
        // deadline.
        if (!connack_)
            closedBeforeAnswer_ = true;
        // Logged only for an unexpected loss: not during stop and not for a clean disconnect (rc
        // 0).
        lost = connected_ && !stopping_ && rc != 0;
        connected_ = false;
        // Values written to a lost connection are gone without a word from the library; events
        // (acknowledged ones) are sent again by it and still answer.
        std::erase_if(inflight_, [](const auto& entry) { return entry.second.kind != Kind::Event; });
    }
    changed_.notify_all();
    if (lost)
        log_(QStringLiteral("the connection to the MQTT broker was lost; polling goes on, reconnecting"));
}

void MqttBridge::onPublish(int mid) {
    {
        std::lock_guard lock(mutex_);
        // An unknown id while publishing_ is set belongs to the publish in progress; outside that
        // window, as for an entry already forgotten, it is ignored.
        const auto it = inflight_.find(mid);
        if (it != inflight_.end()) {
            count(it->second.kind);
            inflight_.erase(it);
        } else if (publishing_) {
            early_.push_back(mid);
        }
    }
    changed_.notify_all();
}

void MqttBridge::connectCallback(mosquitto*, void* self, int rc) {
    // self is the userdata given to mosquitto_new in start().
    static_cast<MqttBridge*>(self)->onConnect(rc);
}

void MqttBridge::disconnectCallback(mosquitto*, void* self, int rc) {
    static_cast<MqttBridge*>(self)->onDisconnect(rc);
}

void MqttBridge::publishCallback(mosquitto*, void* self, int mid) {
    static_cast<MqttBridge*>(self)->onPublish(mid);
}

} // namespace vextor::mqtt
