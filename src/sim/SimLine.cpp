/*
 * Simulates a serial line of controllers for tests. Each frame goes to the controllers in order,
 * and the first reply wins. A seeded random generator then decides, reply by reply, whether to
 * drop, truncate, corrupt or re-address it, so a given seed and call order give the same faults
 * each time. Frames and replies are written as hex to an optional log.
 */
#include "SimLine.h"

#include "link/AddressLimits.h"
#include "link/ZarnetLink.h"

#include <algorithm>
#include <cstdio>

namespace vextor::sim {

SimLine::SimLine(uint32_t seed, FaultRates faults) : rng_(seed), faults_(faults) {}

// A second controller on an address already taken is refused. Each accepted controller gets a
// callback that asks the line whether an address is held.
bool SimLine::addController(std::unique_ptr<SimController> controller) {
    if (this->controller(controller->address()))
        return false;
    controller->setAddressTaken([this](uint8_t a) { return this->controller(a) != nullptr; });
    controllers_.push_back(std::move(controller));
    return true;
}

SimController* SimLine::controller(uint8_t address) const {
    for (const auto& c : controllers_)
        if (c->address() == address)
            return c.get();
    return nullptr;
}

bool SimLine::hasZarnet() const {
    for (const auto& c : controllers_)
        if (c->protocol() == Protocol::Zarnet)
            return true;
    return false;
}

bool SimLine::hasModbus() const {
    for (const auto& c : controllers_)
        if (c->protocol() == Protocol::Modbus)
            return true;
    return false;
}

bool SimLine::chance(double rate) {
    // Always draw, so that one rate does not shift the faults another one produces.
    const double x = std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
    return x < rate;
}

// Device-protocol frames are offered to every controller in turn, while ModBus frames go only to
// ModBus controllers whose baud matches; lineBaud 0 matches any baud.
std::optional<LineReply> SimLine::handle(const Frame& frame, int64_t nowMs, uint32_t lineBaud) {
    logFrame(nowMs, "rx", frame.bytes);
    std::optional<Bytes> reply;
    LineReply out;
    for (const auto& c : controllers_) {
        if (frame.kind == FrameKind::Zarnet) {
            reply = c->handleZarnet(frame.bytes, nowMs);
        } else {
            if (c->protocol() != Protocol::Modbus ||
                (lineBaud != 0 && lineBaud != modbusBaud(c->modbusParams())))
                continue;
            const int bits = modbusBitsPerByte(c->modbusParams());
            reply = c->handleModbus(frame.bytes, nowMs);
            out.bitsPerByte = bits;
        }
        if (reply) {
            out.delayMs = c->replyDelayMs();
            break;
        }
    }
    if (!reply)
        return std::nullopt;
    // The counter includes dropped replies, so droppedReplies_ lists 1-based positions among all
    // replies produced.
    ++replies_;
    const bool drop = chance(faults_.drop) || std::find(droppedReplies_.begin(), droppedReplies_.end(),
                                                        replies_) != droppedReplies_.end();
    // Faults are drawn and applied even to a reply that is then dropped, which keeps the random
    // sequence the same and logs the damaged bytes.
    out.bytes = injectFaults(std::move(*reply), frame.kind);
    if (drop) {
        logFrame(nowMs, "drop", out.bytes);
        return std::nullopt;
    }
    return out;
}

Bytes SimLine::injectFaults(Bytes reply, FrameKind kind) {
    const bool truncate = chance(faults_.truncate);
    const bool corrupt = chance(faults_.corrupt);
    const bool wrongAddress = chance(faults_.wrongAddress);
    // The top bit of the first byte is kept and the low seven bits a become a % limit + 1, for
    // example 5 becomes 6. The checksum is then recomputed, so the frame is well formed but
    // answers for another address.
    if (wrongAddress && !reply.empty()) {
        if (kind == FrameKind::Zarnet) {
            const uint8_t a = reply[0] & 0x7F;
            reply[0] = static_cast<uint8_t>((reply[0] & 0x80) | (a % kMaxZarnetLinkAddress + 1));
            reply.back() = ZarnetCrc8(reply.data(), reply.size() - 1);
        } else {
            reply[0] = static_cast<uint8_t>(reply[0] % kMaxModbusAddress + 1);
            reply.resize(reply.size() - 2);
            appendModbusCrc(reply);
        }
    }
    if (corrupt && !reply.empty()) {
        // The mask is 1 to 255, never 0, so the last byte always changes.
        const uint8_t flip = static_cast<uint8_t>(std::uniform_int_distribution<int>(1, 255)(rng_));
        reply.back() ^= flip;
    }
    if (truncate && reply.size() > 1) {
        // Keeps between 1 and size−1 bytes: at least one byte is lost and at least one remains.
        const size_t keep = std::uniform_int_distribution<size_t>(1, reply.size() - 1)(rng_);
        reply.resize(keep);
    }
    return reply;
}

void SimLine::logFrame(int64_t nowMs, std::string_view direction, const Bytes& bytes) {
    if (!log_)
        return;
    *log_ << nowMs << ' ' << direction;
    // Four characters: a space, two hex digits and the terminating null.
    char hex[4];
    for (uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, " %02X", b);
        *log_ << hex;
    }
    *log_ << '\n';
    // Flushed after each line, so the log is complete up to the last frame.
    log_->flush();
}

} // namespace vextor::sim
