/*
 * The main live-monitor window. On the left is a scrollable column of channel tick boxes, value
 * fields, lamps and counters; on the right are the chart and the event log; above is a menu bar
 * with Start, Stop and a chart menu. The constructor installs callbacks on LiveMonitor, so the
 * monitor drives the display: showView copies the MonitorView into the widgets, and addPoints
 * extends the series and moves the time axis. User actions flow the other way: a ticked box sends
 * a new ChannelSelection, and Start loads and applies the chart settings before starting the
 * monitor with them. Start and Stop are enabled only when both the link state and the running
 * state allow it.
 */
#include "MonitorWindow.h"

#include "base/UserDialogs.h"
#include "monitor/texts.h"
#include "texts.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace vextor::monitor {

namespace t = monitor_texts;
namespace u = monitor_ui_texts;

namespace {

// Uses the same packing as the settings window: red in the low byte, then green, then blue; for
// example 0x0000FF gives red.
QColor colourOf(uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

QString lampStyle(Lamp lamp) {
    // Lime and Red have their own colours, and any other lamp value is shown grey. A 7-pixel
    // radius on a 14-pixel label draws a round lamp.
    const char* colour = lamp == Lamp::Lime ? "#00ff00" : lamp == Lamp::Red ? "#ff0000" : "#a0a0a0";
    return QStringLiteral("QLabel { background: %1; border: 1px solid #606060; border-radius: 7px; }")
        .arg(QLatin1String(colour));
}

QLabel* lampLabel(QWidget* parent) {
    auto* lamp = new QLabel(parent);
    lamp->setFixedSize(14, 14);
    lamp->setStyleSheet(lampStyle(Lamp::Grey));
    // The lamp state is cached in a property so that setLamp can tell when the style actually
    // needs to change.
    lamp->setProperty("lamp", static_cast<int>(Lamp::Grey));
    return lamp;
}

// showView calls this for every lamp on every update, so an unchanged lamp is not restyled.
void setLamp(QLabel* label, Lamp lamp) {
    if (label->property("lamp").toInt() == static_cast<int>(lamp))
        return;
    label->setProperty("lamp", static_cast<int>(lamp));
    label->setStyleSheet(lampStyle(lamp));
}

// showView calls these on every update, so text that has not changed is not set again.
void setTextIfChanged(QLineEdit* edit, const QString& text) {
    if (edit->text() != text)
        edit->setText(text);
}

void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text)
        label->setText(text);
}

// The chart's plot area: a light tiled pattern under the traces, so that the eye can follow a
// value across the area.
QBrush plotAreaBrush() {
    // A 16-pixel tile with dots at (0,0) and (8,8); when tiled, the dots repeat along an 8-pixel
    // diagonal grid.
    QPixmap tile(16, 16);
    tile.fill(QColor(0xFB, 0xFB, 0xF5));
    QPainter painter(&tile);
    painter.setPen(QColor(0xEE, 0xEE, 0xE6));
    painter.drawPoint(0, 0);
    painter.drawPoint(8, 8);
    return QBrush(tile);
}

} // namespace

// The chart with the mouse: a dragged rectangle zooms in, a click undoes the zoom.
class MonitorChartView : public QChartView {
public:
    MonitorChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
        setRubberBand(QChartView::RectangleRubberBand);
        setRenderHint(QPainter::Antialiasing, false);
    }
    // Called after a zoom reset, so that the owner can restore its own scale and time range.
    std::function<void()> zoomUndone;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The press position is kept so that the release can tell a click from a drag.
        pressedAt_ = event->position().toPoint();
        QChartView::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A left release less than 5 pixels from the press, by Manhattan distance, counts as a
        // click; for example a move of 3 to the right and 1 down gives 4. The base handler runs
        // first so that the rubber band finishes before zoomReset.
        if (event->button() == Qt::LeftButton &&
            (event->position().toPoint() - pressedAt_).manhattanLength() < kClickDistance) {
            // A click, not a drag: the rubber band has nothing to zoom to.
            QChartView::mouseReleaseEvent(event);
            chart()->zoomReset();
            if (zoomUndone)
                zoomUndone();
            return;
        }
        QChartView::mouseReleaseEvent(event);
        // A right-button release resets the zoom only when zoomUndone is set; without it, only the
        // base handling runs.
        if (event->button() == Qt::RightButton && zoomUndone) {
            // The right button zooms out: back to the live view.
            chart()->zoomReset();
            zoomUndone();
        }
    }

