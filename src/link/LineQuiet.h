#pragma once
// A frame is the answer only of the request it follows. Before a request goes out, the line is
// settled: what has already arrived answers nothing of ours and is dropped; after a request whose
// reply did not come or broke off, the line is read and dropped until it has been quiet for one reply
// time-out since the failure, so that a late reply never answers the next request. A controller that
// answers in time costs nothing more than the purge it always had.
#include "SerialPort.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include <QString>

namespace vextor {

// A run of bytes that arrived when no request of ours was waiting for them. late: it came while the
// line was settling after a failed request (msAfterRequest from that request to its first byte); else
// it was found waiting before a request, with nothing of ours outstanding.
struct DroppedBytes {
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    bool late = false;
    int64_t msAfterRequest = 0;
};
using DroppedObserver = std::function<void(const DroppedBytes&)>;

// Settles the line before a request (see above), then purges both directions. The port's read
// time-outs are as they were when this returns. A line that keeps talking is left after three reply
// time-outs: the request then goes out, and whatever answers it is checked as always.
void settleLine(SerialPort& port, const DroppedObserver& dropped);

// Settles the line as settleLine does; true when it had to (a failed exchange came before), so that
// the reply of the request that follows is checked with replyStandsAlone.
bool settleLineAfterFailure(SerialPort& port, const DroppedObserver& dropped);

// After a failed exchange the controller may answer a backlog of requests at once (it was busy, or
// stopped, while they timed out), and such an answer can look like the reply of the next request. So
// the first reply after a failure is taken only when no further frame follows it within the line's
// interval: what does follow is handed to dropped and the reply is not vouched for (false). Costs
// one interval, only after a failure.
bool replyStandsAlone(SerialPort& port, const DroppedObserver& dropped);

// After a request (sent at requestSentMs on the port's clock) whose reply did not come or broke off:
// the line must be quiet for one reply time-out from now before the next request. A whole frame that
// failed its check (a bad CRC, another address) ended where its length said: only a frame right behind
// it could still come, so the line must be quiet for the interval (wholeFrame).
void markReplyFailed(SerialPort& port, int64_t requestSentMs, bool wholeFrame = false);

// What the line tells about a failure, for the engineer: the delay of a controller that answers after
// the time-out, or the sign of another master; empty when neither was seen.
QString lineTroubleText(const std::optional<int64_t>& lateReplyMs, bool otherMaster);

} // namespace vextor
