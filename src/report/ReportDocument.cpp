/*
 * Turns a Report into a PDF. reportHtml builds one HTML text: a cover with a table of all devices,
 * a section per device that starts a page, and an appendix of configuration dumps. reportPdf lays
 * it out with QTextDocument on an A4 QPdfWriter and paints it page by page with a running header
 * and page numbers. The appendix needs a DumpLayout, so measureDump runs first on the same writer,
 * font and body size the document later uses; otherwise its page-long columns would not match the
 * pages. writeReport puts the finished bytes into the file at path through ReplacingFile.
 */
#include "ReportDocument.h"

#include "ConfigTables.h"
#include "texts.h"

#include "config/ConfigDump.h"
#include "events/EventDecoder.h"
#include "events/EventRecord.h"
#include "base/ReplacingFile.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <array>

namespace vextor::report {

namespace t = report_texts;

namespace {

// The type size of the configuration dumps of the appendix.
constexpr double kDumpPoints = 7;

QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

// pre-wrap lets a dump line longer than its column wrap instead of widening the table; dumpColumns
// counts those wrapped lines.
QString dumpPre(const QStringList& lines) {
    return QStringLiteral("<pre style=\"font-size: %1pt; white-space: pre-wrap;\">%2</pre>")
        .arg(kDumpPoints)
        .arg(esc(lines.join(QLatin1Char('\n'))));
}

QString dateTimeText(const QDateTime& when) {
    return when.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// A cell's text as the program shows it: its line breaks kept, and the runs of blanks its texts use
// as gaps ("(9)  Новый ключ") not folded into one.
QString cellHtml(const QString& text) {
    // Escaping comes first so the inserted &nbsp; and <br/> stay markup; each pair of blanks
    // becomes a non-breaking one and a blank, so "(9)  Новый ключ" keeps both gaps.
    return esc(text)
        .replace(QStringLiteral("  "), QStringLiteral("&nbsp; "))
        .replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
}

// A table of text cells; a header row on a grey ground. A caption goes into the header as a row of
// its own, so that it never stays behind at the foot of a page while its table starts on the next.
QString htmlTable(const QStringList& header, const std::vector<QStringList>& rows, const QString& widths = {},
                  const QString& caption = {}) {
    QString h = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                               "style=\"border-collapse: collapse; border-color: #888888;\">");
    // widths is a comma list of percentages, one per header column; columns past its end get no
    // width, and an empty list leaves every width to the layout.
    const QStringList w = widths.split(QLatin1Char(','), Qt::SkipEmptyParts);
    h += QStringLiteral("<thead>");
    if (!caption.isEmpty())
        h += QStringLiteral("<tr><th colspan=\"%1\" bgcolor=\"#c9d1dc\" align=\"left\">%2</th></tr>")
                 .arg(header.size())
                 .arg(esc(caption));
    h += QStringLiteral("<tr>");
    for (qsizetype i = 0; i < header.size(); ++i)
        h += QStringLiteral("<th bgcolor=\"#e4e8ee\" align=\"left\"%1>%2</th>")
                 .arg(i < w.size() ? QStringLiteral(" width=\"%1%\"").arg(w[i]) : QString(), esc(header[i]));
    h += QStringLiteral("</tr></thead>");
    for (const QStringList& row : rows) {
        h += QStringLiteral("<tr>");
        for (const QString& cell : row)
            h += QStringLiteral("<td>%1</td>").arg(cellHtml(cell));
        h += QStringLiteral("</tr>");
    }
    return h + QStringLiteral("</table>");
}

QString htmlTable(const Table& table, const QString& widths = {}, const QString& caption = {}) {
    return htmlTable(table.header, table.rows, widths, caption);
}

QString heading(int level, const QString& text) {
    return QStringLiteral("<h%1>%2</h%1>").arg(level).arg(esc(text));
}

QString paragraph(const QString& text) {
    return QStringLiteral("<p>%1</p>").arg(esc(text));
}

// Two columns of caption and value.
QString facts(const std::vector<std::pair<QString, QString>>& items) {
    QString h = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    for (const auto& [caption, value] : items)
        h += QStringLiteral("<tr><td width=\"30%\"><b>%1</b></td><td>%2</td></tr>")
                 .arg(esc(caption), esc(value).replace(QLatin1Char('\n'), QStringLiteral("<br/>")));
    return h + QStringLiteral("</table>");
}

// The configuration the section shows: the controller's when it was read, else the file's.
const ConfigImage* shownConfig(const DeviceReport& d, QString* source) {
    // The returned pointer points into d and stays valid only while d does; source is set only
    // when a configuration is returned.
    if (d.reading && d.reading->config) {
        *source = t::kShownFromDevice;
        return &*d.reading->config;
    }
    if (d.configFile.image) {
        *source = t::kShownFromFile;
        return &*d.configFile.image;
    }
    return nullptr;
}

QString configFileCell(const ConfigFileState& f) {
    switch (f.status) {
    case ConfigFileState::Status::Read:
        return t::kFilePresent;
    case ConfigFileState::Status::NotGiven:
        return t::kFileNotGiven;
    case ConfigFileState::Status::Missing:
        return t::kFileMissing;
    case ConfigFileState::Status::NotConfiguration:
    // A file of the wrong size and one that could not be read show the same cell.
    case ConfigFileState::Status::Unreadable:
        return t::kFileBad;
    }
    return {};
}

// "1 различие", "3 различия", "12 различий".
QString differencesText(size_t n) {
    // Russian plural forms: last two digits from 11 to 14 are checked before the last digit, so 12
    // and 112 give "различий", 21 gives "различие", 22 "различия" and 25 "различий".
    const size_t tens = n % 100, ones = n % 10;
    const QString word = tens >= 11 && tens <= 14 ? QStringLiteral("различий")
                         : ones == 1              ? QStringLiteral("различие")
                         : ones >= 2 && ones <= 4 ? QStringLiteral("различия")
                                                  : QStringLiteral("различий");
    return QStringLiteral("%1 %2").arg(n).arg(word);
}

QString comparisonCell(const DeviceReport& d) {
    if (!d.reading)
        return t::kNotRead;
    if (!d.reading->reached)
        return t::kNoLink;
    // Reached but without differences means one of the two sides was missing, since takeReading
    // compares only when both are present.
    if (!d.differences)
        return t::kNotRead;
    return d.differences->empty() ? t::kSame : differencesText(d.differences->size());
}

QString identityCell(const DeviceReport& d) {
    if (!d.reading)
        return t::kNotRead;
    // Only a Zarnet device that did not answer is shown as having no link; any other unreached
    // device is shown as not read.
    if (!d.reading->reached)
        return d.link.protocol == kProtocolZarnet ? t::kNoLink : t::kNotRead;
    // The identity's parts are put one per line in the cell.
    return identityText(d.reading->identity).replace(QStringLiteral(", "), QStringLiteral("\n"));
}

qsizetype recordCount(const std::optional<QByteArray>& bytes) {
    // Bytes past the last whole record are not counted.
    return bytes ? bytes->size() / events::kEventRecordSize : 0;
}

QString cover(const Report& r) {
    QString h;
    h += QStringLiteral("<h1 align=\"center\">%1</h1>").arg(esc(t::kTitle));
    h += QStringLiteral("<p align=\"center\" style=\"font-size: 14pt;\"><b>%1</b></p>")
             .arg(esc(r.projectName));
    h += facts({{t::kProject, r.projectName},
                {t::kProjectFile, r.projectPath},
                {t::kDate, dateTimeText(r.made)},
                {t::kEngineer, r.engineer.isEmpty() ? QStringLiteral("—") : r.engineer},
                {t::kProgram, r.programVersion},
                {t::kSource, r.fromDevices ? t::kFromDevices : t::kFromFiles}});
    h += heading(2, t::kDevices);
    std::vector<QStringList> rows;
    for (const DeviceReport& d : r.devices)
        rows.push_back(
            {d.link.name, kindText(d.link.device), linkText(d.link), identityCell(d),
             configFileCell(d.configFile), comparisonCell(d),
             d.eventFile.bytes ? QString::number(recordCount(d.eventFile.bytes)) : QStringLiteral("—")});
    h += htmlTable({t::kColName, t::kColKind, t::kColLink, t::kColIdentity, t::kColConfigFile,
                    t::kColComparison, t::kColEvents},
                   rows, QStringLiteral("14,11,13,19,16,15,12"));
    return h;
}

QString deviceSection(const Report& r, const DeviceReport& d) {
    // page-break-before makes every device's section start a page of its own.
    QString h = QStringLiteral("<h1 style=\"page-break-before: always;\">%1</h1>").arg(esc(d.link.name));
    h += heading(2, t::kLinkSettings);
    std::vector<std::pair<QString, QString>> link{{t::kColKind, kindText(d.link.device)},
                                                  {t::kPort, QStringLiteral("COM%1").arg(d.link.portNumber)},
                                                  {t::kProtocol, d.link.protocol == kProtocolModbus
                                                                     ? QStringLiteral("ModBus")
                                                                     : QStringLiteral("Zarnet")},
                                                  {t::kZarnetAddress, QString::number(d.link.zarnetAddress)}};
    if (d.link.protocol == kProtocolModbus) {
        link.push_back({t::kModbusAddress, QString::number(d.link.modbusAddress)});
        // linkText's fields from the third on: "ModBus, адрес 2, 9600 бит/с, 8N1" gives "9600
        // бит/с, 8N1".
        link.push_back({t::kModbusLine, linkText(d.link).section(QStringLiteral(", "), 2)});
    }
    // The path is shown only for a file that was read; otherwise the reason says why it is absent.
    link.push_back({t::kConfigFile, d.configFile.status == ConfigFileState::Status::Read
                                        ? d.configFile.path
                                        : d.configFile.reason});
    // An event file that was named but is missing or unreadable still shows its path here, not its
    // reason.
    link.push_back({t::kEventsFile, d.eventFile.path.isEmpty() ? d.eventFile.reason : d.eventFile.path});
    if (!d.reading)
        link.push_back({t::kIdentity, t::kNotRead + QStringLiteral(": ") + t::kDeviceNotRead});
    else if (!d.reading->reached)
        link.push_back({t::kIdentity, (d.link.protocol == kProtocolZarnet ? t::kNoLink : t::kNotRead) +
                                          QStringLiteral(": ") + d.reading->failure});
    else
        link.push_back({t::kIdentity, identityText(d.reading->identity)});
    h += facts(link);

    QString source;
    const ConfigImage* image = shownConfig(d, &source);
    // With no configuration from either side, the file's reason is given, plus the controller's
    // when it answered but its configuration was not read.
    if (!image) {
        QString why = d.configFile.reason;
        if (d.reading && d.reading->reached && !d.reading->configFailure.isEmpty())
            why += QStringLiteral("; ") + d.reading->configFailure;
        h += heading(2, t::kConfigShown.arg(QStringLiteral("нет")));
        h += paragraph(t::kNoConfiguration.arg(why));
    } else {
        h += heading(2, t::kConfigShown.arg(source));
        h += heading(3, t::kSensors);
        h += htmlTable(sensorTable(*image), QStringLiteral("10,30,60"));
        h += heading(3, t::kAssignment);
        const Table assignment = assignmentTable(*image);
        h += assignment.rows.empty() ? paragraph(t::kNothingAssigned)
                                     : htmlTable(assignment, QStringLiteral("18,8,50,12,12"));
        h += heading(3, t::kTactics);
        const std::vector<Table> tactics = tacticTables(*image);
        if (tactics.empty())
            h += paragraph(t::kNoTactics);
        for (const Table& tactic : tactics)
            h += htmlTable(tactic, QStringLiteral("55,25,20"), tactic.title) + QStringLiteral("<p></p>");
        h += heading(3, t::kConditions);
        const Table conditions = conditionTable(*image);
        // The condition table is set smaller than the rest and has no given widths.
        h += conditions.rows.empty() ? paragraph(t::kNoConditions)
                                     : QStringLiteral("<div style=\"font-size: 6.5pt;\">") +
                                           htmlTable(conditions) + QStringLiteral("</div>");
    }

    // The comparison part appears only in a report made from the devices.
    if (r.fromDevices) {
        h += heading(2, t::kComparison);
        if (d.differences && d.differences->empty()) {
            h += paragraph(t::kComparisonSame);
        } else if (d.differences) {
            std::vector<QStringList> rows;
            for (const ConfigDifference& diff : *d.differences)
                rows.push_back({diff.section, diff.name, diff.valueA, diff.valueB});
            h += htmlTable({t::kDiffTab, t::kDiffField, t::kDiffDevice, t::kDiffFile}, rows,
                           QStringLiteral("34,30,18,18"));
        } else {
            QString why;
            // Without differences the cause is found in this order: no reading or no answer, then
            // no configuration from the controller, else the file was not read.
            if (!d.reading || !d.reading->reached)
                why = t::kNoLink;
            else if (!d.reading->config)
                why = t::kNoDeviceConfig + QStringLiteral(" (") + d.reading->configFailure + QLatin1Char(')');
            else
                why = t::kNoFileToCompare + QStringLiteral(" (") + d.configFile.reason + QLatin1Char(')');
            h += paragraph(t::kComparisonNotMade.arg(why));
        }
    }

    h += heading(2, t::kEvents.arg(r.events));
    std::optional<QByteArray> records;
    QString origin, why;
    // The controller's log is preferred to the file's; an eventsFailure beside read events is
    // still added to the origin text.
    if (d.reading && d.reading->events) {
        records = d.reading->events;
        origin = t::kEventsFromDevice.arg(recordCount(records));
        if (!d.reading->eventsFailure.isEmpty())
            origin += QLatin1Char(' ') + d.reading->eventsFailure + QLatin1Char('.');
    } else if (d.eventFile.bytes) {
        records = d.eventFile.bytes;
        origin = t::kEventsFromFile.arg(d.eventFile.path, QString::number(recordCount(records)));
        if (d.reading && d.reading->reached && !d.reading->eventsFailure.isEmpty())
            origin +=
                QStringLiteral(" Из прибора не считаны: ") + d.reading->eventsFailure + QLatin1Char('.');
    } else {
        why = d.eventFile.reason;
        if (d.reading && d.reading->reached && !d.reading->eventsFailure.isEmpty())
            why += QStringLiteral("; ") + d.reading->eventsFailure;
    }
    // A count of zero is checked before the records, so it shows its own paragraph even when
    // records exist.
    if (r.events == 0) {
        h += paragraph(t::kNoEventsAsked);
    } else if (!records) {
        h += paragraph(t::kNoEvents.arg(why));
    } else {
        h += paragraph(origin);
        const auto rows = newestEvents(*records, r.events);
        // When every record has an empty date no table is drawn, only the origin line.
        if (!rows.empty())
            h += htmlTable(events::eventColumnHeaders(), rows, QStringLiteral("8,18,12,12,50"));
    }
    return h;
}

// Two cells of dump text side by side.
QString dumpRow(const QString& left, const QString& right, bool newPage) {
    // newPage puts a page break before the table; dumpColumns asks for it on every page of a
    // device after the first.
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"0\"%1><tr>"
                          "<td width=\"50%\">%2</td><td width=\"50%\">%3</td></tr></table>")
        .arg(newPage ? QStringLiteral(" style=\"page-break-before: always;\"") : QString(), left, right);
}

// The dump text in two columns of page-long pieces: the left column goes down a page, then the
// right one, then the next page. Each page is a table of its own that starts on a new page, so no
// piece is cut at a page's foot. A line wider than a column takes the lines it wraps into.
QString dumpColumns(const QStringList& lines, const DumpLayout& layout) {
    qsizetype at = 0;
    auto column = [&](int rows) {
        QStringList taken;
        for (int used = 0; at < lines.size();) {
            // The rows a line takes when wrapped, rounded up and at least one: with 60 characters
            // per line a 130-character line needs 3. The inner max keeps a zero charsPerLine from
            // dividing by zero.
            const int need = std::max<int>(1, static_cast<int>((lines[at].size() + layout.charsPerLine - 1) /
                                                               std::max(1, layout.charsPerLine)));
            // A column always takes at least one line, even one taller than rows, so each pass
            // moves at forward and the loop ends.
            if (used + need > rows && !taken.isEmpty())
                break;
            used += need;
            taken << lines[at++];
        }
        return dumpPre(taken);
    };
    QString h;
    // The first page of a device also holds its headings.
    for (int rows = std::max(8, layout.linesPerColumn - 8); at < lines.size(); rows = layout.linesPerColumn) {
        // at starts at zero for each device, so only its first table goes without a page break.
        const bool newPage = at > 0;
        // The left column is taken into a variable before the right one, because both calls
        // advance the shared at and the order in which arguments are evaluated is unspecified.
        const QString left = column(rows);
        h += dumpRow(left, column(rows), newPage);
    }
    return h;
}

QString appendix(const Report& r, const DumpLayout& layout) {
    QString h = QStringLiteral("<h1 style=\"page-break-before: always;\">%1</h1>").arg(esc(t::kAppendix));
    // Stays true until a device with a dump is met; that device gets no page break, as the
    // appendix heading has just started a page, and devices without a dump never break the page.
    bool first = true;
    for (const DeviceReport& d : r.devices) {
        QString source;
        const ConfigImage* image = shownConfig(d, &source);
        // Each device's dump starts a page of its own, so its columns fill whole pages.
        h += QStringLiteral("<h2%1>%2</h2>")
                 .arg(first || !image ? QString() : QStringLiteral(" style=\"page-break-before: always;\""))
                 .arg(esc(QStringLiteral("%1 (%2)").arg(d.link.name, image ? source : t::kNotRead)));
        if (!image) {
            h += paragraph(t::kAppendixNone);
            continue;
        }
        first = false;
        h += dumpColumns(configurationDumpLines(*image), layout);
    }
    return h;
}

// Seconds since 2000 of a record's stamp, for ordering only.
qint64 stamp(const events::EventRecord& e) {
    // Every month is counted as 31 days, so the value is not a true count of seconds, but it keeps
    // the order of year, month, day, hour, minute and second.
    return ((((qint64(e.year) * 12 + e.month) * 31 + e.day) * 24 + e.hour) * 60 + e.minute) * 60 +
           e.seconds();
}

} // namespace