private:
    static constexpr int kClickDistance = 5;
    QPoint pressedAt_;
};

MonitorWindow::MonitorWindow(LiveMonitor& monitor, UserDialogs& dialogs, Hooks hooks, QWidget* parent)
    : QWidget(parent), monitor_(monitor), dialogs_(dialogs), hooks_(std::move(hooks)) {
    setWindowTitle(u::kCaption);
    // titles_ starts with the default titles. applyChartSettings can replace the input names, and
    // toggleRecording passes titles_ to startRecording.
    for (int s = 0; s < kSeriesCount; ++s)
        titles_[static_cast<size_t>(s)] = seriesTitle(s);
    auto* layout = new QVBoxLayout(this);
    menus_ = new QMenuBar(this);
    layout->setMenuBar(menus_);
    buildMenus();
    auto* row = new QHBoxLayout;
    row->addWidget(buildChannels());
    auto* right = new QVBoxLayout;
    right->addWidget(buildChart(), 1);
    // The controller's new events, under the chart.
    events_ = new QPlainTextEdit(this);
    events_->setReadOnly(true);
    // The log keeps at most kMaxEventLines blocks; QPlainTextEdit drops the oldest ones beyond
    // that.
    events_->setMaximumBlockCount(MonitorView::kMaxEventLines);
    events_->setPlaceholderText(u::kEventsHint);
    // The height fits four lines of text plus 12 pixels.
    events_->setFixedHeight(events_->fontMetrics().lineSpacing() * 4 + 12);
    // The filter goes on the viewport, where the mouse presses arrive, so that eventFilter can
    // clear the log on a click.
    events_->viewport()->installEventFilter(this);
    right->addWidget(events_);
    row->addLayout(right, 1);
    layout->addLayout(row, 1);

    // The monitor calls back into this window through these callbacks, all of which capture this.
    monitor_.viewChanged = [this] { showView(); };
    monitor_.pointsAdded = [this](const std::vector<ChartPoint>& points) { addPoints(points); };
    monitor_.eventLinesAdded = [this](const QStringList& lines) {
        for (const QString& line : lines)
            events_->appendPlainText(line);
    };
    monitor_.runningChanged = [this](bool running) {
        showRunning(running);
        if (hooks_.runningChanged)
            hooks_.runningChanged(running);
    };
    monitor_.recordingFailed = [this](const QString& reason) {
        showRecording();
        dialogs_.message(u::kRecordingStopped + reason);
    };
    // The link starts down, so both Start and Stop begin disabled; showView then fills the widgets
    // from the current view.
    showRunning(false);
    setLinkUp(false);
    showView();
}

void MonitorWindow::buildMenus() {
    start_ = menus_->addAction(u::kStart, this, [this] { startClicked(); });
    // Stop goes straight to the monitor; the buttons change only when runningChanged comes back.
    stop_ = menus_->addAction(u::kStop, this, [this] { monitor_.stop(); });
    // The chart's own commands in one menu, so that the service menus still fit a 1024-pixel screen.
    QMenu* chart = menus_->addMenu(u::kChartMenu);
    settings_ = chart->addAction(u::kChartSettings, this, [this] {
        if (hooks_.openChartSettings)
            hooks_.openChartSettings();
    });
    chart->addSeparator();
    record_ = chart->addAction(u::kRecord, this, [this] { toggleRecording(); });
    saveChart_ = chart->addAction(u::kSaveChart, this, [this] { saveChartImage(); });
}

