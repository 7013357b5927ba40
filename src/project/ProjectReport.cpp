/*
 * Turns a ProjectModel into the texts people see: the tree's device tooltips, the line-by-line
 * listing of a project with the state of each working file, and DeviceLinkInfo lists for the
 * devices to be reached. Every listing walks the slots through forEachSlot() and keeps only those
 * for which isShown() holds, so the order and the set of devices are the same in each output.
 * Device names are matched on displayName(), first exactly and then with the blanks trimmed.
 */
#include "ProjectReport.h"

#include "ProjectPaths.h"
#include "link/texts.h"
#include "texts.h"

#include <QFileInfo>

namespace vextor {

namespace t = project_texts;

QString mbFrameText(uint8_t mbParams) {
    // mbFrameIndex() picks the entry of kModbusFrames; the index is used as it is, without a
    // bounds check here.
    return QString::fromUtf8(link_texts::kModbusFrames[static_cast<size_t>(mbFrameIndex(mbParams))]);
}

QString mbFloatOrderText(uint8_t mbParams) {
    // Only index 1 means exponent first; every other value reads as mantissa first.
    return mbFloatOrderIndex(mbParams) == 1 ? t::kExponentFirst : t::kMantissaFirst;
}

namespace {

QString protocolText(uint8_t protocol) {
    // Only kProtocolModbus is tested, so any other value, including one that is not valid, shows
    // as Zarnet.
    return protocol == kProtocolModbus ? t::kShowModbus : t::kShowZarnet;
}

QString kindText(DeviceSlot d) {
    switch (d.kind) {
    case DeviceKind::Master:
        return t::kShowMaster;
    case DeviceKind::Slave:
        return t::kShowSlave.arg(d.slot);
    case DeviceKind::Single:
        break;
    }
    // Single breaks out of the switch and reaches this return, and so does a kind value outside
    // the enum.
    return t::kShowSingle.arg(d.slot);
}

} // namespace

QString deviceToolTip(const ProjectModel& model, DeviceSlot d) {
    const DeviceRecord& r = model.record(d);
    const QString kind = d.kind == DeviceKind::Master  ? t::kTipMaster
                         : d.kind == DeviceKind::Slave ? t::kTipSlave.arg(d.slot)
                                                       : t::kTipSingle.arg(d.slot);
    // The first line is the kind and the name, and the second is the port. The third line depends
    // on the device's protocol: Modbus shows address, baud rate and frame, and anything else shows
    // the Zarnet address.
    QStringList lines{kind + QStringLiteral(": ") + r.Name, t::kTipPort.arg(model.PortNumber)};
    if (model.protocolOf(d) == kProtocolModbus)
        lines << t::kTipModbus.arg(r.ModbusAddress).arg(mbBaudRate(r.MbParams)).arg(mbFrameText(r.MbParams));
    else
        lines << t::kTipZarnet.arg(r.ZarnetAddress);
    return lines.join(QLatin1Char('\n'));
}

QStringList projectShowLines(const ProjectModel& model,
                             const std::function<bool(const QString&)>& fileExists) {
    auto exists = [&fileExists](const QString& path) {
        // An empty fileExists falls back to the real file system; a non-empty one lets the listing
        // be built without touching files.
        return fileExists ? fileExists(path) : QFileInfo(path).isFile();
    };
    QStringList lines;
    lines << t::kShowProject.arg(fileNamePart(model.ProjectPath))
                 .arg(model.PortNumber)
                 .arg(protocolText(model.ActiveProtocol));
    bool any = false;
    forEachSlot([&](DeviceSlot d) {
        if (!model.isShown(d))
            return;
        any = true;
        const DeviceRecord& r = model.record(d);
        // The three-string arg() fills %1 to %3 in one pass, so a name containing "%4" is not
        // filled again. Each later arg() then fills the lowest placeholder left, %4 to %6, and the
        // last call fills %7 and %8.
        lines << t::kShowDevice.arg(kindText(d), model.displayName(d), protocolText(model.protocolOf(d)))
                     .arg(r.ZarnetAddress)
                     .arg(r.ModbusAddress)
                     .arg(mbBaudRate(r.MbParams))
                     .arg(mbFrameText(r.MbParams), mbFloatOrderText(r.MbParams));
        const std::pair<const QString*, FileRole> files[] = {{&t::kShowConfig, FileRole::Config},
                                                             {&t::kShowEvents, FileRole::Events},
                                                             {&t::kShowVisual, FileRole::Visual}};
        for (const auto& [label, role] : files) {
            const QString& path = fileField(r, role);
            // hasFile() is checked first, so a file the record has no use for shows "no file" and
            // its path is never tested.
            const QString state = !hasFile(r, d.kind, role) ? t::kShowNoFile
                                  : exists(path)            ? t::kShowPresent
                                                            : t::kShowMissing;
            lines << *label + path + state;
        }
    });
    // The single "no devices" line is added only when no slot was shown. The project line always
    // comes first.
    if (!any)
        lines << t::kShowNoDevices;
    return lines;
}

namespace {
std::vector<DeviceLinkInfo> devicesWhere(const ProjectModel& model,
                                         const std::function<bool(const QString&)>& matches) {
    std::vector<DeviceLinkInfo> found;
    forEachSlot([&](DeviceSlot d) {
        // The same name is used for matching and is also stored in the result.
        if (!model.isShown(d) || !matches(model.displayName(d)))
            return;
        const DeviceRecord& r = model.record(d);
        found.push_back({d, model.displayName(d), model.PortNumber, model.protocolOf(d), r.ZarnetAddress,
                         r.ModbusAddress, r.MbParams});
    });
    return found;
}
} // namespace

std::vector<DeviceLinkInfo> projectDevices(const ProjectModel& model) {
    return devicesWhere(model, [](const QString&) { return true; });
}

std::vector<DeviceLinkInfo> findDevicesByName(const ProjectModel& model, const QString& name) {
    // An exact match wins. A trimmed match is tried only when nothing matched exactly: "Pump "
    // finds a device shown as "Pump" only in the second pass, and that pass can return several
    // devices.
    auto exact = devicesWhere(model, [&name](const QString& n) { return n == name; });
    if (!exact.empty())
        return exact;
    const QString wanted = name.trimmed();
    return devicesWhere(model, [&wanted](const QString& n) { return n.trimmed() == wanted; });
}

} // namespace vextor
