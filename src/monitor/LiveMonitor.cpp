/*
 * Runs the live monitor against a MonitorLine. start hands the line a poll job built on the shared
 * PollerSession and keeps the ticket it returns; stop, or the line's own end, clears that ticket.
 * Each delivered batch is applied to the view and turned into chart points and event lines, and
 * while recording it is also written as CSV rows. Settings are pushed into the session on every
 * change, so a running job takes them on its next turn. A nonzero ticket_ is the only running
 * flag.
 */
#include "LiveMonitor.h"

#include <utility>

namespace vextor::monitor {

LiveMonitor::LiveMonitor(MonitorLine& line)
    : line_(&line), session_(std::make_shared<PollerSession>()), alive_(std::make_shared<bool>(true)) {}

LiveMonitor::~LiveMonitor() {
    // A run still going is handed back to the line, so the line does not keep polling for a
    // monitor that is gone.
    if (ticket_ != 0)
        line_->stop(ticket_);
    recorder_.close();
}

void LiveMonitor::changed() {
    if (viewChanged)
        viewChanged();
}

void LiveMonitor::setChannels(const ChannelSelection& channels) {
    settings_.channels = channels;
    session_->setSettings(settings_);
}

void LiveMonitor::setChartSettings(const ChartSettings& chart) {
    settings_.scales = traceScales(chart);
    session_->setSettings(settings_);
}

void LiveMonitor::setLine(MonitorLine& line) {
    // The same line again keeps the run going.
    if (line_ == &line)
        return;
    stop();
    line_ = &line;
}

void LiveMonitor::start(const ChartSettings& chart) {
    if (ticket_ != 0)
        return;
    settings_.scales = traceScales(chart);
    session_->setSettings(settings_);
    // The callbacks may arrive after this monitor is gone (the program closing): they then do
    // nothing.
    std::weak_ptr<bool> alive = alive_;
    // The ended callback needs this run's own ticket, which exists only once start returns; it is
    // filled in below. An end reported before that sees 0 and is ignored.
    auto ticket = std::make_shared<JobTicket>(0);
    ticket_ = line_->start(
        pollJob(session_),
        [this, alive](std::vector<MonitorRecord> records) {
            if (!alive.expired())
                deliver(std::move(records));
        },
        [this, alive, ticket](JobOutcome) {
            if (!alive.expired())
                ended(*ticket);
        });
    *ticket = ticket_;
    if (runningChanged)
        runningChanged(true);
    changed();
}

void LiveMonitor::stop() {
    if (ticket_ == 0)
        return;
    // ticket_ is cleared before the line is told, so an end the line still reports for this run
    // finds no match in ended.
    line_->stop(std::exchange(ticket_, 0));
    if (runningChanged)
        runningChanged(false);
    changed();
}

void LiveMonitor::ended(JobTicket ticket) {
    // The end of a run that "Стоп" already ended, or of an older run, changes nothing.
    if (ticket == 0 || ticket != ticket_)
        return;
    ticket_ = 0;
    if (runningChanged)
        runningChanged(false);
    changed();
}

// Records still on their way from a run that was stopped are shown too: they are what the controller
// said, and the chart keeps its points in order.
void LiveMonitor::deliver(std::vector<MonitorRecord> records) {
    std::vector<ChartPoint> points;
    QStringList lines;
    for (const MonitorRecord& record : records) {
        // Every record updates the view, even one without a chart point.
        view.apply(record);
        for (const PolledEvent& e : record.events)
            lines.append(e.line);
        if (!record.chart || record.chart->empty())
            continue;
        points.push_back(*record.chart);
        // A failed row closes the recorder, so the failure is reported once and later points of
        // this batch are not written.
        if (recorder_.isOpen() && !recorder_.writeRow(record.time, chartCells(*record.chart))) {
            const QString reason = recorder_.errorString();
            recorder_.close();
            if (recordingFailed)
                recordingFailed(reason);
        }
    }
    // Points first, then event lines, then one viewChanged for the whole batch.
    if (!points.empty() && pointsAdded)
        pointsAdded(points);
    if (!lines.isEmpty() && eventLinesAdded)
        eventLinesAdded(lines);
    changed();
}

bool LiveMonitor::startRecording(const QString& path, const std::array<QString, kSeriesCount>& titles,
                                 QString* error) {
    // Any recording already going is closed before the new file is opened.
    recorder_.close();
    if (!recorder_.open(path, chartColumns(titles))) {
        if (error)
            *error = recorder_.errorString();
        return false;
    }
    return true;
}

void LiveMonitor::stopRecording() {
    recorder_.close();
}

void LiveMonitor::resetErrors() {
    view.errorLabel.reset();
    changed();
}

void LiveMonitor::countError() {
    view.errorLabel.count();
    changed();
}

} // namespace vextor::monitor
