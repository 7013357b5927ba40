#pragma once
// What the commissioning report says of a project: every device with its link, its configuration and
// event files, and, when the controllers were asked, what each of them answered. Gathered first,
// then laid out (ReportDocument.h), so the same record serves the command-line tool and the desktop
// program.
#include "config/ConfigDiff.h"
#include "config/ConfigImage.h"
#include "project/ProjectModel.h"
#include "project/ProjectReport.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace vextor::report {

// What a controller told of itself.
struct DeviceIdentity {
    uint8_t type = 0;
    uint16_t firmware = 0;
    uint8_t build = 0;
    std::optional<uint16_t> panel;      // none: no display panel answered
    std::optional<uint16_t> cfgVersion; // none: the controller holds no configuration
};

// What was read from one controller.
struct DeviceReading {
    bool reached = false;
    QString failure; // why not reached ("нет связи" and this reason)
    DeviceIdentity identity;
    std::optional<ConfigImage> config;
    QString configFailure;            // reached, but the configuration was not read
    std::optional<QByteArray> events; // the raw records of the event log
    QString eventsFailure;
};

// A device's configuration file as the project names it.
struct ConfigFileState {
    enum class Status { NotGiven, Missing, NotConfiguration, Unreadable, Read };
    Status status = Status::NotGiven;
    QString path;        // resolved against the project's folder
    QString reason;      // in the report's words, for every status but Read
    qint64 size = 0;     // NotConfiguration: the file's length
    QString systemError; // Unreadable: the system's reason
    QByteArray bytes;
    std::optional<ConfigImage> image;
};

struct EventFileState {
    QString path;   // empty: none named
    QString reason; // why there are no events from the file
    std::optional<QByteArray> bytes;
};

struct DeviceReport {
    DeviceLinkInfo link;
    ConfigFileState configFile;
    EventFileState eventFile;
    std::optional<DeviceReading> reading; // only when the controllers were asked
    // The controller's configuration against the file (--read with both sides present).
    std::optional<std::vector<ConfigDifference>> differences;
};

struct Report {
    QString projectName;
    QString projectPath;
    QDateTime made;
    QString engineer;
    QString programVersion;
    bool fromDevices = false;
    int events = 50; // newest events shown per device
    std::vector<DeviceReport> devices;
};

// The project's devices with their files read; the controllers are not asked.
Report gatherFromFiles(const ProjectModel& model, const QString& projectPath);

// Takes a controller's answers into the device and compares its configuration with the file.
void takeReading(DeviceReport& device, DeviceReading reading);

// A file name of the project made into a path here: relative to the project's folder, and a name
// written on Windows found by its file-name part beside the project when the path itself is not there.
QString resolveProjectFile(const QString& projectPath, const QString& stored);

// "мастер", "ведомый 3", "одиночный 12".
QString kindText(DeviceSlot slot);
// "Zarnet, адрес 5" or "ModBus, адрес 2, 9600 8N1 ...".
QString linkText(const DeviceLinkInfo& link);
// "тип 32, прошивка 2,01, сборка 3, панель 1,05, конфигурация 2,00".
QString identityText(const DeviceIdentity& identity);

} // namespace vextor::report
