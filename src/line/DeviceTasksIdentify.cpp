// The task loop's identification of the marked controller at the start of a tick: who it is, its
// firmware, panel and configuration versions, and the offer to update an older configuration.
#include "DeviceTasks.h"
#include "TaskTexts.h"

#include "base/Clock.h"
#include "base/NumericConversions.h"
#include "link/ControllerMemory.h"
#include "link/ModbusMaster.h"
#include "link/ZarnetCommands.h"

namespace vextor {

namespace t = task_texts;

namespace {

constexpr uint8_t kVextorType = 32;
constexpr uint16_t kMinFirmware = 201;

} // namespace

void DeviceTasks::identifyZarnet() {
    project_.LinkUp = false;
    // Cleared first so that a failed read below never lets a read take the previous tick's
    // cfgVersion for this controller's.
    identity_.cfgVersionKnown = false;
    ++identity_.attempts;
    link_.DeviceAddress = project_.activeZarnetAddress();
    sleepMs(kRequestPauseMs);

    uint8_t type = 0, build = 0;
    uint16_t version = 0;
    // Any early return leaves LinkUp false and counts an attempt without a success;
    // versionPanelText then shows nothing.
    if (!GetDeviceVersion(link_, 0, type, version, build))
        return;
    link_.DeviceType = type;
    link_.FirmwareVersion = version;
    link_.FirmwareBuild = build;
    // A device of another type clears the mark, so later ticks do not identify it again until the
    // engineer marks one.
    if (type != kVextorType) {
        dialogs_.message(t::kNotVextor);
        project_.ClearMark();
        return;
    }
    project_.LinkUp = true;
    identity_.version =
        t::kVersionHead + formatHundredths(version) + QLatin1Char(':') + QString::number(build);
    // Firmware below kMinFirmware still gets its version text and LinkUp, but the mark is cleared.
    if (version < kMinFirmware) {
        dialogs_.message(t::kVersionTooOld);
        project_.ClearMark();
        return;
    }

    sleepMs(kRequestPauseMs);
    uint8_t panelType = 0, panelBuild = 0;
    uint16_t panel = 0;
    // The panel request may fail without ending the identification; panelVersion then keeps its
    // earlier text.
    if (GetDeviceVersion(link_, 1, panelType, panel, panelBuild))
        identity_.panelVersion =
            panel == kNoPanelVersion ? QString() : t::kPanelZarnet + formatHundredths(panel);

    sleepMs(kRequestPauseMs);
    uint8_t bytes[2] = {0, 0};
    // A failed read here leaves LinkUp true but adds no success, so the failure count for the
    // statistics still grows.
    if (!ReadMemory(link_, bytes, kCfgVersionAddress, 2))
        return;
    identity_.cfgVersion = wordFromImage(bytes);
    identity_.cfgVersionKnown = true;
    identity_.cfgVersionText = identity_.cfgVersion == kNoCfgVersion
                                   ? QString()
                                   : t::kCfgVersion + formatHundredths(identity_.cfgVersion);

    // A decline is remembered in updateDeclined, so the offer is not repeated on later ticks;
    // acceptance queues a write and tells the worker through updateAccepted.
    if (identity_.cfgVersion != kConfigLayoutVersion && !identity_.updateDeclined) {
        if (askConfigurationUpdate()) {
            queueTask(LineTask::WriteConfig);
            if (hooks_.updateAccepted)
                hooks_.updateAccepted();
        } else {
            identity_.updateDeclined = true;
        }
    }
    ++identity_.successes;
}

bool DeviceTasks::askConfigurationUpdate() {
    // The warning is asked only after a first yes; both must be yes.
    return dialogs_.askYesNo(t::kAskUpdate, t::kCaption) &&
           dialogs_.askYesNo(t::kAskUpdateWarning, t::kCaption);
}

void DeviceTasks::identifyModbus() {
    project_.LinkUp = false;
    ++identity_.attempts;
    const auto request = modbusIdentifyRequest(project_.activeModbusAddress());
    // 256 bytes hold any length a uint8_t replyLength can report.
    uint8_t reply[256] = {};
    uint8_t replyLength = 0;
    if (!modbus_.ModbusExchange(request.data(), static_cast<uint8_t>(request.size()), reply, replyLength))
        return;
    const auto identity = modbusIdentityFromReply(reply, replyLength);
    if (!identity)
        return;
    // Any reply that parses counts as a success with LinkUp set; only the Vextor type refreshes
    // the version texts.
    if (identity->deviceType == kVextorType) {
        identity_.version = t::kVersionHead + formatHundredths(identity->firmware);
        identity_.panelVersion =
            identity->panel != 0 ? t::kPanelModbus + formatHundredths(identity->panel) : QString();
    }
    ++identity_.successes;
    project_.LinkUp = true;
}

// ---------------------------------------------------------------- connection display

QString DeviceTasks::versionPanelText() const {
    if (!project_.LinkUp)
        return {};
    return t::kPanelPad + identity_.version + identity_.panelVersion + identity_.cfgVersionText +
           t::kPanelPad;
}

} // namespace vextor
