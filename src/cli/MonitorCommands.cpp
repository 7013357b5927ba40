// The live monitor on the command line, and the outputs set by hand.
#include "CliContext.h"

#include "base/Clock.h"
#include "base/NumericConversions.h"
#include "events/EventDecoder.h"
#include "link/ZarnetCommands.h"
#include "monitor/CsvRecorder.h"
#include "monitor/OutputCommands.h"
#include "monitor/Poller.h"
#include "monitor/texts.h"
#include "mqtt/BrokerUrl.h"
#include "mqtt/MqttBridge.h"

#include "link/AddressLimits.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>

namespace vextor::cli {
namespace {

using namespace vextor::monitor;

// Set by Ctrl-C (or a polite kill) and read between the steps of a cycle; a lock-free atomic is safe
// in both.
std::atomic<bool> interrupted{false};
// SIGUSR1: the line's and the publishing figures on stderr, between two cycles.
std::atomic<bool> statsAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onInterrupt(int) {
    interrupted.store(true);
}

void onStatsAsked(int) {
    statsAsked.store(true);
}

constexpr const char* kPasswordVariable = "VEXTOR_MQTT_PASSWORD";

// The monitor's handlers for as long as it runs. SA_RESTART: a row being written is never cut by the
// signal; the serial port's waits go on after it by themselves.
class InterruptScope {
public:
    InterruptScope() {
        interrupted.store(false);
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
        statsAsked.store(false);
        action.sa_handler = onStatsAsked;
        sigaction(SIGUSR1, &action, &oldUsr1_);
    }
    ~InterruptScope() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
        sigaction(SIGUSR1, &oldUsr1_, nullptr);
    }
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
    struct sigaction oldUsr1_ {};
};

QStringList monitorColumns() {
    QStringList columns;
    for (int k = 1; k <= kAnalogInputs; ++k)
        columns << QStringLiteral("AI%1").arg(k);
    for (int k = 1; k <= kAnalogOutputs; ++k)
        columns << QStringLiteral("AO%1").arg(k);
    for (int k = 1; k <= kDiscreteInputs; ++k)
        columns << QStringLiteral("DI%1").arg(k);
    for (int k = 1; k <= kDiscreteOutputs; ++k)
        columns << QStringLiteral("DO%1").arg(k);
    return columns;
}

// The cycle's values; a channel whose read failed in this cycle stays empty rather than repeat an
// older value.
QStringList monitorCells(const MonitorRecord& r) {
    QStringList cells;
    for (const auto& v : r.analogIn)
        cells << (v ? csvNumber(*v) : QString());
    for (const auto& v : r.analogOut)
        cells << (v ? csvNumber(*v) : QString());
    for (const auto& v : r.discreteIn)
        cells << (v ? QString::number(*v ? 1 : 0) : QString());
    for (const auto& v : r.discreteOut)
        cells << (v ? QString::number(*v ? 1 : 0) : QString());
    return cells;
}

// The event list's line, and for a logged event what it means.
QString eventLine(const PolledEvent& e) {
    if (e.kind != PolledEvent::Logged)
        return e.line;
    const events::EventRow row = events::decodeEventRecord(0, events::EventRecord::fromBytes(e.bytes.data()));
    QString text = e.line + QStringLiteral("  ");
    if (!row[events::ColSource].isEmpty())
        text += row[events::ColSource] + QStringLiteral("  ");
    return text + row[events::ColEvent];
}

// A controller the monitor watches: on its own, or one of several on the port in turn (--watch).
struct Watched {
    uint8_t address = 1;
    QString name; // its topic level; empty without --mqtt
    Poller poller{PollSettings{ChannelSelection::allOwnChannels(), {}}};
    std::unique_ptr<mqtt::MqttBridge> bridge;
    bool answering = true;
    uint64_t cycles = 0;
};

// --watch A=NAME: a controller of the port and the name it publishes under.
Watched watchedFrom(const QString& text) {
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals <= 0 || equals == text.size() - 1)
        throw UsageError{QStringLiteral("--watch takes ADDRESS=NAME, not \"%1\"").arg(text)};
    Watched w;
    w.address = static_cast<uint8_t>(parseIntArg(text.left(equals), kMinZarnetAddress, kMaxZarnetLinkAddress,
                                                 QStringLiteral("--watch ADDRESS")));
    w.name = mqtt::topicLevel(text.mid(equals + 1));
    return w;
}