std::vector<QStringList> newestEvents(const QByteArray& records, int count) {
    struct Item {
        qint64 index;
        qint64 stamp;
        events::EventRow row;
    };
    std::vector<Item> items;
    // Trailing bytes short of a whole record are ignored; the slot index i is kept for the
    // tie-break.
    const qint64 n = records.size() / events::kEventRecordSize;
    for (qint64 i = 0; i < n; ++i) {
        const auto* b = reinterpret_cast<const uint8_t*>(records.constData()) + i * events::kEventRecordSize;
        const events::EventRecord e = events::EventRecord::fromBytes(b);
        events::EventRow row = events::decodeEventRecord(i, e);
        // Records whose decoded date is empty are left out.
        if (row[events::ColDate].isEmpty())
            continue;
        items.push_back({i, stamp(e), std::move(row)});
    }
    // Later stamps first; of equal stamps the later slot.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.index > b.index;
    });
    std::vector<QStringList> rows;
    for (const Item& item : items) {
        // A count of zero or less gives no rows.
        if (static_cast<int>(rows.size()) >= count)
            break;
        rows.push_back(item.row.toStringList());
    }
    return rows;
}

DumpLayout measureDump(QPaintDevice& device, const QFont& font, const QSizeF& body) {
    // A hundred short lines in one column and a long line in the other, laid out as the report lays
    // them out: the height of a line, and how many characters a column takes before it wraps.
    QTextDocument probe;
    // The probe uses the writer as paint device, the report's font and no margin, so its measures
    // are those of the PDF.
    probe.documentLayout()->setPaintDevice(&device);
    probe.setDefaultFont(font);
    probe.setDocumentMargin(0);
    const QString wide(400, QLatin1Char('0'));
    probe.setHtml(dumpRow(dumpPre(QStringList(100, QStringLiteral("0"))), dumpPre({wide}), false));
    probe.setTextWidth(body.width());
    DumpLayout layout;
    // One line short of what the body holds, so a column never reaches the foot.
    layout.linesPerColumn = static_cast<int>(body.height() / (probe.size().height() / 100)) - 1;
    // The wide line is found among the blocks by its text; the length of its first laid-out line
    // is how many characters a column holds before wrapping.
    for (QTextBlock b = probe.begin(); b.isValid(); b = b.next())
        if (b.text() == wide && b.layout() && b.layout()->lineCount() > 0)
            layout.charsPerLine = b.layout()->lineAt(0).textLength();
    return layout;
}

