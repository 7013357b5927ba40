/*
 * Runs each controller command as one exchange over ZarnetLink. A command builds a payload whose
 * first byte is the command code and sends it through transact, which checks the reply's address
 * and CRC and unscrambles it. replyHas then checks the reply code and length, and the values are
 * read from RxBuffer starting at index 3. RxBuffer is shared with every other command, so each
 * function reads it straight after its own exchange, and results go back through out-parameters
 * with false on any failure. The transit functions carry an inner frame to a slave behind the
 * controller, and slaveRoundTrip runs send, status and fetch with fixed waits between them.
 */
#include "ZarnetCommands.h"

#include "base/Clock.h"
#include "base/UserDialogs.h"
#include "texts.h"

#include <algorithm>
#include <cstring>

namespace vextor {
namespace {

// Reply layout after a good check: [0] address, [1] length, [2] code, [3..RxLength-2] data, CRC.
// A reply must carry every byte a command reads; a short frame would otherwise hand back bytes of
// an older reply still sitting in the buffer.
bool replyHas(const ZarnetLink& link, uint8_t code, size_t dataBytes) {
    // Worked example: GetDeviceVersion asks for 3 data bytes, so RxLength must be at least 7
    // (address, length, code, 3 data bytes, CRC).
    return link.RxLength >= 4 + dataBytes && link.RxBuffer[2] == code;
}

// Counts everything but address, length, code and CRC; a frame under 4 bytes gives 0 instead of
// wrapping the unsigned subtraction.
size_t dataLength(const ZarnetLink& link) {
    return link.RxLength >= 4 ? link.RxLength - 4 : 0;
}

// Sends to DeviceAddress and waits for a reply, through the transact overload's defaults.
bool command(ZarnetLink& link, std::initializer_list<uint8_t> payload) {
    return link.transact(payload);
}

// A request made of a fixed head and the caller's bytes, sized once: appending to a vector built
// from a short list makes GCC 12 report a bounds fault on a reallocation path that never runs.
std::vector<uint8_t> joined(std::initializer_list<uint8_t> head, const std::vector<uint8_t>& tail) {
    // The first copy returns the position just past the head, so the tail lands directly after it.
    std::vector<uint8_t> out(head.size() + tail.size());
    std::copy(tail.begin(), tail.end(), std::copy(head.begin(), head.end(), out.begin()));
    return out;
}

// Low byte first; any bits above 23 are dropped.
void put24(std::vector<uint8_t>& out, uint32_t address) {
    out.push_back(static_cast<uint8_t>(address));
    out.push_back(static_cast<uint8_t>(address >> 8));
    out.push_back(static_cast<uint8_t>(address >> 16));
}

} // namespace

// Analog groups use kind 0x03 with 7-byte records; every other group uses 0x01 with 4-byte
// records.
uint8_t channelKind(ChannelGroup g) {
    return (g == ChannelGroup::AnalogIn || g == ChannelGroup::AnalogOut) ? 0x03 : 0x01;
}
size_t channelRecordSize(ChannelGroup g) {
    return (g == ChannelGroup::AnalogIn || g == ChannelGroup::AnalogOut) ? 7 : 4;
}

// replyHas guarantees 3 data bytes; the build byte is read only when RxLength is at least 8,
// meaning a fourth data byte came, and is 0 otherwise.
bool GetDeviceVersion(ZarnetLink& link, uint8_t board, uint8_t& type, uint16_t& version, uint8_t& build) {
    if (!command(link, {0x0D, 0x00, board}) || !replyHas(link, 0x00, 3))
        return false;
    type = link.RxBuffer[3];
    version = static_cast<uint16_t>(link.RxBuffer[4] | (link.RxBuffer[5] << 8));
    build = link.RxLength >= 8 ? link.RxBuffer[6] : 0;
    return true;
}

// The key is sent twice and both echoes must match before SessionKey is stored; ZarnetCheckReply
// then uses it to unscramble replies whose address byte has bit 7 set.
bool SendSessionKey(ZarnetLink& link, uint8_t key) {
    if (!command(link, {0x11, key, key}) || !replyHas(link, 0x12, 2))
        return false;
    if (link.RxBuffer[3] != key || link.RxBuffer[4] != key)
        return false;
    link.SessionKey = key;
    return true;
}

// The reply is checked against newAddress rather than DeviceAddress, and link.DeviceAddress is
// left unchanged here.
bool ChangeDeviceAddress(ZarnetLink& link, uint8_t newAddress) {
    const uint8_t payload[] = {0x0F, newAddress, newAddress};
    if (!link.transact(payload, sizeof payload, true, newAddress) || !replyHas(link, 0x10, 2))
        return false;
    return link.RxBuffer[3] == newAddress && link.RxBuffer[4] == newAddress;
}

bool ResetDevice(ZarnetLink& link) {
    return command(link, {0x17, 0x00, 0x00}) && replyHas(link, 0x18, 0);
}

bool GetDeviceStatus(ZarnetLink& link, uint8_t& status) {
    if (!command(link, {0x19, 0x00, 0x00}) || !replyHas(link, 0x1A, 1))
        return false;
    status = link.RxBuffer[3];
    return true;
}

// The first data byte at index 3 is not read; the delay is the little-endian pair at indexes 4 and
// 5.
bool ReadReplyDelay(ZarnetLink& link, uint16_t& delay) {
    if (!command(link, {0x3F, 0x14, 0x00}) || !replyHas(link, 0x3E, 3))
        return false;
    delay = static_cast<uint16_t>(link.RxBuffer[4] | (link.RxBuffer[5] << 8));
    return true;
}

// Only the low byte of the echo at index 4 is compared.
bool WriteReplyDelay(ZarnetLink& link, uint16_t delay) {
    const uint8_t low = static_cast<uint8_t>(delay), high = static_cast<uint8_t>(delay >> 8);
    if (!command(link, {0x3D, 0x14, low, high}) || !replyHas(link, 0x3E, 2))
        return false;
    return link.RxBuffer[4] == low;
}

// The six data bytes are copied unchanged, without interpreting them.
bool ReadDeviceClock(ZarnetLink& link, std::array<uint8_t, 6>& clock) {
    if (!command(link, {0x35, 0x00, 0x00}) || !replyHas(link, 0x36, 6))
        return false;
    std::copy_n(link.RxBuffer.begin() + 3, 6, clock.begin());
    return true;
}

// Only the first two values sent are checked against the echo.
bool WriteDeviceClock(ZarnetLink& link, const std::array<uint8_t, 6>& c) {
    if (!command(link, {0x29, c[0], c[1], c[2], c[3], c[4], c[5]}) || !replyHas(link, 0x2A, 2))
        return false;
    return link.RxBuffer[3] == c[0] && link.RxBuffer[4] == c[1];
}

// 251 is the most that fits: address, length, code, one extra byte, 251 data bytes and the CRC
// make 256, the size of RxBuffer. The data start at index 4.
bool ReadMemory(ZarnetLink& link, uint8_t* destination, uint32_t address, uint8_t count) {
    if (count == 0 || count > 251)
        return false;
    if (!command(link, {0x43, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8),
                        static_cast<uint8_t>(address >> 16), count}) ||
        !replyHas(link, 0x44, 1u + count))
        return false;
    std::memcpy(destination, link.RxBuffer.data() + 4, count);
    return true;
}