// The broker's settings as the command line gives them; every fault is a usage error, found before
// anything goes to the broker or the controller.
mqtt::BridgeOptions bridgeOptions(const QString& urlText, const std::optional<QString>& caFile,
                                  const std::optional<QString>& user) {
    mqtt::BridgeOptions o;
    QString error;
    const std::optional<mqtt::BrokerUrl> url = mqtt::parseBrokerUrl(urlText, error);
    if (!url)
        throw UsageError{error};
    o.url = *url;
    if (caFile) {
        if (!url->tls)
            throw UsageError{QStringLiteral("--mqtt-ca goes with an mqtts:// broker")};
        QFile file(*caFile);
        if (!file.open(QIODevice::ReadOnly))
            throw UsageError{QStringLiteral("--mqtt-ca %1: %2").arg(*caFile, file.errorString())};
        o.caFile = *caFile;
    }
    if (user) {
        if (user->isEmpty())
            throw UsageError{QStringLiteral("--mqtt-user needs a name")};
        o.user = *user;
    }
    if (qEnvironmentVariableIsSet(kPasswordVariable)) {
        if (!user)
            throw UsageError{QStringLiteral("%1 is set but no --mqtt-user is given")
                                 .arg(QLatin1String(kPasswordVariable))};
        o.password = qEnvironmentVariable(kPasswordVariable);
    }
    return o;
}

void printBridgeStats(const Watched& w) {
    const mqtt::BridgeStats s = w.bridge->stats();
    std::fprintf(stderr,
                 "mqtt %s: cycles=%llu values=%llu states=%llu events=%llu dropped=%llu coalesced=%llu "
                 "reconnects=%llu\n",
                 w.name.toUtf8().constData(), static_cast<unsigned long long>(w.cycles),
                 static_cast<unsigned long long>(s.values), static_cast<unsigned long long>(s.states),
                 static_cast<unsigned long long>(s.events), static_cast<unsigned long long>(s.droppedEvents),
                 static_cast<unsigned long long>(s.coalesced), static_cast<unsigned long long>(s.reconnects));
}

bool hasValues(const MonitorRecord& r) {
    const auto any = [](const auto& values) {
        return std::any_of(values.begin(), values.end(), [](const auto& v) { return v.has_value(); });
    };
    return any(r.analogIn) || any(r.analogOut) || any(r.discreteIn) || any(r.discreteOut);
}

