/*
 * Builds the report's record from the project alone. gatherFromFiles walks projectDevices,
 * resolves each named file with resolveProjectFile and reads it into a ConfigFileState or
 * EventFileState, leaving reading and differences empty. takeReading is called afterwards, once
 * per device, to put in a controller's answers and compare them with the file read here. The text
 * helpers at the end turn a device's slot, link and identity into the phrases the report prints.
 */
#include "ReportData.h"

#include "texts.h"

#include "config/ConfigFile.h"
#include "events/EventFile.h"
#include "base/LocalPath.h"
#include "base/NumericConversions.h"
#include "project/ProjectPaths.h"

#include <QDir>
#include <QFileInfo>

namespace vextor::report {

namespace t = report_texts;

// A relative name without backslashes is taken against the project's folder; a name holding a
// backslash is left as stored. When neither it nor the file-name part beside the project exists,
// the first candidate is returned, so the reader reports that path as missing.
QString resolveProjectFile(const QString& projectPath, const QString& stored) {
    const QDir projectDir = QFileInfo(projectPath).absoluteDir();
    QString path = stored;
    if (QDir::isRelativePath(path) && !path.contains(QLatin1Char('\\')))
        path = projectDir.filePath(path);
    if (localPathExists(path))
        return path;
    // A project moved from another machine keeps its files beside it.
    const QString beside = projectDir.filePath(fileNamePart(stored));
    return localPathExists(beside) ? beside : path;
}

namespace {

// Each ComparisonFile status maps to one of the state's own, with a reason text only for the
// failing ones; a Read state has bytes, an image and an empty reason.
ConfigFileState readConfigFile(const QString& path) {
    ConfigFileState state;
    state.path = path;
    const ComparisonFile file = readComparisonFile(path);
    switch (file.status) {
    case ComparisonFile::Status::Missing:
        state.status = ConfigFileState::Status::Missing;
        state.reason = t::kMissing.arg(path);
        return state;
    case ComparisonFile::Status::Unreadable:
        state.status = ConfigFileState::Status::Unreadable;
        state.systemError = file.reason;
        state.reason = t::kUnreadable.arg(path, file.reason);
        return state;
    case ComparisonFile::Status::WrongSize:
        state.status = ConfigFileState::Status::NotConfiguration;
        state.size = file.size;
        state.reason =
            t::kNotConfigFile.arg(path, QString::number(file.size), QString::number(kConfigFileSize));
        return state;
    case ComparisonFile::Status::Read:
        break;
    }
    state.status = ConfigFileState::Status::Read;
    state.bytes = file.bytes;
    // The image starts from the default configuration, and the file's bytes are applied over it.
    ConfigImage image;
    loadDefaultConfiguration(image);
    applyConfigurationFileBytes(image, file.bytes);
    state.image = image;
    return state;
}

EventFileState readEventFile(const QString& path) {
    EventFileState state;
    state.path = path;
    // Checked before loading so that an absent file gets the missing text instead of a load error.
    if (!localPathExists(path)) {
        state.reason = t::kMissing.arg(path);
        return state;
    }
    QString error;
    const auto file = events::EventFile::load(path, &error);
    // bytes stays empty on failure, and reason stays empty on success.
    if (!file)
        state.reason = t::kUnreadable.arg(path, error);
    else
        state.bytes = file->bytes();
    return state;
}

} // namespace

Report gatherFromFiles(const ProjectModel& model, const QString& projectPath) {
    Report report;
    report.projectPath = QFileInfo(projectPath).absoluteFilePath();
    report.projectName = QFileInfo(projectPath).completeBaseName();
    for (const DeviceLinkInfo& link : projectDevices(model)) {
        DeviceReport device;
        device.link = link;
        const DeviceRecord& record = model.record(link.device);
        // A file is read only when the device's kind has that role and the stored name is not
        // blank; otherwise the state says NotGiven.
        if (hasFile(record, link.device.kind, FileRole::Config) && !record.ConfigFile.trimmed().isEmpty()) {
            device.configFile = readConfigFile(resolveProjectFile(projectPath, record.ConfigFile));
        } else {
            device.configFile.status = ConfigFileState::Status::NotGiven;
            device.configFile.reason = t::kNotGiven;
        }
        // When no event file is named its path stays empty, and the device section then shows the
        // reason instead of a path.
        if (hasFile(record, link.device.kind, FileRole::Events) && !record.EventsFile.trimmed().isEmpty())
            device.eventFile = readEventFile(resolveProjectFile(projectPath, record.EventsFile));
        else
            device.eventFile.reason = t::kNotGiven;
        report.devices.push_back(std::move(device));
    }
    return report;
}

void takeReading(DeviceReport& device, DeviceReading reading) {
    // The old comparison is dropped first, so a reading without a configuration, or a file that
    // was not read, leaves no differences from an earlier reading. Controller is the first side,
    // so each difference's valueA holds the controller's value.
    device.differences.reset();
    if (reading.config && device.configFile.status == ConfigFileState::Status::Read)
        device.differences =
            compareWithFileBytes(*reading.config, device.configFile.bytes, FirstSide::Controller);
    device.reading = std::move(reading);
}

QString kindText(DeviceSlot slot) {
    switch (slot.kind) {
    case DeviceKind::Master:
        return t::kKindMaster;
    case DeviceKind::Slave:
        return t::kKindSlave.arg(slot.slot);
    case DeviceKind::Single:
        return t::kKindSingle.arg(slot.slot);
    }
    return {};
}

QString linkText(const DeviceLinkInfo& link) {
    if (link.protocol == kProtocolModbus)
        return QStringLiteral("ModBus, адрес %1, %2 бит/с, %3")
            .arg(link.modbusAddress)
            .arg(mbBaudRate(link.mbParams))
            .arg(mbFrameText(link.mbParams));
    return QStringLiteral("Zarnet, адрес %1").arg(link.zarnetAddress);
}

QString identityText(const DeviceIdentity& identity) {
    QStringList parts{t::kType.arg(identity.type), t::kFirmware.arg(formatHundredths(identity.firmware)),
                      t::kBuild.arg(identity.build)};
    // A missing panel or configuration version is written as its own fixed text rather than left
    // out, so the identity always has five parts.
    parts << (identity.panel ? t::kPanel.arg(formatHundredths(*identity.panel)) : t::kPanelNone);
    parts << (identity.cfgVersion ? t::kCfgVersion.arg(formatHundredths(*identity.cfgVersion)) : t::kCfgNone);
    return parts.join(QStringLiteral(", "));
}

} // namespace vextor::report
