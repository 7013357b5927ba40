/*
 * Runs the service page's buttons by handing each controller operation to ServiceLine and showing
 * its result. Every operation goes through runOnce under its own TaskTurn. The pending_ set marks
 * that turn busy until the line calls back on the caller's thread, and the callback then fills the
 * view and calls changed(). Writes that change how the controller behaves queue LineTask::Reset
 * when they succeed. Address and Modbus changes are also written back into the marked controller's
 * record, followed by linkChanged, so the line reaches the controller where it now answers.
 */
#include "ServicePanel.h"

#include "base/NumberInput.h"
#include "texts.h"

#include "base/Clock.h"
#include "link/AddressLimits.h"
#include "link/ControllerMemory.h"
#include "link/ModbusParams.h"
#include "link/ZarnetCommands.h"

#include <array>
#include <memory>

namespace vextor {

namespace t = device_texts;

namespace {
// Upper bound for the reply delay asked in changeReplyDelay; it matches the "0...255" in
// kDelayPrompt, so the two change together.
constexpr int kMaxReplyDelay = 255;
} // namespace

// Seeds the clock fields with the computer's time, so the page shows a valid date and time before
// any read.
ServicePanel::ServicePanel(UserDialogs& dialogs, ServiceLine& line) : dialogs_(dialogs), line_(line) {
    const QDateTime now = QDateTime::currentDateTime();
    view.date = now.date();
    view.time = now.time();
}

// With nothing marked the view keeps what it had. Otherwise the delay text is cleared because it
// came from a read, and showModbusSettings ends in changed(), so the whole refresh notifies once.
void ServicePanel::showMarkedDevice() {
    const auto marked = line_.markedLink();
    if (!marked)
        return;
    view.zarnetAddressText = QString::number(marked->zarnetAddress);
    view.replyDelayText.clear();
    showModbusSettings(marked->modbusAddress, marked->mbParams);
}

void ServicePanel::runOnce(TaskTurn turn, std::function<bool(LineAccess&)> op,
                           std::function<void(bool)> done) {
    // A second press while the same operation waits for the line is no second request: it would only
    // repeat the frame and the message.
    if (!pending_.insert(turn).second)
        return;
    // The turn is erased before done runs, so done may start the same operation again. Since done
    // is heard even when op never ran, a turn cannot stay busy for good.
    line_.run(turn, std::move(op), [this, turn, done = std::move(done)](bool ok) {
        pending_.erase(turn);
        done(ok);
    });
}

// Splits the line byte into the three list indexes; modbusParamsByte packs them back, so a byte
// read and shown goes out unchanged when nothing is picked.
void ServicePanel::showModbusSettings(uint8_t address, uint8_t mbParams) {
    view.modbusAddressText = QString::number(address);
    view.speedIndex = mbBaudIndex(mbParams);
    view.frameIndex = mbFrameIndex(mbParams);
    view.floatIndex = mbFloatOrderIndex(mbParams);
    changed();
}

void ServicePanel::changed() {
    if (viewChanged)
        viewChanged();
}

void ServicePanel::readClock() {
    // Shared between op, which fills it on the line, and done, which reads it later on the
    // caller's thread. Layout: hour, minute, second, day, month, year since 2000. For example, 14,
    // 5, 0, 21, 3, 24 reads as 14:05:00 on 21.03.2024.
    auto clock = std::make_shared<std::array<uint8_t, 6>>();
    runOnce(
        TaskTurn::ReadClock, [clock](LineAccess& a) { return ReadDeviceClock(a.link, *clock); },
        [this, clock](bool ok) {
            const std::array<uint8_t, 6>& c = *clock;
            const QTime time(c[0], c[1], c[2]);
            const QDate date(2000 + c[5], c[4], c[3]);
            // A clock the controller cannot hold (a month 13 after a flat battery) is no reading.
            if (!ok || !time.isValid() || !date.isValid()) {
                dialogs_.message(t::kReadError);
                return;
            }
            view.time = time;
            view.date = date;
            changed();
        });
}

void ServicePanel::takeComputerClock(const QDateTime& now) {
    view.date = now.date();
    view.time = now.time();
    changed();
}

void ServicePanel::writeClock() {
    // Same layout as readClock. The year goes out as year % 100 (2024 gives 24), and readClock
    // adds 2000 back.
    const std::array<uint8_t, 6> clock = {
        static_cast<uint8_t>(view.time.hour()),   static_cast<uint8_t>(view.time.minute()),
        static_cast<uint8_t>(view.time.second()), static_cast<uint8_t>(view.date.day()),
        static_cast<uint8_t>(view.date.month()),  static_cast<uint8_t>(view.date.year() % 100)};
    runOnce(
        TaskTurn::WriteClock, [clock](LineAccess& a) { return WriteDeviceClock(a.link, clock); },
        [this](bool ok) { dialogs_.message(ok ? t::kWriteDone : t::kWriteError); });
}

// The inverse of the split in showModbusSettings, packing the three lists' current indexes.
uint8_t ServicePanel::modbusParamsByte() const {
    return composeMbParams(0, view.speedIndex, view.frameIndex, view.floatIndex);
}

std::optional<uint8_t> ServicePanel::modbusAddress() const {
    bool ok = false;
    // Trimmed, so " 17 " is read as 17; empty or non-numeric text fails toInt and yields nullopt.
    const int value = view.modbusAddressText.trimmed().toInt(&ok);
    // Anything outside the Modbus range would be cut to its low byte on the way.
    if (!ok || value < kMinModbusAddress || value > kMaxModbusAddress)
        return std::nullopt;
    return static_cast<uint8_t>(value);
}

// Takes the address and line byte from the page's fields, not from the controller. A bad address
// is reported and nothing is stored; with no mark, it returns silently.
void ServicePanel::storeModbusInProject() {
    const auto address = modbusAddress();
    if (!address) {
        dialogs_.message(t::kBadValue);
        return;
    }
    auto marked = line_.markedLink();
    if (!marked)
        return;
    marked->modbusAddress = *address;
    marked->mbParams = modbusParamsByte();
    line_.storeMarkedLink(*marked);
    if (linkChanged)
        linkChanged();
}

void ServicePanel::readModbusParams() {
    auto bytes = std::make_shared<std::array<uint8_t, 2>>();
    runOnce(
        TaskTurn::ReadModbusParams,
        [bytes](LineAccess& a) {
            // Each one-byte read is followed by the request pause. The address is read even when
            // the params read failed, and both must succeed.
            const bool params = ReadMemory(a.link, &(*bytes)[0], kMbParamsAddress, 1);
            sleepMs(kRequestPauseMs);
            const bool address = ReadMemory(a.link, &(*bytes)[1], kMbAddressAddress, 1);
            sleepMs(kRequestPauseMs);
            return params && address;
        },
        [this, bytes](bool ok) {
            if (ok) {
                // bytes holds params first and address second, while showModbusSettings takes
                // address first. storeModbusInProject then reads the fields just set from these
                // bytes.
                showModbusSettings((*bytes)[1], (*bytes)[0]);
                dialogs_.message(t::kReadDone);
                // The project keeps the controller's settings as read.
                storeModbusInProject();
            } else {
                // Nothing was read: the project keeps its own settings. Taking the page's fields here
                // would put defaults in place of the real ones, and over a Modbus link, where this read
                // always fails, the link would be lost for good.
                dialogs_.message(t::kReadError);
            }
        });
}

void ServicePanel::writeModbusParams() {
    const auto address = modbusAddress();
    if (!address) {
        dialogs_.message(t::kBadValue);
        return;
    }
    const uint8_t params = modbusParamsByte();
    runOnce(
        TaskTurn::WriteModbusParams,
        [params, address = *address](LineAccess& a) {
            const bool paramsWritten = WriteMemory(a.link, &params, kMbParamsAddress, 1);
            sleepMs(kRequestPauseMs);
            // The address is written only after the params were; the pause still follows either
            // way.
            const bool addressWritten = paramsWritten && WriteMemory(a.link, &address, kMbAddressAddress, 1);
            sleepMs(kRequestPauseMs);
            return addressWritten;
        },
        [this](bool ok) {
            if (ok) {
                dialogs_.message(t::kWriteDonePlain);
                line_.queue(LineTask::Reset);
            } else {
                dialogs_.message(t::kWriteError);
            }
            // Runs after a failed write too, so the record takes the page's fields whether or not
            // the controller did.
            storeModbusInProject();
        });
}

void ServicePanel::readReplyDelay() {
    auto delay = std::make_shared<uint16_t>(0);
    runOnce(
        TaskTurn::ReadReplyDelay, [delay](LineAccess& a) { return ReadReplyDelay(a.link, *delay); },
        [this, delay](bool ok) {
            if (!ok) {
                dialogs_.message(t::kReadError);
                return;
            }
            view.replyDelayText = QString::number(*delay);
            changed();
        });
}

void ServicePanel::changeReplyDelay() {
    if (!dialogs_.askYesNo(t::kAskWriteDelay, t::kCaption))
        return;
    // The current text is the default; empty text gives 0. The field shows the new value before
    // the write is answered, and keeps it if the write fails.
    const auto delay =
        askWholeNumber(dialogs_, t::kDelayPrompt, view.replyDelayText.toInt(), 0, kMaxReplyDelay);
    if (!delay)
        return;
    view.replyDelayText = QString::number(*delay);
    changed();
    runOnce(
        TaskTurn::WriteReplyDelay,
        [value = static_cast<uint16_t>(*delay)](LineAccess& a) { return WriteReplyDelay(a.link, value); },
        [this](bool ok) {
            dialogs_.message(ok ? t::kWriteDone : t::kWriteError);
            if (ok)
                line_.queue(LineTask::Reset);
        });
}

void ServicePanel::changeZarnetAddress() {
    if (!dialogs_.askYesNo(t::kAskWriteAddress, t::kCaption))
        return;
    const auto address = askWholeNumber(dialogs_, t::kAddressPrompt, view.zarnetAddressText.toInt(),
                                        kMinZarnetAddress, kMaxZarnetAddress);
    if (!address)
        return;
    const auto value = static_cast<uint8_t>(*address);
    // The field and the marked record change only after the controller confirms the new address,
    // then Reset is queued.
    runOnce(
        TaskTurn::WriteZarnetAddress, [value](LineAccess& a) { return ChangeDeviceAddress(a.link, value); },
        [this, value](bool ok) {
            if (!ok) {
                dialogs_.message(t::kWriteError);
                return;
            }
            dialogs_.message(t::kWriteDone);
            view.zarnetAddressText = QString::number(value);
            changed();
            // The project now reaches the controller at its new address.
            if (auto marked = line_.markedLink()) {
                marked->zarnetAddress = value;
                line_.storeMarkedLink(*marked);
                if (linkChanged)
                    linkChanged();
            }
            line_.queue(LineTask::Reset);
        });
}

void ServicePanel::chooseSound(int index) {
    if (index != 0 && index != 1)
        return;
    view.soundIndex = index;
    // Item 0 ("on") writes 1 and item 1 writes 0. On failure soundIndex falls back to -1, so
    // neither item shows as chosen.
    const uint8_t value = index == 0 ? 1 : 0;
    runOnce(
        TaskTurn::Sound, [value](LineAccess& a) { return WriteMemory(a.link, &value, kSoundAddress, 1); },
        [this, index](bool ok) {
            if (ok) {
                dialogs_.message(index == 0 ? t::kSoundOn : t::kSoundOff);
                line_.queue(LineTask::Reset);
                return;
            }
            dialogs_.message(t::kWriteError);
            view.soundIndex = -1;
            changed();
        });
}

void ServicePanel::reset() {
    if (confirmStopVisual && !confirmStopVisual())
        return;
    line_.queue(LineTask::Reset);
}

void ServicePanel::switchToModbus() {
    if (confirmStopVisual && !confirmStopVisual())
        return;
    // The project learns the controller's Modbus settings before the switch makes them the link's.
    readModbusParams();
    line_.queue(LineTask::SwitchToModbus);
}

// Unlike reset and switchToModbus, this asks confirmStopVisual nothing before queueing.
void ServicePanel::switchToZarnet() {
    line_.queue(LineTask::SwitchToZarnet);
}

} // namespace vextor
