/*
 * Turns a configuration image into a text dump and a list of named fields by handing DumpVisitor
 * to layout::visitImage. The visitor answers its field, reserved and record calls. It chooses
 * headings, separators, number formats and the record shape from the name tables here, and writes
 * lines through DumpBuilder. Each shown field is also kept as a DumpField, holding its section,
 * full name, shown text, exact text and whether it is never written; these are what the comparison
 * pairs. The two public functions each make their own walk, one returning the lines and the other
 * the fields.
 */
#include "ConfigDump.h"

#include "ConfigLayout.h"
#include "base/NumericConversions.h"
#include "texts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vextor {
namespace {

// Accumulates the dump text; every field line has the form "address - name = value".
class DumpBuilder {
public:
    QStringList lines;

    void separator() { lines << QString::fromUtf8(texts::kDumpSeparator); }
    void heading(const char* text) {
        separator();
        lines << QString::fromUtf8(text);
        separator();
    }
    void line(uint32_t address, const QString& name, const QString& value) {
        lines << QString::number(address) + QStringLiteral(" - ") + name + QStringLiteral(" = ") + value;
    }
    static QString number(uint8_t v) { return QString::number(v); }
    static QString number(int8_t v) { return QString::number(v); }
    static QString number(uint16_t v) { return QString::number(v); }
    // Two uppercase hex digits with a leading zero, so 10 gives "0A".
    static QString hex(uint8_t v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); }
    // Set points, coefficients and thresholds: precision 5, five decimals (24,00000).
    static QString fixed(float v) { return formatFixed(v, 5, 5); }
    // Factory constants and sensor characteristics: the shortest digits that give the single back
    // (0,385 rather than the widened 0,38499999046325684), in the general style: plain unless the
    // exponent is below -4 or reaches the digit count (100000 and 0,0001, not 1e+05 and 1e-04).
    static QString shortest(float v) {
        // A float's shortest general form fits well within 32 characters, and to_chars writes no
        // terminator, so the length comes from result.ptr.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general);
        QString text = QString::fromLatin1(buffer, result.ptr - buffer);
        // Decimal comma, matching the five-decimal values.
        text.replace(QLatin1Char('.'), QLatin1Char(','));
        return text;
    }
};

