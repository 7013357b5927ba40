#pragma once
// "Проект" → "Отчёт о наладке...": a small dialog (the engineer's name, remembered; "Считать из
// приборов"; the number of events; the output file), then the report made. With the reading asked
// for, every device-protocol controller of the project is read by a direct job of the line, one
// after another, with a progress window whose "Остановить" ends the run; nothing of what was read
// goes into the project's files unless the engineer ticks that too.
#include "project/ProjectModel.h"

#include <QString>

class QWidget;

namespace vextor {
class LineSession;
}

namespace vextor::report {

struct ReportChoice {
    QString engineer;
    bool read = false;
    bool saveRead = false;
    int events = 50;
    QString output;
};

// Shows the dialog; false when the engineer cancelled. The engineer's name and the count of events
// are kept in the user settings for the next time.
bool askReportChoice(QWidget* parent, const ProjectModel& model, ReportChoice& choice);

// The dialog, then the report; returns at once when the controllers are read (the line runs the
// jobs, the progress window shows them and the result is told in a message box at the end).
void makeProjectReport(QWidget* parent, const ProjectModel& model, LineSession& session,
                       const QString& programVersion);

} // namespace vextor::report
