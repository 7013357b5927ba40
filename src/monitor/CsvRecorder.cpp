/*
 * Writes CSV rows to a file or any QIODevice: first a header of "time" and the column titles, then
 * one row per call with the local time stamp first. Each line is UTF-8 with comma separators.
 * Cells holding a quote, comma or line break are quoted, with inner quotes doubled. After each
 * line a file device is flushed, and a short write or failed flush leaves the reason in error_.
 * chartColumns and chartCells leave out series 0, so titles and values line up.
 */
#include "CsvRecorder.h"

#include <QRegularExpression>

namespace vextor::monitor {

namespace {

QString cell(const QString& text) {
    static const QRegularExpression special(QStringLiteral("[\",\r\n]"));
    // Example: a"b becomes "a""b"; plain text is written as is.
    if (!text.contains(special))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

bool CsvRecorder::open(const QString& path, const QStringList& columns) {
    // Any earlier file is closed first, so a failed open leaves nothing recording.
    close();
    auto file = std::make_unique<QFile>(path);
    // Unbuffered: every row reaches the operating system with its own write.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        error_ = file->errorString();
        return false;
    }
    file_ = std::move(file);
    // If the header cannot be written, start closes the new file again; error_ keeps the reason.
    return start(*file_, columns);
}

bool CsvRecorder::start(QIODevice& device, const QStringList& columns) {
    device_ = &device;
    // The row count covers data rows only, not the header.
    rows_ = 0;
    error_.clear();
    if (writeLine(QStringList{QStringLiteral("time")} + columns))
        return true;
    close();
    return false;
}

bool CsvRecorder::writeRow(const QDateTime& time, const QStringList& cells) {
    // When not recording, nothing is written and error_ is left as it was.
    if (!device_)
        return false;
    if (!writeLine(QStringList{csvTime(time)} + cells))
        return false;
    ++rows_;
    return true;
}

bool CsvRecorder::writeLine(const QStringList& cells) {
    QStringList quoted;
    quoted.reserve(cells.size());
    for (const QString& c : cells)
        quoted.append(cell(c));
    const QByteArray line = (quoted.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8();
    if (device_->write(line) != line.size()) {
        error_ = device_->errorString();
        return false;
    }
    // A device with a buffer of its own (a stream) hands the row on now.
    if (auto* file = qobject_cast<QFileDevice*>(device_); file && !file->flush()) {
        error_ = file->errorString();
        return false;
    }
    return true;
}

void CsvRecorder::close() {
    device_ = nullptr;
    if (file_)
        file_->close();
    file_.reset();
}

QString csvTime(const QDateTime& time) {
    // Always the local clock with its offset written out, "+00:00" included: Qt's ISO form writes a
    // zero offset as "Z", which reads as a file stamped in UTC.
    const QDateTime local = time.toLocalTime();
    // Example: an offset of -90 minutes gives a magnitude of 90, written as "-01:30"; a zero
    // offset gives "+00:00".
    const int offsetMinutes = local.offsetFromUtc() / 60;
    const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
           QLatin1Char(offsetMinutes < 0 ? '-' : '+') +
           QStringLiteral("%1:%2")
               .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
               .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

QString csvNumber(double value) {
    // Two decimals with a point whatever the locale: 1.5 gives "1.50".
    return QString::number(value, 'f', 2);
}

QStringList chartColumns(const std::array<QString, kSeriesCount>& titles) {
    return QStringList(titles.begin() + 1, titles.end());
}

QStringList chartCells(const ChartPoint& point) {
    QStringList cells;
    for (size_t k = 1; k < point.y.size(); ++k)
        cells.append(point.y[k] ? csvNumber(*point.y[k]) : QString());
    return cells;
}

} // namespace vextor::monitor
