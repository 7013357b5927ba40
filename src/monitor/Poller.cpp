/*
 * Runs the monitor's polling cycle against a ZarnetLink. pollStep dispatches on stepCounter_ to
 * the event poll, the four reads of own channels or the four slave requests, and closes the cycle
 * with a chart point. runTick chains steps for one task tick, keeping the 20 ms pause only between
 * steps that really sent something. Every step writes into news_, which takeRecord hands out and
 * replaces. values_ keeps the last readings across turns for the chart, and transitWaiting_ links
 * a step that sent a slave request to the steps that wait for its answer.
 */
#include "Poller.h"

#include "ChannelRecords.h"
#include "base/Clock.h"
#include "base/NumericConversions.h"
#include "link/ZarnetCommands.h"
#include "link/ZarnetLink.h"
#include "texts.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vextor::monitor {

namespace t = monitor_texts;

namespace {

// The inner reply code of a slave that understood the request but cannot serve it.
constexpr uint8_t kSlaveRefused = 10;
// A Lintra loop controller's and a plain slave's byte for an input that is on.
constexpr uint8_t kSlaveInputOn = 35;
// Value types of a slave's analog input: a single, or a whole number in 256ths.
constexpr uint8_t kSlaveSingle = 3;
// Both fixed-point types are decoded the same way, as a signed number of 256ths.
constexpr uint8_t kSlaveFixedA = 6;
constexpr uint8_t kSlaveFixedB = 7;

// One-based numbers of the ticked boxes, e.g. ticks {false, true, true} give {2, 3}.
template <size_t N> std::vector<uint8_t> tickedNumbers(const std::array<bool, N>& ticks) {
    std::vector<uint8_t> numbers;
    for (size_t k = 0; k < N; ++k)
        if (ticks[k])
            numbers.push_back(static_cast<uint8_t>(k + 1));
    return numbers;
}

} // namespace

// Bytes 0 to 2 are printed as plain numbers, bytes 3 to 5 as a colon-separated time and bytes 6 to
// 8 as dot-separated two-digit groups.
QString loggedEventLine(const std::array<uint8_t, 9>& b) {
    const auto two = [](uint8_t v) { return intToStrPad(v, 2); };
    // Bit 7 of the second is a flag of the controller's, not part of the time.
    const uint8_t second = b[5] & 0x7F;
    return QString::number(b[0]) + QLatin1Char(' ') + QString::number(b[1]) + QLatin1Char(' ') +
           QString::number(b[2]) + QStringLiteral("   ") + two(b[3]) + QLatin1Char(':') + two(b[4]) +
           QLatin1Char(':') + two(second) + QStringLiteral("  ") + two(b[6]) + QLatin1Char('.') + two(b[7]) +
           QLatin1Char('.') + two(b[8]);
}

// Both numbers are padded to two digits, as in "IC a=03 sw=45".
QString inputChangeLine(uint8_t device, uint8_t inputs) {
    return t::kInputChangeHead + intToStrPad(device, 2) + t::kInputChangeSwitches + intToStrPad(inputs, 2);
}

// Every call counts as a step in the record, a slave wait included. While a slave answer is
// awaited, the step only asks for it and stepCounter_ does not move, so the cycle resumes right
// after the step that sent the request. Counter 0 is the event poll, 1 to 4 own channels, 5 to 8
// slave channels.
Poller::Step Poller::pollStep(ZarnetLink& link) {
    ++news_.steps;
    if (transitWaiting_) {
        takeSlaveAnswer(link);
        return Step::SlaveWait;
    }
    if (stepCounter_ == 0)
        pollEvent(link);
    else if (stepCounter_ <= 4)
        readOwnChannels(link, stepCounter_);
    else
        requestSlaveChannel(link, stepCounter_);
    // The chart point is taken as soon as step 8 has run, even if step 8 has just sent a slave
    // request whose answer is still to come.
    if (++stepCounter_ >= kPollSteps) {
        chartUpdate();
        stepCounter_ = 0;
    }
    return Step::Polled;
}