QWidget* MonitorWindow::buildChannels() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    // Builds a read-only field that takes no focus and draws its text in its series' colour.
    auto valueField = [column](const QColor& colour) {
        auto* field = new QLineEdit(column);
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        field->setAlignment(Qt::AlignRight);
        // The width fits the sample text "-00000,00" plus 14 pixels.
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("-00000,00")) + 14);
        QPalette p = field->palette();
        p.setColor(QPalette::Text, colour);
        field->setPalette(p);
        return field;
    };
    // The analog channels stand in pairs, so that the whole column fits a 1024 x 700 screen.
    auto analogGroup = [&](const QString& title, auto& boxes, auto& fields, int firstSeries) {
        auto* group = new QGroupBox(title, column);
        auto* grid = new QGridLayout(group);
        grid->setVerticalSpacing(2);
        grid->setContentsMargins(6, 4, 6, 4);
        // The rows count is the boxes count divided by two, rounded up. With 8 boxes there are 4
        // rows, and box k goes to row k%4 in column pair 2*(k/4), so k=4 lands at row 0, column 2.
        const int rows = static_cast<int>((boxes.size() + 1) / 2);
        for (size_t k = 0; k < boxes.size(); ++k) {
            boxes[k] = new QCheckBox(QString::number(k + 1), group);
            fields[k] = valueField(colourOf(seriesColour(firstSeries + static_cast<int>(k))));
            const int row = static_cast<int>(k) % rows;
            const int col = 2 * (static_cast<int>(k) / rows);
            grid->addWidget(boxes[k], row, col);
            grid->addWidget(fields[k], row, col + 1);
            // Every toggle sends the whole selection again through channelsChanged.
            connect(boxes[k], &QCheckBox::toggled, this, [this] { channelsChanged(); });
        }
        layout->addWidget(group);
    };
    analogGroup(u::kAnalogInputs, analogInBox_, analogInField_, kFirstAnalogInSeries);
    analogGroup(u::kAnalogOutputs, analogOutBox_, analogOutField_, kFirstAnalogOutSeries);
    // Ticking an analog input shows its trace, unticking hides it.
    for (size_t k = 0; k < analogInBox_.size(); ++k)
        connect(analogInBox_[k], &QCheckBox::toggled, this,
                [this, k](bool on) { series_[kFirstAnalogInSeries + k]->setVisible(on); });

    auto discreteGroup = [&](const QString& title, auto& boxes, auto& lamps) {
        auto* group = new QGroupBox(title, column);
        auto* grid = new QGridLayout(group);
        grid->setVerticalSpacing(2);
        grid->setContentsMargins(6, 4, 6, 4);
        for (size_t k = 0; k < boxes.size(); ++k) {
            boxes[k] = new QCheckBox(QString::number(k + 1), group);
            lamps[k] = lampLabel(group);
            // The discrete channels stand in one row, each box above its lamp.
            grid->addWidget(boxes[k], 0, static_cast<int>(k), Qt::AlignHCenter);
            grid->addWidget(lamps[k], 1, static_cast<int>(k), Qt::AlignHCenter);
            connect(boxes[k], &QCheckBox::toggled, this, [this] { channelsChanged(); });
        }
        layout->addWidget(group);
    };
    discreteGroup(u::kDiscreteInputs, discreteInBox_, discreteInLamp_);
    discreteGroup(u::kDiscreteOutputs, discreteOutBox_, discreteOutLamp_);

    auto* counters = new QGridLayout;
    counters->addWidget(new QLabel(t::kNoNewEvents, column), 0, 0);
    // Starts empty; showView fills it from the view.
    noEventCounter_ = new QLabel(column);
    counters->addWidget(noEventCounter_, 0, 1, Qt::AlignRight);
    counters->addWidget(new QLabel(t::kWaitCycles, column), 1, 0);
    waitCounter_ = new QLabel(t::kWaitCounterStart, column);
    counters->addWidget(waitCounter_, 1, 1, Qt::AlignRight);
    layout->addLayout(counters);
    errorLabel_ = new QLabel(t::kErrorLabelStart, column);
    errorLabel_->setStyleSheet(QStringLiteral("color: red"));
    errorLabel_->setCursor(Qt::PointingHandCursor);
    // A press on the error label resets the error count, through eventFilter.
    errorLabel_->installEventFilter(this);
    layout->addWidget(errorLabel_);
    recordingLabel_ = new QLabel(column);
    recordingLabel_->setWordWrap(true);
    layout->addWidget(recordingLabel_);

    layout->addStretch(1);
    // On a low screen the column scrolls rather than being cut.
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(column);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fixed width adds the vertical scroll bar's width, so the bar never covers the column.
    scroll->setFixedWidth(column->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    return scroll;
}