// The heading over each section, placed before the field or record of that name.
struct Heading {
    // Name of the field or record whose first element the heading precedes.
    std::string_view field;
    const char* text;
};
// Matched by exact name. A name that is not listed gets no heading, and its fields keep the
// section of the previous heading.
constexpr Heading kHeadings[] = {
    {"MB_Params", "Всякое"},
    {"ArrSensors", "Аналоговые датчики"},
    {"AdrNumAIn", "Аналоговые входы"},
    {"AdrNumAOut", "Аналоговые выходы"},
    {"AdrNumDIn", "Дискретные входы"},
    {"AdrNumDut", "Дискретные выходы"},
    {"SummerBegin", "Начало лета"},
    {"WinterBegin", "Начало зимы"},
    {"DayBegin", "Начало дня"},
    {"DelayOnVent1", "Задержка включения приточного вентилятора"},
    {"NightBegin", "Начало ночи"},
    {"DelayOnVent2", "Задержка включения вытяжного вентилятора"},
    {"TimeHeatDoor", "Время прогрева жалюзи"},
    {"DelayFlowCtrl", "Задержка контроля реле перепада"},
    {"TminGlick", "Уставка для гликолевого рекуператора"},
    {"KindSystems", "Виды систем (тактики)"},
    {"Options", "Опции: Набор флагов"},
    {"QuantityAttemptLink", "Количество перезапросов ведомого"},
    {"TimeNoAsking", "Макс. время отсутствия запросов ведущего"},
    {"PresetTempAir", "Уставка Т канальная"},
    {"PresetTempWarming", "Уставка Т прогрева калорифера"},
    {"PresetTempWaterHWP", "Уставка Т температура воды ГВС"},
    {"PresetAnyParam", "Уставка технологического процесса"},
    {"DeltaTNightDay", "Уставка Сдвиг Тотопления ночью"},
    {"DeltaTWeekend", "Уставка Сдвиг Тотопления в выходные"},
    {"CorrTHeat", "Уставка Коррекция Т отопления"},
    {"SPVCascadeKoef", "СПВ коэфф. каскадного управления"},
    {"SHCascadeKoef", "СОт коэфф. каскадного управления"},
    {"Histeresis", "Гистерезис в СПВ"},
    {"TempOffPumpH", "Т выкл. насоса калорифера"},
    {"TempOffPumpC", "Т выкл. насоса кондиционера"},
    {"TimeTempOffPumpH", "Время Тнар. возд >"},
    {"TimeTempOffPumpC", "Время Тнар. возд <"},
    {"MinTempBackWater", "Уставка Минимальная Тобр. воды"},
    {"PresetTempBWNight", "Уставка для ПИД - Тобр. воды ночью"},
    {"PresetTimeWarming", "Уставка время прогрева калорифера"},
    {"TempDownNotch", "Начальная температура падающей уставки"},
    {"TimeDownNotch", "Время действия падающей уставки"},
    {"BotBorderForHeating", "СПВ Нижняя граница при нагреве, %"},
    {"BotBorderForCooling", "СПВ Нижняя граница при охлаждении, %"},
    {"RecupWinterDeltaTmin", "Рекуперация зима дельтаТмин"},
    {"RecupWinterUmin", "Рекуперация зима Uмин"},
    {"RecupWinterDeltaTmax", "Рекуперация зима дельтаТмакс"},
    {"RecupWinterUmax", "Рекуперация зима Uмакс"},
    {"RecupSummerDeltaTmin", "Рекуперация лето дельтаТмин"},
    {"RecupSummerUmin", "Рекуперация лето Uмин"},
    {"RecupSummerDeltaTmax", "Рекуперация лето дельтаТмакс"},
    {"RecupSummerUmax", "Рекуперация лето Uмакс"},
    {"TempStTempBW", "СПВ Таблица зависимости Тов(ночь) от Т нар.возд"},
    {"TempStTempH", "СОт Таблица зависимости Тотопления от Т нар.возд"},
    {"TempBWDeltaT", "СОт Таблица зависимости Тпоправки от Т обр. воды"},
    {"DC1FullTime", "Дискр.упр.1 Время перехода от мин. к макс."},
    {"DC1MinTime", "Дискр.упр.1 Минимальное время включения, *0.2 сек"},
    {"DC1LuftTime", "Дискр.упр.1 Время выборки люфта, *0.2 сек"},
    {"DC2FullTime", "Дискр.упр.2 Время перехода от мин. к макс."},
    {"DC2MinTime", "Дискр.упр.2 Минимальное время включения, *0.2 сек"},
    {"DC2LuftTime", "Дискр.упр.2 Время выборки люфта, *0.2 сек"},
    {"DCFlags", "Флаги дискретного управления"},
    {"DAC1erProcent", "ЦАП1. Процент перегрузки"},
    {"DAC1erTime", "ЦАП1. Время перегрузки"},
    {"DAC2erProcent", "ЦАП2. Процент перегрузки"},
    {"DAC2erTime", "ЦАП2. Время перегрузки"},
    {"SoundOn", "Звук включен/выключен"},
    {"Slaves", "Ведомые"},
    {"DefaultSpeedInVent", "Скорость приточного вентилятора"},
    {"DefaultSpeedOutVent", "Скорость вытяжного вентилятора"},
    {"MaxQuantityHeat", "Количество попыток прогрева"},
    {"KoefOutVent", "Коэффициент для вытяжного вентилятора"},
    {"KoefCounters", "Коэффициенты счетчиков импульсов"},
    {"SPVPIDKoef", "СПВ массив коэф. ПИД регулятора"},
    {"PIDKoef", "Массив коэф. ПИД регулятора СОт, СГВС, ТП, Рекупер"},
    {"Conditions", "Массив Блока Условий"},
    {"Calendars", "Массив Календаря"},
};

// Within the first section the factory constants stand apart, in two groups.
constexpr std::string_view kSeparatorBefore[] = {"Rmin50", "KfDAC1"};
// Not shown at all.
constexpr std::string_view kHidden[] = {"TimeWorkPump", "CfgVersion"};
// The factory constants and the sensor characteristics show their shortest digits; every other
// float shows five decimals.
constexpr std::string_view kShortestFloats[] = {"Rmin50",   "Rmax50", "Rmin100", "Rmax100",   "Rmin1000",
                                                "Rmax1000", "KfDAC1", "KfDAC2",  "KfRetDAC1", "KfRetDAC2",
                                                "KoefU1",   "KoefI5", "KoefU10", "KoefI20",   "Rmax5000"};

