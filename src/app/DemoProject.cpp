#include "DemoProject.h"

#include "DemoMemory.h"

#include "config/ConfigFile.h"
#include "config/ConfigImage.h"
#include "config/texts.h"
#include "events/texts.h"
#include "project/ProjectFile.h"
#include "sim/SimEvents.h"
#include "texts.h"

#include <QDir>
#include <QFile>

namespace vextor {

namespace t = app_texts;

std::unique_ptr<DemoProject> DemoProject::start(QString& error) {
    auto demo = std::unique_ptr<DemoProject>(new DemoProject);
    if (!demo->dir_.isValid()) {
        error = demo->dir_.errorString();
        return nullptr;
    }
    // The master and the two slaves answer at the addresses their slots have in a fresh project.
    demo->line_.addController(virtualVextor(kMasterAddress, kMasterModbus), false, kDemoMasterImage);
    demo->line_.addController(virtualVextor(1, 100));
    demo->line_.addController(virtualVextor(2, 101));

    const QDir dir(demo->dir_.path());
    ProjectModel m;
    m.PortNumber = kPortNumber;
    m.MasterCount = 1;
    m.Master.Name = t::kDemoMasterName;
    m.Master.ZarnetAddress = kMasterAddress;
    m.Master.ModbusAddress = kMasterModbus;
    m.SlaveCount = 2;
    m.Slaves[0].Name = t::kDemoSlaveName1;
    m.Slaves[1].Name = t::kDemoSlaveName2;

    // The demo's files live in a folder of this run only: they are written plainly, without the
    // flush to the disk a real save makes, which would hold up the first window for nothing.
    const auto writePlain = [](const QString& path, const QByteArray& bytes, QString* why) {
        QFile file(path);
        const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        if (!ok && why)
            *why = QStringLiteral("%1: %2").arg(path, file.errorString());
        return ok;
    };
    // Each controller's configuration and event files beside the project hold what the controller
    // holds, as if they had been read from it: the tree opens on a plant, not on empty nodes.
    const std::pair<DeviceRecord*, uint8_t> devices[] = {
        {&m.Master, kMasterAddress}, {&m.Slaves[0], 1}, {&m.Slaves[1], 2}};
    for (const auto& [record, address] : devices) {
        const std::vector<uint8_t> held = demo->line_.memory(address, sim::kImageFirst, sim::kImageSize);
        const std::vector<uint8_t> log =
            demo->line_.memory(address, sim::kEventRegionAddress, sim::kEventSlots * sim::kEventRecordSize);
        if (held.size() == sim::kImageSize) {
            ConfigImage image;
            decodeBlock(image, sim::kImageFirst, sim::kImageSize, held.data());
            const QString path = dir.filePath(record->Name + QStringLiteral(".") +
                                              QString::fromUtf8(texts::kConfigFileSuffix));
            if (writePlain(path, configurationFileBytes(image), nullptr))
                record->ConfigFile = path;
        }
        if (!log.empty()) {
            const QString path = dir.filePath(record->Name + QStringLiteral(".") +
                                              QString::fromUtf8(events::texts::kFileExtension));
            if (writePlain(path, QByteArray(reinterpret_cast<const char*>(log.data()), qsizetype(log.size())),
                           nullptr))
                record->EventsFile = path;
        }
    }

    if (!demo->line_.start(error))
        return nullptr;
    // Only this process sees the binding: the user's own port map stays as it is.
    qputenv(QByteArray("VEXTOR_COM") + QByteArray::number(kPortNumber), demo->line_.portPath().toLocal8Bit());

    demo->projectPath_ = dir.filePath(t::kDemoProjectFile);
    m.ProjectPath = demo->projectPath_;
    if (!writePlain(demo->projectPath_, formatProjectFile(m), &error))
        return nullptr;
    return demo;
}

} // namespace vextor
