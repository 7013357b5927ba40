/*
 * Keeps the chart's settings for each series and the axis range, and moves them to and from a
 * fixed-size binary file. The file holds one record per series laid out by RecordField, then the
 * axis minimum and maximum as singles. Numbers are stored least significant byte first, and names
 * as a length byte followed by Cp1251 bytes. Decoding starts from the defaults and overwrites only
 * fields whose bytes are present and valid, so a short or damaged file still yields usable
 * settings.
 */
#include "ChartSettings.h"

#include "base/Cp1251.h"
#include "base/ReplacingFile.h"
#include "link/SerialPort.h"
#include "texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace vextor::monitor {

namespace {

// The axis range follows the last series record; the assertion keeps the file size equal to where
// the maximum ends.
constexpr int kScaleMinOffset = kSeriesCount * kTraceRecordSize; // 308
constexpr int kScaleMaxOffset = kScaleMinOffset + 4;
static_assert(kScaleMaxOffset + 4 == kColorsIniSize);

enum RecordField { OffsetField = 0, MultiplierField = 4, PlotField = 8, ColourField = 12, NameField = 16 };

// Writes the float's bit pattern least significant byte first; Reader::word32 reads it back in the
// same order.
void putFloat(QByteArray& b, int at, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void putWord32(QByteArray& b, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Reads a field only when its bytes are all in the file.
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : b_(bytes) {}
    // Example: a 300-byte file holds a field at 296 of width 4, but not one at 298.
    bool has(int at, int width) const { return at + width <= b_.size(); }
    uint8_t byte(int at) const { return static_cast<uint8_t>(b_[at]); }
    uint32_t word32(int at) const {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | byte(at + i);
        return v;
    }
    // A finite single, or keep.
    void single(int at, float& value) const {
        if (!has(at, 4))
            return;
        const uint32_t bits = word32(at);
        float v = 0;
        std::memcpy(&v, &bits, 4);
        if (std::isfinite(v))
            value = v;
    }
    // mid clips at the end of the bytes, so a slice reaching past them returns only what is there.
    QByteArray slice(int at, int width) const { return b_.mid(at, width); }

private:
    const QByteArray& b_;
};

} // namespace

uint32_t seriesColour(int series) {
    static constexpr std::array<uint32_t, kSeriesCount> colours = {
        kSilver, kBlack, kOrange, kLime, kAqua, kBlue, kGreen, kGreen, kGreen, kGreen, kGreen};
    // A series number outside the table falls back to black.
    return series >= 0 && series < kSeriesCount ? colours[static_cast<size_t>(series)] : kBlack;
}

QString seriesTitle(int series) {
    if (series == 0)
        return monitor_texts::kTimeSeries;
    // The analog input series get "T" and their own number; any other series but 0 gets "Series"
    // and its number.
    if (series >= kFirstAnalogInSeries && series < kFirstAnalogInSeries + kAnalogInputs)
        return QStringLiteral("T %1").arg(series);
    return QStringLiteral("Series%1").arg(series);
}

ChartSettings defaultChartSettings() {
    ChartSettings s;
    for (int k = 0; k < kSeriesCount; ++k) {
        TraceSettings& t = s.traces[static_cast<size_t>(k)];
        t.colour = seriesColour(k);
        if (k >= kFirstAnalogInSeries && k < kFirstAnalogInSeries + kAnalogInputs)
            t.name = seriesTitle(k);
    }
    // Fresh settings switch on the first analog input's trace.
    s.traces[kFirstAnalogInSeries].plot = true;
    return s;
}

std::array<TraceScale, kSeriesCount> traceScales(const ChartSettings& settings) {
    std::array<TraceScale, kSeriesCount> scales{};
    for (size_t k = 0; k < scales.size(); ++k)
        scales[k] = TraceScale{settings.traces[k].multiplier, settings.traces[k].offset};
    return scales;
}

QByteArray encodeColorsIni(const ChartSettings& s) {
    // Zero-filled, so the bytes after a short name and any unused record bytes are written as
    // zeros.
    QByteArray b(kColorsIniSize, '\0');
    for (int k = 0; k < kSeriesCount; ++k) {
        const TraceSettings& t = s.traces[static_cast<size_t>(k)];
        const int at = k * kTraceRecordSize;
        putFloat(b, at + OffsetField, t.offset);
        putFloat(b, at + MultiplierField, t.multiplier);
        b[at + PlotField] = t.plot ? 1 : 0;
        putWord32(b, at + ColourField, t.colour);
        // Cut to kTraceNameMax characters, then to as many bytes, so the length byte never exceeds
        // what the name field holds.
        const QByteArray name = toCp1251(t.name.left(kTraceNameMax)).left(kTraceNameMax);
        b[at + NameField] = static_cast<char>(name.size());
        std::memcpy(b.data() + at + NameField + 1, name.constData(), static_cast<size_t>(name.size()));
    }
    putFloat(b, kScaleMinOffset, s.scaleMin);
    putFloat(b, kScaleMaxOffset, s.scaleMax);
    return b;
}

ChartSettings decodeColorsIni(const QByteArray& bytes) {
    ChartSettings s = defaultChartSettings();
    const Reader r(bytes);
    for (int k = 0; k < kSeriesCount; ++k) {
        TraceSettings& t = s.traces[static_cast<size_t>(k)];
        const int at = k * kTraceRecordSize;
        r.single(at + OffsetField, t.offset);
        r.single(at + MultiplierField, t.multiplier);
        if (r.has(at + PlotField, 1))
            t.plot = r.byte(at + PlotField) != 0;
        if (r.has(at + ColourField, 4))
            t.colour = r.word32(at + ColourField);
        if (r.has(at + NameField, 1)) {
            // A length byte can claim up to 255; it is held to kTraceNameMax, so a damaged byte
            // cannot pull in the next record.
            const int length = std::min<int>(r.byte(at + NameField), kTraceNameMax);
            // A name cut off by the end of the file keeps the characters that are there.
            t.name = fromCp1251(r.slice(at + NameField + 1, length));
        }
    }
    float low = s.scaleMin, high = s.scaleMax;
    r.single(kScaleMinOffset, low);
    r.single(kScaleMaxOffset, high);
    // The two ends are taken together only when low < high; otherwise both defaults stay.
    if (low < high) {
        s.scaleMin = low;
        s.scaleMax = high;
    }
    return s;
}

QString colorsIniPath(const QString& folder) {
    // An empty folder means the user's configuration folder.
    return QDir(folder.isEmpty() ? userConfigFolder() : folder).filePath(QString::fromLatin1(kColorsIniName));
}

ChartSettings loadChartSettings(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives the defaults, the same as a missing one.
    if (!f.open(QIODevice::ReadOnly))
        return defaultChartSettings();
    // Only the settings' own bytes count; whatever follows them is not looked at.
    return decodeColorsIni(f.read(kColorsIniSize));
}

bool saveChartSettings(const QString& path, const ChartSettings& settings, QString* error) {
    // The folder is made first, so a first save into a new configuration folder can open the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    ReplacingFile file(path);
    // Short-circuits: a failed open skips the write and a failed write skips the commit, so the
    // error text comes from the step that stopped.
    const bool ok = file.open() && file.write(encodeColorsIni(settings)) && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

} // namespace vextor::monitor