// 248 is the most that fits: the code byte, 3 address bytes and 248 data bytes make 252, and
// buildRequest adds 4 bytes for a 256-byte frame.
bool WriteMemory(ZarnetLink& link, const uint8_t* source, uint32_t address, uint8_t count) {
    if (count == 0 || count > 248)
        return false;
    std::vector<uint8_t> payload{0x41};
    put24(payload, address);
    payload.insert(payload.end(), source, source + count);
    if (!link.transact(payload.data(), payload.size(), true, link.DeviceAddress) || !replyHas(link, 0x42, 2))
        return false;
    // Success is two zero bytes in the echo.
    return link.RxBuffer[3] == 0 && link.RxBuffer[4] == 0;
}

// Reply codes 0x0C and 0x0E carry an event: its data are copied, with destination needing room for
// up to kFrameBufferSize bytes, then acknowledged, and the acknowledgement's result is ignored.
// Any other code gives kind 0 and two bytes.
bool PollEvent(ZarnetLink& link, uint8_t* destination, uint8_t& kind, size_t* copied) {
    if (!command(link, {0x01, 0xFF, 0x01}) || link.RxLength < 4)
        return false;
    const uint8_t code = link.RxBuffer[2];
    if (code == 0x0C || code == 0x0E) {
        const size_t n = std::min(dataLength(link), kFrameBufferSize);
        std::memcpy(destination, link.RxBuffer.data() + 3, n);
        if (copied)
            *copied = n;
        kind = code == 0x0C ? 1 : 2;
        AcknowledgeEvent(link);
        return true;
    }
    if (dataLength(link) < 2)
        return false;
    std::memcpy(destination, link.RxBuffer.data() + 3, 2);
    if (copied)
        *copied = 2;
    kind = 0;
    return true;
}

