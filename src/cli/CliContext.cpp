/*
 * The shared plumbing of the vextorctl commands: writing to stdout and stderr while remembering
 * the first write error, argument helpers that pull options out of a QStringList in place, and
 * CliContext's port opening, identification and retries. Every stdout write goes through writeOut,
 * which records the first failing errno in a file-scope variable; flushOut, outputClosed and
 * outputWritten read it later, so a command can write freely and check once at the end. Arguments
 * are consumed step by step: splitAtSeparator sets the words after "--" aside, takeCommandFlags
 * and parseGlobalOptions remove what they recognise, and keepPositionals or noExtraArgs reject
 * leftover option-shaped words before the set-aside words rejoin. A port must be opened with
 * openZarnet or openModbus before connect identifies the controller.
 */
#include "CliContext.h"
#include "base/LocalPath.h"
#include "link/NetworkPort.h"

#include "base/Clock.h"
#include "base/NumericConversions.h"
#include "link/AddressLimits.h"
#include "link/LineQuiet.h"
#include "link/ZarnetCommands.h"

#include "config/ConfigTransfer.h"

#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

namespace vextor::cli {

// The text goes through localPathBytes, so it leaves in the same encoding as file paths, after the
// program's name.
void fail(const QString& text) {
    std::fprintf(stderr, "vextorctl: %s\n", localPathBytes(text).constData());
}
namespace {
// Zero means no write has failed; once set it is never overwritten, so the reason reported at the
// end is the one that first lost data.
int outputErrno = 0; // the first failed write to stdout
} // namespace

bool writeOut(const char* data, size_t size) {
    // Cleared first so that a short write which sets no errno is recognisable and recorded as EIO,
    // keeping the record non-zero after any failure.
    errno = 0;
    if (std::fwrite(data, 1, size, stdout) == size)
        return true;
    if (outputErrno == 0)
        outputErrno = errno != 0 ? errno : EIO;
    return false;
}

void out(const QString& text) {
    // The newline joins the bytes so that the line goes out in a single fwrite.
    const QByteArray bytes = localPathBytes(text) + '\n';
    writeOut(bytes.constData(), static_cast<size_t>(bytes.size()));
}

qint64 StdoutDevice::writeData(const char* data, qint64 size) {
    // -1 tells QIODevice the write failed; a full write reports the whole size.
    return writeOut(data, static_cast<size_t>(size)) ? size : -1;
}

bool outputClosed() {
    // Only a broken pipe counts; a full disk or any other error does not.
    return outputErrno == EPIPE;
}

// Same recording rule as writeOut; a flush that succeeds still returns false when an earlier write
// already lost bytes.
bool flushOut() {
    errno = 0;
    if (std::fflush(stdout) == 0)
        return outputErrno == 0;
    if (outputErrno == 0)
        outputErrno = errno != 0 ? errno : EIO;
    return false;
}

bool outputWritten() {
    // The return value is not needed here: a failed flush is in outputErrno, and ferror also
    // catches a stream error flag set without any recorded errno.
    flushOut();
    if (outputErrno == 0 && !std::ferror(stdout))
        return true;
    // A reader that has seen enough (| head) closed the pipe: that is the end of the output, as for
    // any other Unix tool, and no failure.
    if (outputClosed())
        return true;
    // With only the stream's error flag set, EIO's text is printed.
    fail(QStringLiteral("the output could not be written: %1")
             .arg(QString::fromLocal8Bit(std::strerror(outputErrno != 0 ? outputErrno : EIO))));
    return false;
}

bool takeFlag(QStringList& args, const QString& name) {
    // Removes every occurrence, so a flag given twice counts once and leaves no copy behind.
    return args.removeAll(name) > 0;
}

std::optional<QString> takeOption(QStringList& args, const QString& name) {
    // Only the first occurrence is taken, as "--name value" or "--name=value"; a repeat stays in
    // args, where keepPositionals later rejects it as an unknown option. Example: {"--port",
    // "/dev/x", "info"} returns "/dev/x" and leaves {"info"}.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            // The name as the last word is a usage error, not an absent option.
            if (i + 1 >= args.size())
                throw UsageError{name + QStringLiteral(" needs a value")};
            const QString v = args[i + 1];
            args.remove(i, 2);
            return v;
        }
        // "--port=" gives an empty value, not nullopt; mid skips the name and the '='.
        if (args[i].startsWith(name + QLatin1Char('='))) {
            const QString v = args[i].mid(name.size() + 1);
            args.removeAt(i);
            return v;
        }
    }
    return std::nullopt;
}

