/*
 * Compares two configuration images field by field through their dump fields, reads a candidate
 * comparison file, and words the refusal when that file cannot be used. compareWithFileBytes lays
 * a file's bytes over a copy of the image and hands both to compareConfigurations. That function
 * pairs fields by name and returns each field whose exact texts differ, in A's order, with fields
 * that only B has placed where B has them. readComparisonFile accepts only a file whose length is
 * exactly kConfigFileSize, and comparisonRefusalText turns every other status into a message.
 */
#include "ConfigDiff.h"
#include "base/LocalPath.h"

#include "ConfigDump.h"
#include "ConfigFile.h"
#include "texts.h"

#include <QFile>
#include <QHash>

#include <algorithm>

namespace vextor {

// Each difference holds A's text, then B's, with an empty text on the side that lacks the field.
// When first is Controller, fields that A marks neverWritten are skipped even if they differ.
std::vector<ConfigDifference> compareConfigurations(const ConfigImage& a, const ConfigImage& b,
                                                    FirstSide first) {
    const std::vector<DumpField> fa = configurationDumpFields(a);
    const std::vector<DumpField> fb = configurationDumpFields(b);
    // The two walks differ only where a sensor's kind chose another tail, so the fields pair up by
    // name, and a field of one side alone stands where its side has it.
    QHash<QString, size_t> inA, inB;
    // QHash::insert replaces an existing key, so a name seen twice maps to its last index.
    for (size_t i = 0; i < fa.size(); ++i)
        inA.insert(fa[i].name, i);
    for (size_t j = 0; j < fb.size(); ++j)
        inB.insert(fb[j].name, j);

    std::vector<ConfigDifference> out;
    size_t nextB = 0; // B's fields before this one are listed or paired
    // Lists B's fields whose index is below end and that have no match in A, just before the A
    // field paired at end. For example, with A = [x, z] and B = [x, y, z], pairing z first lists
    // y, so y lands between x and z.
    auto onlyInB = [&](size_t end) {
        for (; nextB < end; ++nextB)
            if (!inA.contains(fb[nextB].name))
                out.push_back({fb[nextB].name, fb[nextB].section, {}, fb[nextB].value});
    };
    for (const DumpField& x : fa) {
        const auto found = inB.constFind(x.name);
        if (found == inB.constEnd()) {
            out.push_back({x.name, x.section, x.value, {}});
            continue;
        }
        onlyInB(*found);
        // Taking the max keeps nextB from stepping back when B holds the paired fields in another
        // order, so no B field is listed twice.
        nextB = std::max(nextB, *found + 1);
        const DumpField& y = fb[*found];
        if (x.exact == y.exact || (first == FirstSide::Controller && x.neverWritten))
            continue;
        // When the shown texts match but the exact ones differ (two floats that round to the same
        // five decimals), the exact texts are reported so the difference is visible.
        if (x.value == y.value)
            out.push_back({x.name, x.section, x.exact, y.exact});
        else
            out.push_back({x.name, x.section, x.value, y.value});
    }
    // B-only fields after the last paired field.
    onlyInB(fb.size());
    return out;
}

std::vector<ConfigDifference> compareWithFileBytes(const ConfigImage& image, const QByteArray& fileBytes,
                                                   FirstSide first) {
    // The image stays side A, and the file's values become side B.
    ConfigImage fromFile = image;
    applyConfigurationFileBytes(fromFile, fileBytes);
    return compareConfigurations(image, fromFile, first);
}

ComparisonFile readComparisonFile(const QString& path) {
    ComparisonFile result;
    // A path that does not exist returns the result untouched, with its default status.
    if (!localPathExists(path))
        return result;
    LocalFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = ComparisonFile::Status::Unreadable;
        result.reason = file.errorString();
        return result;
    }
    // One byte past a configuration's size tells a longer file without trusting the size the file
    // system reports (a pipe reports none).
    const QByteArray bytes = file.read(kConfigFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        result.status = ComparisonFile::Status::Unreadable;
        result.reason = file.errorString();
        return result;
    }
    if (bytes.size() != kConfigFileSize) {
        result.status = ComparisonFile::Status::WrongSize;
        // A shorter file was read whole, so the bytes read are its size. For a longer file the
        // read stopped one byte past the limit, so the file system's size is used when it is
        // larger.
        result.size =
            bytes.size() > kConfigFileSize ? std::max<qint64>(file.size(), bytes.size()) : bytes.size();
        return result;
    }
    result.status = ComparisonFile::Status::Read;
    result.bytes = bytes;
    return result;
}

QString comparisonRefusalText(const ComparisonFile& file, const QString& path) {
    switch (file.status) {
    case ComparisonFile::Status::Read:
        // A readable file has no refusal and falls through to the empty string.
        break;
    case ComparisonFile::Status::Missing:
        return QString::fromUtf8(texts::kFileMissingPrefix) + QLatin1Char('"') + path + QLatin1Char('"') +
               QString::fromUtf8(texts::kFileMissingSuffix);
    case ComparisonFile::Status::Unreadable:
        return QString::fromUtf8(texts::kFileOpenFailed).arg(path, file.reason);
    case ComparisonFile::Status::WrongSize:
        return QString::fromUtf8(texts::kFileNotConfiguration).arg(path).arg(file.size).arg(kConfigFileSize);
    }
    return {};
}

} // namespace vextor
