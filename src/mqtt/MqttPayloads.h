#pragma once
// What a monitor cycle and an event become on the broker: a retained message per channel with the
// plain value, a JSON object of the whole cycle, and a JSON object per logged event.
#include "monitor/MonitorRecord.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace vextor::mqtt {

// The channel names, as the CSV columns and the value topics call them: AI1..AI6, AO1, AO2,
// DI1..DI6, DO1..DO6.
QStringList channelNames();

// The cycle's values by channel name: a number with two decimals and a decimal point, or 0/1 for a
// discrete channel. A channel whose read failed in this cycle is left out, so its topic keeps the
// last value the controller gave rather than an empty one.
std::vector<std::pair<QString, QByteArray>> cycleValues(const monitor::MonitorRecord& record);

// The whole cycle as one JSON object: "time" (ISO 8601, local time with its offset), then every
// channel, null where the read failed.
QByteArray stateJson(const monitor::MonitorRecord& record);

// A logged event as the event viewer shows it: "time" (the controller's clock, ISO 8601 with the
// local offset; null for a record whose time or date is no time), "source", "code", "option" and
// "text". Nothing for a poll answer that is no logged event (an input change).
std::optional<QByteArray> eventJson(const monitor::PolledEvent& event);

} // namespace vextor::mqtt
