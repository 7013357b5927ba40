/*
 * Reads and writes a project as plain text lines in windows-1251, one value per line with CRLF
 * endings. The first line holds the project's file name and every later line maps, in a fixed
 * order, to one field of a ProjectModel. itemsOf() yields that order as pointers into a model, and
 * both parseProjectFile() and textLines() walk it, so reading and writing cannot disagree on which
 * line holds which field. ReadProjectFile() bounds the read, parses, and then sets the path the
 * file was opened from. WriteProjectFile() checks that every line can be encoded before the file
 * is opened, and only then formats and writes it.
 */
#include "ProjectFile.h"
#include "base/LocalPath.h"

#include "ProjectPaths.h"
#include "base/Cp1251.h"
#include "base/ReplacingFile.h"
#include "texts.h"

#include <QFile>
#include <algorithm>
#include <variant>
#include <vector>

namespace vextor {

namespace t = project_texts;

namespace {

// One line of the file after the first: a byte field or a text field of the model.
using Item = std::variant<uint8_t*, QString*>;

// The list holds pointers into m, so it is valid only while m lives and its Slaves and Singles
// keep their size. Each record adds eight lines, so a model whose containers hold n records in all
// gives 19 + 1 + 8n items, plus the name line that the callers keep outside this list.
std::vector<Item> itemsOf(ProjectModel& m) {
    std::vector<Item> items{&m.PortNumber,
                            &m.WorkMode,
                            &m.Reserved1,
                            &m.Reserved2,
                            &m.ActiveProtocol,
                            &m.ActiveZarnetAddress,
                            &m.ActiveModbusAddress,
                            &m.ActiveMbParams,
                            &m.MasterCount,
                            &m.Master.Protocol,
                            &m.Master.Name,
                            &m.Master.ZarnetAddress,
                            &m.Master.ModbusAddress,
                            &m.Master.MbParams,
                            &m.Master.ConfigFile,
                            &m.Master.EventsFile,
                            &m.Master.VisualFile,
                            &m.SlaveCount,
                            &m.SlaveLineProtocol};
    // A slave record starts with its TypeCode and a single starts with its Protocol; the other
    // seven lines are the same for both kinds.
    auto addDevice = [&items](DeviceRecord& r, uint8_t* first) {
        items.insert(items.end(), {first, &r.Name, &r.ZarnetAddress, &r.ModbusAddress, &r.MbParams,
                                   &r.ConfigFile, &r.EventsFile, &r.VisualFile});
    };
    for (DeviceRecord& r : m.Slaves)
        addDevice(r, &r.TypeCode);
    items.emplace_back(&m.SingleCount);
    for (DeviceRecord& r : m.Singles)
        addDevice(r, &r.Protocol);
    return items;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

enum class ByteLine { Ok, NoNumber, OutOfRange };

// Blanks, a decimal integer (a "+" allowed), blanks. The whole number is checked before it goes to
// its byte: a value outside 0..255 would otherwise wrap (257 to 1) and reach another controller
// or port than the one the file names.
ByteLine parseByteLine(const QByteArray& line, uint8_t& value) {
    // value is written only on Ok, so on any failure the field keeps what it held. Traces: "  +12
    // " gives 12; "-0" gives Ok with 0; "-5" and "300" give OutOfRange; "", "-", "12a" and "1 2"
    // give NoNumber.
    qsizetype i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    const bool negative = i < line.size() && line[i] == '-';
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        ++i;
    const qsizetype digitsStart = i;
    unsigned number = 0;
    bool tooLarge = false;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        number = number * 10 + static_cast<unsigned>(line[i] - '0');
        if (number > 0xFF) {
            tooLarge = true;
            number = 0xFF + 1; // keeps the sum bounded however long the digits run
        }
        ++i;
    }
    if (i == digitsStart)
        return ByteLine::NoNumber;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    // Anything other than blanks after the digits makes the line not a number, so a trailing
    // comment or a second number is rejected rather than ignored.
    if (i != line.size())
        return ByteLine::NoNumber;
    if (tooLarge || (negative && number != 0))
        return ByteLine::OutOfRange;
    value = static_cast<uint8_t>(number);
    return ByteLine::Ok;
}

// Only one CR is cut before each LF. A final LF opens no empty line: "a\nb\n" gives two lines,
// while "a\n\nb" gives three with an empty middle one. An empty input gives no lines at all.
std::vector<QByteArray> splitLines(const QByteArray& bytes) {
    std::vector<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<QString> textLines(const ProjectModel& model) {
    // itemsOf() takes a non-const model, so it walks a copy; nothing is written through the
    // pointers here.
    ProjectModel copy = model;
    std::vector<QString> lines{fileNamePart(model.ProjectPath)};
    for (const Item& item : itemsOf(copy)) {
        if (auto* byte = std::get_if<uint8_t*>(&item))
            lines.push_back(QString::number(**byte));
        else
            lines.push_back(*std::get<QString*>(item));
    }
    return lines;
}

bool storable(const QString& text) {
    // A CR or LF inside a value would split it into two lines on reading and move every later
    // field down one line.
    return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) && fitsCp1251(text);
}

} // namespace

// line is 1-based. Unreadable, and any status value not listed, falls through to the I/O text.
QString ProjectFileRead::message(const QString& path) const {
    switch (status) {
    case Status::Ok:
        return {};
    case Status::Short:
        return t::kShortFileHead + path + t::kShortFileMid + QString::number(line) + t::kShortFileTail;
    case Status::Malformed:
        return t::kReadErrorHead + path + t::kReadErrorLine + QString::number(line) + t::kReadErrorNumber;
    case Status::OutOfRange:
        return t::kReadErrorHead + path + t::kReadErrorLine + QString::number(line) + t::kReadErrorRange;
    case Status::TooLarge:
        return t::kReadErrorHead + path + t::kReadErrorTooLarge.arg(size).arg(kMaxProjectFileBytes);
    case Status::Unreadable:
        break;
    }
    return t::kReadErrorHead + path + t::kReadErrorIo;
}

ProjectFileRead parseProjectFile(const QByteArray& bytes) {
    ProjectFileRead result;
    const std::vector<QByteArray> lines = splitLines(bytes);
    // The pointers aim into result.model, so the values that are parsed land directly in the
    // returned model.
    const std::vector<Item> items = itemsOf(result.model);
    // Line 1 names the file it was written as; the path that counts is where it was opened from.
    for (size_t k = 0; k < items.size(); ++k) {
        // Item k lives on line k + 1 (0-based), which is line k + 2 as a user counts lines; that
        // second number is what the message reports.
        const size_t lineIndex = k + 1;
        if (lineIndex >= lines.size())
            break; // a short file: the rest keeps its defaults
        if (auto* byte = std::get_if<uint8_t*>(&items[k])) {
            // On failure the function returns at once. The fields before the bad line are already
            // filled and the later ones keep their defaults.
            if (const ByteLine parsed = parseByteLine(lines[lineIndex], **byte); parsed != ByteLine::Ok) {
                result.status = parsed == ByteLine::NoNumber ? ProjectFileRead::Status::Malformed
                                                             : ProjectFileRead::Status::OutOfRange;
                result.line = static_cast<int>(lineIndex + 1);
                return result;
            }
        } else {
            *std::get<QString*>(items[k]) = fromCp1251(lines[lineIndex]);
        }
    }
    if (lines.size() < static_cast<size_t>(kProjectFileLines)) {
        result.status = ProjectFileRead::Status::Short;
        result.line = static_cast<int>(lines.size());
    } else {
        result.status = ProjectFileRead::Status::Ok;
    }
    return result;
}

ProjectFileRead ReadProjectFile(const QString& path) {
    LocalFile file(path);
    // On an open failure this returns a default result; the status is left as it stands, and
    // parseProjectFile() is the only place that sets Ok.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // One byte beyond the bound tells a file that is too long even where the size is not known
    // in advance (a pipe, a device).
    const QByteArray bytes = file.read(kMaxProjectFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {};
    if (bytes.size() > kMaxProjectFileBytes) {
        ProjectFileRead tooLarge;
        tooLarge.status = ProjectFileRead::Status::TooLarge;
        // file.size() can be 0 for a pipe or a device, so the count of bytes read, which is one
        // past the bound, stands in as a lower bound on the size.
        tooLarge.size = std::max<qint64>(file.size(), bytes.size());
        return tooLarge;
    }
    ProjectFileRead read = parseProjectFile(bytes);
    // The path is set after parsing, so it is there for Short, Malformed and OutOfRange results as
    // well as for Ok.
    read.model.ProjectPath = path;
    return read;
}

int unstorableLine(const ProjectModel& model) {
    const std::vector<QString> lines = textLines(model);
    for (size_t i = 0; i < lines.size(); ++i)
        if (!storable(lines[i]))
            return static_cast<int>(i + 1);
    return 0;
}

QByteArray formatProjectFile(const ProjectModel& model) {
    QByteArray out;
    for (const QString& line : textLines(model)) {
        out += toCp1251(line);
        // Every line ends in CRLF, the last one included. splitLines() then finds no empty line at
        // the end.
        out += "\r\n";
    }
    return out;
}

ProjectFileWrite WriteProjectFile(const QString& path, const ProjectModel& model) {
    ProjectFileWrite result;
    // The check runs before the file is opened, so an unencodable value leaves the existing file
    // untouched.
    if (const int bad = unstorableLine(model)) {
        result.message = t::kWriteErrorHead + path + t::kWriteErrorUnencodable.arg(bad);
        return result;
    }
    const QByteArray bytes = formatProjectFile(model);
    ReplacingFile file(path);
    // The steps short-circuit, so errorString() reports the first step that failed.
    if (!file.open() || !file.write(bytes) || !file.commit()) {
        result.message = t::kWriteErrorHead + path + t::kWriteErrorIo.arg(file.errorString());
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace vextor