namespace {
// A word shaped like an option: a dash and a letter (-progress, -h) or two dashes. A lone "-" and a
// negative number (-5, -.5) are arguments.
bool looksLikeOption(const QString& word) {
    // Example: "-h" and "--x" pass; "-", "-5" and "-.5" fail, since neither '5' nor '.' is a
    // letter.
    return word.size() > 1 && word[0] == QLatin1Char('-') &&
           (word[1] == QLatin1Char('-') || word[1].isLetter());
}
} // namespace

void keepPositionals(const CliContext& ctx, QStringList& args) {
    // Checked before afterSeparator is appended, so names given after "--" are never rejected even
    // when they start with a dash.
    for (const QString& a : args)
        if (looksLikeOption(a))
            throw UsageError{QStringLiteral("unknown option \"%1\" (a file name that begins with a dash goes "
                                            "after \"--\")")
                                 .arg(a)};
    args += ctx.afterSeparator;
}

void noExtraArgs(const CliContext& ctx, QStringList& args) {
    keepPositionals(ctx, args);
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("unexpected argument \"%1\"").arg(args.first())};
}

void splitAtSeparator(CliContext& ctx, QStringList& args) {
    // Only the first "--" splits. Example: {"get", "--", "-f", "--"} leaves args {"get"} and
    // afterSeparator {"-f", "--"}.
    const qsizetype at = args.indexOf(QStringLiteral("--"));
    if (at < 0)
        return;
    ctx.afterSeparator = args.mid(at + 1);
    args = args.mid(0, at);
}

const QStringList& valueOptions() {
    // asksFor, takeCommandFlags and the completion script all rely on this list to tell an
    // option's value from a flag or command word; an option missing here would have its value read
    // as one.
    static const QStringList takesValue{QStringLiteral("--port"),
                                        QStringLiteral("--com"),
                                        QStringLiteral("--address"),
                                        QStringLiteral("--retries"),
                                        QStringLiteral("--project"),
                                        QStringLiteral("--device"),
                                        QStringLiteral("--count"),
                                        QStringLiteral("--interval"),
                                        QStringLiteral("--slave"),
                                        QStringLiteral("--set"),
                                        QStringLiteral("--modbus-address"),
                                        QStringLiteral("--mb-params"),
                                        QStringLiteral("--pacing"),
                                        QStringLiteral("--from"),
                                        QStringLiteral("--to"),
                                        QStringLiteral("--timeout"),
                                        QStringLiteral("--engineer"),
                                        QStringLiteral("--events"),

                                        QStringLiteral("--mqtt"),
                                        QStringLiteral("--mqtt-user"),
                                        QStringLiteral("--mqtt-ca"),
                                        QStringLiteral("--watch")};
    return takesValue;
}

bool optionTakesValue(const QString& word) {
    return valueOptions().contains(word);
}

namespace {

bool asksFor(const QStringList& args, const QStringList& flags) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        // Past "--" every word is a name, and so is the value of an option (a device called -h).
        if (args[i] == QLatin1String("--"))
            return false;
        // Only the word just before is checked. Example: {"--device", "-h"} is a device named -h,
        // while {"info", "-h"} asks for help.
        if (flags.contains(args[i]) && !(i > 0 && optionTakesValue(args[i - 1])))
            return true;
    }
    return false;
}

} // namespace

bool asksForHelp(const QStringList& args) {
    return asksFor(args, {QStringLiteral("-h"), QStringLiteral("--help")});
}

bool asksForVersion(const QStringList& args) {
    return asksFor(args, {QStringLiteral("--version")});
}

void takeCommandFlags(CliContext& ctx, QStringList& args) {
    // The word "diff" that is the command, not the value of an option (a device named diff).
    for (qsizetype i = 0; i < args.size(); ++i) {
        // Example: "--project p --device n diff --device a.bin": at diff the word before is "n",
        // no value option, so the --device after it is removed into commandFlags and "a.bin"
        // remains as diff's argument.
        if (args[i] != QLatin1String("diff") || (i > 0 && optionTakesValue(args[i - 1])))
            continue;
        const qsizetype flag = args.indexOf(QStringLiteral("--device"), i + 1);
        if (flag >= 0) {
            args.removeAt(flag);
            ctx.commandFlags << QStringLiteral("--device");
        }
        // Only the first diff standing as a command is looked at, whether or not a --device
        // follows it.
        return;
    }
}

