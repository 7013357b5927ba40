// "Отчёт о наладке..." in the desktop program: the dialog answered as the engineer would, the
// controllers of the demo's virtual line read by the line's direct jobs, and "Остановить".
#include "support/ScriptedDialogs.h"
#include "support/WaitFor.h"

#include "app/DemoProject.h"
#include "line/LineSession.h"
#include "project/Project.h"
#include "report/ui/ReportDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vextor;

namespace {

// Starts the demo's virtual line, opens its project and builds a line session on it. Settings go
// to a temporary directory, and the report goes into the demo's directory.
class ReportDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the settings file into the temporary directory, so the test's settings stay apart
        // from any others.
        qputenv("VEXTOR_SETTINGS", settings.filePath("configurator.ini").toLocal8Bit());
        QString error;
        demo = DemoProject::start(error);
        ASSERT_TRUE(demo) << error.toStdString();
        ASSERT_TRUE(project.openProjectFile(demo->projectPath()));
        session = std::make_unique<LineSession>(&receiver, project, image, dialogs, progress,
                                                LineWorker::Options{});
        output = demo->directory() + QStringLiteral("/report.pdf");
    }
    void TearDown() override {
        session.reset(); // the line thread ends before the virtual line
        // The demo's virtual line ends after the session, in the order the comment above gives.
        demo.reset();
        qunsetenv("VEXTOR_SETTINGS");
    }

    // Fills the dialog when it shows and presses OK; then, while the run goes, presses "Остановить"
    // when stop is set, and takes the text of the message at the end.
    void makeReport(bool read, bool stop, bool saveRead = false, int events = 50) {
        // A timer owned by receiver polls every 10 ms for the open modal widget. makeProjectReport
        // holds control while its dialogs are shown, so the timer is the only way the test can
        // answer them.
        auto* timer = new QTimer(&receiver);
        // Stage 0 means the dialog has not been filled yet. Stage 1 means OK was pressed and the
        // run is going. Stage 2 means "Остановить" was clicked.
        int stage = 0;
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, read, stop, saveRead, events, &stage] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // A message box marks the end of the run at any stage. Its text becomes the result,
            // and the timer stops.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                message = box->text();
                box->accept();
                timer->stop();
                return;
            }
            if (stage == 0) {
                // The dialog's fields are found by object name. If a name changed, findChild would
                // return null.
                modal->findChild<QLineEdit*>(QStringLiteral("engineer"))->setText(QStringLiteral("Петров"));
                modal->findChild<QLineEdit*>(QStringLiteral("output"))->setText(output);
                modal->findChild<QCheckBox*>(QStringLiteral("read"))->setChecked(read);
                modal->findChild<QCheckBox*>(QStringLiteral("saveRead"))->setChecked(saveRead);
                modal->findChild<QSpinBox*>(QStringLiteral("events"))->setValue(events);
                // The stage is set before the click so that a later tick does not fill the next
                // modal widget as if it were the dialog.
                stage = 1;
                modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                return;
            }
            // Each tick searches the modal widget for the button until it is found. Stage 2 then
            // stops any further clicks.
            if (stop && stage == 1) {
                for (QPushButton* b : modal->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("Остановить")) {
                        stage = 2;
                        b->click();
                    }
            }
        });
        timer->start(10);
        report::makeProjectReport(nullptr, project.model, *session, QStringLiteral("test"));
        // Waits up to 30 seconds for the final message. A run that shows none fails here.
        ASSERT_TRUE(vextor::testing::waitFor([this] { return !message.isEmpty(); }, 30000));
        delete timer;
    }

    QTemporaryDir settings;
    QObject receiver;
    ScriptedDialogs dialogs;
    NullProgress progress;
    ConfigImage image;
    Project project{dialogs};
    std::unique_ptr<DemoProject> demo;
    std::unique_ptr<LineSession> session;
    QString output;
    QString message;
};

// Runs pdftotext with its output sent to standard output. simplified() collapses line breaks and
// runs of blanks, so phrases split across lines in the PDF still match. If the tool is missing,
// the text comes back empty.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

} // namespace

// What the controllers gave reaches the project's files only when the engineer asks for it.
TEST_F(ReportDialogTest, ReadsTheDemosControllersOverTheLine) {
    const QString config = project.model.Master.ConfigFile;
    // The configuration file is dated three days back, so any rewrite of it during the report can
    // be seen.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    {
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // Reads the controllers without saving what was read, and without events.
    makeReport(true, false, false, 0);
    EXPECT_EQ(message, QStringLiteral("Отчёт сохранён: ") + output);
    const QString text = pdfText(output);
    for (const char* expected : {"Приточная установка", "Котельная", "Тепловой пункт", "Петров",
                                 "прошивка 2,01", "файлы проекта и приборы"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // The phrase meaning "matches the device" must appear exactly three times.
    EXPECT_EQ(text.count(QStringLiteral("совпадает с прибором")), 3) << text.left(2000).toStdString();
    // An unchanged date shows that reading alone did not write the file.
    EXPECT_EQ(QFileInfo(config).lastModified(), old);

    message.clear();
    // This time the read data is saved. The file's date moving past the old one plus a day shows
    // it was rewritten.
    makeReport(true, false, true, 0);
    EXPECT_EQ(message, QStringLiteral("Отчёт сохранён: ") + output);
    EXPECT_GT(QFileInfo(config).lastModified(), old.addDays(1));
}

TEST_F(ReportDialogTest, StopEndsTheRunWithoutAReport) {
    makeReport(true, true);
    // After "Остановить", the run ends with the stop message and no PDF is left at the output
    // path.
    EXPECT_EQ(message, QStringLiteral("Опрос остановлен, отчёт не составлен."));
    EXPECT_FALSE(QFileInfo::exists(output));
    // The line is free again: a report from the files alone goes through.
    message.clear();
    // Without reading the controllers, the report is built from the project's files alone, which
    // also shows the line is free again after the stop.
    makeReport(false, false);
    EXPECT_EQ(message, QStringLiteral("Отчёт сохранён: ") + output);
    EXPECT_TRUE(pdfText(output).contains(QStringLiteral("только файлы проекта")));
}
