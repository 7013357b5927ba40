/*
 * Implements the link settings operations over project_.model. openPortMode and openDevice fill
 * view from the model, the device handlers edit view and then call store, and store writes view
 * back into the record that view.tag names. Port mode stores nothing, and changePort writes
 * PortNumber directly instead. The slave line's protocol and line byte go to every slave, while a
 * slave device keeps its line settings untouched. listSerialDevices gathers device paths from
 * several sources, each listed once and only if it exists or names a network port.
 */
#include "LinkSettings.h"

#include "base/NumberInput.h"
#include "link/NetworkPort.h"

#include "LinkSettingsTexts.h"
#include "link/AddressLimits.h"
#include "link/ModbusParams.h"
#include "link/SerialPort.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace vextor {

namespace t = link_settings_texts;

// The namespace qualification is needed: an unqualified call from inside this static member would
// find the member itself and recurse.
uint8_t LinkSettings::composeMbParams(uint8_t old, int baudIndex, int frameIndex, int floatIndex) {
    return vextor::composeMbParams(old, baudIndex, frameIndex, floatIndex);
}

void LinkSettings::loadPort() {
    view.portText = t::kCom + QString::number(project_.model.PortNumber);
}

void LinkSettings::openPortMode() {
    // Resets view to its defaults, so no caption, address or enabled flag from an earlier device
    // mode carries over.
    view = LinkSettingsView{};
    view.tag = kPortModeTag;
    view.caption = t::kLinkWindow;
    loadPort();
    view.portPageVisible = true;
    view.protocolPageVisible = false;
}

bool LinkSettings::openDevice(int deviceIndex) {
    ProjectModel& m = project_.model;
    LinkSettingsView v;
    v.tag = deviceIndex;
    v.portPageVisible = false;
    v.protocolPageVisible = true;
    v.portText = t::kCom + QString::number(m.PortNumber);
    uint8_t mbParams = 1;
    // The slave line has no addresses of its own, so both address boxes are disabled; its line
    // byte is read from Slaves[0], so that list must not be empty here.
    if (deviceIndex == device_index::kSlaveLine) {
        v.caption = t::kLinkWithHead + t::kSlaveLineName;
        v.protocol = m.SlaveLineProtocol;
        mbParams = m.Slaves[0].MbParams;
        v.zarnetEnabled = false;
        v.modbusEnabled = false;
    } else {
        const auto d = deviceOfIndex(deviceIndex);
        if (!d)
            return false;
        const DeviceRecord& r = m.record(*d);
        v.caption = t::kLinkWithHead + r.Name;
        v.protocol = m.protocolOf(*d);
        v.zarnetAddressText = QString::number(r.ZarnetAddress);
        v.modbusAddressText = QString::number(r.ModbusAddress);
        mbParams = r.MbParams;
        // A slave's protocol and line belong to the slave line, so they are shown but locked;
        // store skips them for a slave as well.
        if (d->kind == DeviceKind::Slave) {
            v.protocolEnabled = false;
            v.lineEnabled = false;
        }
    }
    // All three combo indexes are decoded from the one settings byte.
    v.baudIndex = mbBaudIndex(mbParams);
    v.frameIndex = mbFrameIndex(mbParams);
    v.floatIndex = mbFloatOrderIndex(mbParams);
    // The view is built in a local and assigned only at the end, so an index that names no device
    // leaves the current view as it was.
    view = v;
    return true;
}

void LinkSettings::changePort() {
    // askWholeNumber gives nothing on cancel, empty input or a value outside the limits, and then
    // the port stays as it was.
    if (const auto n = askWholeNumber(dialogs_, t::kPortPrompt, project_.model.PortNumber, kMinPortNumber,
                                      kMaxPortNumber)) {
        project_.model.PortNumber = static_cast<uint8_t>(*n);
        loadPort();
        // portChanged is optional and is called only when it is set.
        if (portChanged)
            portChanged();
    }
}

void LinkSettings::otherZarnetAddress() {
    if (!dialogs_.askYesNo(t::kAskZarnet, t::kCaption))
        return;
    // The current address is offered as the default. store runs even when the box is cancelled,
    // and then it writes back the unchanged text.
    if (const auto a = askWholeNumber(dialogs_, t::kZarnetPrompt, view.zarnetAddressText.toInt(),
                                      kMinZarnetAddress, kMaxZarnetAddress))
        view.zarnetAddressText = QString::number(*a);
    store();
}

void LinkSettings::zarnetAddress127() {
    if (!dialogs_.askYesNo(t::kAskZarnet, t::kCaption))
        return;
    view.zarnetAddressText = QString::number(kZarnetAnyAddress);
    store();
}