// How a record is shown.
enum class Shape {
    Lines, // one line per member: "334 - NightBegin.Hour = 19", "66 - ArrSensors[0].KindSensor = 255"
    Row,   // one line for the record, its members joined by ':' ("150 - AdrNumAIn[0] = 255:0")
    Block, // a head line, then one indented "Member:value" line per member
};
struct RecordShape {
    std::string_view record;
    Shape shape;
};
constexpr RecordShape kRecordShapes[] = {
    {"AdrNumAIn", Shape::Row},    {"AdrNumAOut", Shape::Row},   {"AdrNumDIn", Shape::Row},
    {"AdrNumDut", Shape::Row},    {"TempStTempBW", Shape::Row}, {"TempStTempH", Shape::Row},
    {"TempBWDeltaT", Shape::Row}, {"Slaves", Shape::Row},       {"SPVPIDKoef", Shape::Row},
    {"PIDKoef", Shape::Row},      {"Calendars", Shape::Row},    {"Conditions", Shape::Block},
};

// Linear search, enough for these short tables.
template <class List> bool listed(const List& list, std::string_view name) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

// A negative index marks a scalar: ("Rmin50", -1) gives "Rmin50", and ("AdrNumAIn", 0) gives
// "AdrNumAIn[0]".
QString indexed(std::string_view name, int index) {
    QString text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    if (index >= 0)
        text += QStringLiteral("[%1]").arg(index);
    return text;
}

// The value down to its last bit: the shortest digits that give it back, and for a NaN (which has
// many bit patterns and no digits) the pattern itself.
QString exactText(float v) {
    if (!std::isnan(v))
        return DumpBuilder::shortest(v);
    // The bits are written as eight hex digits, so NaNs with different patterns compare as
    // different.
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return QStringLiteral("nan(0x%1)").arg(bits, 8, 16, QLatin1Char('0'));
}
// Integer texts are already exact.
template <class T> QString exactText(T v) {
    return QString::number(v);
}

// Walks the layout and writes the lines, and the fields one by one.
class DumpVisitor {
public:
    DumpBuilder d;
    std::vector<DumpField> fields;

    // Chosen at compile time: only RawBytes values go to the byte-by-byte path.
    template <class T> void field(const layout::Field& f, const T& value) {
        if constexpr (std::is_same_v<T, layout::RawBytes>)
            lineOfRecord(f, value); // only a kind-0 sensor's tail
        else
            plainField(f, value);
    }
    template <class T> void plainField(const layout::Field& f, const T& value) {
        const std::string_view name = f.name;
        // Top-level fields get hiding, separators and headings; fields inside a record follow the
        // record's shape instead.
        if (!inRecord_) {
            // Hidden fields are neither shown nor kept, so a comparison never reports them.
            if (listed(kHidden, name))
                return;
            if (listed(kSeparatorBefore, name))
                d.separator();
            // An index of 0 or below is a scalar or an array's first element, so an array gets one
            // heading.
            if (f.index <= 0)
                headingFor(name);
            const QString shown = format(name, value);
            d.line(f.address, indexed(name, f.index), shown);
            keep(indexed(name, f.index), shown, exactText(value), f.rule);
            return;
        }
        const QString shown = format(name, value);
        switch (shape_) {
        case Shape::Lines:
            d.line(f.address, prefix_ + indexed(f.name, f.index), shown);
            break;
        case Shape::Row:
            row_ << shown;
            break;
        case Shape::Block:
            // Block member lines show the bare member name, while the kept name carries the full
            // prefix and index.
            d.lines << QString(15, QLatin1Char(' ')) + QLatin1String(f.name) + QLatin1Char(':') + shown;
            break;
        }
        keep(prefix_ + indexed(f.name, f.index), shown, exactText(value), f.rule);
    }
    // A record's reserved byte is never kept, so a row shows it as 0.
    void reserved(uint32_t, uint32_t width) {
        // Lines and Block shapes skip reserved bytes altogether, and the address argument is
        // unused.
        if (inRecord_ && shape_ == Shape::Row)
            for (uint32_t k = 0; k < width; ++k)
                row_ << QStringLiteral("0");
    }
    // record_, shape_, prefix_ and inRecord_ set here steer plainField, reserved and lineOfRecord
    // while body runs.
    template <class Body> void record(const char* name, int index, uint32_t address, Body& body) {
        record_ = name;
        shape_ = shapeOf(record_);
        if (index <= 0)
            headingFor(record_);
        // Calendars are numbered from 1, so index 0 gives "Calendars[i,1]".
        const QString label = record_ == "Calendars" ? QStringLiteral("Calendars[i,%1]").arg(index + 1)
                                                     : indexed(record_, index);
        if (shape_ == Shape::Block)
            d.lines << QString::number(address) + QStringLiteral(" - ") + label + QStringLiteral(" = ");
        // Members are named after the label, e.g. "NightBegin.Hour" or "ArrSensors[0].KindSensor".
        prefix_ = label + QLatin1Char('.');
        row_.clear();
        inRecord_ = true;
        body();
        // After the body, fields that follow the record take the top-level path again.
        inRecord_ = false;
        // The members gathered in row_ become one line, e.g. "150 - AdrNumAIn[0] = 255:0".
        if (shape_ == Shape::Row)
            d.line(address, label, row_.join(QLatin1Char(':')));
        // Each sensor stands apart.
        if (record_ == "ArrSensors")
            d.separator();
    }

private:
    // Records missing from kRecordShapes are shown as Lines.
    static Shape shapeOf(std::string_view record) {
        for (const auto& s : kRecordShapes)
            if (s.record == record)
                return s.shape;
        return Shape::Lines;
    }
    void headingFor(std::string_view name) {
        for (const auto& h : kHeadings)
            if (h.field == name) {
                d.heading(h.text);
                // section_ holds until the next heading, so fields before the first heading carry
                // an empty section.
                section_ = QString::fromUtf8(h.text);
                return;
            }
    }

