// The project file: exact bytes, round trips, the reading rules and refused writes.
#include "project/ProjectFile.h"
#include "ProjectTestSupport.h"
#include "base/Cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace vextor {
namespace {

using test::fixturePath;
using test::readAll;

// Splits the bytes at each LF, drops the last piece (empty when the bytes end in a line break) and
// cuts one byte from every line as its CR. For example "a\r\nb\r\n" splits to "a\r", "b\r", "" and
// gives "a", "b". Lines are expected to end in CR LF, since a line without CR would lose its last
// character instead.
QList<QByteArray> linesOf(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast();
    for (QByteArray& l : lines)
        l.chop(1); // CR
    return lines;
}

// Every field gets a value other than its default, so a field that was written or read on the
// wrong line would show up. Names keep leading and trailing blanks, Cyrillic letters and
// guillemets so that a round trip must keep the text exactly. Each slave and single gets numbers
// and paths derived from its index, which makes every record distinct.
ProjectModel fullProject() {
    ProjectModel m;
    m.ProjectPath = "/plants/Котельная.prj";
    m.PortNumber = 12;
    m.WorkMode = 2;
    m.Reserved1 = 7;
    m.Reserved2 = 255;
    m.ActiveProtocol = 0;
    m.ActiveZarnetAddress = 126;
    m.ActiveModbusAddress = 247;
    m.ActiveMbParams = 0xB3;
    m.MasterCount = 1;
    m.Master = {"  Мастер «Юг» ", 0, 5, 6, 0x21, "C:\\Work\\Plant\\m.bin", "/plants/m.blb", "/plants/m.vis"};
    m.SlaveCount = 8;
    m.SlaveLineProtocol = 0;
    for (int i = 0; i < kMaxSlaves; ++i) {
        DeviceRecord& r = m.Slaves[i];
        r.Name = QString("Ведомый №%1 ").arg(i + 1);
        r.ZarnetAddress = static_cast<uint8_t>(10 + i);
        r.ModbusAddress = static_cast<uint8_t>(200 + i);
        r.MbParams = static_cast<uint8_t>(0x80 | i);
        r.ConfigFile = QString("/plants/s%1.bin").arg(i);
        r.EventsFile = QString("/plants/s%1.blb").arg(i);
        r.VisualFile = QString("/plants/s%1.vis").arg(i);
    }
    m.SingleCount = 16;
    for (int j = 0; j < kMaxSingles; ++j) {
        DeviceRecord& r = m.Singles[j];
        r.Name = QString(" Одиночный Ё-%1").arg(j + 1);
        // Alternates protocols 0 and 1 across the singles, so a protocol read back from the wrong
        // single would not match.
        r.Protocol = static_cast<uint8_t>(j % 2);
        r.ZarnetAddress = static_cast<uint8_t>(30 + j);
        r.ModbusAddress = static_cast<uint8_t>(150 + j);
        r.MbParams = static_cast<uint8_t>(j);
        r.ConfigFile = QString("/plants/p%1.bin").arg(j);
    }
    return m;
}

// A default model with only its path set must format to exactly the stored fixture's bytes. The
// path is set because the first line holds the project's file name.
TEST(ProjectFile, FreshProjectMatchesTheReferenceBytes) {
    ProjectModel m;
    m.ProjectPath = "/opt/vextor/Project/Project1.prj";
    EXPECT_EQ(formatProjectFile(m), readAll(fixturePath("reset.prj")));
}

TEST(ProjectFile, FullProjectSurvivesWriteAndRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Котельная.prj");
    const ProjectModel m = fullProject();
    const ProjectFileWrite written = WriteProjectFile(path, m);
    ASSERT_TRUE(written.ok) << written.message.toStdString();

    const QByteArray bytes = readAll(path);
    const QList<QByteArray> lines = linesOf(bytes);
    // The CR LF count equals the line count, so every line ends in CR LF, including the last one.
    EXPECT_EQ(lines.size(), kProjectFileLines);
    EXPECT_EQ(bytes.count("\r\n"), kProjectFileLines);
    // Only the file name is stored, not the directory.
    EXPECT_EQ(lines[0], toCp1251("Котельная.prj"));
    EXPECT_EQ(lines[11], toCp1251("  Мастер «Юг» "));
    EXPECT_EQ(lines[20], "32");
    EXPECT_EQ(lines[85], "0"); // single 1's protocol

    const ProjectFileRead read = ReadProjectFile(path);
    ASSERT_EQ(read.status, ProjectFileRead::Status::Ok);
    ProjectModel back = read.model;
    // The file keeps only the name, so the path is taken from m before comparing. Every other
    // field must come back equal through the file.
    back.ProjectPath = m.ProjectPath;
    EXPECT_EQ(back, m);
}

TEST(ProjectFile, ReadingRules) {
    const QList<QByteArray> reference = linesOf(readAll(fixturePath("reset.prj")));
    // lineNumber counts from 1. The lines are rejoined with CR LF after each one, including the
    // last.
    auto withLine = [&](int lineNumber, const QByteArray& text) {
        QList<QByteArray> lines = reference;
        lines[lineNumber - 1] = text;
        return lines.join("\r\n") + "\r\n";
    };
    // Numbers: blanks around them allowed.
    EXPECT_EQ(parseProjectFile(withLine(2, " \t 9  ")).model.PortNumber, 9);
    // A leading plus sign is accepted.
    EXPECT_EQ(parseProjectFile(withLine(2, "+7")).model.PortNumber, 7);
    // 255 is the top of the accepted range and still reads.
    EXPECT_EQ(parseProjectFile(withLine(15, "255")).model.Master.MbParams, 255);
    // A number its byte cannot hold is refused with its line, never wrapped into another address or
    // port (257 would reach the controller at 1).
    const struct {
        int line;
        const char* text;
    } outOfRange[] = {{13, "257"},
                      {13, "300"},
                      {2, "260"},
                      {14, "300"},
                      {15, "999"},
                      {2, "-1"},
                      {7, "99999999999999999999999"}};
    for (const auto& c : outOfRange) {
        const ProjectFileRead r = parseProjectFile(withLine(c.line, c.text));
        EXPECT_EQ(r.status, ProjectFileRead::Status::OutOfRange) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
        EXPECT_FALSE(r.usable());
        // The message names the file path and the line, and says the project was left unchanged.
        EXPECT_EQ(r.message("/p/x.prj"),
                  QStringLiteral("Ошибка чтения файла проекта /p/x.prj: в строке %1 число вне "
                                 "диапазона 0...255. Проект не изменён.")
                      .arg(c.line));
    }
    // Line ends written by other tools (bare LF) read the same.
    ProjectFileRead lf = parseProjectFile(reference.join("\n"));
    EXPECT_EQ(lf.status, ProjectFileRead::Status::Ok);
    // The joined text has no line break after its last line, yet that last line is still read.
    EXPECT_EQ(lf.model.Singles[15].VisualFile, "Нет файла визуализации одиночного");

    // An empty line, letters, digits followed by letters, and a bare sign are all reported as
    // Malformed, with the line where they stand.
    for (const QByteArray& bad : {QByteArray(""), QByteArray("x"), QByteArray("12abc"), QByteArray("-")}) {
        const ProjectFileRead r = parseProjectFile(withLine(21, bad));
        EXPECT_EQ(r.status, ProjectFileRead::Status::Malformed) << bad.constData();
        EXPECT_EQ(r.line, 21);
    }

    // A file that stops early: what it holds is taken, the rest are defaults, and it says where.
    QList<QByteArray> shortLines = reference.mid(0, 29);
    // Changes three of the lines that are kept, so the test can check that their values are taken
    // rather than the defaults.
    shortLines[11] = toCp1251("Котельная");
    shortLines[18] = "1";
    shortLines[28] = "33"; // slave 2's type code, the last line present
    const ProjectFileRead r = parseProjectFile(shortLines.join("\r\n") + "\r\n");
    EXPECT_EQ(r.status, ProjectFileRead::Status::Short);
    EXPECT_EQ(r.line, 29);
    EXPECT_EQ(r.model.Master.Name, "Котельная");
    EXPECT_EQ(r.model.SlaveCount, 1);
    EXPECT_EQ(r.model.Slaves[1].TypeCode, 33);
    EXPECT_EQ(r.model.Slaves[1].ZarnetAddress, 2) << "slave 2's address is line 31";
    // Lines past the end take their default text.
    EXPECT_EQ(r.model.Singles[15].VisualFile, "Нет файла визуализации одиночного");
    EXPECT_EQ(
        r.message("/p/x.prj"),
        "Файл проекта /p/x.prj обрывается на строке 29 из 213. Недостающие значения взяты по умолчанию.");
}

// The Chinese characters have no CP1251 code. The write must be refused with the line number in
// the message, and the old file must not be touched, so the check comes before anything is written
// to disk.
TEST(ProjectFile, UnstorableTextIsRefusedAndTheOldFileKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.prj");
    test::writeBytes(path, "old contents");
    ProjectModel m;
    m.ProjectPath = path;
    m.Singles[3].ConfigFile = "/home/用户/cfg.bin"; // line 86 + 24 + 5
    const ProjectFileWrite w = WriteProjectFile(path, m);
    EXPECT_FALSE(w.ok);
    EXPECT_TRUE(w.message.contains("115")) << w.message.toStdString();
    EXPECT_EQ(readAll(path), "old contents");

    m.Singles[3].ConfigFile = "/home/user/cfg.bin";
    // With the text now storable, a missing directory is the only failure left.
    EXPECT_FALSE(WriteProjectFile(dir.filePath("no/such/dir/p.prj"), m).ok);
}

// Compares the built-in CP1251 table with Qt's converter in both directions for every byte value.
// When Qt has no such converter, the test is skipped.
TEST(Cp1251, TableAgreesWithQt) {
    QStringDecoder qtDecoder("windows-1251");
    if (!qtDecoder.isValid())
        GTEST_SKIP() << "this Qt has no windows-1251 converter; the table is the only one";
    for (int b = 0; b < 256; ++b) {
        if (b == 0x98)
            continue; // no character there
        const QByteArray one(1, static_cast<char>(b));
        // A fresh decoder for each byte keeps one byte's decoding from depending on the byte
        // before.
        const QString viaQt = QStringDecoder("windows-1251").decode(one);
        EXPECT_EQ(fromCp1251Table(one), viaQt) << b;
        bool ok = false;
        EXPECT_EQ(toCp1251Table(viaQt, &ok), one) << b;
        EXPECT_TRUE(ok);
    }
    bool ok = true;
    // A character outside the table clears ok.
    toCp1251Table("日", &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(fitsCp1251("日"));
    // Each of these characters has a CP1251 code, including Ё, ё, № and the euro sign.
    EXPECT_TRUE(fitsCp1251("Ёё №«»€"));
}

} // namespace
} // namespace vextor
