/*
 * Keeps the six sensor channels of ConfigImage in step with a grid and an editor that work without
 * widgets. showSensorTable turns each SensorRecord into a grid row; selectSensor and kindChanged
 * fill the editor group for the chosen kind from the selected record; applySensor checks the
 * entries, writes them into that record and rebuilds the grid. selected_ (1-based), grid_ and
 * panel_ are the state these share, and gridChanged and panelChanged tell a widget to redraw. The
 * free helpers classify resistances, keep floats within what the controller returns, and convert a
 * record's last four bytes when its kind changes.
 */
#include "SensorsTab.h"

#include "TabTexts.h"
#include "base/UserDialogs.h"

#include <cmath>

namespace vextor {

namespace t = tab_texts;

namespace {

constexpr int kLastChannel = kSensorCount - 1;
constexpr uint8_t kTwoWires = 2;
constexpr uint8_t kThreeWires = 3;

// Kinds above 5 are all "no sensor" on screen.
int kindItemOf(uint8_t kind) {
    // Example: kind 3 stays item 3, while kind 9 or 255 becomes item 6, kNoSensorItem.
    return kind <= 5 ? kind : kNoSensorItem;
}

// Raw bytes from the controller are never list indexes: a material byte outside the list names no
// material.
QString materialText(uint8_t material) {
    // An out-of-list byte gives an empty text rather than indexing past kMaterialItems.
    return material < t::kMaterialItems.size() ? t::kMaterialItems[material] : QString();
}

bool isThreeWire(const SensorRecord& r) {
    // Three wires only counts for a raw-kind record, where Byte[0] holds the wiring count.
    return r.KindSensor == kRawSensorKind && r.Byte[0] == kThreeWires;
}

QString fixed1(float x) {
    return formatFixed(x, 15, 1);
}

} // namespace

// Each bound is exclusive: 74.9 gives 0, 75 and 100 give 1, 105 and 1000 give 2, and 1050 or more
// gives 3.
uint8_t resistanceClass(float r0) {
    if (r0 < 75)
        return 0;
    if (r0 < 105)
        return 1;
    if (r0 < 1050)
        return 2;
    return 3;
}

bool floatFitsImage(float x) {
    const float m = std::fabs(x);
    // 2^-25 is about 2.98e-8, so 1e-9 fails, -5 passes by its magnitude and 131072 fails; NaN and
    // infinity fail because one of their comparisons is false.
    return m == 0.0f || (m >= std::ldexp(1.0f, -25) && m < 131072.0f);
}

float checkImageSingle(EditField& field, const QString& minText, const QString& maxText, float current) {
    const float x = checkSingle(field, minText, maxText, current);
    // When checkSingle has reported an error, current is returned whatever x is; otherwise x is
    // kept only if floatFitsImage accepts it.
    if (valueErrorShown() || floatFitsImage(x))
        return valueErrorShown() ? current : x;
    // An empty range: the same refusal, with the same message and focus, as any value out of range.
    checkEditValue(field, ValueKind::Single, QStringLiteral("1"), QStringLiteral("0"), current);
    return current;
}

void setSensorKind(SensorRecord& r, uint8_t kind) {
    const bool wasRaw = r.KindSensor == kRawSensorKind;
    const bool isRaw = kind == kRawSensorKind;
    // Leaving the raw kind reads the four raw bytes as a float into FValue; entering it writes
    // FValue into those bytes.
    if (wasRaw && !isRaw)
        r.FValue = floatFromImage(false, r.Byte.data());
    else if (!wasRaw && isRaw)
        floatToImage(r.FValue, r.Byte.data());
    // Assigned last, because both tests above read the old kind; setting the kind a record already
    // has converts nothing.
    r.KindSensor = kind;
}

SensorsTab::SensorsTab(ConfigImage& image, SensorControls controls, UserDialogs& dialogs)
    : image_(image), c_(controls), dialogs_(dialogs) {
    // Row numbers are filled in up front, so the grid shows 1..kSensorCount even before
    // showSensorTable runs.
    for (int i = 0; i < kSensorCount; ++i)
        grid_[i].number = QString::number(i + 1);
}

void SensorsTab::setDefaults() {
    selected_ = 1;
    c_.number.setText(QStringLiteral("1"));
    c_.kind.setCurrentIndex(kNoSensorItem);
    c_.r0.setText(t::kDefaultR0);
    c_.wiring.setCurrentIndex(0);
    c_.resistanceLines.setText(t::kDefaultLines);
    c_.material.setCurrentIndex(0);
    c_.voltage.setText(t::kDefaultVoltage);
    c_.lm235Lines.setText(t::kDefaultLines);
    c_.min.setText(t::kDefaultMin);
    c_.max.setText(t::kDefaultMax);
    c_.shunt.setText(t::kDefaultShunt);
    // A default SensorPanel hides every group and leaves applyEnabled false until a row is
    // selected.
    setPanel(SensorPanel{});
}

SensorRecord& SensorsTab::selectedRecord() {
    // selected_ is only ever 1 or a row already checked against 1..kSensorCount, so the index
    // stays inside ArrSensors.
    return image_.ArrSensors[static_cast<size_t>(selected_ - 1)];
}

void SensorsTab::showSensorTable() {
    for (int i = 0; i < kSensorCount; ++i) {
        SensorRecord& s = image_.ArrSensors[i];
        SensorGridRow& row = grid_[i];
        row.number = QString::number(i + 1);
        // Cleared on each pass, so a row never keeps text from the record's previous kind.
        row.type.clear();
        row.execution.clear();
        switch (s.KindSensor) {
        case 0:
            row.type = t::kKindItems[0] + t::kTypeGap + materialText(s.Byte[1]);
            if (s.Byte[0] == kThreeWires)
                row.type += t::kCurrentLine;
            // Wires are shown as Byte[0] & 3, so a byte of 2 shows 2 and a byte of 3 shows 3;
            // Byte[1] names the material.
            row.execution = t::kR0Prefix + formatFixed(s.Rbegin, 6, 2) + t::kWiresPrefix +
                            QString::number(s.Byte[0] & 3) + t::kWiresSuffix + formatFixed(s.Rline, 6, 2);
            break;
        case 1:
            row.type = t::kKindItems[1];
            row.execution = t::kVoltagePrefix + fixed1(s.Rbegin) + t::kLm235LinesPrefix + fixed1(s.Rline);
            break;
        case 2:
        case 3:
            row.type = t::kKindItems[s.KindSensor];
            row.execution = t::kTminPrefix + fixed1(s.Rbegin) + t::kTmaxPrefix + fixed1(s.Rline);
            break;
        case 4:
        case 5:
            row.type = t::kKindItems[s.KindSensor];
            row.execution = t::kShuntPrefix + fixed1(s.FValue) + t::kTminAfterShunt + fixed1(s.Rbegin) +
                            t::kTmaxPrefix + fixed1(s.Rline);
            break;
        default:
            row.type = t::kKindItems[kNoSensorItem];
            break;
        }
        // A three-wire thermometer takes the next channel for its second line.
        if (i > 0 && isThreeWire(image_.ArrSensors[i - 1])) {
            // Example: if channel 2 is three-wire, row 3 shows channel 2's material with
            // kSecondLine and no execution, and channel 3's record is rewritten to no sensor, so
            // the image itself changes here.
            row.type = t::kKindItems[0] + t::kTypeGap + materialText(image_.ArrSensors[i - 1].Byte[1]) +
                       t::kSecondLine;
            row.execution.clear();
            setSensorKind(s, kNoSensor);
        }
    }
    // Told once, after all rows are rebuilt.
    if (gridChanged)
        gridChanged();
}

void SensorsTab::selectSensor(int row) {
    if (row < 1 || row > kSensorCount)
        return;
    selected_ = row;
    c_.number.setText(QString::number(row));
    // The stored kind, not the previous choice, decides the group, so selecting a row shows what
    // that channel holds.
    const int item = kindItemOf(selectedRecord().KindSensor);
    c_.kind.setCurrentIndex(item);
    fillGroup(item, selectedRecord());
    // applyEnabled goes into panel_ before showGroup, which starts from panel_ and would otherwise
    // drop it; panelChanged fires once for each of the two setPanel calls.
    SensorPanel p = panel_;
    p.applyEnabled = true;
    setPanel(p);
    showGroup(item);
}

void SensorsTab::kindChanged() {
    const int item = c_.kind.currentIndex();
    // The entries are refilled from the stored record, so switching kinds shows that record's
    // values for the new kind rather than text typed earlier.
    fillGroup(item, selectedRecord());
    showGroup(item);
}

void SensorsTab::showGroup(int item) {
    // Starting from panel_ keeps applyEnabled; only the group, the two visibilities and the range
    // title are recomputed.
    SensorPanel p = panel_;
    p.materialVisible = item == 0;
    p.shuntVisible = item == 4 || item == 5;
    p.rangeTitle.clear();
    switch (item) {
    case 0:
        p.group = SensorGroup::Resistance;
        break;
    case 1:
        p.group = SensorGroup::Lm235;
        break;
    case 2:
    case 3:
        p.group = SensorGroup::Range;
        // Items 2 and 3 share the range group under the voltage title; items 4 and 5 use the
        // current title and also show the shunt entry.
        p.rangeTitle = t::kRangeVoltageTitle;
        break;
    case 4:
    case 5:
        p.group = SensorGroup::Range;
        p.rangeTitle = t::kRangeCurrentTitle;
        break;
    default:
        p.group = SensorGroup::None;
        break;
    }
    setPanel(p);
}

void SensorsTab::fillGroup(int item, const SensorRecord& r) {
    switch (item) {
    case 0:
        c_.r0.setText(formatFixed(r.Rbegin, 5, 2));
        c_.resistanceLines.setText(formatFixed(r.Rline, 5, 2));
        // A wiring byte other than 2 or 3 shows as two wires; the byte itself stays until an apply.
        c_.wiring.setCurrentIndex(r.Byte[0] == kThreeWires ? 1 : 0);
        // A material byte past the list selects item 0 on screen, while the byte itself stays
        // until an apply.
        c_.material.setCurrentIndex(r.Byte[1] < t::kMaterialItems.size() ? r.Byte[1] : 0);
        break;
    case 1:
        c_.voltage.setText(formatFixed(r.Rbegin, 6, 4));
        c_.lm235Lines.setText(formatFixed(r.Rline, 15, 2));
        break;
    case 2:
    case 3:
        c_.min.setText(formatFixed(r.Rbegin, 15, 2));
        c_.max.setText(formatFixed(r.Rline, 15, 2));
        break;
    case 4:
    case 5:
        c_.min.setText(formatFixed(r.Rbegin, 15, 2));
        c_.max.setText(formatFixed(r.Rline, 15, 2));
        c_.shunt.setText(formatFixed(r.FValue, 15, 2));
        break;
    // No sensor leaves the entries as they were.
    default:
        break;
    }
}

void SensorsTab::applySensor() {
    resetValueErrors();
    const int item = c_.kind.currentIndex();
    bool numberOk = false;
    // The channel comes from the read-only number entry, not from selected_; unreadable text or a
    // number outside 1..kSensorCount makes the apply do nothing.
    const int row = c_.number.text().trimmed().toInt(&numberOk);
    if (!numberOk || row < 1 || row > kSensorCount)
        return;
    selected_ = row;
    SensorRecord& s = selectedRecord();
    const int i = row - 1;

    // An item of -1 (nothing chosen) or 6 and above stores no sensor without checking any entry,
    // then redraws the grid.
    if (item < 0 || item >= kNoSensorItem) {
        setSensorKind(s, kNoSensor);
        showSensorTable();
        return;
    }
    // The kind is set before any entry is stored, so the last four bytes are already in the new
    // kind's form when Byte or FValue is written.
    setSensorKind(s, static_cast<uint8_t>(item));
    bool refused = false;
    switch (item) {
    case 0: {
        const int material = c_.material.currentIndex();
        s.Byte[1] = static_cast<uint8_t>(material < 0 ? 0 : material);
        s.Rbegin = checkImageSingle(c_.r0, t::kZero, t::kTenThousand, s.Rbegin);
        // Derived from Rbegin after its check, so a refused R0 keeps the class of the value kept;
        // R0 100 gives class 1.
        s.TypeClb = resistanceClass(s.Rbegin);
        s.Byte[0] = c_.wiring.currentIndex() == 1 ? kThreeWires : kTwoWires;
        s.Rline = checkImageSingle(c_.resistanceLines, t::kZero, t::kTenThousand, s.Rline);
        // The last channel has no next channel to carry a second line, so a three-wire choice
        // there is undone to no sensor and reported.
        if (i == kLastChannel && s.Byte[0] == kThreeWires) {
            setSensorKind(s, kNoSensor);
            dialogs_.message(t::kThreeWireOnLast);
            refused = true;
        }
        break;
    }
    case 1:
        s.TypeClb = 4;
        s.Rbegin = checkImageSingle(c_.voltage, t::kZero, t::kTenThousand, s.Rbegin);
        s.Rline = checkImageSingle(c_.lm235Lines, t::kZero, t::kTenThousand, s.Rline);
        break;
    default: // 2..5: a range; the current inputs also have their shunt
        s.Rbegin = checkImageSingle(c_.min, t::kRangeMin, t::kRangeMax, s.Rbegin);
        s.Rline = checkImageSingle(c_.max, t::kRangeMin, t::kRangeMax, s.Rline);
        if (item >= 4)
            s.FValue = checkImageSingle(c_.shunt, t::kZero, t::kTenThousand, s.FValue);
        // Items 2..5 become classes 5..8; the LM235 case uses 4 and resistances take 0..3 from
        // resistanceClass.
        s.TypeClb = static_cast<uint8_t>(item + 3);
        break;
    }
    // Rebuilding the grid also forces the next channel to no sensor if this one is now three-wire.
    showSensorTable();
    // The editor goes back to what the channel now holds, so grid and editor agree.
    if (refused)
        selectSensor(row);
}

void SensorsTab::setPanel(const SensorPanel& p) {
    // panel_ is replaced whole before the widget is told, so a redraw reads the new state.
    panel_ = p;
    if (panelChanged)
        panelChanged();
}

} // namespace vextor