// The parts come in page order: cover, one section per device, then the appendix.
QString reportHtml(const Report& report, const DumpLayout& layout) {
    QString h = QStringLiteral("<html><head><meta charset=\"utf-8\"/><style>"
                               "h1 { font-size: 16pt; margin-top: 0; margin-bottom: 8px; } "
                               "h2 { font-size: 12pt; margin-top: 14px; margin-bottom: 4px; } "
                               "h3 { font-size: 10pt; margin-top: 10px; margin-bottom: 3px; } "
                               "th { font-weight: bold; } "
                               "</style></head><body>");
    h += cover(report);
    for (const DeviceReport& d : report.devices)
        h += deviceSection(report, d);
    h += appendix(report, layout);
    return h + QStringLiteral("</body></html>");
}

QByteArray reportPdf(const Report& report, QString* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // The writer has no margins; they are kept by hand through body, so the header and footer can
    // be painted outside it.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(300);
    writer.setTitle(t::kTitle + QStringLiteral(": ") + report.projectName);
    writer.setCreator(report.programVersion);

    // Pixels per millimetre at 300 dots per inch, about 11.8.
    const qreal mm = writer.resolution() / 25.4;
    const QRectF page(QPointF(0, 0), writer.pageLayout().fullRectPixels(writer.resolution()).size());
    // Margins of 20 mm at left and top, 15 mm at right and 18 mm at bottom; on A4 at 300 dpi the
    // body is about 2067 by 3059 pixels.
    const QRectF body(20 * mm, 20 * mm, page.width() - 35 * mm, page.height() - 38 * mm);

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    // The program's own font, a little smaller than on screen: a page holds more than a window.
    QFont font = QGuiApplication::font();
    font.setPointSizeF(8.5);
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    // The dump layout is measured before the HTML is built because the appendix's columns are cut
    // by it.
    doc.setHtml(reportHtml(report, measureDump(writer, font, body.size())));
    // The page size is the body's, and the count is taken after the HTML is in, so the laid-out
    // text splits into slices of body height.
    doc.setPageSize(body.size());
    const int pages = doc.pageCount();

    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("the PDF could not be started");
        return {};
    }
    QFont small = font;
    small.setPointSizeF(7.5);
    const QString header = report.projectName + QStringLiteral(" — ") + t::kTitle + QStringLiteral(", ") +
                           dateTimeText(report.made);
    for (int p = 0; p < pages; ++p) {
        // The writer begins on its first page, so a new page is asked for only from the second on.
        if (p > 0)
            writer.newPage();
        painter.setFont(small);
        painter.setPen(QColor(0x55, 0x55, 0x55));
        const QRectF top(body.left(), 10 * mm, body.width(), 6 * mm);
        painter.drawText(
            top, Qt::AlignLeft | Qt::AlignBottom,
            QFontMetricsF(small, &writer).elidedText(header, Qt::ElideMiddle, body.width() * 0.8));
        painter.drawLine(QPointF(body.left(), top.bottom() + mm), QPointF(body.right(), top.bottom() + mm));
        const QRectF bottom(body.left(), page.height() - 14 * mm, body.width(), 6 * mm);
        painter.drawText(bottom, Qt::AlignRight | Qt::AlignTop, t::kPage.arg(p + 1).arg(pages));
        painter.save();
        // Shifting up by p body heights brings page p's slice of the document to the body's top;
        // the clip is in document coordinates because it is set after the shift.
        painter.translate(body.left(), body.top() - p * body.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, p * body.height(), body.width(), body.height());
        painter.setClipRect(context.clip);
        doc.documentLayout()->draw(&painter, context);
        // restore drops the shift and the clip, so the next page's header and footer are drawn in
        // page coordinates.
        painter.restore();
    }
    painter.end();
    buffer.close();
    // An empty result is reported as an error too, so writeReport treats it as a failure.
    if (bytes.isEmpty() && error)
        *error = QStringLiteral("the PDF came out empty");
    return bytes;
}

bool writeReport(const Report& report, const QString& path, QString* error) {
    QString why;
    const QByteArray pdf = reportPdf(report, &why);
    // Nothing is written when the PDF failed; why carries reportPdf's reason.
    if (pdf.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    ReplacingFile file(path);
    // The error string is taken before cancel is called, whichever step failed.
    if (!file.open() || !file.write(pdf) || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancel();
        return false;
    }
    return true;
}

} // namespace vextor::report
