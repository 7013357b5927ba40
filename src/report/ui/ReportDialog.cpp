/*
 * Implements the report command of the desktop program. askReportChoice collects and stores the
 * engineer's choices. makeProjectReport then gathers the report from the project files, asks about
 * each troubled configuration file, and either writes the PDF at once or hands the report to a
 * ReportRun. A ReportRun reads the device-protocol controllers one at a time through direct line
 * jobs, fills each device's reading, and keeps itself alive through self_ until its last job has
 * answered. Both paths end in finish. It optionally writes what was read back into the project
 * files, writes the PDF and reports everything in one message box.
 */
#include "ReportDialog.h"

#include "report/ControllerReading.h"
#include "report/ReportDocument.h"
#include "report/texts.h"

#include "config/ConfigFile.h"
#include "line/LineSession.h"
#include "base/ReplacingFile.h"
#include "link/SerialPort.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>
#include <utility>

namespace vextor::report {

namespace t = report_texts;

namespace {

// Settings keys for the remembered engineer name and event count.
const QString kEngineerKey = QStringLiteral("report/engineer");
const QString kEventsKey = QStringLiteral("report/events");

// Opens a fresh INI-format settings object on each call, so values written through one of them are
// stored by that object alone.
QSettings settings() {
    return QSettings(userSettingsPath(), QSettings::IniFormat);
}

// The progress window of a run: which device, the steps of its transfer, and "Остановить".
class ReadingWindow : public QDialog, public TransferProgress {
public:
    // Besides being a dialog, the window is the TransferProgress that readController reports to,
    // through the pointer the worker builds from it in ReportRun::start.
    explicit ReadingWindow(QWidget* parent) : QDialog(parent) {
        setWindowTitle(t::kReading);
        setModal(true);
        auto* layout = new QVBoxLayout(this);
        device_ = new QLabel(this);
        devices_ = new QProgressBar(this);
        step_ = new QLabel(this);
        transfer_ = new QProgressBar(this);
        stop_ = new QPushButton(t::kStop, this);
        layout->addWidget(device_);
        layout->addWidget(devices_);
        layout->addWidget(step_);
        layout->addWidget(transfer_);
        layout->addWidget(stop_, 0, Qt::AlignRight);
        setMinimumWidth(420);
    }
    QPushButton* stopButton() const { return stop_; }
    void showDevice(int index, int count, const QString& name) {
        // Worked example: index 0 of 3 devices reads "Прибор 1 из 3: name" while the devices bar
        // stands at 0 of 3, so the bar shows devices finished, not the one under way.
        device_->setText(t::kReadingDevice.arg(index + 1).arg(count).arg(name));
        devices_->setRange(0, count);
        devices_->setValue(index);
    }
    void begin(const QString& title, int maximum) override {
        step_->setText(title);
        // A range of 0 to 0 would turn QProgressBar into a busy indicator, so a step announced
        // with no maximum still gets a range of 0 to 1.
        transfer_->setRange(0, std::max(1, maximum));
        transfer_->setValue(0);
    }
    void step(const QString& line) override { step_->setText(line); }
    void setPosition(int position) override { transfer_->setValue(position); }
    // Fills the bar whatever position the last step reported.
    void end() override { transfer_->setValue(transfer_->maximum()); }

