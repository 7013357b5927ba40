#include "LineQuiet.h"

#include "texts.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace vextor {
namespace {

// The longest a reply can take to start: the read's constant and what the line adds on the way back.
int64_t replyTimeoutMs(const SerialPort& port) {
    return int64_t(port.timeouts().constant) + port.extraLatencyMs();
}

// Reads one run of bytes that starts before deadlineMs and ends at the silence after it. Returns the
// count (0 when nothing started) and when its first byte came.
size_t readRun(SerialPort& port, const ReadTimeouts& usual, int64_t deadlineMs, uint8_t* data, size_t size,
               int64_t& firstByteMs) {
    const int64_t wait = deadlineMs - port.nowMs();
    if (wait <= 0)
        return 0;
    port.setTimeouts(ReadTimeouts{usual.interval, static_cast<uint32_t>(wait), 0});
    size_t got = port.read(data, 1);
    if (got == 0)
        return 0;
    firstByteMs = port.nowMs();
    // The rest of the run follows within the interval; its whole length is bounded like a reply's.
    const uint32_t interval = usual.interval > 0 ? usual.interval : usual.constant;
    port.setTimeouts(ReadTimeouts{interval, usual.constant + usual.multiplier * uint32_t(size), 0});
    got += port.read(data + 1, size - 1);
    return got;
}

} // namespace

void markReplyFailed(SerialPort& port, int64_t requestSentMs, bool wholeFrame) {
    const int64_t quiet = wholeFrame ? std::max<int64_t>(port.timeouts().interval, 1) + port.extraLatencyMs()
                                     : replyTimeoutMs(port);
    port.markUnsettled(requestSentMs, port.nowMs() + quiet);
}

void settleLine(SerialPort& port, const DroppedObserver& dropped) {
    settleLineAfterFailure(port, dropped);
}

bool replyStandsAlone(SerialPort& port, const DroppedObserver& dropped) {
    const ReadTimeouts usual = port.timeouts();
    std::array<uint8_t, 256> scrap{};
    int64_t firstByteMs = 0;
    const int64_t wait = std::max<int64_t>(usual.interval, 1) + port.extraLatencyMs();
    const size_t n = readRun(port, usual, port.nowMs() + wait, scrap.data(), scrap.size(), firstByteMs);
    port.setTimeouts(usual);
    if (n == 0)
        return true;
    if (dropped)
        dropped(DroppedBytes{scrap.data(), n, true, firstByteMs - port.unsettledRequestMs()});
    return false;
}

bool settleLineAfterFailure(SerialPort& port, const DroppedObserver& dropped) {
    std::array<uint8_t, 256> scrap{};
    auto tell = [&](size_t count, bool late, int64_t ms) {
        if (dropped && count > 0)
            dropped(DroppedBytes{scrap.data(), count, late, ms});
    };
    const bool settling = port.unsettledUntilMs() > 0;
    // What waits in the driver was sent before this request: a late reply, or another master's.
    for (size_t n; (n = port.readPending(scrap.data(), scrap.size())) > 0;)
        tell(n, settling, port.nowMs() - port.unsettledRequestMs());
    if (settling) {
        const ReadTimeouts usual = port.timeouts();
        const int64_t quiet = replyTimeoutMs(port);
        const int64_t giveUpMs = port.nowMs() + 3 * quiet;
        int64_t deadline = port.unsettledUntilMs();
        for (;;) {
            int64_t firstByteMs = 0;
            const size_t n =
                readRun(port, usual, std::min(deadline, giveUpMs), scrap.data(), scrap.size(), firstByteMs);
            if (n == 0)
                break;
            tell(n, true, firstByteMs - port.unsettledRequestMs());
            // More may follow at once (a backlog of replies): the line is quiet only after an
            // interval without a byte.
            deadline = std::max(deadline, port.nowMs() + std::max<int64_t>(usual.interval, 1));
        }
        port.setTimeouts(usual);
        port.markSettled();
    }
    port.purge();
    return settling;
}

QString lineTroubleText(const std::optional<int64_t>& lateReplyMs, bool otherMaster) {
    QStringList parts;
    if (lateReplyMs)
        parts << QString::fromUtf8(link_texts::kLateReply).arg(*lateReplyMs);
    if (otherMaster)
        parts << QString::fromUtf8(link_texts::kOtherMaster);
    return parts.join(QStringLiteral("; "));
}

} // namespace vextor
