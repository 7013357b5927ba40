#pragma once
// The commissioning report laid out: a cover with the project and a table of its devices, a section
// per device, and the annotated configuration dumps as an appendix; A4 pages with a running header
// (project, date and time) and page numbers.
#include "ReportData.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace vextor::report {

// The whole report as rich text (the subset QTextDocument renders); page breaks before each device
// and before the appendix.
QString reportHtml(const Report& report);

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