    // The run has ended: the window goes without asking to stop anything.
    void finishRun() {
        // Must be set before close(): QDialog's close handling calls reject(), which would
        // otherwise click "Остановить" on a run that has already ended.
        finishing_ = true;
        close();
    }

protected:
    // Closing the window is the same as "Остановить" while the run goes on.
    void reject() override {
        // Escape and the window's close button both come here; until finishRun the window stays
        // open and only asks the run to stop, and ReportRun::end closes it later.
        if (finishing_)
            QDialog::reject();
        else
            stop_->click();
    }

private:
    QLabel* device_;
    QProgressBar* devices_;
    QLabel* step_;
    QProgressBar* transfer_;
    QPushButton* stop_;
    bool finishing_ = false;
};

// Writes what the controllers gave into the files the project names for them.
QStringList saveReadings(const Report& report) {
    // Every device is tried even after a failure, and each failure adds one message line. Devices
    // with no reading are skipped.
    QStringList failures;
    for (const DeviceReport& d : report.devices) {
        if (!d.reading)
            continue;
        // The configuration goes back to the file only when the project names one; a named but
        // missing or bad file is overwritten.
        if (d.reading->config && d.configFile.status != ConfigFileState::Status::NotGiven) {
            const ConfigFileResult saved = saveConfigurationFile(*d.reading->config, d.configFile.path);
            if (!saved.success)
                failures << t::kSaveFailed.arg(d.configFile.path, saved.errorText);
        }
        // The short-circuit chain stops at the first failing step, and errorString then describes
        // that step; ReplacingFile keeps the old file unless commit succeeds.
        if (d.reading->events && !d.eventFile.path.isEmpty()) {
            ReplacingFile file(d.eventFile.path);
            if (!file.open() || !file.write(*d.reading->events) || !file.commit())
                failures << t::kSaveFailed.arg(d.eventFile.path, file.errorString());
        }
    }
    return failures;
}

// Saving runs before the PDF is written, but the report's own line is prepended, so the message
// box shows it first and the save failures below it.
void finish(QWidget* parent, Report& report, const ReportChoice& choice) {
    QStringList notes;
    if (choice.saveRead)
        notes = saveReadings(report);
    QString error;
    if (writeReport(report, choice.output, &error))
        notes.prepend(t::kWritten.arg(QDir::toNativeSeparators(choice.output)));
    else
        notes.prepend(t::kNotWritten.arg(QDir::toNativeSeparators(choice.output), error));
    QMessageBox::information(parent, t::kDialogTitle, notes.join(QLatin1Char('\n')));
}

// The devices read one after another by direct jobs of the line; the window between them.
class ReportRun : public std::enable_shared_from_this<ReportRun> {
public:
    // The run owns its copy of the report and of the choice, because makeProjectReport returns
    // before the reading ends.
    ReportRun(QWidget* parent, LineSession& session, Report report, ReportChoice choice)
        : parent_(parent), session_(session), report_(std::move(report)), choice_(std::move(choice)) {}

    void start() {
        window_ = new ReadingWindow(parent_);
        window_->setAttribute(Qt::WA_DeleteOnClose);
        // One progress object for the whole run; next copies its shared pointer into each job.
        progress_ = session_.worker().progressOnWindow(*window_);
        // The stop button holds only a weak reference, so a click after the run is gone does
        // nothing. Using window_ as the connection context also drops the connection when the
        // window is deleted.
        std::weak_ptr<ReportRun> weak = shared_from_this();
        QObject::connect(window_->stopButton(), &QPushButton::clicked, window_, [weak] {
            if (auto run = weak.lock())
                run->stop();
        });
        window_->show();
        // Must come before next(). With no device-protocol controller, next ends the run at once,
        // and end's self_.reset() has to find this reference; set afterwards, the run would keep
        // itself alive forever.
        self_ = shared_from_this();
        // Marked before any job, so even a run with nothing read counts as made from devices.
        report_.fromDevices = true;
        next();
    }

private:
    QWidget* parent_;
    LineSession& session_;
    Report report_;
    ReportChoice choice_;
    QPointer<ReadingWindow> window_;
    std::shared_ptr<TransferProgress> progress_;
    std::shared_ptr<ReportRun> self_; // keeps the run until its last job has answered
    size_t index_ = 0;
    JobTicket ticket_ = 0;
    bool stopped_ = false;

    // exchange makes a second stop a no-op. With a job out, the run cancels it and ends only when
    // its answer comes, through answered and next. With no job out, it ends here.
    void stop() {
        if (std::exchange(stopped_, true))
            return;
        if (ticket_)
            session_.worker().cancel(ticket_);
        else
            end();
    }

