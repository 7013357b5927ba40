/*
 * Implements the test port on a shared ManualClock, so reads never wait in real time. Write
 * records each request, asks the responder for reply frames and queues their bytes one millisecond
 * apart, in arrival order. Read moves the clock forward to each byte it takes, until the count is
 * met or a time-out expires. ReadPending and purge touch only bytes that have already arrived.
 */
#include "TimedSerialPort.h"

#include <algorithm>

namespace vextor::testing {

uint32_t TimedSerialPort::open(const QString& name, const LineSettings&) {
    name_ = name;
    open_ = true;
    return PortOk;
}

bool TimedSerialPort::close() {
    // Returns whether the port was open before this call.
    return std::exchange(open_, false);
}

void TimedSerialPort::schedule(int64_t firstMs, const Bytes& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        incoming_.push_back(TimedByte{firstMs + int64_t(i), bytes[i]});
    // A stable sort keeps bytes that share a millisecond in the order they were scheduled.
    std::stable_sort(incoming_.begin(), incoming_.end(),
                     [](const TimedByte& a, const TimedByte& b) { return a.ms < b.ms; });
}

void TimedSerialPort::arriveAt(int64_t ms, const Bytes& bytes) {
    schedule(ms, bytes);
}

void TimedSerialPort::purge() {
    // Bytes due later stay queued and still arrive after the purge.
    while (!incoming_.empty() && incoming_.front().ms <= clock_.now)
        incoming_.pop_front();
}

bool TimedSerialPort::write(const uint8_t* data, size_t count) {
    Bytes request(data, data + count);
    const int index = static_cast<int>(writes.size());
    writes.push_back(request);
    // The request's own bytes take their time on the wire before the controller can start its reply.
    const int64_t sent = clock_.now + int64_t(count);
    for (const Arrival& a : responder_(request, index))
        schedule(sent + a.delayMs, a.bytes);
    return true;
}

size_t TimedSerialPort::read(uint8_t* data, size_t count) {
    // Example: now 100, constant 50, multiplier 2 and count 8 give a deadline of 166.
    const int64_t deadline = clock_.now + timeouts_.constant + int64_t(timeouts_.multiplier) * int64_t(count);
    size_t got = 0;
    int64_t lastByte = 0;
    while (got < count) {
        int64_t limit = deadline;
        // The interval limit applies only after the first byte, measured from that byte's arrival.
        if (got > 0 && timeouts_.interval > 0)
            limit = std::min(limit, lastByte + timeouts_.interval);
        if (incoming_.empty() || incoming_.front().ms > limit) {
            // A time-out still spends the waited time, so the clock matches a real port that
            // blocked until the limit.
            clock_.now = std::max(clock_.now, limit);
            break;
        }
        clock_.now = std::max(clock_.now, incoming_.front().ms);
        data[got++] = incoming_.front().value;
        incoming_.pop_front();
        lastByte = clock_.now;
    }
    return got;
}

size_t TimedSerialPort::readPending(uint8_t* data, size_t count) {
    size_t got = 0;
    while (got < count && !incoming_.empty() && incoming_.front().ms <= clock_.now) {
        data[got++] = incoming_.front().value;
        incoming_.pop_front();
    }
    return got;
}

} // namespace vextor::testing
