/*
 * Holds what the monitor panel shows and folds each polling turn's MonitorRecord into it. apply
 * changes only what the record carries: a reading absent from the record leaves the old text or
 * lamp in place. The error label adds up the errors of every turn until reset. The event list
 * keeps only the newest kMaxEventLines lines. The activity lamp flips after each turn that ran an
 * odd number of steps.
 */
#include "MonitorView.h"

#include "base/NumericConversions.h"
#include "texts.h"

namespace vextor::monitor {

namespace t = monitor_texts;

// A record with no errors passes 0, so a zero or negative count leaves the total and the label's
// visibility as they were.
void ErrorLabel::count(int errors) {
    if (errors <= 0)
        return;
    errors_ += errors;
    visible_ = true;
}

void ErrorLabel::reset() {
    errors_ = 0;
    visible_ = false;
}

QString ErrorLabel::text() const {
    // Until the first error is counted the start text shows; after counts of 2 and 3 it shows the
    // head followed by "5".
    return visible_ ? t::kErrorLabelHead + QString::number(errors_) : t::kErrorLabelStart;
}

QString valueText(float value) {
    // Every analog reading of the panel, the controller's own and the slave's, goes through this
    // one format.
    return formatFixed(value, 5, 2);
}

QString MonitorView::waitCounterText() const {
    return waitCounterShown ? QString::number(waitCounter) : t::kWaitCounterStart;
}

void MonitorView::apply(const MonitorRecord& r) {
    // Index k of each record array is the same channel as index k of the view array; an empty
    // optional means the channel was not read this turn.
    for (size_t k = 0; k < analogInText.size(); ++k)
        if (r.analogIn[k])
            analogInText[k] = valueText(*r.analogIn[k]);
    for (size_t k = 0; k < analogOutText.size(); ++k)
        if (r.analogOut[k])
            analogOutText[k] = valueText(*r.analogOut[k]);
    for (size_t k = 0; k < discreteInLamp.size(); ++k)
        if (r.discreteIn[k])
            discreteInLamp[k] = *r.discreteIn[k] ? Lamp::Lime : Lamp::Grey;
    for (size_t k = 0; k < discreteOutLamp.size(); ++k)
        if (r.discreteOut[k])
            discreteOutLamp[k] = *r.discreteOut[k] ? Lamp::Red : Lamp::Grey;

    const SlaveNews& s = r.slave;
    if (s.inputOn)
        slaveInputLamp = *s.inputOn ? Lamp::Lime : Lamp::Grey;
    if (s.outputOn)
        slaveOutputLamp = *s.outputOn ? Lamp::Red : Lamp::Grey;
    // A value takes precedence over the error flag; with neither, the previous text stays.
    if (s.analogIn)
        slaveAnalogInText = valueText(*s.analogIn);
    else if (s.analogInError)
        slaveAnalogInText = t::kSlaveValueError;
    if (s.analogOut)
        slaveAnalogOutText = valueText(*s.analogOut);
    if (s.noAnswerShown)
        slaveNoAnswerShown = *s.noAnswerShown;

    // The wait counter changes only when the turn counted a wait, so its start text stays until
    // the first slave wait.
    noEventCounter = r.noEventCounter;
    if (r.waitCounted) {
        waitCounter = r.waitCounter;
        waitCounterShown = true;
    }
    for (const PolledEvent& e : r.events)
        eventLines.append(e.line);
    // The oldest lines go first once the list is over its limit.
    while (eventLines.size() > kMaxEventLines)
        eventLines.removeFirst();
    errorLabel.count(r.errors);
    // A turn of 9 steps flips the lamp, a turn of 4 steps leaves it as it was.
    if (r.steps % 2 != 0)
        activityLit = !activityLit;
}

} // namespace vextor::monitor