    void next() {
        // Skips every non-device-protocol controller at once, recording the ModBus reason.
        // Example: with devices [ModBus, device protocol], device 0 gets that reading, index_
        // becomes 1 and only device 1 gets a job.
        while (index_ < report_.devices.size() && report_.devices[index_].link.protocol != kProtocolZarnet)
            takeReading(report_.devices[index_++], notRead(t::kModbusNotRead));
        // Checked after the skipping, so a stop also ends the run here once the skipped devices
        // have their readings.
        if (stopped_ || index_ >= report_.devices.size()) {
            end();
            return;
        }
        const DeviceLinkInfo& link = report_.devices[index_].link;
        // window_ is a QPointer and may already be null once the window has been deleted.
        if (window_)
            window_->showDevice(static_cast<int>(index_), static_cast<int>(report_.devices.size()),
                                link.name);
        ReadOptions options;
        // Events are read only when the engineer asked for at least one.
        options.events = choice_.events > 0;
        auto progress = progress_;
        // The target always names the device protocol; next has already skipped every device whose
        // protocol differs.
        const DirectTarget target{link.portNumber, kProtocolZarnet, link.zarnetAddress, link.modbusAddress,
                                  link.mbParams};
        std::weak_ptr<ReportRun> weak = shared_from_this();
        ticket_ = session_.submitDirect<DeviceReading>(
            target,
            [options, progress](LineAccess& access) {
                ReadOptions o = options;
                // Hands the job's stop request to the reading, so a cancel can interrupt
                // readController between its steps.
                o.stop = access.stopRequested;
                return readController(access.link, o, *progress);
            },
            [weak](JobResult<DeviceReading> r) {
                if (auto run = weak.lock())
                    run->answered(std::move(r));
            });
    }

    void answered(JobResult<DeviceReading> r) {
        // Cleared first: a stop that comes after this answer must end the run directly, not cancel
        // a job that has already finished.
        ticket_ = 0;
        DeviceReading reading;
        // Three cases: a job that ran gives its reading; NoPort and Failed give a not-read reading
        // carrying the job's error text; any other outcome counts as stopped.
        if (r.ran())
            reading = std::move(*r.value);
        else if (r.outcome == JobOutcome::NoPort || r.outcome == JobOutcome::Failed)
            reading = notRead(r.error);
        else
            reading = notRead(t::kStopped);
        // index_ moves past the answered device before next looks for the following one.
        takeReading(report_.devices[index_++], std::move(reading));
        next();
    }

