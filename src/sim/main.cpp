// vextor-sim: one or more virtual Vextor controllers on a pseudo-terminal. Prints
// "PORT <slave path>" as its first line, then serves until SIGINT or SIGTERM.
#include "PtyTransport.h"
#include "SimController.h"
#include "SimLine.h"
#include "SimOptions.h"

#include "base/LocalPath.h"
#include "base/ReplacingFile.h"
#include "config/ConfigFile.h"
#include "config/ConfigImage.h"
#include "link/AddressLimits.h"

#include "VextorVersion.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace vextor::sim;
using vextor::kMaxModbusAddress;
using vextor::kMaxZarnetLinkAddress;
using vextor::kMinModbusAddress;
using vextor::kMinZarnetAddress;

namespace {

// Set by the signal handler and read by the serving loop; a lock-free atomic is safe in both.
std::atomic<bool> stopRequested{false};
// Compilation fails on a platform where the flag would need a lock.
static_assert(std::atomic<bool>::is_always_lock_free);

// The handler only sets the flag; serve() returns once it sees it, and main then writes the memory
// dumps.
void onStopSignal(int) {
    stopRequested.store(true);
}

// File names in messages are shown with their own bytes, as the system has them.
void complain(const QString& message) {
    std::fprintf(stderr, "vextor-sim: %s\n", vextor::localPathBytes(message).constData());
}

// Usage errors exit with 2, while a pseudo-terminal or dump failure exits with 1. The value is
// returned so that callers can write return usageError(...).
int usageError(const QString& message) {
    complain(message);
    std::fprintf(stderr, "Try 'vextor-sim --help'.\n");
    return 2;
}

DeviceDateTime localNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0, so tm_year 125 with tm_mon 2 gives year 2025,
    // month 3. A leap second (tm_sec 60) or a year the controller cannot hold falls back to a
    // fixed time.
    DeviceDateTime d{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    // The controller counts years 2000..2099 in one byte.
    if (d.year < 2000 || d.year > 2099 || d.second > 59)
        d = DeviceDateTime{2024, 1, 1, 12, 0, 0};
    return d;
}

bool writeDump(const QString& path, const Bytes& memory, QString& error) {
    vextor::ReplacingFile file(path);
    // The && chain stops at the first step that fails, and that step's errorString becomes the
    // reason.
    const bool written =
        file.open() &&
        file.write(reinterpret_cast<const char*>(memory.data()), static_cast<qint64>(memory.size())) &&
        file.commit();
    if (!written)
        error = file.errorString();
    return written;
}

// The memory is written only when the session ends: a folder it cannot go into is told at the start,
// not after an hour of serving. Empty when the folder takes files, else the reason.
QString dumpFolderProblem(const QString& path) {
    const QByteArray bytes = vextor::localPathBytes(path);
    const qsizetype slash = bytes.lastIndexOf('/');
    // The folder is everything before the last slash: "dump.bin" gives ".", "/dump.bin" gives "/",
    // and "out/dump.bin" gives "out".
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : bytes.left(slash);
    struct stat st {};
    int err = 0;
    // The folder must exist, must be a directory (otherwise ENOTDIR), and must allow writing and
    // searching, since creating a file in it needs both.
    if (::stat(folder.constData(), &st) != 0)
        err = errno;
    else if (!S_ISDIR(st.st_mode))
        err = ENOTDIR;
    else if (::access(folder.constData(), W_OK | X_OK) != 0)
        err = errno;
    // strerror supplies the system's wording for the error number, converted from the local
    // encoding.
    if (err != 0)
        return QString("the folder %1 cannot take the file: %2")
            .arg(vextor::pathFromLocalBytes(folder), QString::fromLocal8Bit(std::strerror(err)));
    // A path naming an existing folder is refused, because no file can be written in its place.
    if (::stat(bytes.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return QString("it is a folder");
    return {};
}

// Puts the fields a configuration file carries over image (device addresses 3..1193); the fields it
// does not carry (the protocol switch, SoundOn, TimeWorkPump, ...) keep their bytes. The only use
// of the configurator's reading of the layout in the simulator: turning a file into memory bytes.
bool applyConfigurationFile(const QString& path, Bytes& image, QString& error) {
    vextor::ConfigImage config;
    // The current image bytes are decoded first, so the fields the file does not carry keep the
    // values they already had.
    vextor::decodeBlock(config, kImageFirst, kImageSize, image.data());
    const vextor::ConfigFileResult r = vextor::loadConfigurationFile(config, path, nullptr);
    if (!r.success) {
        error = r.errorText;
        return false;
    }
    // Warnings go to stderr and the load still counts as a success.
    if (!r.warningText.isEmpty())
        complain(r.warningText);
    // The merged configuration is written back over the same address range it was decoded from.
    vextor::encodeRange(config, kImageFirst, kImageSize, image.data());
    return true;
}

// The values gathered from the command line. addresses keeps the order given, and that order is
// also the order of the dumps. An empty modbusAddresses leaves each controller's default.
// controller holds the settings shared by all controllers before each one gets its own address and
// seed. A wireBaud of 0 means replies come at once.
struct Options {
    std::vector<uint8_t> addresses;
    std::vector<uint8_t> modbusAddresses;
    ControllerSettings controller;
    FaultRates faults;
    std::vector<int64_t> droppedReplies;
    uint32_t seed = 1;
    uint32_t wireBaud = 0;
    QString loadConfig, dumpMemory, log;
};

} // namespace

// Parses and checks every option before anything is served, so a bad value, an unusable dump
// folder or an unwritable log stops the program at once. It then builds the line and its
// controllers, opens the pseudo-terminal, installs the stop handlers, announces the port, serves
// until stopped, and writes the dumps last.
int main(int argc, char** argv) {
    // File names reach the system as the bytes given, UTF-8 or not: the words are taken from argv
    // itself, before Qt converts them (and puts U+FFFD for a byte that is not UTF-8).
    QStringList arguments;
    // argv[0] is converted as well, because parse() expects the program name as the first word.
    for (int i = 0; i < argc; ++i)
        arguments.append(vextor::pathFromLocalBytes(argv[i]));
    // The usage line of --help names the program, not the path it was started by (the manual page
    // is made from that text).
    static char name[] = "vextor-sim";
    // The array is static so the pointer stays valid for as long as QCoreApplication keeps argv.
    // The original argv[0] has already been copied into arguments.
    argv[0] = name;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("vextor-sim");
    QCoreApplication::setApplicationVersion(VEXTOR_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "A virtual Vextor controller on a pseudo-terminal. It answers the device protocol and, after\n"
        "the switch (0x55 written at address 4, then a reset), Modbus RTU like a real controller.\n"
        "The first line on stdout is \"PORT <path>\": open that path as the serial port.\n"
        "It serves until SIGINT or SIGTERM.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption address(
        "address",
        QString("Device-protocol address %1..%2 of a controller (default 1). Give it several "
                "times for several controllers on one line, each with its own memory.")
            .arg(kMinZarnetAddress)
            .arg(kMaxZarnetLinkAddress),
        "A");
    const QCommandLineOption modbusAddress(
        "modbus-address",
        QString("Modbus address %1..%2 (MB_Address at 5; default from the configuration, "
                "2). Once for all controllers, or once per --address in the same order.")
            .arg(kMinModbusAddress)
            .arg(kMaxModbusAddress),
        "N");
    const QCommandLineOption firmware("firmware",
                                      "Firmware version, as 2.01 or in hundredths (default 2.01).", "V");
    const QCommandLineOption build("build", "Firmware build 0..255 (default 3).", "N");
    const QCommandLineOption panel("panel", "Display panel version, or none (default 1.05).", "V");
    const QCommandLineOption cfgVersion(
        "cfg-version", "CfgVersion at address 1192, as 2.00, in hundredths or none (default 2.00).", "V");
    const QCommandLineOption events("events", "Black-box records filled at start, 0..682 (default 40).", "N");
    const QCommandLineOption eventInterval(
        "event-interval",
        "Mean ms between events the unit logs on its own (default 30000); 0 "
        "logs none, so the black box changes only through commands.",
        "MS");
    const QCommandLineOption loadConfig("load-config",
                                        "Start from this configuration file (.bin) instead of the "
                                        "default configuration.",
                                        "FILE");
    const QCommandLineOption dumpMemory("dump-memory",
                                        "At exit write the whole memory of the controller to FILE (further "
                                        "controllers to FILE.<address>).",
                                        "FILE");
    const QCommandLineOption wireSpeed(
        "wire-speed",
        "Hold each request and reply for its time on a line of BAUD (10 bits per "
        "byte, 11 in Modbus frame formats with two stop bits or parity); 0 answers at "
        "once (default).",
        "BAUD");
    const QCommandLineOption replyDelay(
        "reply-delay-ms",
        "Delay before reply in ms, 0..65535 (default 2); the device protocol reads "
        "and writes it.",
        "MS");
    const QCommandLineOption silent(
        "silent",
        "Memory reads touching ADDR..ADDR+COUNT-1 are never answered (decimal or 0x "
        "hex; may be repeated).",
        "ADDR:COUNT");
    const QCommandLineOption slave(
        "slave",
        "Address of a device on the controller's own slave line, reached through the "
        "transit commands (may be repeated; default 1 and 2).",
        "ADDR");
    const QCommandLineOption seed(
        "seed", "Seed of the fault injection and of the generated events (default 1).", "N");
    const QCommandLineOption dropRate("drop-rate", "Share of replies never sent, 0..1.", "P");
    const QCommandLineOption dropReply(
        "drop-reply", "The Nth reply (counted from 1) is never sent (may be repeated).", "N");
    const QCommandLineOption corruptRate("corrupt-rate", "Share of replies sent with a bad CRC, 0..1.", "P");
    const QCommandLineOption wrongAddressRate("wrong-address-rate",
                                              "Share of replies sent from another address, 0..1.", "P");
    const QCommandLineOption truncateRate("truncate-rate", "Share of replies cut short, 0..1.", "P");
    const QCommandLineOption log(
        "log", "Write one line per frame: time in ms, direction (rx, tx, drop), hex bytes.", "FILE");
    // Any option not registered here is rejected by parse() as unknown.
    parser.addOptions({address,          modbusAddress, firmware,   build,      panel,     cfgVersion,
                       events,           eventInterval, loadConfig, dumpMemory, wireSpeed, replyDelay,
                       silent,           slave,         seed,       dropRate,   dropReply, corruptRate,
                       wrongAddressRate, truncateRate,  log});

    // Parsing uses the word list built from the raw argv bytes, not QCoreApplication::arguments().
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Help and version are printed here and return 0 through main, rather than through the
    // parser's own show functions, which exit the process.
    if (parser.isSet("help")) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet("version")) {
        std::printf("vextor-sim %s\n", VEXTOR_VERSION);
        return 0;
    }
    // Positional words are not used, so the first one found is reported and the program exits with
    // 2.
    if (!parser.positionalArguments().isEmpty())
        return usageError(QString("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    Options o;
    // Messages take the form "--address 0: expected an address ...", made from the option's first
    // name, the value given and the expectation.
    auto bad = [](const QCommandLineOption& opt, const QString& value, const QString& expected) {
        return usageError(QString("--%1 %2: %3").arg(opt.names().first(), value, expected));
    };
    // Each --address is range-checked and then compared with the earlier ones, so --address 3
    // --address 3 fails on the second.
    for (const QString& v : parser.values(address)) {
        const auto a = parseInteger(v.toStdString(), kMinZarnetAddress, kMaxZarnetLinkAddress);
        if (!a)
            return bad(
                address, v,
                QString("expected an address %1..%2").arg(kMinZarnetAddress).arg(kMaxZarnetLinkAddress));
        for (uint8_t taken : o.addresses)
            if (taken == *a)
                return bad(address, v, "given twice; every controller on a line needs its own address");
        o.addresses.push_back(static_cast<uint8_t>(*a));
    }
    // Address 1 is used only when no --address was given at all.
    if (o.addresses.empty())
        o.addresses.push_back(1);
    for (const QString& v : parser.values(modbusAddress)) {
        const auto a = parseInteger(v.toStdString(), kMinModbusAddress, kMaxModbusAddress);
        if (!a)
            return bad(
                modbusAddress, v,
                QString("expected a Modbus address %1..%2").arg(kMinModbusAddress).arg(kMaxModbusAddress));
        o.modbusAddresses.push_back(static_cast<uint8_t>(*a));
    }
    // One Modbus address is shared by all controllers; otherwise the counts must match, so three
    // --address with two --modbus-address is an error.
    if (o.modbusAddresses.size() > 1 && o.modbusAddresses.size() != o.addresses.size())
        return usageError("--modbus-address must be given once, or once per --address");

    ControllerSettings& c = o.controller;
    // Only the options actually given override the defaults already held in c.
    if (parser.isSet(firmware)) {
        const auto v = parseVersion(parser.value(firmware).toStdString());
        if (!v)
            return bad(firmware, parser.value(firmware), "expected a version such as 2.01 or 201");
        c.firmware = *v;
    }
    if (parser.isSet(build)) {
        const auto v = parseInteger(parser.value(build).toStdString(), 0, 255);
        if (!v)
            return bad(build, parser.value(build), "expected a build number 0..255");
        c.build = static_cast<uint8_t>(*v);
    }
    if (parser.isSet(panel)) {
        const auto v = parseVersionOrNone(parser.value(panel).toStdString());
        if (!v)
            return bad(panel, parser.value(panel), "expected a version such as 1.05, or none");
        c.panel = *v;
    }
    if (parser.isSet(cfgVersion)) {
        const auto v = parseVersionOrNone(parser.value(cfgVersion).toStdString());
        if (!v)
            return bad(cfgVersion, parser.value(cfgVersion), "expected a version such as 2.00, or none");
        c.cfgVersion = *v;
    }
    if (parser.isSet(events)) {
        const auto v = parseInteger(parser.value(events).toStdString(), 0, kEventSlots);
        if (!v)
            return bad(events, parser.value(events), "expected a record count 0..682");
        c.eventCount = static_cast<int>(*v);
    }
    if (parser.isSet(eventInterval)) {
        // The upper bound is one day in milliseconds, 86,400,000.
        const auto v = parseInteger(parser.value(eventInterval).toStdString(), 0, 24ll * 3600 * 1000);
        if (!v)
            return bad(eventInterval, parser.value(eventInterval), "expected milliseconds, or 0");
        c.eventIntervalMs = *v;
    }
    if (parser.isSet(replyDelay)) {
        const auto v = parseInteger(parser.value(replyDelay).toStdString(), 0, 65535);
        if (!v)
            return bad(replyDelay, parser.value(replyDelay), "expected milliseconds 0..65535");
        c.replyDelayMs = static_cast<uint16_t>(*v);
    }
    if (parser.isSet(wireSpeed)) {
        const auto v = parseInteger(parser.value(wireSpeed).toStdString(), 0, 4000000);
        if (!v)
            return bad(wireSpeed, parser.value(wireSpeed), "expected a baud rate, or 0");
        o.wireBaud = static_cast<uint32_t>(*v);
    }
    for (const QString& v : parser.values(silent)) {
        const auto r = parseRange(v.toStdString());
        if (!r)
            return bad(silent, v, "expected ADDR:COUNT");
        c.silentRanges.push_back(*r);
    }
    // --slave replaces the default list instead of adding to it, so --slave 5 leaves only slave 5.
    if (parser.isSet(slave)) {
        c.slaves.clear();
        for (const QString& v : parser.values(slave)) {
            const auto a = parseInteger(v.toStdString(), kMinZarnetAddress, kMaxZarnetLinkAddress);
            if (!a)
                return bad(slave, v,
                           QString("expected a slave address %1..%2")
                               .arg(kMinZarnetAddress)
                               .arg(kMaxZarnetLinkAddress));
            c.slaves.push_back(static_cast<uint8_t>(*a));
        }
    }
    if (parser.isSet(seed)) {
        // The seed accepts the full unsigned 32-bit range, 0..4294967295.
        const auto v = parseInteger(parser.value(seed).toStdString(), 0, 0xFFFFFFFFll);
        if (!v)
            return bad(seed, parser.value(seed), "expected a whole number");
        o.seed = static_cast<uint32_t>(*v);
    }
    for (const QString& v : parser.values(dropReply)) {
        // Numbers are kept in the order given, and repeated numbers are not merged.
        const auto n = parseInteger(v.toStdString(), 1, 0x7FFFFFFFll);
        if (!n)
            return bad(dropReply, v, "expected a reply number 1 or more");
        o.droppedReplies.push_back(*n);
    }
    // Pairing each rate option with its FaultRates field lets one loop parse all four; an option
    // not given leaves its rate at 0.
    const std::pair<const QCommandLineOption*, double*> rates[] = {
        {&dropRate, &o.faults.drop},
        {&corruptRate, &o.faults.corrupt},
        {&wrongAddressRate, &o.faults.wrongAddress},
        {&truncateRate, &o.faults.truncate}};
    for (const auto& [opt, target] : rates) {
        if (!parser.isSet(*opt))
            continue;
        const auto v = parseRate(parser.value(*opt).toStdString());
        if (!v)
            return bad(*opt, parser.value(*opt), "expected a share 0..1");
        *target = *v;
    }

    // The configuration memory: the simulator's default image, or a configuration file over it.
    Bytes imageBytes(kDefaultImage.begin(), kDefaultImage.end());
    // A load failure is reported as a usage error, so the program exits with 2 before serving.
    if (parser.isSet(loadConfig)) {
        const QString path = parser.value(loadConfig);
        QString error;
        if (!applyConfigurationFile(path, imageBytes, error))
            return usageError(QString("--load-config %1: %2").arg(path, error));
    }

    // The folder is checked now, although the dump is written only at exit.
    if (parser.isSet(dumpMemory)) {
        const QString problem = dumpFolderProblem(parser.value(dumpMemory));
        if (!problem.isEmpty())
            return usageError(QString("--dump-memory %1: %2").arg(parser.value(dumpMemory), problem));
    }

    std::ofstream logFile;
    if (parser.isSet(log)) {
        // The file is truncated so that each run starts an empty log. logFile lives until main
        // returns, so it outlasts serve().
        logFile.open(vextor::localPathBytes(parser.value(log)).constData(), std::ios::out | std::ios::trunc);
        if (!logFile)
            return usageError(QString("--log %1: cannot write the file").arg(parser.value(log)));
    }

    // Times count from program start. The same clock is given to the controllers as they are
    // created and to serve(), so logged times begin near 0.
    const auto start = std::chrono::steady_clock::now();
    auto nowMs = [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    };
    // o.seed drives the line's fault injection; the same value also seeds every controller below.
    SimLine line(o.seed, o.faults);
    line.setDroppedReplies(o.droppedReplies);
    if (logFile.is_open())
        line.setLog(&logFile);
    // The clock is read once, so every controller starts with the same device time.
    const DeviceDateTime clock = localNow();
    for (size_t i = 0; i < o.addresses.size(); ++i) {
        // Each controller gets its own copy of the shared settings, with only the address, seed
        // and Modbus address changed.
        ControllerSettings s = c;
        s.address = o.addresses[i];
        s.seed = o.seed;
        if (!o.modbusAddresses.empty())
            s.modbusAddress = o.modbusAddresses.size() == 1 ? o.modbusAddresses[0] : o.modbusAddresses[i];
        // Addresses were made unique above, so none of these additions is refused as a duplicate.
        line.addController(std::make_unique<SimController>(s, imageBytes, clock, nowMs()));
    }

    PtyTransport pty;
    std::string error;
    if (!pty.open(error)) {
        std::fprintf(stderr, "vextor-sim: %s\n", error.c_str());
        return 1;
    }
    // The handlers are installed only once the pseudo-terminal is open and before the port is
    // announced. Before this point, SIGINT or SIGTERM still ends the program by default.
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    // stdout may be a pipe, where stdio buffers fully, so it is flushed for a reader waiting on
    // this first line.
    std::printf("PORT %s\n", pty.slavePath().c_str());
    std::fflush(stdout);

    // This call blocks until a signal sets stopRequested.
    pty.serve(line, o.wireBaud, stopRequested, nowMs);

    int rc = 0;
    if (parser.isSet(dumpMemory)) {
        const QString path = parser.value(dumpMemory);
        for (size_t i = 0; i < line.controllers().size(); ++i) {
            const SimController& ctl = *line.controllers()[i];
            // The first controller added writes to FILE, and the others to FILE.<address>:
            // --address 5 --address 2 --dump-memory m writes m for address 5 and m.2 for address
            // 2.
            const QString target = i == 0 ? path : QString("%1.%2").arg(path).arg(ctl.address());
            QString error;
            // A failed dump is reported and sets the exit code to 1, but the remaining controllers
            // are still written.
            if (!writeDump(target, ctl.memory(), error)) {
                complain(QString("--dump-memory %1: cannot write the file: %2").arg(target, error));
                rc = 1;
            }
        }
    }
    return rc;
}