// With expectReply false, RxLength is set to 0, so ZarnetExchange returns right after writing and
// reads nothing.
bool AcknowledgeEvent(ZarnetLink& link) {
    return link.transact({0x03, 0x00, 0x00}, false);
}

// The request is 0x57, the group, its kind, 0, then the channel numbers; the whole data area of
// the reply is copied.
bool ReadChannels(ZarnetLink& link, ChannelGroup group, const std::vector<uint8_t>& channels,
                  uint8_t* destination, size_t* copied) {
    const std::vector<uint8_t> payload =
        joined({0x57, static_cast<uint8_t>(group), channelKind(group), 0x00}, channels);
    if (!link.transact(payload.data(), payload.size(), true, link.DeviceAddress) || !replyHas(link, 0x58, 1))
        return false;
    const size_t n = std::min(dataLength(link), kFrameBufferSize);
    std::memcpy(destination, link.RxBuffer.data() + 3, n);
    if (copied)
        *copied = n;
    return true;
}

bool SetOutputState(ZarnetLink& link, uint8_t output, uint8_t state) {
    if (!command(link, {0x15, output, state}) || !replyHas(link, 0x16, 2))
        return false;
    return link.RxBuffer[3] == output && link.RxBuffer[4] == state;
}

// State 0x80 marks that four value bytes follow, and the echo must repeat it.
bool SetOutputValue(ZarnetLink& link, uint8_t output, float value) {
    uint8_t v[4];
    std::memcpy(v, &value, 4); // the controller's byte order is the little-endian of this machine
    if (!command(link, {0x15, output, 0x80, v[0], v[1], v[2], v[3]}) || !replyHas(link, 0x16, 2))
        return false;
    return link.RxBuffer[3] == output && link.RxBuffer[4] == 0x80;
}

// The two zero bytes only acknowledge that the inner frame was taken; the slave's answer is
// collected later with TransitStatus and TransitFetch.
bool TransitSend(ZarnetLink& link, const std::vector<uint8_t>& inner) {
    const std::vector<uint8_t> payload = joined({0xFD}, inner);
    if (!link.transact(payload.data(), payload.size(), true, link.DeviceAddress) || !replyHas(link, 0xFE, 2))
        return false;
    return link.RxBuffer[3] == 0 && link.RxBuffer[4] == 0;
}

bool TransitReadChannels(ZarnetLink& link, uint8_t slave, ChannelGroup group,
                         const std::vector<uint8_t>& channels) {
    return TransitSend(
        link, joined({slave, 0x57, static_cast<uint8_t>(group), channelKind(group), 0x00}, channels));
}

// slaveRoundTrip compares this byte with kTransitReady.
bool TransitStatus(ZarnetLink& link, uint8_t& status) {
    if (!command(link, {0xFB, 0x00, 0x00}) || !replyHas(link, 0xFC, 1))
        return false;
    status = link.RxBuffer[3];
    return true;
}

