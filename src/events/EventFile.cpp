/*
 * Loads an event file from disk under a size limit, keeps its bytes as fixed-size records, and
 * turns each record into a text row. The rows are written either as a tab-separated table with a
 * count line and headers, or as CSV with a header line. Both writers stop at the first failed
 * write and return false, so output already written stays.
 */
#include "EventFile.h"
#include "base/LocalPath.h"

#include "texts.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>

namespace vextor::events {
namespace {

bool writeUtf8(QIODevice& out, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // A short write and Qt's -1 error result both count as a failure.
    return out.write(bytes) == bytes.size();
}

} // namespace

EventFile::EventFile(QByteArray bytes) : bytes_(std::move(bytes)) {
    bytes_.truncate(count() * kEventRecordSize);
}

std::optional<EventFile> EventFile::load(const QString& path, QString* errorText) {
    LocalFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return std::nullopt;
    }
    // One byte beyond the bound tells a file that is too long without trusting the reported size.
    QByteArray bytes = file.read(kMaxEventFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        if (errorText)
            *errorText = file.errorString();
        return std::nullopt;
    }
    if (bytes.size() > kMaxEventFileBytes) {
        if (errorText)
            *errorText = QString::fromUtf8(texts::kFileTooLarge)
                             .arg(path)
                             .arg(std::max<qint64>(file.size(), bytes.size()))
                             .arg(kMaxEventFileBytes);
        return std::nullopt;
    }
    return EventFile(std::move(bytes));
}

EventRecord EventFile::record(qint64 index) const {
    // The index is not checked: callers keep it from 0 up to count().
    return EventRecord::fromBytes(reinterpret_cast<const uint8_t*>(bytes_.constData()) +
                                  index * kEventRecordSize);
}

std::vector<QStringList> decodedEventRows(const EventFile& file) {
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(file.count()));
    for (qint64 i = 0; i < file.count(); ++i)
        rows.push_back(file.row(i).toStringList());
    return rows;
}

bool writeEventTable(const EventFile& file, QIODevice& out) {
    if (!writeUtf8(out, recordCountLabel(file.count()) + u'\n' + eventColumnHeaders().join(u'\t') + u'\n'))
        return false;
    for (qint64 i = 0; i < file.count(); ++i)
        if (!writeUtf8(out, file.row(i).toStringList().join(u'\t') + u'\n'))
            return false;
    return true;
}

QString csvField(const QString& field) {
    static const QString special = QStringLiteral(",\"\r\n");
    // Fields free of commas, quotes, CR and LF pass through unchanged. For example, `say "x"`
    // becomes `"say ""x"""`: each quote is doubled, then the whole field is wrapped in quotes.
    if (std::none_of(field.begin(), field.end(), [](QChar c) { return special.contains(c); }))
        return field;
    QString quoted = field;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

bool writeEventCsv(const EventFile& file, QIODevice& out) {
    auto line = [](const QStringList& cells) {
        QStringList fields;
        for (const QString& c : cells)
            fields << csvField(c);
        // Each CSV line ends in CR LF.
        return fields.join(u',') + QStringLiteral("\r\n");
    };
    // The CSV has no count line, unlike the table.
    if (!writeUtf8(out, line(eventColumnHeaders())))
        return false;
    for (qint64 i = 0; i < file.count(); ++i)
        if (!writeUtf8(out, line(file.row(i).toStringList())))
            return false;
    return true;
}

QString missingEventFileText(const QString& path) {
    return QString::fromUtf8(texts::kMissingFileBefore) + path + QString::fromUtf8(texts::kMissingFileAfter);
}

} // namespace vextor::events
