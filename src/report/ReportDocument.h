#pragma once
// The commissioning report laid out: a cover with the project and a table of its devices, a section
// per device, and the annotated configuration dumps as an appendix; A4 pages with a running header
// (project, date and time) and page numbers.
#include "ReportData.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace vextor::report {

// How the appendix's dumps fill a page: the lines of a column, and the characters of a line before
// it wraps.
struct DumpLayout {
    int linesPerColumn = 80;
    int charsPerLine = 60;
};

// The whole report as rich text (the subset QTextDocument renders); page breaks before each device
// and before the appendix, whose dumps stand in two columns a page long.
QString reportHtml(const Report& report, const DumpLayout& layout = {});

// The newest count records of an event log, newest first, as the event viewer decodes them (number,
// source, date, time, event). Records the viewer shows as faulty have no time to order by and are
// left out.
std::vector<QStringList> newestEvents(const QByteArray& records, int count);

// The PDF bytes; empty with error set when the document could not be made.
QByteArray reportPdf(const Report& report, QString* error = nullptr);

// Makes the PDF and puts it at path through a replacing write: on any failure the old file stays
// and no part of a new one is left. False with error set.
bool writeReport(const Report& report, const QString& path, QString* error);

} // namespace vextor::report
