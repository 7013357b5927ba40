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
    CfgVersionKnown = false;
    ++IdentAttempts;
    link_.DeviceAddress = project_.activeZarnetAddress();
    sleepMs(kRequestPauseMs);

    uint8_t type = 0, build = 0;
    uint16_t version = 0;
    if (!GetDeviceVersion(link_, 0, type, version, build))
        return;
    link_.DeviceType = type;
    link_.FirmwareVersion = version;
    link_.FirmwareBuild = build;
    if (type != kVextorType) {
        dialogs_.message(t::kNotVextor);
        project_.ClearMark();
        return;
    }
    project_.LinkUp = true;
    VersionText = t::kVersionHead + formatHundredths(version) + QLatin1Char(':') + QString::number(build);
    if (version < kMinFirmware) {
        dialogs_.message(t::kVersionTooOld);
        project_.ClearMark();
        return;
    }

    sleepMs(kRequestPauseMs);
    uint8_t panelType = 0, panelBuild = 0;
    uint16_t panel = 0;
    if (GetDeviceVersion(link_, 1, panelType, panel, panelBuild))
        PanelVersionText = panel == kNoPanelVersion ? QString() : t::kPanelZarnet + formatHundredths(panel);

    sleepMs(kRequestPauseMs);
    uint8_t bytes[2] = {0, 0};
    if (!ReadMemory(link_, bytes, kCfgVersionAddress, 2))
        return;
    CfgVersion = wordFromImage(bytes);
    CfgVersionKnown = true;
    CfgVersionText = CfgVersion == kNoCfgVersion ? QString() : t::kCfgVersion + formatHundredths(CfgVersion);

    if (CfgVersion != kConfigLayoutVersion && !CfgUpdateDeclined) {
        if (askConfigurationUpdate()) {
            queueTask(LineTask::WriteConfig);
            if (hooks.updateAccepted)
                hooks.updateAccepted();
        } else {
            CfgUpdateDeclined = true;
        }
    }
    ++IdentSuccesses;
}

bool DeviceTasks::askConfigurationUpdate() {
    return dialogs_.askYesNo(t::kAskUpdate, t::kCaption) &&
           dialogs_.askYesNo(t::kAskUpdateWarning, t::kCaption);
}

void DeviceTasks::identifyModbus() {
    project_.LinkUp = false;
    ++IdentAttempts;
    const auto request = modbusIdentifyRequest(project_.activeModbusAddress());
    uint8_t reply[256] = {};
    uint8_t replyLength = 0;
    if (!modbus_.ModbusExchange(request.data(), static_cast<uint8_t>(request.size()), reply, replyLength))
        return;
    const auto identity = modbusIdentityFromReply(reply, replyLength);
    if (!identity)
        return;
    if (identity->deviceType == kVextorType) {
        VersionText = t::kVersionHead + formatHundredths(identity->firmware);
        PanelVersionText =
            identity->panel != 0 ? t::kPanelModbus + formatHundredths(identity->panel) : QString();
    }
    ++IdentSuccesses;
    project_.LinkUp = true;
}

// ---------------------------------------------------------------- connection display

QString DeviceTasks::versionPanelText() const {
    if (!project_.LinkUp)
        return {};
    return t::kPanelPad + VersionText + PanelVersionText + CfgVersionText + t::kPanelPad;
}

} // namespace vextor
