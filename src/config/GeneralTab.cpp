/*
 * Moves the general tab between ConfigImage and its seam entries. showGeneral formats the season
 * and day starts, the line timing, the analog-output settings and the counter factors into the
 * entries, then has SlavesEditor show its rows. applyGeneral writes each entry back in a fixed
 * order, with the slave rows applied between the analog-output bytes and the counter factors. Both
 * work on the one image reference the tab holds.
 */
#include "GeneralTab.h"

#include "GeneralTexts.h"
#include "OptionBits.h"
#include "SensorsTab.h"
#include "base/NumericConversions.h"

namespace vextor {

namespace t = general_texts;

namespace {

// Validates a one-byte entry against kByteMin and the given upper bound (kByteMax, or kPercentMax
// for the percentages) and narrows checkInteger's result to uint8_t.
uint8_t checkByte(EditField& field, const QString& maxText, uint8_t current) {
    return static_cast<uint8_t>(checkInteger(field, t::kByteMin, maxText, current));
}

// A time whose bytes form no time of day shows midnight; the bytes stay until an apply.
QTime shownTime(uint8_t h, uint8_t m, uint8_t s) {
    // QTime rejects hours above 23 and minutes or seconds above 59, so bytes such as 25, 10, 0
    // show as 00:00 while the image keeps 25, 10, 0.
    const QTime time(h, m, s);
    return time.isValid() ? time : QTime(0, 0);
}

// An empty or invalid date leaves Day, Month and Year as they are, so unreadable bytes survive an
// apply; the hour and minute always come from the time entry and the seconds are cleared.
void applySeason(DateTimePoint& p, const DateField& date, const TimeField& time) {
    if (const std::optional<QDate> d = date.date(); d && d->isValid()) {
        p.Day = static_cast<uint8_t>(d->day());
        p.Month = static_cast<uint8_t>(d->month());
        // Example: 2024 + 48 = 2072, and 2072 & 0xFF = 24, the offset that seasonDate adds back to
        // 2000.
        p.Year = static_cast<uint8_t>((d->year() + 48) & 0xFF); // year - 2000, eight bits
    }
    const QTime tm = time.time();
    p.Hour = static_cast<uint8_t>(tm.hour());
    p.Minute = static_cast<uint8_t>(tm.minute());
    p.Second = 0;
}

// Like the time half of applySeason: hour and minute from the entry, seconds forced to 0.
void applyTimeOfDay(TimeOfDay& p, const TimeField& time) {
    const QTime tm = time.time();
    p.Hour = static_cast<uint8_t>(tm.hour());
    p.Minute = static_cast<uint8_t>(tm.minute());
    p.Second = 0;
}

} // namespace

// Year is an offset from 2000, so Year 24, Month 3, Day 31 gives 2024-03-31; Month 13 or Day 30
// with Month 2 makes QDate invalid and yields nullopt.
std::optional<QDate> seasonDate(const DateTimePoint& p) {
    const QDate d(2000 + p.Year, p.Month, p.Day);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

GeneralTab::GeneralTab(ConfigImage& image, GeneralControls controls, SlavesEditor& slaves)
    : image_(image), c_(controls), slaves_(slaves) {}

void GeneralTab::showGeneral() {
    // A const view, so showing cannot alter the image.
    const ConfigImage& im = image_;
    c_.summerDate.setDate(seasonDate(im.SummerBegin));
    c_.summerTime.setTime(shownTime(im.SummerBegin.Hour, im.SummerBegin.Minute, im.SummerBegin.Second));
    c_.winterDate.setDate(seasonDate(im.WinterBegin));
    c_.winterTime.setTime(shownTime(im.WinterBegin.Hour, im.WinterBegin.Minute, im.WinterBegin.Second));
    c_.dayTime.setTime(shownTime(im.DayBegin.Hour, im.DayBegin.Minute, im.DayBegin.Second));
    c_.nightTime.setTime(shownTime(im.NightBegin.Hour, im.NightBegin.Minute, im.NightBegin.Second));
    c_.delayFlowCtrl.setText(QString::number(im.DelayFlowCtrl));
    c_.quantityAttemptLink.setText(QString::number(im.QuantityAttemptLink));
    c_.timeNoAsking.setText(QString::number(im.TimeNoAsking));
    // Each check box mirrors one Options bit; applyGeneral writes the same four masks back through
    // setBits.
    c_.dac1Range.setChecked(im.Options & kOptDac1Range);
    c_.dac2Range.setChecked(im.Options & kOptDac2Range);
    c_.overload1.setChecked(im.Options & kOptDac1Overload);
    c_.overload2.setChecked(im.Options & kOptDac2Overload);
    c_.dac1Percent.setText(QString::number(im.DAC1erProcent));
    c_.dac1Time.setText(QString::number(im.DAC1erTime));
    c_.dac2Percent.setText(QString::number(im.DAC2erProcent));
    c_.dac2Time.setText(QString::number(im.DAC2erTime));
    for (size_t i = 0; i < c_.counters.size(); ++i)
        c_.counters[i]->setText(formatFixed(im.KoefCounters[i], 6, 4));
    // The slave rows refresh as part of this tab's show, so they always match the image the
    // general entries came from.
    slaves_.showSlaves();
}

void GeneralTab::applyGeneral() {
    resetValueErrors();
    ConfigImage& im = image_;
    applySeason(im.SummerBegin, c_.summerDate, c_.summerTime);
    applySeason(im.WinterBegin, c_.winterDate, c_.winterTime);
    applyTimeOfDay(im.DayBegin, c_.dayTime);
    applyTimeOfDay(im.NightBegin, c_.nightTime);
    im.DelayFlowCtrl = checkByte(c_.delayFlowCtrl, t::kByteMax, im.DelayFlowCtrl);
    im.QuantityAttemptLink = checkByte(c_.quantityAttemptLink, t::kByteMax, im.QuantityAttemptLink);
    im.TimeNoAsking = checkByte(c_.timeNoAsking, t::kByteMax, im.TimeNoAsking);
    setBits(im.Options, kOptDac1Range, c_.dac1Range.isChecked());
    setBits(im.Options, kOptDac2Range, c_.dac2Range.isChecked());
    setBits(im.Options, kOptDac1Overload, c_.overload1.isChecked());
    setBits(im.Options, kOptDac2Overload, c_.overload2.isChecked());
    im.DAC1erProcent = checkByte(c_.dac1Percent, t::kPercentMax, im.DAC1erProcent);
    im.DAC1erTime = checkByte(c_.dac1Time, t::kByteMax, im.DAC1erTime);
    im.DAC2erProcent = checkByte(c_.dac2Percent, t::kPercentMax, im.DAC2erProcent);
    im.DAC2erTime = checkByte(c_.dac2Time, t::kByteMax, im.DAC2erTime);
    // The slave rows are stored here, after the analog-output bytes and before the counter
    // factors.
    slaves_.applySlaves();
    for (size_t i = 0; i < c_.counters.size(); ++i)
        im.KoefCounters[i] =
            checkImageSingle(*c_.counters[i], t::kCounterMin, t::kCounterMax, im.KoefCounters[i]);
}

} // namespace vextor