QWidget* MonitorWindow::buildChart() {
    chart_ = new QChart;
    chart_->legend()->hide();
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(4, 4, 4, 4));
    chart_->setPlotAreaBackgroundBrush(plotAreaBrush());
    chart_->setPlotAreaBackgroundVisible(true);
    axisX_ = new QValueAxis(chart_);
    // The time axis starts at 0 to kShownPoints; followTime moves it later.
    axisX_->setRange(0, kShownPoints);
    axisX_->setTitleText(t::kTimeAxis);
    axisX_->setLabelFormat(QStringLiteral("%d"));
    axisY_ = new QValueAxis(chart_);
    axisY_->setRange(0, 100);
    axisY_->setMinorTickCount(4);
    axisY_->setMinorGridLineVisible(true);
    QPen minor(QColor(0xC0, 0xC0, 0xC0));
    minor.setStyle(Qt::DashLine);
    axisY_->setMinorGridLinePen(minor);
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    for (int s = 0; s < kSeriesCount; ++s) {
        auto* series = new QLineSeries(chart_);
        series->setName(seriesTitle(s));
        series->setColor(colourOf(seriesColour(s)));
        // Series 0 alone shows its points. addPoints and applyChartSettings both start at series
        // 1, so neither touches it.
        if (s == 0)
            series->setPointsVisible(true);
        chart_->addSeries(series);
        series->attachAxis(axisX_);
        series->attachAxis(axisY_);
        // Nothing is plotted until its box is ticked or the settings say so at "Старт".
        series->setVisible(false);
        series_[static_cast<size_t>(s)] = series;
    }
    chartView_ = new MonitorChartView(chart_, this);
    // Restores the vertical range from the last applied scale, and the time range from lastX_.
    chartView_->zoomUndone = [this] {
        axisY_->setRange(scaleMin_, scaleMax_);
        followTime();
    };
    // The activity indicator, at the chart's top left corner, changes colour with every poll step.
    activity_ = new QFrame(chartView_);
    activity_->setFixedSize(12, 12);
    activity_->setFrameShape(QFrame::Box);
    activity_->move(6, 6);
    activity_->setAutoFillBackground(true);
    activity_->hide();
    return chartView_;
}

QWidget* MonitorWindow::panelHost() const {
    return chartView_;
}

void MonitorWindow::addServiceMenus(const QList<QAction*>& menus, bool shown) {
    for (QAction* a : menus) {
        menus_->addAction(a);
        // shown decides whether the menus start out visible.
        a->setVisible(shown);
    }
}

