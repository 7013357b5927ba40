// report: the commissioning report as a PDF, read back with poppler's pdftotext and pdfinfo, against a
// virtual controller that answers and an address on its line that nobody holds.
#include "support/SimProcess.h"

#include "project/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vextor;
using namespace vextor::testing;

namespace {

// The text of a PDF with every run of blanks and line ends made one space, so that a table cell
// that wraps still reads as its words.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text.simplified();
}

// The lines of a PDF's text, each without its leading and trailing blanks.
QStringList pdfLines(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(20000);
    QStringList lines;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

int pdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return -1;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString simplified(QString text) {
    return text.replace(QChar(0x00A0), QLatin1Char(' ')).simplified();
}

// A master at address 5 that answers, with a current-loop sensor on channel 1 and the supply
// ventilation switched on, its configuration saved as the project's file; and a single at address 9
// that nobody answers. After the save the controller's set point of the duct temperature is changed:
// the one difference between the two.
class CliReport : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim.started());
        qputenv("VEXTOR_COM7", sim.port().toLocal8Bit());
        const QStringList at5{"--port", sim.port(), "--address", "5"};
        ASSERT_EQ(runCtl(at5 + QStringList{"write-memory", "66", "04"}).exitCode, 0);
        ASSERT_EQ(runCtl(at5 + QStringList{"write-memory", "341", "01"}).exitCode, 0);
        ASSERT_EQ(runCtl(at5 + QStringList{"read-config", config}).exitCode, 0);
        ASSERT_EQ(runCtl(at5 + QStringList{"write-memory", "346", "00", "00", "C8", "41"}).exitCode, 0);
        ASSERT_EQ(runCtl(at5 + QStringList{"read-events", "--fast", events}).exitCode, 0);
        const CtlResult table = runCtl({"events", events});
        ASSERT_EQ(table.exitCode, 0);
        // A line of the decoded table: "N<TAB>source<TAB>date<TAB>time<TAB>event".
        for (const QString& line : table.out.split('\n'))
            if (line.count('\t') == 4 && line.section('\t', 2, 2).contains('/'))
                eventLine = line.section('\t', 4, 4);
        ASSERT_FALSE(eventLine.isEmpty()) << table.out.toStdString();
        QFile::remove(events); // the report's events are the controller's, not a file's

        ProjectModel model;
        model.PortNumber = 7;
        model.MasterCount = 1;
        model.Master.Name = QStringLiteral("Приточка П1");
        model.Master.ZarnetAddress = 5;
        model.Master.ConfigFile = config;
        model.SingleCount = 1;
        // A name is free text: a "%1" in it stays as it is in the messages and the report.
        model.Singles[0].Name = QStringLiteral("Котельная К2 %1");
        model.Singles[0].ZarnetAddress = 9;
        ASSERT_TRUE(WriteProjectFile(prj, model).ok);
    }
    void TearDown() override { qunsetenv("VEXTOR_COM7"); }

    SimProcess sim{{"--address", "5", "--event-interval", "0", "--events", "30"}};
    QTemporaryDir dir;
    QString prj = dir.filePath("plant.prj");
    QString config = dir.filePath("master.bin");
    QString events = dir.filePath("master.blb");
    QString pdf = dir.filePath("report.pdf");
    QString eventLine;
};

} // namespace

TEST_F(CliReport, FromTheControllersHoldsWhatEachSaid) {
    const CtlResult r = runCtl({"--project", prj, "--retries", "0", "report", "--read", "--engineer",
                                "И. Петров", "--events", "10", pdf});
    // The single did not answer: said so, and the report is made all the same.
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("\"Котельная К2 %1\" (address 9): no answer")) << r.err.toStdString();
    const QString text = pdfText(pdf);
    for (const char* expected :
         {"Приточка П1", "Котельная К2 %1", "И. Петров",
          // the master's identity, as the simulator gives it
          "прошивка 2,01", "сборка 3", "панель 1,05", "конфигурация 2,00",
          // its sensor, its tactic, and the planted difference with both values
          "Ток 4-20мА", "СПВ", "1 различие", "Уставка Т канальная PresetTempAir 25,00000 24,00000",
          "нет связи", "файлы проекта и приборы"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.left(3000).toStdString();
    EXPECT_TRUE(text.contains(simplified(eventLine))) << eventLine.toStdString();
    // The appendix is the dump of the controller's configuration.
    EXPECT_TRUE(text.contains("346 - PresetTempAir = 25,00000")) << text.right(2000).toStdString();
    // A cover, a page per device at least, the appendix.
    EXPECT_GE(pdfPages(pdf), 1 + 2);
}

TEST_F(CliReport, FromTheFilesAloneSaysSoAndAsksNobody) {
    sim.stop();
    const CtlResult r = runCtl({"--project", prj, "report", pdf});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("только файлы проекта")) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains("Ток 4-20мА")) << text.toStdString();
    EXPECT_FALSE(text.contains("нет связи"));
    EXPECT_FALSE(text.contains("PresetTempAir = 25,00000"));
    EXPECT_GE(pdfPages(pdf), 3);
    // The appendix holds the file's dump whole, every line of it, however its columns and pages
    // cut it.
    const CtlResult dump = runCtl({"dump", config});
    ASSERT_EQ(dump.exitCode, 0);
    const QStringList lines = pdfLines(pdf);
    for (const QString& line : dump.out.split('\n', Qt::SkipEmptyParts))
        EXPECT_GE(lines.count(line.trimmed()), dump.out.split('\n').count(line)) << line.toStdString();
}

TEST_F(CliReport, BadInputMakesNoReportAndKeepsTheOldOne) {
    sim.stop();
    const QString old = dir.filePath("old.pdf");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old report");
    }
    const QString notConfig = dir.filePath("short.bin");
    {
        QFile f(notConfig);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, '\0'));
    }
    auto projectWith = [&](const QString& name, const QString& configFile) {
        ProjectModel model = ReadProjectFile(prj).model;
        model.Master.ConfigFile = configFile;
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteProjectFile(path, model).ok);
        return path;
    };
    const QString missing = projectWith("missing.prj", dir.filePath("gone.bin"));
    const QString wrong = projectWith("wrong.prj", notConfig);

    const struct {
        QStringList args;
        QString target;
        const char* expected;
    } cases[] = {
        {{"--project", missing, "report", old}, old, "gone.bin, does not exist"},
        {{"--project", wrong, "report", old}, old, "is not a configuration file: 100 bytes"},
        {{"--project", prj, "report", "--events", "-1", old}, old, "--events must be a number from 0 to 682"},
        // A folder that is not there: refused before any controller would be asked.
        {{"--project", prj, "report", dir.filePath("nowhere/report.pdf")},
         dir.filePath("nowhere/report.pdf"),
         "cannot be written"},
        {{"report", old}, old, "needs --project"},
    };
    for (const auto& c : cases) {
        const CtlResult r = runCtl(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.expected))) << r.err.toStdString();
        if (c.target == old) {
            QFile f(old);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("the old report")) << c.args.join(' ').toStdString();
        } else {
            EXPECT_FALSE(QFileInfo::exists(c.target));
        }
        EXPECT_TRUE(QDir(dir.path()).entryList({"*vextor-tmp*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
}