// At most nine steps per turn. pauseDue_ starts false, so the turn's first request goes out
// without a pause.
MonitorRecord Poller::runTick(ZarnetLink& link, const std::function<bool()>& keepGoing) {
    pauseDue_ = false;
    for (int n = 0; n < kPollSteps; ++n) {
        if (keepGoing && !keepGoing())
            break;
        // The exchange count tells whether the step put anything on the line, e.g. a step with no
        // ticked box leaves it unchanged and adds no pause.
        const uint64_t exchanges = link.stats.exchanges;
        const Step step = pollStep(link);
        // The pause is kept between requests, so a step that sent nothing adds none.
        if (link.stats.exchanges != exchanges)
            pauseDue_ = true;
        // A slave request step returns Polled, so the loop goes on and the next step asks for the
        // answer once. That step returns SlaveWait, ready or not, and the turn ends there.
        // Example: a turn from step 0 with the slave analog input ticked runs steps 0 to 5 and one
        // status request, and the next turn starts with that answer or with step 6.
        if (step == Step::SlaveWait || stepCounter_ == 0)
            break;
    }
    // Cleared so that the next turn's first request is not delayed by this turn's last one.
    pauseDue_ = false;
    return takeRecord();
}

// The flag is read and cleared at once, so each request pauses at most once, and only when another
// request went before it in this turn.
void Poller::pauseBeforeRequest() {
    if (std::exchange(pauseDue_, false))
        sleepMs(kStepPauseMs);
}

// The time and the counters are stamped when the record is taken. The fresh record starts errors,
// steps and events at zero, while the counters go on in the poller.
MonitorRecord Poller::takeRecord() {
    news_.time = QDateTime::currentDateTime();
    news_.noEventCounter = noEventCounter_;
    news_.waitCounter = waitCounter_;
    return std::exchange(news_, MonitorRecord{});
}

void Poller::pollEvent(ZarnetLink& link) {
    pauseBeforeRequest();
    std::array<uint8_t, kFrameBufferSize> data{};
    uint8_t kind = 0;
    size_t copied = 0;
    // A failed poll counts one error and changes neither the no-event counter nor the event list.
    if (!PollEvent(link, data.data(), kind, &copied)) {
        countError();
        return;
    }
    PolledEvent e;
    // The first nine bytes are copied whatever the reply's length; the buffer starts zeroed and
    // the length checks below decide whether they are used.
    std::copy_n(data.begin(), e.bytes.size(), e.bytes.begin());
    switch (kind) {
    case PolledEvent::Logged:
        // Any logged event resets the no-event count, even one too short to give a line.
        noEventCounter_ = 0;
        // An event reply too short for a whole record gives no line rather than bytes of an older reply.
        if (copied >= e.bytes.size()) {
            e.kind = PolledEvent::Logged;
            e.line = loggedEventLine(e.bytes);
            news_.events.push_back(e);
        }
        break;
    case PolledEvent::InputChange:
        // An input change needs bytes 2 and 3, the device and its inputs.
        if (copied >= 4) {
            e.kind = PolledEvent::InputChange;
            e.line = inputChangeLine(e.bytes[2], e.bytes[3]);
            news_.events.push_back(e);
        }
        // The pause after an input change is kept even when the reply was too short to list.
        sleepMs(kInputChangePauseMs);
        break;
    default:
        // Every other kind, the reply for no event included, adds one to the count shown on the
        // panel.
        ++noEventCounter_;
        break;
    }
}