    void keep(const QString& name, const QString& shown, const QString& exact, layout::Rule rule) {
        // Only Year-rule fields are marked neverWritten, which is what lets the comparison pass
        // over them when the controller side comes first.
        fields.push_back(DumpField{section_, name, shown, exact, rule == layout::Rule::Year});
    }

    // A kind-0 sensor's raw tail.
    void lineOfRecord(const layout::Field& f, const layout::RawBytes& value) {
        // A 4-byte tail, for example, gives lines for bytes 0 and 1 at address and address+1, but
        // four kept fields. Shown and exact texts are the same integer text.
        for (int k = 0; k < static_cast<int>(value.size()); ++k) {
            const QString name = prefix_ + indexed(f.name, k);
            const QString shown = DumpBuilder::number(value[k]);
            // A resistance thermometer: the number of wires and the material. The last two bytes
            // mean nothing to the text, but they are kept, so a change in them is a change.
            if (k < 2)
                d.line(f.address + k, name, shown);
            keep(name, shown, shown, f.rule);
        }
    }

    QString format(std::string_view name, uint8_t v) const {
        // The protocol selector and the calendar's day patterns are bit sets.
        return name == "Zarnet_Modbus" || (inRecord_ && record_ == "Calendars") ? DumpBuilder::hex(v)
                                                                                : DumpBuilder::number(v);
    }
    QString format(std::string_view, int8_t v) const { return DumpBuilder::number(v); }
    QString format(std::string_view, uint16_t v) const { return DumpBuilder::number(v); }
    QString format(std::string_view name, float v) const {
        // Inside a record only sensor floats take the shortest digits; kShortestFloats is
        // consulted only for top-level fields.
        const bool shortest = inRecord_ ? record_ == "ArrSensors" : listed(kShortestFloats, name);
        return shortest ? DumpBuilder::shortest(v) : DumpBuilder::fixed(v);
    }

    std::string_view record_;
    Shape shape_ = Shape::Lines;
    bool inRecord_ = false;
    QString prefix_;
    QStringList row_;
    QString section_;
};

} // namespace

QStringList configurationDumpLines(const ConfigImage& im) {
    DumpVisitor v;
    // Each call walks the image afresh; only the lines are returned.
    layout::visitImage(im, v);
    return v.d.lines;
}

std::vector<DumpField> configurationDumpFields(const ConfigImage& im) {
    DumpVisitor v;
    layout::visitImage(im, v);
    // Moved out, since the visitor is discarded.
    return std::move(v.fields);
}

} // namespace vextor
