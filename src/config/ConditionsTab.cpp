/*
 * Edits the condition records of a ConfigImage. One table row per condition kind decides three
 * things: which editor entries show, how each operand is packed into the record's bytes, and what
 * each grid column says. showCondition copies a record into the entries. layoutForKind builds the
 * visible set and setPanel publishes it through panelChanged. applyCondition checks the entries
 * back into the record, and showConditionGrid rebuilds the text grid and calls gridChanged.
 * selected_ is the state they share: the condition last shown or applied decides the
 * number-operand tick whenever the layout changes.
 */
#include "ConditionsTab.h"

#include "GeneralTexts.h"
#include "base/UserDialogs.h"

#include <bit>
#include <cmath>
#include <iterator>

namespace vextor {

namespace t = general_texts;

namespace {

// How a kind's first operand is entered and stored.
enum class Operand1 : uint8_t {
    AddressNumber, // an input or output: device address and channel number
    Number,        // a number alone (an input of the controller, a condition, hours on); the address is 0
    Time,          // a time packed into the two bytes
};

// How a kind's second operand is entered and stored.
enum class Operand2 : uint8_t {
    None,
    AddressNumberOrNumber, // an input or output, or a number in Notch when "-  число" is ticked
    AddressNumberNotch,    // an input or output, and the number in Notch as a third operand
    Time,                  // a time packed into the two bytes
    Edge,      // the address byte alone: 0 counts on the rising edge, anything else on the falling
    Number,    // the number byte alone (hours off); the address is 0
    SetPoints, // two set points in tenths in the four bytes of Notch
};

// What the output group offers and how "Применить" stores it.
enum class Output : uint8_t {
    None,     // no condition: the editor shows nothing
    Full,     // an analog or a discrete output, or none
    Discrete, // a discrete output or none; values are bytes
    Counter,  // always a discrete output of the controller itself: the number alone
    Hours,    // always a discrete output: address, number and the two values, no type choice
};

// What a grid cell of a condition shows.
enum class Cell : uint8_t {
    Dash,
    Operand1,          // "Self / n" or "a / n"
    Operand2OrDecimal, // operand 2, or the number in Notch with one decimal
    Operand2OrInteger, // operand 2, or the whole part of the number in Notch
    NotchDecimal,      // the third operand in Notch, one decimal
    Time1,
    Time2,
    ConditionNumber, // "№ усл = n"
    SelfInput1,      // "Self / n"
    Edge,            // "Push" or "Pop"
    Hours1,
    Hours2,
    SetPoints, // "20,5 / 25,0"
};

// The cells of the grid columns that depend on the kind.
struct KindCells {
    Cell operand1 = Cell::Dash; // "Операнд 1"
    Cell operand2 = Cell::Dash; // "Операнд 2"
    Cell onTime = Cell::Dash;   // "Твкл / Оп3"
    Cell offTime = Cell::Dash;  // "Твыкл"
    Cell delay = Cell::Dash;    // "Задержка"
    Cell duration = Cell::Dash; // "Длит-ть"
};

// Captions of the editor's entries; nullptr shows none.
struct EntryCaptions {
    const QString* num1 = &t::kInOutNumber;
    const QString* adr2 = &t::kAddress;
    const QString* num2 = &t::kInOutNumber;
    const QString* ifValue = &t::kIfValue;
    const QString* elseValue = &t::kElseValue;
};

// Everything that differs between the kinds of condition: one row per Kind value.
struct ConditionKind {
    // Must equal the row's position in kConditionKindTable; the static_asserts below check this,
    // so conditionKind can index the table directly.
    int kind;
    const QString* caption; // in the kind list and the grid
    const QString* operand1Title;
    const QString* operand2Title;
    Operand1 operand1;
    Operand2 operand2;
    Output output;
    KindCells cells;
    EntryCaptions captions;
    // The delay is checked before the operand it delays.
    bool operand2First = false;
    // Compares against another condition's result: refused without a dependency.
    bool needsDependency = false;
};

// Positional initialisation: the first fields are operand1, operand2 and onTime, and the rest stay
// dashes. kNotchCells therefore puts the third operand in the "Твкл / Оп3" column.
constexpr KindCells kComparisonCells = {Cell::Operand1, Cell::Operand2OrInteger};
constexpr KindCells kNotchCells = {Cell::Operand1, Cell::Operand2OrInteger, Cell::NotchDecimal};
// Default-built: every caption is the general one, as in EntryCaptions.
constexpr EntryCaptions kPlainCaptions = {};
// The values of the delays apply after and before the delay has run out.
constexpr EntryCaptions kDelayCaptions = {.ifValue = &t::kAfterDelay, .elseValue = &t::kBeforeDelay};

// clang-format off
constexpr ConditionKind kConditionKindTable[] = {
    {0, &t::kConditionKinds[0], &t::kOperand1, &t::kOperand2, Operand1::AddressNumber,
     Operand2::AddressNumberOrNumber, Output::Full, {Cell::Operand1, Cell::Operand2OrDecimal}, kPlainCaptions},
    {1, &t::kConditionKinds[1], &t::kOperand1, &t::kOperand2, Operand1::AddressNumber,
     Operand2::AddressNumberOrNumber, Output::Full, {Cell::Operand1, Cell::Operand2OrDecimal}, kPlainCaptions},
    {2, &t::kConditionKinds[2], &t::kOperand1, &t::kOperand2, Operand1::AddressNumber,
     Operand2::AddressNumberNotch, Output::Full, kNotchCells, kPlainCaptions},
    {3, &t::kConditionKinds[3], &t::kOperand1, &t::kOperand2, Operand1::AddressNumber,
     Operand2::AddressNumberNotch, Output::Full, kNotchCells, kPlainCaptions},
    {4, &t::kConditionKinds[4], &t::kOperand1, &t::kOperand2, Operand1::AddressNumber,
     Operand2::AddressNumberNotch, Output::Full, kNotchCells, kPlainCaptions},
    {5, &t::kConditionKinds[5], &t::kOperand1, &t::kOperand2, Operand1::AddressNumber,
     Operand2::AddressNumberNotch, Output::Full, kNotchCells, kPlainCaptions},
    {6, &t::kConditionKinds[6], &t::kOperand1, &t::kOperand2, Operand1::AddressNumber,
     Operand2::AddressNumberOrNumber, Output::Full, kComparisonCells, kPlainCaptions},
    {7, &t::kConditionKinds[7], &t::kOperand1, &t::kOperand2, Operand1::AddressNumber,
     Operand2::AddressNumberOrNumber, Output::Full, kComparisonCells, kPlainCaptions},
    {8, &t::kConditionKinds[8], &t::kOperand, &t::kDelay, Operand1::AddressNumber, Operand2::Time,
     Output::Discrete, {.operand1 = Cell::Operand1, .delay = Cell::Time2}, kDelayCaptions, true},
    {9, &t::kConditionKinds[9], &t::kDelay, &t::kDuration, Operand1::Time, Operand2::Time,
     Output::Discrete, {.delay = Cell::Time1, .duration = Cell::Time2}, kDelayCaptions},
    {10, &t::kConditionKinds[10], &t::kConditionNumber, &t::kDelay, Operand1::Number, Operand2::Time,
     Output::Discrete, {.operand1 = Cell::ConditionNumber, .delay = Cell::Time2},
     {.num1 = &t::kNumberSign, .ifValue = &t::kAfterDelay, .elseValue = &t::kBeforeDelay}, true},
    {11, &t::kConditionKinds[11], &t::kStateOn, &t::kStateOff, Operand1::Time, Operand2::Time,
     Output::Discrete, {.onTime = Cell::Time1, .offTime = Cell::Time2}, kPlainCaptions},
    {12, &t::kConditionKinds[12], &t::kStateOn, &t::kStateOff, Operand1::Time, Operand2::Time,
     Output::Discrete, {.onTime = Cell::Time1, .offTime = Cell::Time2}, kPlainCaptions},
    {13, &t::kConditionKinds[13], &t::kOperand1, &t::kEdge, Operand1::Number, Operand2::Edge,
     Output::Counter, {Cell::SelfInput1, Cell::Edge}, {.num1 = &t::kInputNumber, .adr2 = nullptr}},
    {14, &t::kConditionKinds[14], &t::kSwitchedOn, &t::kSwitchedOff, Operand1::Number, Operand2::Number,
     Output::Hours, {.onTime = Cell::Hours1, .offTime = Cell::Hours2}, {.num1 = &t::kHours, .num2 = &t::kHours}},
    {15, &t::kConditionKinds[15], &t::kOperand1, &t::kOperand2, Operand1::AddressNumber,
     Operand2::SetPoints, Output::Full, {Cell::Operand1, Cell::SetPoints}, kPlainCaptions, false, true},
    {16, &t::kConditionKinds[16], &t::kOperand1, &t::kOperand2, Operand1::AddressNumber,
     Operand2::SetPoints, Output::Full, {Cell::Operand1, Cell::SetPoints}, kPlainCaptions, false, true},
    // No condition: the editor shows no entries, the grid only dashes.
    {kNoConditionKind, &t::kConditionKinds[kNoConditionKind], nullptr, nullptr, Operand1::AddressNumber,
     Operand2::None, Output::None, {}, kPlainCaptions},
};
// clang-format on

static_assert(std::size(kConditionKindTable) == kNoConditionKind + 1);
// Compile-time walk over every row; a row added or moved out of order fails the build instead of
// showing another kind's layout.
static_assert([] {
    for (int k = 0; k <= kNoConditionKind; ++k)
        if (kConditionKindTable[k].kind != k)
            return false;
    return true;
}());

// The row of a Kind value; every value above the last kind is no condition.
const ConditionKind& conditionKind(int kind) {
    // A negative index (an empty kind list gives -1) or any value from kNoConditionKind upward
    // lands on the no-condition row, whose cells are all dashes.
    return kConditionKindTable[kind >= 0 && kind < kNoConditionKind ? kind : kNoConditionKind];
}

QString captionOf(const QString* caption) {
    return caption ? *caption : QString();
}

QString fixed(double x, int digits) {
    return formatFixed(x, 15, digits);
}

// Analog output values are stored as tenths in one byte: 235 shows as 23.5 with one decimal.
QString tenths(uint8_t v) {
    return fixed(v / 10.0, 1);
}

// Address 0 is the controller itself. (0, 3) gives kGridSelfInput followed by 3; (12, 3) gives
// "12", kGridSlash, then 3.
QString operandText(uint8_t adr, uint8_t num) {
    return (adr == 0 ? t::kGridSelfInput : QString::number(adr) + t::kGridSlash) + QString::number(num);
}

// An entry of tenths: the double-precision entry times ten, the last digit kept despite the binary
// fraction (7,3 is 72,9999... in binary).
long long toTenths(double x) {
    // Worked case: 7.3 * 10 is 72.99999..., plus 1e-6 is 73.0000009..., and trunc gives 73. trunc
    // cuts toward zero, so negative entries lose their fraction upward.
    return static_cast<long long>(std::trunc(x * 10 + 1e-6));
}

// checkEditValue of an entry in tenths; current is the stored tenths.
long long checkTenths(EditField& field, const QString& maxText, long long current) {
    // The fallback -1 marks a refused entry. When it comes back, current is returned unchanged
    // instead of toTenths(-1).
    const double sentinel = -1;
    const double x = checkEditValue(field, ValueKind::Single, t::kTenthsMin, maxText, sentinel);
    return x == sentinel ? current : toTenths(x);
}

// The stored byte is the fallback, so a refused entry leaves the record's value as it was. Output
// numbers and priorities pass their own maximum text.
uint8_t checkByte(EditField& field, uint8_t current, const QString& maxText = t::kByteMax) {
    return static_cast<uint8_t>(checkInteger(field, t::kByteMin, maxText, current));
}

// number is true when operand 2 is a plain number held in Notch rather than an address/number
// pair.
QString cellText(Cell cell, const ConditionRecord& r) {
    const bool number = r.Flags & kConditionNumberOperand;
    switch (cell) {
    case Cell::Dash:
        return t::kGridDash;
    case Cell::Operand1:
        return operandText(r.AdrInput1, r.NumInput1);
    case Cell::Operand2OrDecimal:
        return number ? fixed(r.Notch, 1) : operandText(r.AdrInput2, r.NumInput2);
    case Cell::Operand2OrInteger:
        // Whole part by truncation toward zero: 21.7 shows as 21, and -3.4 shows as -3.
        return number ? QString::number(static_cast<long long>(std::trunc(r.Notch)))
                      : operandText(r.AdrInput2, r.NumInput2);
    case Cell::NotchDecimal:
        return fixed(r.Notch, 1);
    case Cell::Time1:
        return unpackTime(r.AdrInput1, r.NumInput1);
    case Cell::Time2:
        return unpackTime(r.AdrInput2, r.NumInput2);
    case Cell::ConditionNumber:
        return t::kGridConditionNo + QString::number(r.NumInput1);
    case Cell::SelfInput1:
        return t::kGridSelfInput + QString::number(r.NumInput1);
    case Cell::Edge:
        // Only the address byte counts: 0 shows the rising edge, and every other value shows the
        // falling one.
        return r.AdrInput2 == 0 ? t::kGridPush : t::kGridPop;
    case Cell::Hours1:
        return QString::number(r.NumInput1) + t::kGridHours;
    case Cell::Hours2:
        return QString::number(r.NumInput2) + t::kGridHours;
    case Cell::SetPoints: {
        const auto sp = conditionSetPoints(r);
        return fixed(sp[0] / 10.0, 1) + t::kGridSlash + fixed(sp[1] / 10.0, 1);
    }
    }
    // Reached only for a Cell value outside the enumerators.
    return t::kGridDash;
}

} // namespace

// Reads the float's four bytes as two words: the low word is the first set point and the high word
// the second, each in tenths. For example, bits 0x00FA00CD give 205 and 250, shown as 20.5 / 25.0.
std::array<uint16_t, 2> conditionSetPoints(const ConditionRecord& r) {
    const auto bits = std::bit_cast<uint32_t>(r.Notch);
    return {static_cast<uint16_t>(bits & 0xFFFF), static_cast<uint16_t>(bits >> 16)};
}

// Inverse of conditionSetPoints: first 205 and second 250 give the bits 0x00FA00CD.
void setConditionSetPoints(ConditionRecord& r, uint16_t first, uint16_t second) {
    // The four bytes are two words, not a float: taken bit for bit.
    r.Notch = std::bit_cast<float>(static_cast<uint32_t>(first) | static_cast<uint32_t>(second) << 16);
}

// Row numbers are filled at once, so the grid is numbered before showConditionGrid first runs.
ConditionsTab::ConditionsTab(ConfigImage& image, ConditionControls controls, UserDialogs& dialogs)
    : image_(image), c_(controls), dialogs_(dialogs) {
    for (int i = 0; i < kConditionCount; ++i)
        grid_[i][0] = QString::number(i + 1);
}

// Puts the editor on condition 1 with no kind, no output, preset times and zero priorities, then
// lays the panel out for no condition.
void ConditionsTab::setDefaults() {
    selected_ = 1;
    c_.number.setText(QStringLiteral("1"));
    c_.kind.setCurrentIndex(kNoConditionKind);
    c_.time1.setText(t::kTimePreset);
    c_.time2.setText(t::kTimePreset);
    c_.outputType.setCurrentIndex(kOutputNone);
    for (EditField* e : {&c_.ifPriority, &c_.elsePriority})
        e->setText(QStringLiteral("0"));
    layoutForKind(kNoConditionKind);
}

// Rebuilds every row from the image. Column 0 is the number and 1 the kind. Column 2 always stays
// a dash. Columns 3 and 4 hold the operands, 5 the output, 6 and 7 the if/else values with
// priorities, 8 the dependency, and 9 to 12 the time columns chosen by the kind table.
void ConditionsTab::showConditionGrid() {
    for (int i = 0; i < kConditionCount; ++i) {
        const ConditionRecord& r = image_.Conditions[i];
        ConditionGridRow& row = grid_[i];
        row[0] = QString::number(i + 1);
        for (int c = 2; c < kConditionColumns; ++c)
            row[c] = t::kGridDash;
        // Only the low five bits select the row. Any value from kNoConditionKind upward shows
        // kGridNoKind, and its cells stay dashes.
        const int kind = r.Kind & 0x1F;
        const ConditionKind& k = conditionKind(kind);
        row[1] = kind < kNoConditionKind ? *k.caption : t::kGridNoKind;
        if (r.Flags & kConditionHasOutput) {
            // NumOutput holds the kDiscreteOutput flag plus the number in its low seven bits.
            // Address 0 with discrete number 5 shows kGridSelfOutput then "D5"; address 12 with
            // analog number 3 shows "12", kGridSlash, then "A3".
            const bool discrete = r.NumOutput & kDiscreteOutput;
            row[5] = (r.AdrOutput == 0 ? t::kGridSelfOutput : QString::number(r.AdrOutput) + t::kGridSlash) +
                     (discrete ? QStringLiteral("D") : QStringLiteral("A")) +
                     QString::number(r.NumOutput & 0x7F);
            auto value = [&](uint8_t v) { return discrete ? QString::number(v) : tenths(v); };
            // Priority packs two nibbles: the high one is the if priority and the low one the else
            // priority. For example, 0x21 shows 2 and 1.
            row[6] = value(r.IfValueOutput) + t::kGridPriority + QString::number(r.Priority >> 4);
            row[7] = value(r.ElseValueOutput) + t::kGridPriority + QString::number(r.Priority & 0x0F);
        } else {
            row[5] = t::kGridNone;
        }
        // The dependency is stored zero-based under kConditionDependencyMask and shown one-based:
        // a stored 4 shows condition 5.
        row[8] = (r.Flags & kConditionDepends)
                     ? t::kGridDependency + QString::number((r.Flags & kConditionDependencyMask) + 1)
                     : t::kGridNone;
        row[3] = cellText(k.cells.operand1, r);
        row[4] = cellText(k.cells.operand2, r);
        row[9] = cellText(k.cells.onTime, r);
        row[10] = cellText(k.cells.offTime, r);
        row[11] = cellText(k.cells.delay, r);
        row[12] = cellText(k.cells.duration, r);
    }
    if (gridChanged)
        gridChanged();
}

// Starts from the general captions each time, so nothing from the previous kind's layout is
// carried over.
void ConditionsTab::layoutForKind(int kind) {
    ConditionPanel p;
    p.ifCaption = t::kIfValue;
    p.elseCaption = t::kElseValue;
    p.num1Caption = p.num2Caption = t::kInOutNumber;
    p.adr2Caption = t::kAddress;
    const ConditionKind& k = conditionKind(kind);
    // A negative kind (nothing chosen) or the no-condition row publishes a panel with only the
    // general captions set.
    if (kind < 0 || k.output == Output::None) {
        setPanel(p);
        return;
    }
    p.operand1Title = captionOf(k.operand1Title);
    p.operand2Title = captionOf(k.operand2Title);
    p.num1Caption = captionOf(k.captions.num1);
    p.adr2Caption = captionOf(k.captions.adr2);
    p.num2Caption = captionOf(k.captions.num2);
    p.ifCaption = captionOf(k.captions.ifValue);
    p.elseCaption = captionOf(k.captions.elseValue);
    switch (k.operand1) {
    case Operand1::AddressNumber:
        p.adr1 = p.num1 = true;
        break;
    case Operand1::Number:
        p.num1 = true;
        break;
    case Operand1::Time:
        p.time1 = true;
        break;
    }
    switch (k.operand2) {
    case Operand2::None:
        break;
    // The tick comes from the record of selected_, not from the previous panel. Switching kinds
    // therefore shows the edited condition's stored choice, and a selected_ outside
    // 1..kConditionCount leaves it unticked.
    case Operand2::AddressNumberOrNumber: {
        // The edited condition's own bit says whether operand 2 is a number.
        const int n = selected_;
        const bool number =
            n >= 1 && n <= kConditionCount && (image_.Conditions[n - 1].Flags & kConditionNumberOperand);
        c_.numberFlag.setChecked(number);
        p.numberFlag = true;
        p.numberGroup = number;
        p.adr2 = p.num2 = !number;
        break;
    }
    case Operand2::AddressNumberNotch:
        p.adr2 = p.num2 = p.numberGroup = true;
        break;
    case Operand2::Time:
        p.time2 = true;
        break;
    case Operand2::Edge:
        p.adr2 = true;
        break;
    case Operand2::Number:
        p.num2 = true;
        break;
    case Operand2::SetPoints:
        p.setPoints = true;
        break;
    }
    // The output group is shown for every kind that reaches here. Counter adds no choices because
    // its output is fixed, and Hours shows address and values but no type choice.
    p.outputGroup = true;
    switch (k.output) {
    case Output::None:
    case Output::Counter:
        break;
    case Output::Full:
        p.outputAnalog = p.outputDiscrete = p.outputNone = p.outAddress = p.values = true;
        break;
    case Output::Discrete:
        p.outputDiscrete = p.outputNone = p.outAddress = p.values = true;
        break;
    case Output::Hours:
        p.outAddress = p.values = true;
        break;
    }
    setPanel(p);
}

void ConditionsTab::kindChanged() {
    layoutForKind(c_.kind.currentIndex());
}

// Works on a copy of the current panel. It does nothing unless the kind offers the tick, and it
// only swaps between the pair entries and the number group.
void ConditionsTab::numberFlagChanged() {
    ConditionPanel p = panel_;
    if (!p.numberFlag)
        return;
    const bool number = c_.numberFlag.isChecked();
    p.numberGroup = number;
    p.adr2 = p.num2 = !number;
    setPanel(p);
}

// Only the "none" choice resets the priorities; picking an output type leaves them as typed.
void ConditionsTab::outputTypeChanged() {
    if (c_.outputType.currentIndex() == kOutputNone) {
        c_.ifPriority.setText(QStringLiteral("0"));
        c_.elsePriority.setText(QStringLiteral("0"));
    }
}

// An n outside 1..kConditionCount is ignored. selected_ is set before layoutForKind, so the
// number-operand tick follows this record.
void ConditionsTab::showCondition(int n) {
    if (n < 1 || n > kConditionCount)
        return;
    selected_ = n;
    const ConditionRecord& r = image_.Conditions[n - 1];
    c_.number.setText(QString::number(n));
    // Any Kind byte above 16, the last kind, is treated as no condition for both the kind list and
    // the layout.
    const int kind = r.Kind > 16 ? kNoConditionKind : r.Kind;
    const ConditionKind& k = conditionKind(kind);
    c_.kind.setCurrentIndex(kind);
    layoutForKind(kind);

    switch (k.operand1) {
    case Operand1::AddressNumber:
        c_.adr1.setText(QString::number(r.AdrInput1));
        c_.num1.setText(QString::number(r.NumInput1));
        break;
    case Operand1::Number:
        c_.num1.setText(QString::number(r.NumInput1));
        break;
    case Operand1::Time:
        c_.time1.setText(unpackTime(r.AdrInput1, r.NumInput1));
        break;
    }
    const auto showOperand2 = [&] {
        c_.adr2.setText(QString::number(r.AdrInput2));
        c_.num2.setText(QString::number(r.NumInput2));
    };
    switch (k.operand2) {
    case Operand2::None:
        break;
    case Operand2::AddressNumberOrNumber:
        // The entry shows Notch with two decimals, while the grid shows one.
        if (r.Flags & kConditionNumberOperand)
            c_.notch.setText(fixed(r.Notch, 2));
        else
            showOperand2();
        break;
    case Operand2::AddressNumberNotch:
        showOperand2();
        c_.notch.setText(fixed(r.Notch, 2));
        break;
    case Operand2::Time:
        c_.time2.setText(unpackTime(r.AdrInput2, r.NumInput2));
        break;
    case Operand2::Edge:
        c_.adr2.setText(QString::number(r.AdrInput2));
        break;
    case Operand2::Number:
        c_.num2.setText(QString::number(r.NumInput2));
        break;
    case Operand2::SetPoints: {
        const auto sp = conditionSetPoints(r);
        c_.set1.setText(fixed(sp[0] / 10.0, 1));
        c_.set2.setText(fixed(sp[1] / 10.0, 1));
        break;
    }
    }
    // Output.
    const bool discrete = r.NumOutput & kDiscreteOutput;
    // The same byte is shown as a whole number for a discrete output and as tenths for an analog
    // one.
    const auto value = [&](uint8_t v) { return discrete ? QString::number(v) : tenths(v); };
    c_.ifValue.setText(value(r.IfValueOutput));
    c_.elseValue.setText(value(r.ElseValueOutput));
    c_.ifPriority.setText(QString::number(r.Priority >> 4));
    c_.elsePriority.setText(QString::number(r.Priority & 0x0F));
    // Without kConditionHasOutput the type is "none", whatever NumOutput holds; otherwise the
    // discrete bit picks the type.
    c_.outputType.setCurrentIndex(!(r.Flags & kConditionHasOutput) ? kOutputNone
                                  : discrete                       ? kOutputDiscrete
                                                                   : kOutputAnalog);
    // The counter drives an output of the controller itself, whatever the address byte holds.
    c_.outAddress.setText(QString::number(k.output == Output::Counter ? 0 : r.AdrOutput));
    // The entry gets only the low seven bits; the discrete flag is shown by the type choice
    // instead.
    c_.outNumber.setText(QString::number(r.NumOutput & 0x7F));
    // Left empty when the condition depends on nothing; otherwise the stored zero-based index plus
    // one.
    c_.dependency.setText((r.Flags & kConditionDepends)
                              ? QString::number((r.Flags & kConditionDependencyMask) + 1)
                              : QString());
}

// Counter always stores an output: address 0, discrete, with only the number checked. Hours always
// stores one as well. Full and Discrete follow the type choice, and "none" only clears
// kConditionHasOutput, leaving the other output bytes as they were.
void ConditionsTab::applyOutput(ConditionRecord& r, int kind) {
    const Output output = conditionKind(kind).output;
    const auto number = [&] { return checkByte(c_.outNumber, r.NumOutput & 0x7F, t::kOutputNumberMax); };
    if (output == Output::Counter) {
        r.Flags = static_cast<uint8_t>(r.Flags | kConditionHasOutput);
        r.AdrOutput = 0;
        r.NumOutput = static_cast<uint8_t>(number() | kDiscreteOutput);
        return;
    }
    const int type = c_.outputType.currentIndex();
    // Hours skips the type choice, so it reaches the stores below even when "none" is selected.
    if (output != Output::Hours && type != kOutputAnalog && type != kOutputDiscrete) {
        r.Flags = static_cast<uint8_t>(r.Flags & ~kConditionHasOutput);
        return;
    }
    r.Flags = static_cast<uint8_t>(r.Flags | kConditionHasOutput);
    r.AdrOutput = checkByte(c_.outAddress, r.AdrOutput);
    const uint8_t n = number();
    // Values are stored as whole bytes for Discrete and Hours kinds and for Full with the discrete
    // type. Only Full with the analog type stores tenths, so an entry of 23.5 becomes 235.
    if (output != Output::Full || type == kOutputDiscrete) {
        r.NumOutput = static_cast<uint8_t>(n | kDiscreteOutput);
        r.IfValueOutput = checkByte(c_.ifValue, r.IfValueOutput);
        r.ElseValueOutput = checkByte(c_.elseValue, r.ElseValueOutput);
    } else {
        r.NumOutput = n;
        r.IfValueOutput = static_cast<uint8_t>(checkTenths(c_.ifValue, t::kAnalogMax, r.IfValueOutput));
        r.ElseValueOutput = static_cast<uint8_t>(checkTenths(c_.elseValue, t::kAnalogMax, r.ElseValueOutput));
    }
}

// An empty entry clears kConditionDepends. An accepted number rebuilds Flags from scratch: it
// keeps only the output and number-operand bits, then sets kConditionDepends and n - 1. For
// example, entry 5 stores kConditionDepends | 4.
void ConditionsTab::applyDependency(ConditionRecord& r) {
    if (c_.dependency.text().trimmed().isEmpty()) {
        r.Flags = static_cast<uint8_t>(r.Flags & ~kConditionDepends);
        return;
    }
    // The fallback 0 marks a refused entry, and then Flags is left as it was.
    const long long n = checkInteger(c_.dependency, t::kConditionMin, t::kConditionMax, 0);
    if (n >= 1)
        r.Flags = static_cast<uint8_t>((r.Flags & (kConditionHasOutput | kConditionNumberOperand)) |
                                       kConditionDepends | (n - 1));
}

// Number stores address 0 with the checked number. Time is packed into the two bytes, with the
// stored pair passed as the fallback.
void ConditionsTab::applyOperand1(ConditionRecord& r, int kind) {
    switch (conditionKind(kind).operand1) {
    case Operand1::AddressNumber:
        r.AdrInput1 = checkByte(c_.adr1, r.AdrInput1);
        r.NumInput1 = checkByte(c_.num1, r.NumInput1);
        break;
    case Operand1::Number:
        r.AdrInput1 = 0;
        r.NumInput1 = checkByte(c_.num1, r.NumInput1);
        break;
    case Operand1::Time: {
        const PackedTime p = packTime(c_.time1, {r.AdrInput1, r.NumInput1});
        r.AdrInput1 = p.high;
        r.NumInput1 = p.low;
        break;
    }
    }
}

// Each case writes only the bytes its kind uses; bytes a kind does not use keep their previous
// values, except where a case sets them explicitly.
void ConditionsTab::applyOperand2(ConditionRecord& r, int kind) {
    const auto addressNumber = [&] {
        r.AdrInput2 = checkByte(c_.adr2, r.AdrInput2);
        r.NumInput2 = checkByte(c_.num2, r.NumInput2);
    };
    const auto notch = [&] {
        r.Notch = static_cast<float>(
            checkEditValue(c_.notch, ValueKind::Single, t::kNotchMin, t::kNotchMax, r.Notch));
    };
    switch (conditionKind(kind).operand2) {
    case Operand2::None:
        break;
    case Operand2::AddressNumberOrNumber:
        // The tick decides which half is stored; the unchosen half's bytes keep their old values.
        if (c_.numberFlag.isChecked()) {
            r.Flags = static_cast<uint8_t>(r.Flags | kConditionNumberOperand);
            notch();
        } else {
            r.Flags = static_cast<uint8_t>(r.Flags & ~kConditionNumberOperand);
            addressNumber();
        }
        break;
    case Operand2::AddressNumberNotch:
        // In this kind the pair is always an input or output, with Notch as the third operand, so
        // the number flag is always cleared.
        r.Flags = static_cast<uint8_t>(r.Flags & ~kConditionNumberOperand);
        addressNumber();
        notch();
        break;
    case Operand2::Time: {
        const PackedTime p = packTime(c_.time2, {r.AdrInput2, r.NumInput2});
        r.AdrInput2 = p.high;
        r.NumInput2 = p.low;
        break;
    }
    case Operand2::Edge:
        r.AdrInput2 = checkByte(c_.adr2, r.AdrInput2);
        // The edge lives in the address byte alone, so the number byte is zeroed.
        r.NumInput2 = 0;
        break;
    case Operand2::Number:
        r.AdrInput2 = 0;
        r.NumInput2 = checkByte(c_.num2, r.NumInput2);
        break;
    case Operand2::SetPoints: {
        // The operand bytes are unused; the set points take the four bytes of Notch.
        r.AdrInput2 = 255;
        r.NumInput2 = 255;
        // The stored set points are read first and serve as fallbacks, so a refused entry keeps
        // its old value.
        const auto sp = conditionSetPoints(r);
        const auto first = static_cast<uint16_t>(checkTenths(c_.set1, t::kSetPointMax, sp[0]));
        const auto second = static_cast<uint16_t>(checkTenths(c_.set2, t::kSetPointMax, sp[1]));
        setConditionSetPoints(r, first, second);
        break;
    }
    }
}

// Order of work: reset errors, take the condition number, take the kind, handle no condition,
// require a dependency where needed, then store kind, priorities, operands, output and dependency.
// Each step ends with the grid redrawn.
void ConditionsTab::applyCondition() {
    resetValueErrors();
    // The fallback 0 means the number was refused, and nothing is stored.
    const long long n = checkInteger(c_.number, t::kConditionMin, t::kConditionMax, 0);
    if (n < 1)
        return;
    // Set before anything else, so a later layoutForKind reads this condition's tick.
    selected_ = static_cast<int>(n);
    ConditionRecord& r = image_.Conditions[n - 1];
    const int kind = c_.kind.currentIndex();
    // An empty kind list gives -1, and then nothing is stored.
    if (kind < 0 || kind > kNoConditionKind)
        return;
    const ConditionKind& k = conditionKind(kind);
    // For no condition only Kind and the two input address bytes are reset; the other bytes keep
    // their values.
    if (k.output == Output::None) {
        r.Kind = kNoConditionKind;
        r.AdrInput1 = 0;
        r.AdrInput2 = 0;
        showConditionGrid();
        return;
    }
    // Two set points compare against another condition's result: without it the record would
    // describe nothing the controller can run, so it stays as it was.
    if (k.needsDependency && c_.dependency.text().trimmed().isEmpty()) {
        dialogs_.message(t::kNeedDependency);
        showConditionGrid();
        return;
    }
    r.Kind = static_cast<uint8_t>(kind);
    // Each priority is checked against kPriorityMax and packed as a nibble: 2 and 1 give 0x21.
    const uint8_t ifPriority = checkByte(c_.ifPriority, r.Priority >> 4, t::kPriorityMax);
    const uint8_t elsePriority = checkByte(c_.elsePriority, r.Priority & 0x0F, t::kPriorityMax);
    r.Priority = static_cast<uint8_t>(ifPriority << 4 | elsePriority);
    // In the table only kinds 8 and 10 set operand2First.
    if (k.operand2First) {
        applyOperand2(r, kind);
        applyOperand1(r, kind);
    } else {
        applyOperand1(r, kind);
        applyOperand2(r, kind);
    }
    applyOutput(r, kind);
    // Runs after the operand and output steps: it keeps the number-operand and output bits they
    // just set and replaces the rest of Flags.
    applyDependency(r);
    showConditionGrid();
}

// Every record becomes no condition with its three address bytes at 255. Then the grid is redrawn,
// condition 1 is shown, and rowShown is told so.
void ConditionsTab::clearConditions() {
    for (ConditionRecord& r : image_.Conditions) {
        r.Kind = kNoConditionKind;
        r.AdrInput1 = r.AdrInput2 = r.AdrOutput = 255;
    }
    showConditionGrid();
    showCondition(1);
    if (rowShown)
        rowShown(1);
}

// Every panel change goes through here, so the stored panel_ and the notification never differ.
void ConditionsTab::setPanel(const ConditionPanel& p) {
    panel_ = p;
    if (panelChanged)
        panelChanged();
}

} // namespace vextor