void Poller::readOwnChannels(ZarnetLink& link, int step) {
    const ChannelSelection& s = settings_.channels;
    ChannelGroup group = ChannelGroup::AnalogIn;
    std::vector<uint8_t> numbers;
    // Steps 1 to 3 choose their group here, and step 4 falls to the default.
    switch (step) {
    case 1:
        numbers = tickedNumbers(s.analogIn);
        break;
    case 2:
        group = ChannelGroup::AnalogOut;
        numbers = tickedNumbers(s.analogOut);
        break;
    case 3:
        group = ChannelGroup::DiscreteIn;
        numbers = tickedNumbers(s.discreteIn);
        break;
    default:
        group = ChannelGroup::DiscreteOut;
        numbers = tickedNumbers(s.discreteOut);
        break;
    }
    // A group with no ticked box costs no request, no pause and no error.
    if (numbers.empty())
        return;
    pauseBeforeRequest();
    std::array<uint8_t, kFrameBufferSize> data{};
    size_t copied = 0;
    // A reply for another group would put its records on the wrong channels.
    if (!ReadChannels(link, group, numbers, data.data(), &copied) || copied < 1 ||
        data[0] != static_cast<uint8_t>(group)) {
        countError();
        return;
    }
    for (const ChannelRecord& r : decodeChannelRecords(group, data.data(), copied)) {
        // Only what was asked for: a channel the monitor has no slot for, or one not ticked, is
        // skipped.
        if (std::find(numbers.begin(), numbers.end(), r.channel) == numbers.end())
            continue;
        // numbers holds only 1..N of the group's ticks and the channel was found in it, so k stays
        // within 0..N-1.
        const size_t k = r.channel - 1u;
        switch (group) {
        case ChannelGroup::AnalogIn:
            values_.analogIn[k] = r.value;
            news_.analogIn[k] = r.value;
            break;
        case ChannelGroup::AnalogOut:
            values_.analogOut[k] = r.value;
            news_.analogOut[k] = r.value;
            break;
        case ChannelGroup::DiscreteIn:
            values_.discreteIn[k] = r.state;
            // values_ keeps the whole state byte, while the record tells the panel only whether
            // bit 0 is set.
            news_.discreteIn[k] = (r.state & 1) != 0;
            break;
        case ChannelGroup::DiscreteOut:
            values_.discreteOut[k] = r.state;
            news_.discreteOut[k] = (r.state & 1) != 0;
            break;
        }
    }
}

void Poller::requestSlaveChannel(ZarnetLink& link, int step) {
    const SlaveSelection& s = settings_.channels.slave;
    const SlaveChannel* channel = &s.analogIn;
    ChannelGroup group = ChannelGroup::AnalogIn;
    // Step 5 keeps the analog input set above, and step 8 falls to the default.
    switch (step) {
    case 5:
        break;
    case 6:
        channel = &s.analogOut;
        group = ChannelGroup::AnalogOut;
        break;
    case 7:
        channel = &s.discreteIn;
        group = ChannelGroup::DiscreteIn;
        break;
    default:
        channel = &s.discreteOut;
        group = ChannelGroup::DiscreteOut;
        break;
    }
    // An unticked channel sends nothing, so its step ends without a request or a wait.
    if (!channel->ticked)
        return;
    if (!s.address || !channel->number) {
        // The analog input's box counts a blank address or number as a failure; the others wait for
        // theirs to be filled in.
        if (step == 5)
            countError();
        return;
    }
    pauseBeforeRequest();
    // Only the one configured channel number is asked for.
    if (!TransitReadChannels(link, *s.address, group, {*channel->number})) {
        countError();
        return;
    }
    // The wait count restarts with each request, and the flag makes the next pollStep ask for this
    // answer instead of running a step.
    transitWaiting_ = true;
    waitCounter_ = 0;
}

