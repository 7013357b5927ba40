// A frame is the answer only of the request it follows: late replies, replies that break off and
// frames nobody asked for never answer a later request, on the device-protocol link and on Modbus.
#include "link/FrameTap.h"
#include "link/ModbusMaster.h"
#include "link/ZarnetCommands.h"
#include "link/ZarnetLink.h"
#include "support/FakeSerialPort.h"
#include "support/ManualClock.h"
#include "support/TimedSerialPort.h"

#include <gtest/gtest.h>

using namespace vextor;
using namespace vextor::testing;

namespace {

using Arrival = TimedSerialPort::Arrival;

// A controller at address 5: the two boards' versions, and memory whose bytes tell their address.
Bytes controllerReply(const Bytes& request) {
    const uint8_t command = request.at(3);
    if (command == 0x0D) {
        const uint8_t board = request.at(5);
        const uint16_t version = board == 0 ? 201 : 105;
        return zarnetReply(5, 0x00, {0x20, uint8_t(version & 0xFF), uint8_t(version >> 8), 3});
    }
    if (command == 0x43) {
        const uint32_t address = request[4] | (request[5] << 8) | (request[6] << 16);
        Bytes data{0x00}; // a zero, then the bytes
        for (uint8_t i = 0; i < request[7]; ++i)
            data.push_back(static_cast<uint8_t>(address + i));
        return zarnetReply(5, 0x44, data);
    }
    return {};
}

uint16_t boardVersion(ZarnetLink& link, uint8_t board) {
    uint8_t type = 0, build = 0;
    uint16_t version = 0;
    // As the callers do: a failed request is tried again.
    for (int attempt = 0; attempt < 4; ++attempt)
        if (GetDeviceVersion(link, board, type, version, build))
            return version;
    return 0;
}

struct Recorded {
    std::vector<LinkFrame> frames;
    FrameTap tap{[this](const LinkFrame& f) { frames.push_back(f); }};
    int count(FrameVerdict v) const {
        return int(
            std::count_if(frames.begin(), frames.end(), [v](const LinkFrame& f) { return f.verdict == v; }));
    }
};

} // namespace

// The first reply comes just after its request's time-out (702 ms with the usual time-outs), every
// later one at once: the retry must not take the late reply, nor the next request the retry's.
TEST(LineQuiet, ALateReplyNeverAnswersALaterRequest) {
    for (const int64_t delay : {703, 710, 722, 727, 760, 900, 1300}) {
        SCOPED_TRACE(delay);
        ManualClock clock;
        TimedSerialPort port(clock, [delay](const Bytes& request, int index) {
            return std::vector<Arrival>{{index == 0 ? delay : 5, controllerReply(request)}};
        });
        port.open("COM1", {});
        ZarnetLink link(&port);
        link.DeviceAddress = 5;
        Recorded traffic;
        link.setTap(&traffic.tap);

        EXPECT_EQ(boardVersion(link, 0), 201);
        EXPECT_EQ(boardVersion(link, 1), 105); // the display board, not the main board's late answer
        uint8_t bytes[4] = {};
        ASSERT_TRUE(ReadMemory(link, bytes, 0x100, 4));
        EXPECT_EQ(bytes[0], 0x00);
        EXPECT_EQ(bytes[3], 0x03);
        ASSERT_TRUE(ReadMemory(link, bytes, 0x210, 4));
        EXPECT_EQ(bytes[0], 0x10);

        // The late reply was seen, dropped and shown as such, with the request it was late for.
        if (delay < 702 + 702) {
            EXPECT_EQ(traffic.count(FrameVerdict::Extra), 1);
            EXPECT_EQ(link.stats.droppedFrames, 1u);
            const auto extra =
                std::find_if(traffic.frames.begin(), traffic.frames.end(),
                             [](const LinkFrame& f) { return f.verdict == FrameVerdict::Extra; });
            EXPECT_EQ(frameCommandText(*extra), "GetDeviceVersion");
            EXPECT_EQ(frameVerdictText(*extra), "extra frame");
        }
        EXPECT_EQ(link.stats.foreignFrames, 0u);
    }
}

// A controller slower than the time-out: every request fails and is told as late; no reply is ever
// taken for the next request's.
TEST(LineQuiet, AControllerThatAlwaysAnswersLateFailsHonestly) {
    ManualClock clock;
    TimedSerialPort port(clock, [](const Bytes& request, int) {
        return std::vector<Arrival>{{750, controllerReply(request)}};
    });
    port.open("COM1", {});
    ZarnetLink link(&port);
    link.DeviceAddress = 5;
    uint8_t bytes[4] = {};
    for (uint32_t address : {0x100u, 0x200u, 0x300u, 0x400u})
        EXPECT_FALSE(ReadMemory(link, bytes, address, 4)) << address;
    ASSERT_TRUE(link.lateReplyMs.has_value());
    EXPECT_GE(*link.lateReplyMs, 750);
    EXPECT_LE(*link.lateReplyMs, 760);
    EXPECT_EQ(link.stats.droppedFrames, 3u); // the last one's answer comes after everything asked

    // Once it answers in time again, the note goes.
    TimedSerialPort quick(clock, [](const Bytes& request, int) {
        return std::vector<Arrival>{{5, controllerReply(request)}};
    });
    quick.open("COM1", {});
    link.setPort(&quick);
    EXPECT_TRUE(ReadMemory(link, bytes, 0x100, 4));
    EXPECT_FALSE(link.lateReplyMs.has_value());
}

