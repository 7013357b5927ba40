/*
 * Builds the byte frames of the slave output commands and runs them through the controller's
 * relay, and reads and writes single values in the running copy of the configuration.
 * runSlaveCommand sends a frame, waits, checks the relay status, waits again and fetches the
 * answer; any failure before the fetch leaves the outcome Failed. The running-copy helpers move
 * four-byte images, or the one SoundOn byte, with plain memory reads and writes.
 */
#include "OutputCommands.h"

#include "base/Clock.h"
#include "base/NumericConversions.h"
#include "link/ZarnetCommands.h"
#include "link/ZarnetLink.h"

#include <array>
#include <cstring>

namespace vextor::monitor {

// Four bytes, e.g. slave 5, output 3, on gives {5, 21, 3, 1}.
std::vector<uint8_t> slaveOutputStateCommand(uint8_t slave, uint8_t output, bool on) {
    return {slave, kSlaveSetOutput, output, static_cast<uint8_t>(on ? 1 : 0)};
}

// Eight bytes: the 128 in the state position tells the slave that four voltage bytes follow.
std::vector<uint8_t> slaveOutputValueCommand(uint8_t slave, uint8_t output, float volts) {
    uint8_t v[4];
    std::memcpy(v, &volts, 4); // the controller's byte order is the little-endian of this machine
    return {slave, kSlaveSetOutput, output, kSlaveValueFlag, v[0], v[1], v[2], v[3]};
}

SlaveCommandOutcome runSlaveCommand(ZarnetLink& link, const std::vector<uint8_t>& command) {
    SlaveCommandOutcome outcome;
    // The echo check below reads command[3], so a frame shorter than four bytes is refused before
    // anything is sent.
    if (command.size() < 4 || !TransitSend(link, command))
        return outcome;
    sleepMs(kSlaveCommandWaitMs);
    uint8_t status = 0;
    // A status other than ready after the single wait is a failure; the status is not asked again.
    if (!TransitStatus(link, status) || status != kTransitReady)
        return outcome;
    sleepMs(kSlaveCommandFetchMs);
    std::array<uint8_t, kFrameBufferSize> answer{};
    size_t length = 0;
    if (!TransitFetch(link, answer.data(), &length))
        return outcome;
    // From here on the result is Answered even when the echo does not match; only accepted tells
    // the two apart.
    outcome.result = SlaveCommandResult::Answered;
    // The slave's frame: its address, the length, the reply code, then the output and its state (or
    // 128) as they were sent.
    outcome.accepted =
        length >= 5 && answer[0] == command[0] && answer[3] == command[2] && answer[4] == command[3];
    return outcome;
}

// The value goes in the controller's four-byte image form to the given running-copy address.
bool writeRunningSingle(ZarnetLink& link, uint32_t address, float value) {
    uint8_t bytes[4];
    floatToImage(value, bytes);
    return WriteMemory(link, bytes, address, 4);
}

// A failed read gives no value rather than a zero, so callers can tell the two apart.
std::optional<float> readRunningSingle(ZarnetLink& link, uint32_t address) {
    uint8_t bytes[4];
    if (!ReadMemory(link, bytes, address, 4))
        return std::nullopt;
    return floatFromImage(true, bytes);
}

// SoundOn is one byte, written as given.
bool writeRunningSound(ZarnetLink& link, uint8_t soundOn) {
    return WriteMemory(link, &soundOn, kRunningSoundAddress, 1);
}

} // namespace vextor::monitor
