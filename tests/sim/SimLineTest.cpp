/*
 * Tests the simulated line: it routes frames to the controller with the addressed number and
 * rejects a second controller at the same address. It also injects four kinds of fault into
 * replies, repeats its faults for the same seed, drops replies by their ordinal number and logs
 * each frame with its time and hex bytes. SimHarness provides the line, the master's links, the
 * ports and access to each controller.
 */
#include "SimHarness.h"

#include "link/ZarnetCommands.h"

#include <gtest/gtest.h>
#include <sstream>

namespace vextor::sim::testing {
namespace {

// Builds controller settings with only the address and firmware changed from their defaults.
ControllerSettings at(uint8_t address, uint16_t firmware) {
    ControllerSettings s;
    s.address = address;
    s.firmware = firmware;
    return s;
}

TEST(SimLineRouting, EachAddressedControllerAnswersForItself) {
    SimHarness h({at(1, 201), at(3, 215)});
    // A controller whose address is already on the line is refused.
    EXPECT_FALSE(
        h.line.addController(std::make_unique<SimController>(at(3, 300), smallImage(), kStartClock, 0)));
    uint8_t type, build;
    uint16_t version;
    h.link.DeviceAddress = 3;
    ASSERT_TRUE(GetDeviceVersion(h.link, 0, type, version, build));
    // Version 215 can only come from the controller at address 3.
    EXPECT_EQ(version, 215);
    const uint8_t x = 0x42;
    ASSERT_TRUE(WriteMemory(h.link, &x, 1000, 1));
    EXPECT_EQ(h.controller(3).memory()[1000], 0x42);
    EXPECT_EQ(h.controller(1).memory()[1000], 0) << "memories are separate";
    h.link.DeviceAddress = 2;
    // No controller has address 2, so the request goes unanswered.
    EXPECT_FALSE(GetDeviceVersion(h.link, 0, type, version, build));
    // Three calls give exactly three writes, so the unanswered request was sent only once.
    EXPECT_TRUE(h.zarnetPort.writes.size() == 3);
}

TEST(SimLineFaults, EachFaultMakesTheMasterRejectTheReply) {
    // Each case sets one fault rate to 1 and the others to 0. The fields are in the order drop,
    // corrupt, wrong address, truncate, as the case names show.
    const struct {
        const char* name;
        FaultRates rates;
    } cases[] = {
        {"drop", {1, 0, 0, 0}},
        {"corrupt", {0, 1, 0, 0}},
        {"wrong address", {0, 0, 1, 0}},
        {"truncate", {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        SimHarness h({ControllerSettings{}}, c.rates);
        uint8_t status = 0;
        EXPECT_FALSE(GetDeviceStatus(h.link, status)) << c.name;
        // Modbus replies suffer the same.
        const uint8_t toModbus = kSwitchToModbus;
        // Two raw frames sent straight to the controller switch it to Modbus, which the assertion
        // below checks, so the same fault can be tried on a Modbus reply.
        h.controller().handleZarnet(vextor::testing::withZarnetCrc({1, 0x08, 0x00, 0x41, 4, 0, 0, toModbus}),
                                    0);
        h.controller().handleZarnet(vextor::testing::withZarnetCrc({1, 0x06, 0x00, 0x17, 0, 0}), 0);
        ASSERT_EQ(h.controller().protocol(), Protocol::Modbus);
        const auto id = modbusIdentifyRequest(2);
        uint8_t reply[256];
        uint8_t length = 0;
        EXPECT_FALSE(h.modbus.ModbusExchange(id.data(), 6, reply, length)) << c.name;
    }
}

TEST(SimLineFaults, WrongAddressKeepsAGoodCrcAndTruncationCutsTheFrame) {
    SimHarness wrong({ControllerSettings{}}, {0, 0, 1, 0});
    const Bytes request = vextor::testing::withZarnetCrc({1, 0x06, 0x00, 0x19, 0, 0});
    const Bytes w = wrong.reply(request, FrameKind::Zarnet);
    // A wrong-address reply keeps its full length and a CRC that matches its first four bytes. The
    // master can reject it only by the address in the low seven bits.
    ASSERT_EQ(w.size(), 5u);
    EXPECT_NE(w[0] & 0x7F, 1);
    EXPECT_EQ(ZarnetCrc8(w.data(), 4), w[4]);

    SimHarness cut({ControllerSettings{}}, {0, 0, 0, 1});
    const Bytes t = cut.reply(request, FrameKind::Zarnet);
    // Truncation leaves at least one byte but fewer than the full five.
    EXPECT_GE(t.size(), 1u);
    EXPECT_LT(t.size(), 5u);
}

TEST(SimLineFaults, SameSeedSameFaults) {
    // Sends 64 requests at a drop rate of 0.5 and records a '1' for each reply and a '0' for each
    // drop. Equal seeds must give equal strings, and seed 6 must differ from seed 5.
    auto pattern = [](uint32_t seed) {
        SimLine line(seed, {0.5, 0, 0, 0});
        line.addController(
            std::make_unique<SimController>(ControllerSettings{}, smallImage(), kStartClock, 0));
        std::string p;
        const Bytes request = vextor::testing::withZarnetCrc({1, 0x06, 0x00, 0x19, 0, 0});
        for (int i = 0; i < 64; ++i)
            p += line.handle(Frame{FrameKind::Zarnet, request}, 0) ? '1' : '0';
        return p;
    };
    EXPECT_EQ(pattern(5), pattern(5));
    EXPECT_NE(pattern(5), pattern(6));
    const std::string p = pattern(5);
    // Both outcomes appear, so the faults are not all one way.
    EXPECT_NE(p.find('0'), std::string::npos);
    EXPECT_NE(p.find('1'), std::string::npos);
}

TEST(SimLineFaults, ADroppedReplyNumberLosesThatReplyAlone) {
    SimLine line(1, {});
    // Replies are counted from 1, so the second and fourth are lost: the expected result is
    // "10101".
    line.setDroppedReplies({2, 4});
    line.addController(std::make_unique<SimController>(ControllerSettings{}, smallImage(), kStartClock, 0));
    const Bytes request = vextor::testing::withZarnetCrc({1, 0x06, 0x00, 0x19, 0, 0});
    std::string p;
    for (int i = 0; i < 5; ++i)
        p += line.handle(Frame{FrameKind::Zarnet, request}, 0) ? '1' : '0';
    EXPECT_EQ(p, "10101");
}

// Each byte becomes a blank and two uppercase hex digits. The 4-byte buffer holds those three
// characters and the terminating NUL.
std::string hex(const Bytes& bytes) {
    std::string s;
    char b[4];
    for (uint8_t x : bytes) {
        std::snprintf(b, sizeof b, " %02X", x);
        s += b;
    }
    return s;
}

TEST(SimLineLog, OneLinePerFrameWithTimeDirectionAndHex) {
    SimLine line(1, {1, 0, 0, 0});
    line.addController(std::make_unique<SimController>(ControllerSettings{}, smallImage(), kStartClock, 0));
    std::ostringstream log;
    line.setLog(&log);
    const Bytes request = vextor::testing::withZarnetCrc({1, 0x06, 0x00, 0x19, 0, 0});
    // With every reply dropped, handle logs the request as rx and the lost reply as drop, both at
    // the time it was given.
    EXPECT_FALSE(line.handle(Frame{FrameKind::Zarnet, request}, 1234));
    const Bytes reply = vextor::testing::zarnetReply(1, 0x1A, {0});
    line.logFrame(1240, "tx", reply);
    EXPECT_EQ(log.str(),
              "1234 rx" + hex(request) + "\n1234 drop" + hex(reply) + "\n1240 tx" + hex(reply) + "\n");
    EXPECT_EQ(hex(request).substr(0, 18), " 01 06 00 19 00 00");
}

} // namespace
} // namespace vextor::sim::testing
