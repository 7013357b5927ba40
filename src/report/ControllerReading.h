#pragma once
// Asking the project's controllers for the report: each is identified, its configuration read and
// its event log read, and nothing of it is written to the project's files. Devices on one port are
// one line and are asked one after another; the lines are asked at once.
#include "ReportData.h"

#include <functional>

namespace vextor {
class ZarnetLink;
class TransferProgress;
} // namespace vextor

namespace vextor::report {

struct ReadOptions {
    // Further attempts of the identification and the version reads.
    int retries = 3;
    bool events = true;
    // Asked between the steps (thread-safe): true ends the reading there.
    std::function<bool()> stop;
};

// One controller on a link whose port is open and whose DeviceAddress is set.
DeviceReading readController(ZarnetLink& link, const ReadOptions& options, TransferProgress& progress);

// Opens portPath, reads the controller at address and closes the port again.
DeviceReading readControllerOn(const QString& portPath, uint8_t address, const ReadOptions& options,
                               TransferProgress& progress);

// Every device of the report that speaks the device protocol, on the port portPath gives its number;
// a ModBus device is told as not read. done hears each device as it is finished, from the thread of
// its line, one call at a time.
void readAllControllers(Report& report, const std::function<QString(int portNumber)>& portPath,
                        const ReadOptions& options,
                        const std::function<void(const DeviceReport&)>& done = {});

// The reading a device gets when it is not asked (a ModBus device, a stopped run).
DeviceReading notRead(const QString& reason);

} // namespace vextor::report
