#include "MqttPayloads.h"

#include "events/EventDecoder.h"
#include "monitor/CsvRecorder.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace vextor::mqtt {

using namespace vextor::monitor;

QStringList channelNames() {
    QStringList names;
    for (int k = 1; k <= kAnalogInputs; ++k)
        names << QStringLiteral("AI%1").arg(k);
    for (int k = 1; k <= kAnalogOutputs; ++k)
        names << QStringLiteral("AO%1").arg(k);
    for (int k = 1; k <= kDiscreteInputs; ++k)
        names << QStringLiteral("DI%1").arg(k);
    for (int k = 1; k <= kDiscreteOutputs; ++k)
        names << QStringLiteral("DO%1").arg(k);
    return names;
}

namespace {

// Every channel in the order of channelNames(), as text; empty where the read failed.
QStringList cells(const MonitorRecord& r) {
    QStringList c;
    for (const auto& v : r.analogIn)
        c << (v ? csvNumber(*v) : QString());
    for (const auto& v : r.analogOut)
        c << (v ? csvNumber(*v) : QString());
    for (const auto& v : r.discreteIn)
        c << (v ? QString::number(*v ? 1 : 0) : QString());
    for (const auto& v : r.discreteOut)
        c << (v ? QString::number(*v ? 1 : 0) : QString());
    return c;
}

} // namespace

std::vector<std::pair<QString, QByteArray>> cycleValues(const MonitorRecord& record) {
    const QStringList names = channelNames();
    const QStringList values = cells(record);
    std::vector<std::pair<QString, QByteArray>> out;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (!values[i].isEmpty())
            out.emplace_back(names[i], values[i].toLatin1());
    return out;
}

QByteArray stateJson(const MonitorRecord& record) {
    const QStringList names = channelNames();
    const QStringList values = cells(record);
    QJsonObject o;
    o.insert(QStringLiteral("time"), csvTime(record.time));
    // The number the value topic carries, so the two never tell different values.
    for (qsizetype i = 0; i < names.size(); ++i)
        o.insert(names[i], values[i].isEmpty() ? QJsonValue() : QJsonValue(values[i].toDouble()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<QByteArray> eventJson(const PolledEvent& event) {
    if (event.kind != PolledEvent::Logged)
        return std::nullopt;
    const events::EventRecord record = events::EventRecord::fromBytes(event.bytes.data());
    const events::EventRow row = events::decodeEventRecord(0, record);
    QJsonObject o;
    QJsonValue time;
    if (!row[events::ColTime].isEmpty()) {
        const QDate date(2000 + record.year, record.month, record.day);
        const QTime clock(record.hour, record.minute, record.seconds());
        // The controller's clock is the plant's local time; it names no offset of its own.
        const QDateTime when(date, clock, Qt::LocalTime);
        // Qt writes the offset of a local time only when it is given as an offset.
        if (when.isValid())
            time = when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODate);
    }
    o.insert(QStringLiteral("time"), time);
    o.insert(QStringLiteral("source"), row[events::ColSource]);
    o.insert(QStringLiteral("code"), record.code);
    o.insert(QStringLiteral("option"), record.option);
    o.insert(QStringLiteral("text"), row[events::ColEvent]);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace vextor::mqtt