void LinkSettings::changeModbusAddress() {
    if (!dialogs_.askYesNo(t::kAskModbus, t::kCaption))
        return;
    if (const auto a = askWholeNumber(dialogs_, t::kModbusPrompt, view.modbusAddressText.toInt(),
                                      kMinModbusAddress, kMaxModbusAddress)) {
        view.modbusAddressText = QString::number(*a);
        store();
    }
}

void LinkSettings::setBaud(int index) {
    view.baudIndex = index;
    store();
}

void LinkSettings::setFrame(int index) {
    view.frameIndex = index;
    store();
}

void LinkSettings::setFloat(int index) {
    view.floatIndex = index;
    store();
}

void LinkSettings::chooseProtocol(uint8_t protocol) {
    view.protocol = protocol;
    store();
}

void LinkSettings::store() {
    ProjectModel& m = project_.model;
    // Port mode has no device record to write.
    if (view.tag == kPortModeTag)
        return;
    if (view.tag == device_index::kSlaveLine) {
        m.SlaveLineProtocol = view.protocol;
        // The line settings apply to every slave; composeMbParams keeps each slave's own preserved
        // bits from its old byte.
        for (DeviceRecord& s : m.Slaves)
            s.MbParams = composeMbParams(s.MbParams, view.baudIndex, view.frameIndex, view.floatIndex);
        return;
    }
    const auto d = deviceOfIndex(view.tag);
    if (!d)
        return;
    DeviceRecord& r = m.record(*d);
    // The addresses are read back from the view's texts.
    r.ZarnetAddress = static_cast<uint8_t>(view.zarnetAddressText.toInt());
    r.ModbusAddress = static_cast<uint8_t>(view.modbusAddressText.toInt());
    if (d->kind == DeviceKind::Slave)
        return; // the slave line's settings are not the slave's to change
    r.Protocol = view.protocol;
    r.MbParams = composeMbParams(r.MbParams, view.baudIndex, view.frameIndex, view.floatIndex);
}

QStringList listSerialDevices() {
    // The scan over the system's real /dev and /sys.
    return listSerialDevices(QStringLiteral("/dev"), QStringLiteral("/sys"));
}

QStringList listSerialDevices(const QString& devRoot, const QString& sysRoot) {
    QStringList devices;
    // A path is added once, in the order found; an empty one is skipped, so an unset environment
    // variable or an empty settings value adds nothing.
    const auto add = [&devices](const QString& path) {
        // A line over the network is listed as the port map names it; it is there when it answers.
        if (!path.isEmpty() && !devices.contains(path) && (QFileInfo::exists(path) || isNetworkPort(path)))
            devices << path;
    };
    const QDir dev(devRoot);
    const QStringList patterns{QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*"),
                               QStringLiteral("ttyAMA*"), QStringLiteral("rfcomm*")};
    // QDir::System is what lists device nodes; with QDir::Files alone, character devices would not
    // appear.
    for (const QString& name : dev.entryList(patterns, QDir::System | QDir::Files, QDir::Name))
        add(dev.filePath(name));
    // On-board UARTs: /dev/ttyS* exist by the dozen; only those with a real port behind them.
    for (const QString& name :
         dev.entryList({QStringLiteral("ttyS*")}, QDir::System | QDir::Files, QDir::Name)) {
        const QFileInfo driver(QStringLiteral("%1/class/tty/%2/device/driver").arg(sysRoot, name));
        // A ttyS whose driver link resolves to serial8250 is dropped; one bound to any other
        // driver is kept.
        if (driver.exists() && !driver.symLinkTarget().endsWith(QStringLiteral("serial8250")))
            add(dev.filePath(name));
    }
    // Names that survive re-plugging an adapter into another socket.
    const QDir byId(dev.filePath(QStringLiteral("serial/by-id")));
    // The link path itself is added, not its target, so one adapter can be listed twice: by its
    // node name and by its by-id name.
    for (const QString& name : byId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        add(byId.filePath(name));
    // Devices the port map binds a number to on purpose, pseudo-terminals included; the default
    // guess /dev/ttyUSB<n-1> is only listed when it is really there (the scan above has it then).
    for (int n = kMinPortNumber; n <= kMaxPortNumber; ++n)
        add(qEnvironmentVariable(qPrintable(QStringLiteral("VEXTOR_COM%1").arg(n))));
    // Without a readable settings file, the list ends with what the scan found so far.
    if (!userSettingsReadable())
        return devices;
    QSettings settings(userSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("ports"));
    // Every key in the "ports" group contributes its value as a path.
    for (const QString& key : settings.childKeys())
        add(settings.value(key).toString());
    return devices;
}

} // namespace vextor