long long parseIntArg(const QString& text, long long min, long long max, const QString& what) {
    // Digits only: no sign, no blanks, no other base.
    static const QRegularExpression shape(QStringLiteral("^(0[xX][0-9A-Fa-f]{1,8}|[0-9]{1,12})$"));
    bool ok = shape.match(text).hasMatch();
    // Example: "0x7F" gives 127; "+5", " 5" and "-1" fail the shape and get the same range message
    // as an out-of-range number.
    const long long v = !ok ? 0
                        : text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)
                            ? text.mid(2).toLongLong(&ok, 16)
                            : text.toLongLong(&ok, 10);
    if (!ok || v < min || v > max)
        throw UsageError{QStringLiteral("%1 must be a number from %2 to %3, not \"%4\"")
                             .arg(what)
                             .arg(min)
                             .arg(max)
                             .arg(text)};
    return v;
}

void parseGlobalOptions(CliContext& ctx, QStringList& args) {
    if (auto p = takeOption(args, QStringLiteral("--port")))
        ctx.portPath = *p;
    // Read after --port, so --com replaces a --port path when both are given.
    if (auto c = takeOption(args, QStringLiteral("--com"))) {
        ctx.comNumber =
            static_cast<int>(parseIntArg(*c, kMinPortNumber, kMaxPortNumber, QStringLiteral("--com")));
        ctx.portPath = resolvePortPath(ctx.comNumber);
    }
    // Read now but applied after the project, so an explicit --address replaces the project's
    // address.
    const auto addressText = takeOption(args, QStringLiteral("--address"));
    ctx.sessionKey = takeFlag(args, QStringLiteral("--session-key"));
    ctx.stats = takeFlag(args, QStringLiteral("--stats"));
    ctx.progress = takeFlag(args, QStringLiteral("--progress"));
    // Attached before any port opens, so the first frame is traced too.
    if (takeFlag(args, QStringLiteral("--trace")))
        ctx.startTrace();
    if (auto r = takeOption(args, QStringLiteral("--retries")))
        ctx.retries = static_cast<int>(parseIntArg(*r, 0, 100, QStringLiteral("--retries")));
    // After --port: an explicit port wins over the project's port number.
    applyProjectOptions(ctx, args, addressText.has_value());
    ctx.addressGiven = addressText.has_value();
    if (addressText)
        ctx.address = static_cast<uint8_t>(
            parseIntArg(*addressText, kMinZarnetAddress, kMaxZarnetLinkAddress, QStringLiteral("--address")));
}

namespace {
// Always throws; with a project the missing piece is the device name, so the message says so.
[[noreturn]] void noPort(const CliContext& ctx) {
    if (!ctx.projectPath.isEmpty())
        throw UsageError{QStringLiteral("--project needs --device NAME here (for-each runs every device)")};
    throw UsageError{QStringLiteral("no port given: use --port PATH or --com N")};
}

// Busy gets a word of its own: scripts and engineers should see that waiting will help.
void portFailed(const SerialPort& port, const QString& path) {
    // A network path that does not parse gets a shape message; one that parses shows its host and
    // service beside the port's reason.
    if (isNetworkPort(path)) {
        const std::optional<NetworkAddress> address = parseNetworkPort(path);
        if (!address)
            fail(QStringLiteral("%1 is not a network port: expected tcp://HOST:PORT").arg(path));
        else
            fail(QStringLiteral("cannot connect to %1 (host %2, port %3): %4")
                     .arg(path, QString::fromUtf8(address->host), QString::fromLatin1(address->service),
                          port.openFailureText()));
        return;
    }
    // Only a busy port gets the extra wording around describeOpenFailure.
    if (port.openFailure() == OpenFailure::Busy)
        fail(QStringLiteral("port %1 is busy: another program is using it (%2)")
                 .arg(path, describeOpenFailure(port, path)));
    else
        fail(describeOpenFailure(port, path));
}
} // namespace

bool CliContext::attempt(const std::function<bool()>& request) const {
    // retries + 1 attempts with a pause before each but the first: the default 3 gives four, 0
    // gives one.
    for (int i = 0; i <= retries; ++i) {
        if (i > 0)
            sleepMs(kRequestPauseMs);
        if (request())
            return true;
    }
    return false;
}