void MonitorWindow::channelsChanged() {
    // Starts from the monitor's current selection, so any other part of ChannelSelection is kept,
    // and then overwrites each flag from its box.
    ChannelSelection c = monitor_.channels();
    for (size_t k = 0; k < c.analogIn.size(); ++k)
        c.analogIn[k] = analogInBox_[k]->isChecked();
    for (size_t k = 0; k < c.analogOut.size(); ++k)
        c.analogOut[k] = analogOutBox_[k]->isChecked();
    for (size_t k = 0; k < c.discreteIn.size(); ++k)
        c.discreteIn[k] = discreteInBox_[k]->isChecked();
    for (size_t k = 0; k < c.discreteOut.size(); ++k)
        c.discreteOut[k] = discreteOutBox_[k]->isChecked();
    monitor_.setChannels(c);
}

// Stores the scale for zoomUndone as well as setting it now. Series 0 is left untouched, and each
// series' visibility comes from its plot flag, overriding the tick boxes.
void MonitorWindow::applyChartSettings(const ChartSettings& settings) {
    scaleMin_ = settings.scaleMin;
    scaleMax_ = settings.scaleMax;
    axisY_->setRange(scaleMin_, scaleMax_);
    for (int s = 1; s < kSeriesCount; ++s) {
        const TraceSettings& trace = settings.traces[static_cast<size_t>(s)];
        QLineSeries* series = series_[static_cast<size_t>(s)];
        const QColor colour = colourOf(trace.colour);
        series->setColor(colour);
        series->setVisible(trace.plot);
        if (s <= kAnalogInputs) {
            // An empty name falls back to the series' default title.
            titles_[static_cast<size_t>(s)] = trace.name.isEmpty() ? seriesTitle(s) : trace.name;
            series->setName(titles_[static_cast<size_t>(s)]);
        }
        // Series up to kAnalogInputs map to input field s-1, the series below
        // kFirstAnalogOutSeries+kAnalogOutputs map to the output fields, and the rest have no
        // field to recolour.
        QLineEdit* field = s <= kAnalogInputs ? analogInField_[static_cast<size_t>(s - 1)]
                           : s < kFirstAnalogOutSeries + kAnalogOutputs
                               ? analogOutField_[static_cast<size_t>(s - kFirstAnalogOutSeries)]
                               : nullptr;
        if (field) {
            QPalette p = field->palette();
            p.setColor(QPalette::Text, colour);
            field->setPalette(p);
        }
    }
}

void MonitorWindow::startClicked() {
    // The order matters: the selection goes to the monitor first, then the settings are loaded
    // (from the hook, or the defaults), applied to the chart, and handed to start.
    channelsChanged();
    const ChartSettings settings =
        hooks_.loadChartSettings ? hooks_.loadChartSettings() : defaultChartSettings();
    applyChartSettings(settings);
    monitor_.start(settings);
}

void MonitorWindow::setLinkUp(bool up) {
    linkUp_ = up;
    showRunning(monitor_.running());
}

void MonitorWindow::showRunning(bool running) {
    // Both actions stay disabled while the link is down, whatever the running state.
    start_->setEnabled(linkUp_ && !running);
    stop_->setEnabled(linkUp_ && running);
    activity_->setVisible(running);
    if (running)
        activity_->raise(); // above the chart's own viewport
}

void MonitorWindow::showView() {
    const MonitorView& v = monitor_.view;
    for (size_t k = 0; k < analogInField_.size(); ++k)
        setTextIfChanged(analogInField_[k], v.analogInText[k]);
    for (size_t k = 0; k < analogOutField_.size(); ++k)
        setTextIfChanged(analogOutField_[k], v.analogOutText[k]);
    for (size_t k = 0; k < discreteInLamp_.size(); ++k)
        setLamp(discreteInLamp_[k], v.discreteInLamp[k]);
    for (size_t k = 0; k < discreteOutLamp_.size(); ++k)
        setLamp(discreteOutLamp_[k], v.discreteOutLamp[k]);
    setTextIfChanged(noEventCounter_, QString::number(v.noEventCounter));
    setTextIfChanged(waitCounter_, v.waitCounterText());
    setTextIfChanged(errorLabel_, v.errorLabel.text());
    errorLabel_->setVisible(v.errorLabel.visible());
    QPalette p = activity_->palette();
    // When the indicator is not lit it takes the window's background colour, so the frame appears
    // empty.
    p.setColor(QPalette::Window,
               v.activityLit ? QColor(0x00, 0xC0, 0x00) : palette().color(QPalette::Window));
    activity_->setPalette(p);
    showRecording();
}