bool TransitFetch(ZarnetLink& link, uint8_t* destination, size_t* copied) {
    // The inner frame without its CRC starts at index 3; its own length byte (index 4) says how
    // many bytes that is. Bound the copy by what the reply really carries.
    if (!command(link, {0xF9, 0x00, 0x00}) || !replyHas(link, 0xFA, 2))
        return false;
    const size_t innerLength = link.RxBuffer[4];
    // Example: a length byte of 6 with only 4 data bytes in the reply copies 4 bytes.
    const size_t n = std::min({innerLength, dataLength(link), kFrameBufferSize});
    std::memcpy(destination, link.RxBuffer.data() + 3, n);
    if (copied)
        *copied = n;
    return true;
}

namespace {

// Layout: slave, code, three address bytes low first (the middle one masked to four bits), count.
std::vector<uint8_t> slaveMemoryRequest(uint8_t slave, uint8_t code, uint32_t address, uint8_t count) {
    return {slave,
            code,
            static_cast<uint8_t>(address & 0xFF),
            static_cast<uint8_t>((address >> 8) & 0x0F),
            static_cast<uint8_t>((address >> 16) & 0xFF),
            count};
}

// Send, wait, ask whether the slave's answer is there, wait, fetch it. Reports the failing step.
bool slaveRoundTrip(ZarnetLink& link, const std::vector<uint8_t>& inner, uint8_t* reply, size_t& replyLength,
                    UserDialogs* dialogs) {
    // report always returns false, so every failing step ends through it; with dialogs null the
    // failure is silent.
    auto report = [dialogs](const char* text) {
        if (dialogs)
            dialogs->message(QString::fromUtf8(text));
        return false;
    };
    if (!TransitSend(link, inner))
        return report(link_texts::kTransitNoAck1);
    // The fixed waits make a successful round trip block for at least 650 ms.
    sleepMs(600);
    uint8_t status = 0;
    if (!TransitStatus(link, status))
        return report(link_texts::kTransitNoAck2);
    // When the slave is not ready, nothing is fetched.
    if (status != kTransitReady)
        return report(link_texts::kTransitNoData);
    sleepMs(50);
    if (!TransitFetch(link, reply, &replyLength))
        return report(link_texts::kTransitNoAck3);
    return true;
}

} // namespace

bool SlaveReadMemory(ZarnetLink& link, uint8_t slave, uint8_t* destination, uint32_t address, uint8_t count,
                     UserDialogs* dialogs) {
    uint8_t reply[kFrameBufferSize];
    size_t length = 0;
    // length comes from TransitFetch; for example, count 8 needs a length of at least 12 before
    // any byte is copied.
    if (!slaveRoundTrip(link, slaveMemoryRequest(slave, 0x43, address, count), reply, length, dialogs))
        return false;
    // Inner frame: address, length, code, one byte, data. Anything but a memory-read reply with
    // all the bytes asked for is no new data.
    if (length < 3 || reply[2] != 0x44 || length < 4u + count)
        return false;
    std::memcpy(destination, reply + 4, count);
    return true;
}

bool SlaveWriteMemory(ZarnetLink& link, uint8_t slave, const uint8_t* source, uint32_t address, uint8_t count,
                      UserDialogs* dialogs) {
    std::vector<uint8_t> inner = slaveMemoryRequest(slave, 0x41, address, count);
    // What remains is slave, code and the three address bytes, followed by the data.
    inner.pop_back(); // a write carries its data bytes, no count byte
    inner.insert(inner.end(), source, source + count);
    uint8_t reply[kFrameBufferSize];
    size_t length = 0;
    if (!slaveRoundTrip(link, inner, reply, length, dialogs))
        return false;
    // A length of at least 5 is needed before indexes 2 to 4 are read.
    return length >= 5 && reply[2] == 0x42 && reply[3] == 0 && reply[4] == 0;
}

} // namespace vextor