// A controller that was stopped while two requests timed out answers its backlog at once when it
// runs again: the first frame after the next request is the answer of an earlier one, and it is not
// taken, because another frame follows it at once.
TEST(LineQuiet, ABacklogOfAnswersIsNotTakenForTheNextRequest) {
    ManualClock clock;
    std::vector<Bytes> asked;
    TimedSerialPort port(clock, [&](const Bytes& request, int index) {
        asked.push_back(request);
        std::vector<Arrival> arrivals;
        if (index == 2)
            for (int i = 0; i <= 2; ++i)
                arrivals.push_back({5 + 12 * i, controllerReply(asked[size_t(i)])});
        else if (index > 2)
            arrivals.push_back({5, controllerReply(request)});
        return arrivals;
    });
    port.open("COM1", {});
    ZarnetLink link(&port);
    link.DeviceAddress = 5;
    Recorded traffic;
    link.setTap(&traffic.tap);
    uint8_t type = 0, build = 0;
    uint16_t version = 0;
    EXPECT_FALSE(GetDeviceVersion(link, 1, type, version, build));
    EXPECT_FALSE(GetDeviceVersion(link, 1, type, version, build));
    EXPECT_EQ(boardVersion(link, 0), 201);            // not the display board's 1,05 of the backlog
    EXPECT_EQ(traffic.count(FrameVerdict::Extra), 2); // the first frame and what followed it
    EXPECT_EQ(traffic.count(FrameVerdict::Good), 1);
    EXPECT_EQ(boardVersion(link, 1), 105);
}

// A reply that stalls after 7 bytes and sends its tail 300 ms later: the retry reads its own reply,
// not the old tail as a wrong address, a bad length or a bad CRC.
TEST(LineQuiet, TheTailOfABrokenReplyIsDroppedBeforeTheRetry) {
    ManualClock clock;
    TimedSerialPort port(clock, [](const Bytes& request, int index) {
        const Bytes reply = controllerReply(request);
        if (index > 0)
            return std::vector<Arrival>{{5, reply}};
        return std::vector<Arrival>{{5, Bytes(reply.begin(), reply.begin() + 7)},
                                    {5 + 7 + 300, Bytes(reply.begin() + 7, reply.end())}};
    });
    port.open("COM1", {});
    ZarnetLink link(&port);
    link.DeviceAddress = 5;
    Recorded traffic;
    link.setTap(&traffic.tap);
    uint8_t bytes[40] = {};
    EXPECT_FALSE(ReadMemory(link, bytes, 0x500, 40));
    ASSERT_TRUE(ReadMemory(link, bytes, 0x500, 40));
    EXPECT_EQ(bytes[39], 0x27);
    EXPECT_EQ(traffic.count(FrameVerdict::Short), 1);
    EXPECT_EQ(traffic.count(FrameVerdict::Extra), 1);
    EXPECT_EQ(traffic.count(FrameVerdict::BadCrc) + traffic.count(FrameVerdict::WrongAddress) +
                  traffic.count(FrameVerdict::BadLength),
              0);
}

// What waits before a request answers nothing of ours: it is dropped and counted as another
// master's; an answering controller costs no wait at all.
TEST(LineQuiet, AFrameNobodyAskedForIsDroppedAndCounted) {
    ManualClock clock;
    TimedSerialPort port(clock, [](const Bytes& request, int) {
        return std::vector<Arrival>{{5, controllerReply(request)}};
    });
    port.open("COM1", {});
    ZarnetLink link(&port);
    link.DeviceAddress = 5;
    Recorded traffic;
    link.setTap(&traffic.tap);
    uint8_t bytes[4] = {};
    ASSERT_TRUE(ReadMemory(link, bytes, 0x100, 4));
    const int64_t quick = clock.now;
    EXPECT_LT(quick, 40); // the request, 5 ms, the reply: no settling after a good exchange
    // Another master's request and its answer pass by on the line.
    port.arriveAt(clock.now + 10, withZarnetCrc({0x07, 0x06, 0x11, 0x43, 0x00, 0x01}));
    clock.now += 100;
    ASSERT_TRUE(ReadMemory(link, bytes, 0x300, 4));
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(link.stats.foreignFrames, 1u);
    ASSERT_EQ(traffic.count(FrameVerdict::Extra), 1);
    const auto extra = std::find_if(traffic.frames.begin(), traffic.frames.end(),
                                    [](const LinkFrame& f) { return f.verdict == FrameVerdict::Extra; });
    EXPECT_EQ(frameCommandText(*extra), "-");
}

// The same rule on Modbus: the identification's late answer does not answer the switch request.
TEST(LineQuiet, ModbusDropsALateReplyToo) {
    auto withCrc = [](Bytes f) {
        const uint16_t crc = ModbusCrc16(f.data(), f.size());
        f.push_back(static_cast<uint8_t>(crc & 0xFF));
        f.push_back(static_cast<uint8_t>(crc >> 8));
        return f;
    };
    ManualClock clock;
    TimedSerialPort port(
        clock,
        [&](const Bytes& request, int index) {
            const Bytes reply = request[1] == 0x03 ? withCrc({0x01, 0x03, 0x06, 0, 0x20, 0, 0xC9, 0, 0x69})
                                                   : Bytes(request.begin(), request.end());
            return std::vector<Arrival>{{index == 0 ? 260 : 5, reply}};
        },
        PortRole::Modbus);
    port.open("COM2", {});
    ModbusMaster master(&port);
    uint8_t reply[256] = {};
    uint8_t length = 0;
    const auto id = modbusIdentifyRequest(1);
    EXPECT_FALSE(master.ModbusExchange(id.data(), 6, reply, length)); // the answer comes after its 228 ms
    const auto sw = modbusSwitchToZarnetRequest(1);
    ASSERT_TRUE(master.ModbusExchange(sw.data(), 6, reply, length));
    EXPECT_EQ(reply[1], 0x06); // its own echo, not the identification
    EXPECT_EQ(master.droppedFrames, 1u);
}