void MonitorWindow::addPoints(const std::vector<ChartPoint>& points) {
    for (const ChartPoint& point : points) {
        for (int s = 1; s < kSeriesCount; ++s)
            if (const auto& y = point.y[static_cast<size_t>(s)])
                series_[static_cast<size_t>(s)]->append(static_cast<qreal>(point.x), *y);
        lastX_ = point.x;
    }
    // Each series keeps a bounded number of points, whatever the length of the run.
    for (QLineSeries* series : series_)
        if (series->count() > kKeptPoints + kKeptPoints / 4)
            series->removePoints(0, series->count() - kKeptPoints);
    // While the chart is zoomed, new data does not move the axis.
    if (!chart_->isZoomed())
        followTime();
}

void MonitorWindow::followTime() {
    // Beyond the first 1000 points the time axis moves with the newest point instead of letting the
    // points run off its end.
    const qreal last = static_cast<qreal>(std::max<int64_t>(lastX_, 0));
    const qreal max = std::max<qreal>(kShownPoints, last);
    if (axisX_->min() != max - kShownPoints || axisX_->max() != max)
        axisX_->setRange(max - kShownPoints, max);
}

void MonitorWindow::toggleRecording() {
    if (monitor_.recording()) {
        monitor_.stopRecording();
        showRecording();
        return;
    }
    const QString path =
        dialogs_.saveFile(u::kRecordCaption, u::kCsvFilter, QString(), QStringLiteral("csv"));
    // A cancelled dialog gives an empty path, and nothing changes.
    if (path.isEmpty())
        return;
    QString error;
    if (!monitor_.startRecording(path, titles_, &error))
        dialogs_.message(u::kRecordingNotStarted + error);
    // showRecording asks the monitor whether recording is on, so the label stays hidden if
    // startRecording failed.
    recordingPath_ = path;
    showRecording();
}

void MonitorWindow::showRecording() {
    const bool on = monitor_.recording();
    // The same action switches between the record and stop-recording texts.
    const QString action = on ? u::kStopRecording : u::kRecord;
    if (record_->text() != action)
        record_->setText(action);
    const QString text =
        on ? u::kRecordingTo.arg(QFileInfo(recordingPath_).fileName()).arg(monitor_.recordedRows())
           : QString();
    setTextIfChanged(recordingLabel_, text);
    recordingLabel_->setVisible(on);
}

void MonitorWindow::saveChartImage() {
    const QString path =
        dialogs_.saveFile(u::kSaveChartCaption, u::kPngFilter, QString(), QStringLiteral("png"));
    if (path.isEmpty())
        return;
    // Written whole or not at all: an old picture of that name stays when the save fails.
    QSaveFile file(path);
    // grab renders the chart view together with its children, the activity indicator included.
    const QImage image = chartView_->grab().toImage();
    // The checks stop at the first failure: open, PNG encoding or commit. Without a commit,
    // QSaveFile throws away its temporary file.
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        dialogs_.message(u::kChartNotSaved + path + QStringLiteral(": ") + file.errorString());
}

bool MonitorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == errorLabel_) {
            monitor_.resetErrors();
            // Both filtered presses return true, so neither the label nor the log's viewport
            // receives them; any other event goes on to QWidget.
            return true;
        }
        if (watched == events_->viewport()) {
            events_->clear();
            // The log widget and the view's stored events are cleared together.
            monitor_.view.clearEvents();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vextor::monitor
