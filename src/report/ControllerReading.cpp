/*
 * Reads one or more Zarnet controllers directly for the report. For each controller it reads
 * identity, configuration and, if asked, the event log, and puts every failure into its own reason
 * text instead of stopping. readController() works on a link that is already open.
 * readControllerOn() opens a serial port for one address. readAllControllers() sorts the report's
 * devices by port path, reads each port on its own thread one device after another, and passes
 * each result through takeReading() and the done callback. The stop callback is checked between
 * the steps, and its answer becomes the kStopped reason.
 */
#include "ControllerReading.h"

#include "texts.h"

#include "config/ConfigTransfer.h"
#include "events/EventFile.h"
#include "events/EventReader.h"
#include "link/AddressLimits.h"
#include "link/ControllerMemory.h"
#include "base/Clock.h"
#include "base/NumericConversions.h"
#include "link/PosixSerialPort.h"
#include "link/TransferProgress.h"
#include "link/ZarnetCommands.h"
#include "link/ZarnetLink.h"

#include <QTemporaryDir>
#include <map>
#include <mutex>
#include <thread>

namespace vextor::report {

namespace t = report_texts;

namespace {

bool attempt(int retries, const std::function<bool()>& request) {
    // retries counts repeats, so there are retries + 1 tries and a pause only before each repeat.
    // With 0 there is one try; with a negative value there is none, and the result is false.
    for (int i = 0; i <= retries; ++i) {
        if (i > 0)
            sleepMs(kRequestPauseMs);
        if (request())
            return true;
    }
    return false;
}

bool stopped(const ReadOptions& options) {
    // An empty stop function means no stop was ever asked for.
    return options.stop && options.stop();
}

} // namespace

DeviceReading notRead(const QString& reason) {
    DeviceReading r;
    r.failure = reason;
    return r;
}

DeviceReading readController(ZarnetLink& link, const ReadOptions& options, TransferProgress& progress) {
    DeviceReading r;
    uint8_t type = 0, build = 0;
    uint16_t version = 0;
    // Unit 0 is asked first. Without its answer the controller counts as not reached, and nothing
    // else is tried.
    if (!attempt(options.retries, [&] { return GetDeviceVersion(link, 0, type, version, build); })) {
        r.failure = QStringLiteral("прибор с адресом %1 не ответил").arg(link.DeviceAddress);
        return r;
    }
    r.reached = true;
    // The identity is also stored in the link, so the transfers below run on this link knowing the
    // device type and firmware.
    link.DeviceType = type;
    link.FirmwareVersion = version;
    link.FirmwareBuild = build;
    r.identity.type = type;
    r.identity.firmware = version;
    r.identity.build = build;
    uint8_t panelType = 0, panelBuild = 0;
    uint16_t panel = kNoPanelVersion;
    // The panel version is kept only when unit 1 answered with something other than
    // kNoPanelVersion; otherwise identity.panel stays unset.
    if (attempt(options.retries, [&] { return GetDeviceVersion(link, 1, panelType, panel, panelBuild); }) &&
        panel != kNoPanelVersion)
        r.identity.panel = panel;
    uint8_t cfg[2] = {0xFF, 0xFF};
    const bool cfgRead =
        attempt(options.retries, [&] { return ReadMemory(link, cfg, kCfgVersionAddress, 2); });
    const uint16_t cfgVersion = wordFromImage(cfg);
    // cfgVersion is trusted only when the read succeeded; the 0xFF filling of the buffer is never
    // reported as a version.
    if (cfgRead && cfgVersion != kNoCfgVersion)
        r.identity.cfgVersion = cfgVersion;

    if (stopped(options)) {
        r.configFailure = r.eventsFailure = t::kStopped;
        return r;
    }
    // Configuration is read only when the version equals kConfigLayoutVersion. A missing
    // configuration and an unknown version each get their own reason, and the version is shown in
    // hundredths.
    if (!cfgRead) {
        r.configFailure = QStringLiteral("прибор не ответил на запрос версии конфигурации");
    } else if (cfgVersion != kConfigLayoutVersion) {
        r.configFailure =
            cfgVersion == kNoCfgVersion
                ? QStringLiteral("в приборе нет конфигурации")
                : QStringLiteral("версия конфигурации прибора %1 не 2,00").arg(formatHundredths(cfgVersion));
    } else {
        ConfigImage image;
        // The image starts from the defaults before the transfer writes into it.
        loadDefaultConfiguration(image);
        if (readConfiguration(link, image, progress, nullptr, options.stop)) {
            image.CfgVersion = cfgVersion;
            r.config = image;
        } else {
            // A failed read counts as stopped only if stop was asked for by then; otherwise it is
            // blamed on a block that did not answer.
            r.configFailure = stopped(options)
                                  ? t::kStopped
                                  : QStringLiteral("чтение конфигурации прервалось: блок не ответил");
        }
    }

    if (!options.events) {
        r.eventsFailure = t::kNoEventsAsked;
        return r;
    }
    if (stopped(options)) {
        r.eventsFailure = t::kStopped;
        return r;
    }
    // The reader writes a file; the project's own event file is not to change, so it goes to a
    // folder of its own that is gone afterwards.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        r.eventsFailure = QStringLiteral("нет временной папки: %1").arg(dir.errorString());
        return r;
    }
    const QString path = dir.filePath(QStringLiteral("events.blb"));
    events::EventReadListener listener;
    listener.abandonRequested = options.stop;
    // Fast mode with project-task pacing; the listener's abandonRequested makes the same stop
    // callback end the read.
    const events::EventReadResult read = events::readEventLog(
        link, path, events::EventReadPacing::ProjectTask, progress, listener, events::EventReadMode::Fast);
    if (read.abandoned) {
        r.eventsFailure = t::kStopped;
        return r;
    }
    if (read.status == events::EventReadStatus::FileError) {
        r.eventsFailure = read.errorText;
        return r;
    }
    QString error;
    if (const auto file = events::EventFile::load(path, &error)) {
        r.events = file->bytes();
        // A partly read log is still kept. The reason names the failed record as failedSlot + 1,
        // which is 1-based.
        if (!read.ok())
            r.eventsFailure = QStringLiteral("запись %1 журнала не ответила; показаны записи до неё")
                                  .arg(read.failedSlot + 1);
    } else {
        // If the read reported success but the file does not load, the load error is shown;
        // otherwise the log is said not to have answered.
        r.eventsFailure = read.ok() ? error : QStringLiteral("журнал событий не ответил");
    }
    return r;
}