void Poller::takeSlaveAnswer(ZarnetLink& link) {
    pauseBeforeRequest();
    uint8_t status = 0;
    // A failed status request ends the wait with an error, so the cycle goes on with its next
    // step.
    if (!TransitStatus(link, status)) {
        transitWaiting_ = false;
        countError();
        return;
    }
    // Not ready yet: the wait is counted for the panel and the flag stays set, so the next step
    // asks again.
    if (status != kTransitReady) {
        ++waitCounter_;
        news_.waitCounted = true;
        return;
    }
    // The wait ends before the fetch, so a failed fetch is counted once and not asked for again.
    transitWaiting_ = false;
    // The slave's frame: address, length, reply code, group, then one channel record.
    std::array<uint8_t, kFrameBufferSize> b{};
    size_t n = 0;
    if (!TransitFetch(link, b.data(), &n)) {
        countError();
        return;
    }
    SlaveNews& news = news_.slave;
    // A refusal shows the no-answer mark and leaves every slave value as it was.
    if (n > 2 && b[2] == kSlaveRefused) {
        news.noAnswerShown = true;
        return;
    }
    // has(i) is true when byte i was fetched, e.g. a frame of 11 bytes has byte 10.
    const auto has = [n](size_t last) { return last < n; };
    // A frame too short to hold the group byte reads as 0.
    const uint8_t group = has(3) ? b[3] : 0;
    switch (group) {
    case static_cast<uint8_t>(ChannelGroup::DiscreteIn):
        // A Lintra loop controller gives the input at byte 9 and counts only 35 as on; a plain
        // slave gives it at byte 7, where 1 or 35 is on.
        if (settings_.channels.slave.lintra ? has(9) : has(7))
            news.inputOn = settings_.channels.slave.lintra ? b[9] == kSlaveInputOn
                                                           : (b[7] == 1 || b[7] == kSlaveInputOn);
        break;
    case static_cast<uint8_t>(ChannelGroup::AnalogIn): {
        const uint8_t type = has(5) ? b[5] : 0;
        // A single takes bytes 7 to 10, so the frame must reach byte 10.
        if (type == kSlaveSingle && has(10)) {
            values_.slaveAnalogIn = floatFromImage(true, b.data() + 7);
            news.analogIn = values_.slaveAnalogIn;
        } else if ((type == kSlaveFixedA || type == kSlaveFixedB) && has(8)) {
            // Bytes 7 and 8 form a little-endian signed 16-bit number: 0x80, 0x01 give 384, which
            // is 1.5; 0x00, 0xFF give -256, which is -1.0.
            values_.slaveAnalogIn = static_cast<float>(static_cast<int16_t>(b[7] | (b[8] << 8))) / 256.0f;
            news.analogIn = values_.slaveAnalogIn;
        } else {
            // An unknown value type, or a frame too short for its value, shows the slave's error
            // text and leaves the held value for the chart.
            news.analogInError = true;
        }
        break;
    }
    case static_cast<uint8_t>(ChannelGroup::AnalogOut):
        if (has(10)) {
            values_.slaveAnalogOut = floatFromImage(true, b.data() + 7);
            news.analogOut = values_.slaveAnalogOut;
        }
        break;
    case static_cast<uint8_t>(ChannelGroup::DiscreteOut):
        // Only 1 counts as on; any other byte shows off.
        if (has(7))
            news.outputOn = b[7] == 1;
        break;
    default:
        break;
    }
    // Any answer that is not a refusal clears the no-answer mark, one of an unknown group
    // included.
    news.noAnswerShown = false;
}

// x is the running sample number. A series gets a y only when its channel is ticked, scaled by
// that series' settings; the others keep the ChartPoint default.
void Poller::chartUpdate() {
    const ChannelSelection& s = settings_.channels;
    ChartPoint p;
    p.x = sampleCounter_++;
    const auto plot = [&](int series, float raw) {
        p.y[static_cast<size_t>(series)] = settings_.scales[static_cast<size_t>(series)].apply(raw);
    };
    for (int k = 0; k < kAnalogInputs; ++k)
        if (s.analogIn[static_cast<size_t>(k)])
            plot(kFirstAnalogInSeries + k, values_.analogIn[static_cast<size_t>(k)]);
    for (int k = 0; k < kAnalogOutputs; ++k)
        if (s.analogOut[static_cast<size_t>(k)])
            plot(kFirstAnalogOutSeries + k, values_.analogOut[static_cast<size_t>(k)]);
    if (s.slave.analogIn.ticked)
        plot(kSlaveAnalogInSeries, values_.slaveAnalogIn);
    if (s.slave.analogOut.ticked)
        plot(kSlaveAnalogOutSeries, values_.slaveAnalogOut);
    news_.chart = p;
}

} // namespace vextor::monitor
