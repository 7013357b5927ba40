#pragma once
// A scripted serial port with time: each request is answered by frames that arrive at given delays
// after it, a byte a millisecond (about the 9600-baud line), and reads wait for them under the port's
// time-outs on a ManualClock instead of real time. It shows what a late or broken-off reply does to
// the exchanges that follow, in milliseconds of test time.
#include "ManualClock.h"
#include "link/SerialPort.h"

#include <deque>
#include <functional>
#include <vector>

namespace vextor::testing {

class TimedSerialPort : public SerialPort {
public:
    using Bytes = std::vector<uint8_t>;
    // One frame on its way: its first byte arrives delayMs after the request was written.
    struct Arrival {
        int64_t delayMs = 0;
        Bytes bytes;
    };
    // Computes what answers a request (index counts the requests from 0).
    using Responder = std::function<std::vector<Arrival>(const Bytes& request, int index)>;

    TimedSerialPort(ManualClock& clock, Responder responder, PortRole role = PortRole::Zarnet)
        : SerialPort(role), clock_(clock), responder_(std::move(responder)) {}

    std::vector<Bytes> writes;
    // Bytes that arrive at a given time whatever was asked (another master on the line).
    void arriveAt(int64_t ms, const Bytes& bytes);

    uint32_t open(const QString& name, const LineSettings&) override;
    bool close() override;
    bool isOpen() const override { return open_; }
    QString deviceName() const override { return name_; }
    void purge() override;
    bool write(const uint8_t* data, size_t count) override;
    size_t read(uint8_t* data, size_t count) override;
    size_t readPending(uint8_t* data, size_t count) override;
    int64_t nowMs() const override { return clock_.now; }

private:
    struct TimedByte {
        int64_t ms;
        uint8_t value;
    };
    ManualClock& clock_;
    Responder responder_;
    std::deque<TimedByte> incoming_; // in order of arrival
    bool open_ = false;
    QString name_;
    void schedule(int64_t firstMs, const Bytes& bytes);
};

} // namespace vextor::testing