    // Every caller reaches end while holding its own shared pointer to the run (start's caller, or
    // the weak references locked in the lambdas), so the self_.reset() at the end cannot destroy
    // the run while end is still running.
    void end() {
        // Closes the window without its reject turning into another stop.
        if (window_)
            window_->finishRun();
        // A stopped run makes no report and saves nothing read, even for devices already read.
        if (stopped_)
            QMessageBox::information(parent_, t::kDialogTitle, t::kStoppedNoReport);
        else
            finish(parent_, report_, choice_);
        self_.reset();
    }
};

// Only a configuration file that is not named or was read stays quiet; every other status produces
// a question for the engineer.
std::optional<QString> fileTrouble(const DeviceReport& d) {
    using S = ConfigFileState::Status;
    if (d.configFile.status == S::NotGiven || d.configFile.status == S::Read)
        return std::nullopt;
    return t::kFileTrouble.arg(d.link.name, d.configFile.reason);
}

} // namespace

// Settings and choice are written only when the dialog is accepted; a cancel leaves both as they
// were.
bool askReportChoice(QWidget* parent, const ProjectModel& model, ReportChoice& choice) {
    QSettings s = settings();
    QDialog dialog(parent);
    dialog.setWindowTitle(t::kDialogTitle);
    auto* form = new QFormLayout;
    auto* engineer = new QLineEdit(s.value(kEngineerKey).toString(), &dialog);
    engineer->setObjectName(QStringLiteral("engineer"));
    auto* read = new QCheckBox(t::kReadDevices, &dialog);
    read->setObjectName(QStringLiteral("read"));
    auto* saveRead = new QCheckBox(t::kSaveRead, &dialog);
    saveRead->setObjectName(QStringLiteral("saveRead"));
    saveRead->setEnabled(false);
    // Saving what was read makes sense only with reading. Unticking "read" also clears "saveRead",
    // so a saved choice never has saveRead without read.
    QObject::connect(read, &QCheckBox::toggled, saveRead, [saveRead](bool on) {
        saveRead->setEnabled(on);
        if (!on)
            saveRead->setChecked(false);
    });
    auto* events = new QSpinBox(&dialog);
    events->setObjectName(QStringLiteral("events"));
    events->setRange(0, 682);
    // The count defaults to 50 when the settings hold none.
    events->setValue(s.value(kEventsKey, 50).toInt());
    const QString projectName = QFileInfo(model.ProjectPath).completeBaseName();
    // The report belongs with its project: it goes beside the project file unless chosen otherwise.
    const QString folder = QFileInfo(model.ProjectPath).absolutePath();
    auto* output = new QLineEdit(QDir(folder).filePath(t::kDefaultFileName.arg(projectName)), &dialog);
    output->setObjectName(QStringLiteral("output"));
    output->setMinimumWidth(360);
    auto* browse = new QPushButton(t::kBrowse, &dialog);
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&dialog, output] {
        const QString path =
            QFileDialog::getSaveFileName(&dialog, t::kDialogTitle, output->text(), t::kPdfFilter);
        // An empty path means the file dialog was cancelled, and the field keeps its text.
        // Example: "site" becomes "site.pdf", while "Site.PDF" is kept as it is.
        if (!path.isEmpty())
            output->setText(path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
                                ? path
                                : path + QStringLiteral(".pdf"));
    });
    auto* outputRow = new QHBoxLayout;
    outputRow->addWidget(output, 1);
    outputRow->addWidget(browse);
    form->addRow(t::kEngineerCaption, engineer);
    form->addRow(QString(), read);
    form->addRow(QString(), saveRead);
    form->addRow(t::kEventsCaption, events);
    form->addRow(t::kOutputCaption, outputRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    // OK closes the dialog only when the output field holds more than spaces; otherwise a warning
    // is shown and the dialog stays open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, output] {
        if (output->text().trimmed().isEmpty()) {
            QMessageBox::warning(&dialog, t::kDialogTitle, t::kNoOutput);
            return;
        }
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice.engineer = engineer->text().trimmed();
    choice.read = read->isChecked();
    choice.saveRead = saveRead->isChecked();
    choice.events = events->value();
    choice.output = output->text().trimmed();
    s.setValue(kEngineerKey, choice.engineer);
    s.setValue(kEventsKey, choice.events);
    return true;
}

void makeProjectReport(QWidget* parent, const ProjectModel& model, LineSession& session,
                       const QString& programVersion) {
    ReportChoice choice;
    if (!askReportChoice(parent, model, choice))
        return;
    // The report starts from the project files alone; the engineer's fields and any readings are
    // added later.
    Report report = gatherFromFiles(model, model.ProjectPath);
    // Any answer but Yes to one troubled file abandons the whole report before anything is
    // written.
    for (const DeviceReport& d : report.devices)
        if (const auto trouble = fileTrouble(d);
            trouble && QMessageBox::question(parent, t::kDialogTitle, *trouble) != QMessageBox::Yes)
            return;
    report.made = QDateTime::currentDateTime();
    report.engineer = choice.engineer;
    report.programVersion = programVersion;
    report.events = choice.events;
    // Without reading, the PDF is written synchronously here.
    if (!choice.read) {
        finish(parent, report, choice);
        return;
    }
    // The temporary shared pointer keeps the run alive until start has stored self_; after that
    // the run owns itself.
    std::make_shared<ReportRun>(parent, session, std::move(report), std::move(choice))->start();
}

} // namespace vextor::report