bool CliContext::openZarnet() {
    if (portPath.isEmpty())
        noPort(*this);
    // The device-protocol port always opens at 9600 with fixed settings.
    if (zarnetPort.open(portPath, LineSettings{9600, 0, 0}) != PortOk) {
        portFailed(zarnetPort, portPath);
        return false;
    }
    // The address reaches the link only once the port is open.
    link.DeviceAddress = address;
    return true;
}

bool CliContext::openModbus(uint8_t mbParamsByte) {
    if (portPath.isEmpty())
        noPort(*this);
    if (modbusPort.open(portPath, modbusLineSettings(mbParamsByte)) != PortOk) {
        portFailed(modbusPort, portPath);
        return false;
    }
    return true;
}

bool CliContext::connect() {
    uint8_t type = 0, build = 0;
    uint16_t version = 0;
    if (!attempt([&] { return GetDeviceVersion(link, 0, type, version, build); })) {
        fail(QStringLiteral("no answer from address %1 on %2").arg(address).arg(portPath));
        return false;
    }
    // The identified type and firmware stay on the link for the requests that follow.
    link.DeviceType = type;
    link.FirmwareVersion = version;
    link.FirmwareBuild = build;
    if (sessionKey) {
        // Static, so the generator is seeded once per process.
        static std::mt19937 generator{std::random_device{}()};
        // The key is drawn from 1..255, never zero.
        const uint8_t key = static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 255)(generator));
        // A lost reply may hide a key the controller took: identifying again starts a new,
        // plain session before the key goes out once more.
        bool first = true;
        const bool sent = attempt([&] {
            // exchange yields true only the first time: the first attempt sends the key right
            // after the identification above, and each retry identifies again before resending.
            if (!std::exchange(first, false) && !GetDeviceVersion(link, 0, type, version, build))
                return false;
            return SendSessionKey(link, key);
        });
        if (!sent) {
            fail(QStringLiteral("the controller did not accept the session key"));
            return false;
        }
    }
    return true;
}

int CliContext::explainLineFailure(int rc) {
    // Success and usage errors never touched the line, so they pass through unchanged.
    if (rc == ExitOk || rc == ExitUsage)
        return rc;
    // The first of the two ports whose peer closed the connection decides; that case becomes
    // ExitPort.
    for (const SerialPort* port :
         {static_cast<const SerialPort*>(&zarnetPort), static_cast<const SerialPort*>(&modbusPort)}) {
        if (!port->peerClosed())
            continue;
        const std::optional<NetworkAddress> a = parseNetworkPort(portPath);
        fail(QStringLiteral("the device server closed the connection (%1: host %2, port %3)")
                 .arg(portPath, a ? QString::fromUtf8(a->host) : QString(),
                      a ? QString::fromLatin1(a->service) : QString()));
        return ExitPort;
    }
    // Empty text means the line shows nothing to explain, and rc is returned as it came.
    const QString trouble =
        lineTroubleText(link.lateReplyMs, link.stats.foreignFrames + modbus.foreignFrames > 0);
    if (!trouble.isEmpty())
        fail(trouble);
    return rc;
}

void CliContext::startTrace() {
    // Frame lines go to stderr, keeping stdout for the command's output.
    trace = std::make_unique<FrameTap>(
        [](const LinkFrame& frame) { std::fprintf(stderr, "%s\n", frameLine(frame).toUtf8().constData()); });
    // One tap serves both protocols; trace owns it, so it lives as long as the context.
    link.setTap(trace.get());
    modbus.setTap(trace.get());
}

void CliContext::printStats() const {
    // Dropped frames are summed over both protocols, the other counters come from the
    // device-protocol link alone, and elapsed time runs from startMs.
    std::fprintf(stderr,
                 "exchanges=%llu failed=%llu bytes_out=%llu bytes_in=%llu dropped=%llu elapsed_ms=%lld\n",
                 static_cast<unsigned long long>(link.stats.exchanges),
                 static_cast<unsigned long long>(link.stats.failures),
                 static_cast<unsigned long long>(link.stats.bytesOut),
                 static_cast<unsigned long long>(link.stats.bytesIn),
                 static_cast<unsigned long long>(link.stats.droppedFrames + modbus.droppedFrames),
                 static_cast<long long>(systemClock().nowMs() - startMs));
}

} // namespace vextor::cli