int monitorCommand(CliContext& ctx, QStringList& args) {
    const auto countText = takeOption(args, QStringLiteral("--count"));
    const auto intervalText = takeOption(args, QStringLiteral("--interval"));
    const auto mqttText = takeOption(args, QStringLiteral("--mqtt"));
    const auto caText = takeOption(args, QStringLiteral("--mqtt-ca"));
    const auto userText = takeOption(args, QStringLiteral("--mqtt-user"));
    QStringList watchTexts;
    while (auto w = takeOption(args, QStringLiteral("--watch")))
        watchTexts << *w;
    noExtraArgs(ctx, args);
    const long long count =
        countText ? parseIntArg(*countText, 1, 1'000'000'000, QStringLiteral("--count")) : 0;
    const int64_t intervalMs =
        intervalText ? parseIntArg(*intervalText, 0, 3'600'000, QStringLiteral("--interval")) : 1000;
    if (!mqttText && (caText || userText || !watchTexts.isEmpty()))
        throw UsageError{QStringLiteral("--mqtt-ca, --mqtt-user and --watch go with --mqtt URL")};
    std::optional<mqtt::BridgeOptions> brokerOptions;
    if (mqttText)
        brokerOptions = bridgeOptions(*mqttText, caText, userText);

    std::vector<std::unique_ptr<Watched>> watched;
    for (const QString& text : watchTexts)
        watched.push_back(std::make_unique<Watched>(watchedFrom(text)));
    if (watched.empty()) {
        watched.push_back(std::make_unique<Watched>());
        watched.front()->address = ctx.address;
        if (brokerOptions)
            watched.front()->name = ctx.deviceName.isEmpty() ? QStringLiteral("address-%1").arg(ctx.address)
                                                             : mqtt::topicLevel(ctx.deviceName);
    } else {
        if (ctx.addressGiven || !ctx.deviceName.isEmpty())
            throw UsageError{QStringLiteral("--watch names the addresses itself: no --address or --device")};
        if (ctx.sessionKey && watched.size() > 1)
            throw UsageError{QStringLiteral("--session-key goes with one controller, not several --watch")};
    }
    // Several controllers share no columns: their values go to the broker only.
    const bool csvRows = watched.size() == 1;
    // Lines of several controllers, or of a for-each run, say whose they are.
    const bool named = !watchTexts.isEmpty();

    InterruptScope interrupts;
    // Every controller's connection to the broker is its own: its last will says "offline" for it
    // alone.
    for (auto& w : watched) {
        if (!brokerOptions)
            break;
        mqtt::BridgeOptions o = *brokerOptions;
        o.device = w->name;
        const QString name = w->name;
        w->bridge = std::make_unique<mqtt::MqttBridge>(
            o, [name](const QString& text) { fail(QStringLiteral("mqtt %1: %2").arg(name, text)); });
        QString error;
        const auto started = w->bridge->start(error);
        if (started != mqtt::MqttBridge::StartResult::Ok) {
            fail(error);
            return started == mqtt::MqttBridge::StartResult::Refused ? ExitUsage : ExitPort;
        }
    }
    // Whatever ends the command from here, each status says "offline" before it leaves.
    struct BridgesStop {
        std::vector<std::unique_ptr<Watched>>& watched;
        ~BridgesStop() {
            for (auto& w : watched)
                if (w->bridge)
                    w->bridge->stop();
        }
    } bridgesStop{watched};

    if (!ctx.openZarnet())
        return ExitPort;
    for (auto& w : watched) {
        ctx.address = w->address;
        ctx.link.DeviceAddress = w->address;
        if (ctx.connect())
            continue;
        // A plant's watch outlives a controller that is off for a while: it is asked again every
        // cycle, and the broker says so meanwhile.
        if (!w->bridge)
            return ExitNoAnswer;
        w->answering = false;
        w->bridge->setStatus(mqtt::DeviceStatus::NoAnswer);
        fail(QStringLiteral("%1: asking again every cycle").arg(w->name));
    }

    // Through the command line's own stdout, so a failed write keeps its reason (a closed pipe, a full
    // disk, a file-size limit); each row is flushed as soon as it is made, so it leaves in one piece.
    StdoutDevice output;
    CsvRecorder csv;
    // A reader that closed the pipe (| head) has all it wanted; any other failed write is told by
    // main.
    const auto outputEnded = [] { return outputClosed() ? ExitOk : ExitUsage; };
    if (csvRows && (!csv.start(output, monitorColumns()) || !flushOut()))
        return outputEnded();
    int errors = 0;
    long long rounds = 0;
    const auto keepGoing = [] { return !interrupted.load(); };
    while (keepGoing() && (count == 0 || rounds < count)) {
        const int64_t started = clock().nowMs();
        bool complete = true;
        for (auto& wp : watched) {
            Watched& w = *wp;
            if (!keepGoing())
                break;
            ctx.link.DeviceAddress = w.address;
            // A controller that does not answer costs the line one request per round, not a whole
            // cycle of time-outs that would hold up the others of its port.
            if (w.bridge && !w.answering) {
                uint8_t type = 0, build = 0;
                uint16_t version = 0;
                if (!GetDeviceVersion(ctx.link, 0, type, version, build)) {
                    ++errors;
                    continue;
                }
            }
            const MonitorRecord r = w.poller.runTick(ctx.link, keepGoing);
            errors += r.errors;
            for (const PolledEvent& e : r.events) {
                const QString line = named ? w.name + QStringLiteral(": ") + eventLine(e) : eventLine(e);
                std::fprintf(stderr, "%s\n", line.toUtf8().constData());
                if (w.bridge)
                    w.bridge->publishEvent(e);
            }
            // A cycle cut short by Ctrl-C gives no row.
            if (!r.chart) {
                complete = false;
                continue;
            }
            ++w.cycles;
            if (csvRows && (!csv.writeRow(r.time, monitorCells(r)) || !flushOut()))
                return outputEnded();
            if (!w.bridge)
                continue;
            // A cycle in which every read failed: the controller does not answer.
            const bool answering = hasValues(r) || r.errors == 0;
            if (answering)
                w.bridge->publishCycle(r);
            w.bridge->setStatus(answering ? mqtt::DeviceStatus::Online : mqtt::DeviceStatus::NoAnswer);
            if (answering != w.answering)
                fail(answering
                         ? QStringLiteral("%1: the controller answers again").arg(w.name)
                         : QStringLiteral("%1: the controller does not answer; asking again every cycle")
                               .arg(w.name));
            w.answering = answering;
        }
        if (complete)
            ++rounds;
        if (statsAsked.exchange(false)) {
            ctx.printStats();
            for (const auto& w : watched)
                if (w->bridge)
                    printBridgeStats(*w);
        }
        if (count != 0 && rounds >= count)
            break;
        for (int64_t now = clock().nowMs(); keepGoing() && now < started + intervalMs; now = clock().nowMs())
            sleepMs(static_cast<int>(std::min<int64_t>(10, started + intervalMs - now)));
    }
    for (auto& w : watched)
        if (w->bridge) {
            w->bridge->stop();
            if (ctx.stats)
                printBridgeStats(*w);
        }
    if (errors > 0)
        fail(monitor_texts::kErrorLabelHead + QString::number(errors));
    return ExitOk;
}

int setOutput(CliContext& ctx, QStringList& args) {
    const auto slaveText = takeOption(args, QStringLiteral("--slave"));
    keepPositionals(ctx, args);
    if (args.size() != 3 || (args[0] != QStringLiteral("do") && args[0] != QStringLiteral("ao")))
        throw UsageError{QStringLiteral("set-output needs do N 0|1, or ao N VOLTS")};
    const bool discrete = args[0] == QStringLiteral("do");
    const auto output = static_cast<uint8_t>(parseIntArg(args[1], 0, 255, QStringLiteral("N")));
    const auto slave = slaveText
                           ? static_cast<uint8_t>(parseIntArg(*slaveText, 1, 255, QStringLiteral("--slave")))
                           : uint8_t{0};
    bool on = false;
    float volts = 0;
    if (discrete) {
        if (args[2] != QStringLiteral("0") && args[2] != QStringLiteral("1"))
            throw UsageError{QStringLiteral("a discrete output takes 0 or 1, not \"%1\"").arg(args[2])};
        on = args[2] == QStringLiteral("1");
    } else {
        double v = 0;
        if (!parseNumber(args[2], v))
            throw UsageError{QStringLiteral("VOLTS must be a number, not \"%1\"").arg(args[2])};
        if (v < kMinOutputVolts || v > kMaxOutputVolts)
            throw UsageError{QStringLiteral("an analog output takes %1 to %2 V, not \"%3\"")
                                 .arg(kMinOutputVolts)
                                 .arg(kMaxOutputVolts)
                                 .arg(args[2])};
        // -0 is 0: the sign bit would reach the output as a negative value.
        volts = v == 0 ? 0.0f : static_cast<float>(v);
    }
    const QString what = discrete ? QStringLiteral("do%1=%2").arg(output).arg(on ? 1 : 0)
                                  : QStringLiteral("ao%1=%2").arg(output).arg(csvNumber(volts));
    if (!ctx.openZarnet())
        return ExitPort;
    if (!ctx.connect())
        return ExitNoAnswer;
    if (slave == 0) {
        const bool ok =
            discrete ? SetOutputState(ctx.link, output, on ? 1 : 0) : SetOutputValue(ctx.link, output, volts);
        if (!ok) {
            fail(QStringLiteral("the controller did not confirm %1").arg(what));
            return ExitNoAnswer;
        }
        out(what);
        return ExitOk;
    }
    const SlaveCommandOutcome o =
        runSlaveCommand(ctx.link, discrete ? slaveOutputStateCommand(slave, output, on)
                                           : slaveOutputValueCommand(slave, output, volts));
    if (o.result == SlaveCommandResult::Failed) {
        fail(QStringLiteral("no answer of slave %1 came through the controller").arg(slave));
        return ExitNoAnswer;
    }
    if (!o.accepted) {
        fail(QStringLiteral("slave %1 did not confirm %2").arg(slave).arg(what));
        return ExitNoAnswer;
    }
    out(QStringLiteral("slave%1 ").arg(slave) + what);
    return ExitOk;
}

} // namespace

std::vector<Command> monitorCommands() {
    return {
        {"monitor", monitorCommand,
         "monitor [--count N] [--interval MS]   the own channels as CSV, one row per cycle (Ctrl-C ends)\n"
         "  monitor --mqtt mqtt://HOST[:PORT][/PREFIX] [--mqtt-user NAME] [--mqtt-ca FILE] [--watch A=NAME]\n"
         "                                and every cycle to an MQTT broker until stopped (mqtts:// for "
         "TLS,\n"
         "                                password in VEXTOR_MQTT_PASSWORD): retained PREFIX/NAME/AI1..DO6,\n"
         "                                state and status, and event; NAME is the project device's name or\n"
         "                                address-N; --watch A=NAME, repeated, watches those addresses of "
         "the\n"
         "                                port in turn (no CSV); SIGUSR1 prints the figures. A broker that\n"
         "                                cannot be reached exits 3, a refused login 2"},
        {"set-output", setOutput,
         "set-output [--slave A] do N 0|1 | ao N VOLTS   set an output of the controller (or of slave A)"},
    };
}

} // namespace vextor::cli
