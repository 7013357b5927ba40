#pragma once
// The Zarnet frame and its one transaction primitive: build a request, send it, read exactly one
// reply frame (its end is found only from its length byte), check address and CRC, unscramble.
#include "FrameTap.h"
#include "LineQuiet.h"
#include "SerialPort.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace vextor {

inline constexpr size_t kFrameBufferSize = 256;

uint8_t ZarnetCrc8(const uint8_t* data, size_t count);

class ZarnetLink {
public:
    explicit ZarnetLink(SerialPort* port = nullptr);

    void setPort(SerialPort* port) { port_ = port; }
    SerialPort* port() const { return port_; }
    // Every frame sent and received goes to the tap as well; nullptr (the default) for none.
    void setTap(FrameTap* tap) { tap_ = tap; }

    uint8_t DeviceAddress = 1;
    uint8_t SessionKey = 0;
    uint8_t Nonce = 0;
    std::array<uint8_t, kFrameBufferSize> TxBuffer{};
    uint32_t TxLength = 0;
    std::array<uint8_t, kFrameBufferSize> RxBuffer{};
    uint32_t RxLength = 0;
    uint32_t LastError = 0;
    uint8_t DeviceType = 0;
    uint16_t FirmwareVersion = 0;
    uint8_t FirmwareBuild = 0;

    // The request nonce and session keys come from here; seeded once, replaceable by tests.
    std::function<uint8_t()> randomByte;

    // Fills TxBuffer with address, length, a fresh nonce, the payload and the CRC. False when the
    // payload would not fit a 256-byte frame.
    bool buildRequest(const uint8_t* payload, size_t count);
    // Purge, send TxLength bytes and, unless RxLength is 0, read one reply frame. 512 on a short
    // reply, a zero length byte or a frame that would not fit the buffer.
    bool ZarnetExchange();
    // Address, CRC on the bytes as received, then unscrambling with SessionKey ^ Nonce.
    bool ZarnetCheckReply(uint8_t expectedAddress);

    // buildRequest + ZarnetExchange + ZarnetCheckReply(expectedAddress); expectReply false sends only.
    bool transact(const uint8_t* payload, size_t count, bool expectReply, uint8_t expectedAddress);
    bool transact(std::initializer_list<uint8_t> payload, bool expectReply = true) {
        return transact(payload.begin(), payload.size(), expectReply, DeviceAddress);
    }

    // Statistics of this link since construction (exchanges, failures, bytes each way, and the frames
    // dropped because they answered no request of ours; foreignFrames those of them that came with no
    // request outstanding, a sign of another master on the line).
    struct Stats {
        uint64_t exchanges = 0, failures = 0, bytesOut = 0, bytesIn = 0, droppedFrames = 0, foreignFrames = 0;
    } stats;

    // Whether a frame answered no request of ours since the count of foreign frames was `before`: a
    // sign of another master on the line, whose replies may have been taken for ours. On a line over
    // the network the device server may let other clients in unseen, so the line is watched for one
    // reply time-out more first: the answer to a request of ours that another client's reply stood in
    // for would come then.
    bool otherMasterSince(uint64_t before);

    // The bytes the last exchange read as its reply (0: silence), whatever became of them.
    size_t replyBytes() const { return replyBytes_; }

    // How long after its request the last late reply of DeviceAddress came (a whole frame from it that
    // arrived after the read had given up): set when one is dropped, cleared by the next good reply. A
    // controller whose replies keep coming late is told by it.
    std::optional<int64_t> lateReplyMs;

    // After a failed exchange, when nothing more is to be sent: waits until the reply that may still
    // come has come or cannot any more, drops it, and returns how late it came (nothing when none
    // came). Tells a controller slower than the time-out from a silent line.
    std::optional<int64_t> awaitLateReply() {
        settle();
        return lateReplyMs;
    }

private:
    SerialPort* port_;
    FrameTap* tap_ = nullptr;
    size_t replyBytes_ = 0;
    int64_t requestSentMs_ = 0;
    const char* failedRequest_ = nullptr; // the name of the request whose reply may still come
    void tapReply(size_t count, FrameVerdict verdict);
    const char* requestName() const;
    bool settle();
    DroppedObserver droppedObserver();
    void replyFailed(bool wholeFrame = false);
    void dropped(const uint8_t* bytes, size_t count, bool late, int64_t msAfterRequest);
    void tapDropped(const uint8_t* bytes, size_t count, const char* request);
};

} // namespace vextor