DeviceReading readControllerOn(const QString& portPath, uint8_t address, const ReadOptions& options,
                               TransferProgress& progress) {
    PosixSerialPort port{PortRole::Zarnet};
    // Each call opens its own port at 9600 baud and closes it after the read, so devices on the
    // same path never hold the port at the same time.
    if (port.open(portPath, LineSettings{9600, 0, 0}) != PortOk)
        return notRead(describeOpenFailure(port, portPath));
    ZarnetLink link(&port);
    link.DeviceAddress = address;
    DeviceReading reading = readController(link, options, progress);
    port.close();
    return reading;
}

void readAllControllers(Report& report, const std::function<QString(int)>& portPath,
                        const ReadOptions& options, const std::function<void(const DeviceReport&)>& done) {
    report.fromDevices = true;
    std::mutex doneMutex;
    // takeReading() runs outside the lock, each call on a different device. Only done() is
    // serialised, so the callback never runs on two threads at once.
    auto finish = [&](DeviceReport& device, DeviceReading reading) {
        takeReading(device, std::move(reading));
        std::lock_guard lock(doneMutex);
        if (done)
            done(device);
    };
    std::map<QString, std::vector<DeviceReport*>> lines;
    for (DeviceReport& device : report.devices) {
        // Devices rejected here get their result at once, on the calling thread, before any
        // reading thread starts.
        if (device.link.protocol != kProtocolZarnet) {
            finish(device, notRead(t::kModbusNotRead));
            continue;
        }
        if (device.link.zarnetAddress < kMinZarnetAddress || device.link.zarnetAddress > kMaxZarnetAddress) {
            finish(device, notRead(QStringLiteral("адрес %1 вне пределов %2..%3")
                                       .arg(device.link.zarnetAddress)
                                       .arg(kMinZarnetAddress)
                                       .arg(kMaxZarnetAddress)));
            continue;
        }
        const QString path = portPath(device.link.portNumber);
        if (path.isEmpty()) {
            finish(device, notRead(QStringLiteral("номер порта %1 вне пределов %2..%3")
                                       .arg(device.link.portNumber)
                                       .arg(kMinPortNumber)
                                       .arg(kMaxPortNumber)));
            continue;
        }
        // The map key is the port path, so devices on one serial line are queued together and read
        // in order.
        lines[path].push_back(&device);
    }
    std::vector<std::thread> threads;
    for (auto& [path, devices] : lines)
        threads.emplace_back([&options, &finish, path = path, devices = devices] {
            NullProgress progress;
            for (DeviceReport* device : devices)
                finish(*device, stopped(options)
                                    ? notRead(t::kStopped)
                                    : readControllerOn(path, device->link.zarnetAddress, options, progress));
        });
    // Every thread is joined before return, so all results and done() calls are complete when the
    // function returns.
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace vextor::report
