/*
 * Turns the service panels' typed entries into commands for the controller and shows what comes
 * back. Each entry is trimmed and checked first; a bad one shows a message and nothing is sent.
 * The link work goes to ControllerAccess as an operation plus a completion. A shared_ptr captured
 * by both carries the operation's result to the completion, and it starts at failure, so a
 * completion that finds the operation did not run reports an error.
 */
#include "ServiceMenus.h"

#include "OutputCommands.h"
#include "base/NumericConversions.h"
#include "base/texts.h"
#include "link/ZarnetCommands.h"
#include "texts.h"

#include <cmath>
#include <memory>

namespace vextor::monitor {

namespace t = monitor_texts;

// The whole trimmed text must be an integer 0..255, e.g. "12" gives 12, while "300" or "1.5" shows
// the format error.
std::optional<uint8_t> ServiceMenus::byteEntry(const QString& text) {
    long long v = 0;
    if (!parseInteger(text.trimmed(), v) || v < 0 || v > 255) {
        dialogs_.message(QString::fromUtf8(base_texts::kFormatError));
        return std::nullopt;
    }
    return static_cast<uint8_t>(v);
}

// The number must stay finite as a float: 1e39 parses as a double but overflows a float, so it is
// refused.
std::optional<float> ServiceMenus::singleEntry(const QString& text) {
    double v = 0;
    if (!parseNumber(text.trimmed(), v) || !std::isfinite(static_cast<float>(v))) {
        dialogs_.message(QString::fromUtf8(base_texts::kFormatError));
        return std::nullopt;
    }
    return static_cast<float>(v);
}

// With no handler set, a failed slave command is not counted anywhere.
void ServiceMenus::countError() {
    if (communicationError)
        communicationError();
}

// The entries are checked in order, and the first bad one shows its message and ends the call, so
// a bad address hides a bad number.
bool ServiceMenus::setDiscreteOutput(const QString& address, const QString& number, bool on,
                                     std::function<void()> close) {
    const auto a = byteEntry(address);
    if (!a)
        return false;
    const auto n = byteEntry(number);
    if (!n)
        return false;
    // A slave: the panel closes only once the slave's answer has come.
    if (*a > 0) {
        slaveCommand(slaveOutputStateCommand(*a, *n, on), std::move(close));
        return true;
    }
    // The controller's own output: it answers with an echo, and nothing is shown either way.
    controller_.run([n = *n, on](ZarnetLink& link) { SetOutputState(link, n, on ? 1 : 0); }, {});
    // The panel closes at once, and the empty completion means no result is ever shown for the
    // controller's own output.
    if (close)
        close();
    return true;
}

bool ServiceMenus::setAnalogOutput(const QString& address, const QString& number, const QString& volts,
                                   std::function<void()> close) {
    const auto a = byteEntry(address);
    if (!a)
        return false;
    const auto n = byteEntry(number);
    if (!n)
        return false;
    const auto v = singleEntry(volts);
    if (!v)
        return false;
    if (*a > 0) {
        slaveCommand(slaveOutputValueCommand(*a, *n, *v), std::move(close));
        return true;
    }
    // The voltage is sent as typed, with no check of the output range.
    controller_.run([n = *n, v = *v](ZarnetLink& link) { SetOutputValue(link, n, v); }, {});
    if (close)
        close();
    return true;
}

// outcome is shared between the operation and its completion. If the operation did not run,
// outcome stays Failed and the error is counted; an unmatched echo still closes the panel.
void ServiceMenus::slaveCommand(std::vector<uint8_t> command, std::function<void()> close) {
    auto outcome = std::make_shared<SlaveCommandOutcome>();
    controller_.run([command = std::move(command),
                     outcome](ZarnetLink& link) { *outcome = runSlaveCommand(link, command); },
                    [this, outcome, close = std::move(close)](bool ran) {
                        // Whether the slave echoed the output is not shown: the answer having come is enough.
                        if (!ran || outcome->result == SlaveCommandResult::Failed) {
                            countError();
                            return;
                        }
                        if (close)
                            close();
                    });
}

// The panel closes before anything is sent, and the result comes later as a message. Any parameter
// other than the hot water temperature writes the proportional coefficient.
bool ServiceMenus::writeParameter(Parameter parameter, const QString& value, std::function<void()> close) {
    const auto v = singleEntry(value);
    if (!v)
        return false;
    if (close)
        close();
    const uint32_t address =
        parameter == Parameter::HotWaterTemperature ? kHotWaterTemperatureAddress : kHotWaterKPropAddress;
    // Starts false so that an operation which never ran reports the write error.
    auto ok = std::make_shared<bool>(false);
    controller_.run(
        [address, v = *v, ok](ZarnetLink& link) { *ok = writeRunningSingle(link, address, v); },
        [this, ok](bool ran) { dialogs_.message(ran && *ok ? t::kOk : t::kParameterWriteError); });
    return true;
}

// A text that is not a number and a number outside 1..32 get different messages.
std::optional<int> ServiceMenus::conditionNumber(const QString& text) {
    long long n = 0;
    if (!parseInteger(text.trimmed(), n)) {
        dialogs_.message(QString::fromUtf8(base_texts::kFormatError));
        return std::nullopt;
    }
    if (n < 1 || n > kConditionCount) {
        dialogs_.message(t::kBadConditionNumber);
        return std::nullopt;
    }
    return static_cast<int>(n);
}

// A blank number does nothing and shows no message. The value read is shown with
// formatFixed(value, 5, 3).
void ServiceMenus::readConditionSetPoint(const QString& number, std::function<void(const QString&)> show) {
    if (number.trimmed().isEmpty())
        return;
    const auto n = conditionNumber(number);
    if (!n)
        return;
    // Stays empty unless the read succeeds, so a read that fails or never runs shows the read
    // error.
    auto value = std::make_shared<std::optional<float>>();
    controller_.run([address = conditionSetPointAddress(*n),
                     value](ZarnetLink& link) { *value = readRunningSingle(link, address); },
                    [this, value, show = std::move(show)](bool ran) {
                        if (!ran || !*value) {
                            dialogs_.message(t::kParameterReadError);
                            return;
                        }
                        if (show)
                            show(formatFixed(**value, 5, 3));
                    });
}

// Both fields must be filled in, or the call does nothing and shows no message.
void ServiceMenus::writeConditionSetPoint(const QString& number, const QString& value) {
    if (number.trimmed().isEmpty() || value.trimmed().isEmpty())
        return;
    const auto n = conditionNumber(number);
    if (!n)
        return;
    const auto v = singleEntry(value);
    if (!v)
        return;
    auto ok = std::make_shared<bool>(false);
    controller_.run(
        [address = conditionSetPointAddress(*n), v = *v, ok](ZarnetLink& link) {
            *ok = writeRunningSingle(link, address, v);
        },
        [this, ok](bool ran) { dialogs_.message(ran && *ok ? t::kOk : t::kParameterWriteError); });
}

void ServiceMenus::toggleSound(uint8_t held, std::function<void(uint8_t)> written) {
    // Only bit 0 of the held byte counts: 1 or 3 give 0, 0 or 2 give 1, so the written byte is
    // always 0 or 1.
    const uint8_t next = (held & 1) ? 0 : 1;
    auto ok = std::make_shared<bool>(false);
    controller_.run([next, ok](ZarnetLink& link) { *ok = writeRunningSound(link, next); },
                    [this, next, ok, written = std::move(written)](bool ran) {
                        // On failure the image is not told, so the held byte still shows the old
                        // state.
                        if (!ran || !*ok) {
                            dialogs_.message(t::kSoundError);
                            return;
                        }
                        // The image takes the new byte only once the controller holds it, so that a
                        // second try after a failure writes the same intent again.
                        if (written)
                            written(next);
                        // The message names the new state that was written.
                        dialogs_.message(next ? t::kSoundTurnedOn : t::kSoundTurnedOff);
                    });
}

} // namespace vextor::monitor
