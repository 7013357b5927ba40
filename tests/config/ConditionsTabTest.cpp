// "БУ и Ф" headless: what each kind stores, the grid texts, the layout per kind and the refusals of
// entries that do not fit their fields.
#include "config/ConditionsTab.h"
#include "base/UserDialogs.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace vextor {
namespace {

// Drives ConditionsTab through its plain controls on a default image and checks the stored
// ConditionRecord, the grid texts, the panel layout and the refusal dialogs together. The fixture
// loads defaults, routes validation messages to ScriptedDialogs and draws the grid. edit then
// selects a condition, sets its kind and output type and clears the dependency. After that a test
// fills the controls and calls applyCondition. recordBytes encodes condition n's 16 bytes from the
// image at 620 + 16 * (n - 1), so condition 4 starts at 668. That lets a test compare raw bytes
// such as the set-point words.
std::array<uint8_t, 16> recordBytes(const ConfigImage& im, int n) {
    std::array<uint8_t, 16> b{};
    encodeRange(im, 620 + 16 * (n - 1), 16, b.data());
    return b;
}

class ConditionsTabTest : public ::testing::Test {
protected:
    // showConditionGrid runs here so grid() already has rows when a test reads one before any
    // apply, as the clear-table test does with row 0.
    ConditionsTabTest() : tab(image, f.controls(), dialogs) {
        loadDefaultConfiguration(image);
        setValidationDialogs(&dialogs);
        tab.setDefaults();
        tab.showConditionGrid();
    }
    // The validation dialog pointer is global, so it is cleared before this fixture's
    // ScriptedDialogs is destroyed.
    ~ConditionsTabTest() override { setValidationDialogs(nullptr); }

    // Condition n of a kind, with an output of the given type and no dependency.
    void edit(int n, int kind, int output = kOutputNone) {
        // kindChanged runs after the index changes so the panel follows the new kind.
        // outputTypeChanged is not called, so edit does not reset priorities the way a switch to
        // no output does.
        tab.showCondition(n);
        f.kind.setCurrentIndex(kind);
        tab.kindChanged();
        f.outputType.setCurrentIndex(output);
        f.dependency.setText("");
    }

    ConfigImage image;
    ScriptedDialogs dialogs;
    PlainConditionControls f;
    ConditionsTab tab;
};

TEST_F(ConditionsTabTest, TimesOutputsAndValuesAsStoredAndShown) {
    edit(1, 9, kOutputDiscrete);
    f.time1.setText("01:30:15");
    f.time2.setText("00:00:02");
    f.outAddress.setText("0");
    f.outNumber.setText("5");
    f.ifValue.setText("1");
    f.elseValue.setText("0");
    f.ifPriority.setText("15");
    f.elsePriority.setText("3");
    tab.applyCondition();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
    const ConditionRecord& r = image.Conditions[0];
    // "01:30:15" is stored as 0x0B, 0xC7 and reads back as "01:30:14" in the grid and in the
    // control, so the packing does not keep every second; "00:00:02" comes back unchanged.
    EXPECT_EQ(r.AdrInput1, 0x0B);
    EXPECT_EQ(r.NumInput1, 0xC7);
    // A discrete output sets 0x80 over the output number, so 5 gives 133, shown as "D5" after
    // "self" for address 0. IF 15 and ELSE 3 pack into 0xF3.
    EXPECT_EQ(r.NumOutput, 133);
    EXPECT_EQ(r.Priority, 0xF3);
    EXPECT_EQ(tab.grid()[0][1], "задержка по Включению");
    EXPECT_EQ(tab.grid()[0][5], "self / D5");
    EXPECT_EQ(tab.grid()[0][6], "1 p15");
    EXPECT_EQ(tab.grid()[0][11], "01:30:14");
    EXPECT_EQ(tab.grid()[0][12], "00:00:02");
    tab.showCondition(1);
    EXPECT_EQ(f.time1.text(), "01:30:14");

    edit(2, 0, kOutputAnalog);
    f.adr1.setText("3");
    f.num1.setText("4");
    f.numberFlag.setChecked(true);
    f.notch.setText("-12,5");
    f.outAddress.setText("2");
    f.outNumber.setText("5");
    f.ifValue.setText("7,5");
    f.elseValue.setText("2,3");
    tab.applyCondition();
    // An analog output keeps the number without 0x80 (5 stays 5, shown as "A5"). Values are tenths
    // ("7,5" gives 75, "2,3" gives 23), while Notch keeps the float -12.5.
    EXPECT_EQ(image.Conditions[1].NumOutput, 5);
    EXPECT_EQ(image.Conditions[1].IfValueOutput, 75);
    EXPECT_EQ(image.Conditions[1].ElseValueOutput, 23);
    EXPECT_EQ(image.Conditions[1].Notch, -12.5f);
    const ConditionGridRow& row = tab.grid()[1];
    EXPECT_EQ(row[3], "3 / 4");
    EXPECT_EQ(row[4], "-12,5");
    EXPECT_EQ(row[5], "2 / A5");
    EXPECT_EQ(row[6], "7,5 p0");
    EXPECT_EQ(row[7], "2,3 p0");
    EXPECT_EQ(row[8], "нет");
    tab.showCondition(2);
    EXPECT_EQ(f.ifValue.text(), "7,5");
    // The number flag round-trips through the record: shown again, the flag is checked, the number
    // group is visible and the second address is hidden.
    EXPECT_TRUE(f.numberFlag.isChecked());
    EXPECT_TRUE(tab.panel().numberGroup);
    EXPECT_FALSE(tab.panel().adr2);
}

TEST_F(ConditionsTabTest, TwoSetPointsNeedADependency) {
    edit(4, 15, kOutputDiscrete);
    f.adr1.setText("0");
    f.num1.setText("2");
    f.set1.setText("20,5");
    f.set2.setText("25");
    f.outAddress.setText("0");
    f.outNumber.setText("1");
    f.ifValue.setText("1");
    f.elseValue.setText("0");
    // The whole encoded record is kept, so the refusal is shown to leave all 16 bytes untouched,
    // not only the set points.
    const auto before = recordBytes(image, 4);
    tab.applyCondition();
    EXPECT_EQ(dialogs.shown, QStringList{"Должна быть зависимость!"});
    EXPECT_EQ(recordBytes(image, 4), before);

    dialogs.shown.clear();
    f.dependency.setText("3");
    tab.applyCondition();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
    // Dependency 3 is stored as 2 under 0x80|0x40 in byte 9, and bytes 3 and 4 hold 255. The set
    // points land as little-endian words in bytes 12 to 15: 20,5 gives 205 = 0x00CD and 25 gives
    // 250 = 0x00FA.
    const auto b = recordBytes(image, 4);
    EXPECT_EQ(b[0], 15);
    EXPECT_EQ(b[3], 255);
    EXPECT_EQ(b[4], 255);
    EXPECT_EQ((std::array<uint8_t, 4>{b[12], b[13], b[14], b[15]}),
              (std::array<uint8_t, 4>{0xCD, 0x00, 0xFA, 0x00}));
    EXPECT_EQ(b[9], 0x80 | 0x40 | 2);
    EXPECT_EQ(tab.grid()[3][4], "20,5 / 25,0");
    EXPECT_EQ(tab.grid()[3][8], "У/Ф N3");
    tab.showCondition(4);
    EXPECT_EQ(f.set1.text(), "20,5");
    EXPECT_EQ(f.dependency.text(), "3");
    EXPECT_TRUE(tab.panel().setPoints);

    // A set point whose words make a negative zero float reaches the controller as it is.
    f.set1.setText("0");
    // 3276,8 is 32768 in tenths, 0x8000, so with set point 1 at zero the bytes are 00 00 00 80;
    // the grid still shows the two set points.
    f.set2.setText("3276,8");
    tab.applyCondition();
    EXPECT_EQ(recordBytes(image, 4)[15], 0x80);
    EXPECT_EQ(tab.grid()[3][4], "0,0 / 3276,8");
}

TEST_F(ConditionsTabTest, EntriesThatDoNotFitTheirFieldsAreRefused) {
    using Field = PlainEditField PlainConditionControls::*;
    // Each case puts one out-of-range entry on a kind and output type and expects exactly that
    // dialog, with a projection of the record that the refusal must leave unchanged. IF priority
    // 16 is one past the nibble that holds 15, and output number 128 is one past the seven bits
    // under 0x80. Analog 25,6 would be 256 tenths, one past a byte, and set point 6553,6 would be
    // 65536 tenths, one past a 16-bit word. Dependencies 0 and 33 are both refused, and the
    // dependency projection leaves bits 0x60 out. For a time of 32 hours the message names only
    // the hour.
    const struct {
        int kind;
        int output;
        Field field;
        const char* text;
        const char* message;
        int (*stored)(const ConditionRecord&); // what must keep its value
    } cases[] = {
        {9, kOutputDiscrete, &PlainConditionControls::ifPriority, "16",
         "Значение 16 вне допустимого диапазона!", [](const ConditionRecord& r) { return r.Priority >> 4; }},
        {9, kOutputDiscrete, &PlainConditionControls::dependency, "33",
         "Значение 33 вне допустимого диапазона!", [](const ConditionRecord& r) { return r.Flags & 0x9F; }},
        {9, kOutputDiscrete, &PlainConditionControls::dependency, "0",
         "Значение 0 вне допустимого диапазона!", [](const ConditionRecord& r) { return r.Flags & 0x9F; }},
        {9, kOutputDiscrete, &PlainConditionControls::outNumber, "128",
         "Значение 128 вне допустимого диапазона!",
         [](const ConditionRecord& r) { return r.NumOutput & 0x7F; }},
        {0, kOutputAnalog, &PlainConditionControls::ifValue, "25,6",
         "Значение 25,6 вне допустимого диапазона!",
         [](const ConditionRecord& r) { return int(r.IfValueOutput); }},
        {0, kOutputAnalog, &PlainConditionControls::elseValue, "-0,1",
         "Значение -0,1 вне допустимого диапазона!",
         [](const ConditionRecord& r) { return int(r.ElseValueOutput); }},
        {15, kOutputNone, &PlainConditionControls::set2, "6553,6",
         "Значение 6553,6 вне допустимого диапазона!",
         [](const ConditionRecord& r) { return int(conditionSetPoints(r)[1]); }},
        {9, kOutputDiscrete, &PlainConditionControls::time1, "32:00:00",
         "Значение 32 вне допустимого диапазона!",
         [](const ConditionRecord& r) { return r.AdrInput1 << 8 | r.NumInput1; }},
    };
    // Defaults are reloaded for each case so every case starts from the same record. All other
    // entries get values that fit ("1", zero times, dependency 2), so the only message expected is
    // the one for the case's field.
    for (const auto& c : cases) {
        loadDefaultConfiguration(image);
        edit(1, c.kind, c.output);
        for (PlainEditField* e : {&f.adr1, &f.num1, &f.adr2, &f.num2, &f.outAddress, &f.outNumber, &f.ifValue,
                                  &f.elseValue, &f.ifPriority, &f.elsePriority, &f.set1, &f.set2})
            e->setText("1");
        f.time1.setText("00:00:00");
        f.time2.setText("00:00:00");
        f.dependency.setText("2");
        (f.*c.field).setText(QString::fromUtf8(c.text));
        dialogs.shown.clear();
        // The copy is taken before applying so the projection compares what the refused apply left
        // behind.
        const ConditionRecord before = image.Conditions[0];
        tab.applyCondition();
        EXPECT_EQ(dialogs.shown, QStringList{QString::fromUtf8(c.message)}) << c.text;
        EXPECT_EQ(c.stored(image.Conditions[0]), c.stored(before)) << c.text;
    }
}

TEST_F(ConditionsTabTest, ClearTableAndUnknownKinds) {
    EXPECT_EQ(tab.grid()[0][1], "Нет"); // the default Kind 255
    image.Conditions[2].Kind = 0x29;    // low five bits 9
    // 0x3F has the low five bits 31, which no kind name covers, so its row shows the same text as
    // the default Kind 255.
    image.Conditions[3].Kind = 0x3F;
    tab.showConditionGrid();
    EXPECT_EQ(tab.grid()[2][1], "задержка по Включению");
    EXPECT_EQ(tab.grid()[3][1], "Нет");
    tab.showCondition(3);
    EXPECT_EQ(f.kind.currentIndex(), kNoConditionKind);
    // Showing a condition does not write the record back: Kind keeps its high bits 0x20.
    EXPECT_EQ(image.Conditions[2].Kind, 0x29);

    // Condition 6 gets Flags and Memo, and condition 9 is selected, so the clear can be seen to
    // reset the selection to 1, every Kind to 17 and AdrOutput to 255, while Memo survives.
    image.Conditions[5].Flags = 0x40;
    image.Conditions[5].Memo = 0x5A;
    tab.showCondition(9);
    tab.clearConditions();
    EXPECT_EQ(tab.selected(), 1);
    EXPECT_EQ(f.number.text(), "1");
    for (int i = 0; i < kConditionCount; ++i) {
        EXPECT_EQ(tab.grid()[i][1], "Нет") << i;
        EXPECT_EQ(image.Conditions[i].Kind, 17);
        EXPECT_EQ(image.Conditions[i].AdrOutput, 255);
    }
    EXPECT_EQ(tab.grid()[0][5], "нет");
    EXPECT_EQ(image.Conditions[5].Memo, 0x5A); // other bytes unchanged
}

TEST_F(ConditionsTabTest, LayoutFollowsTheKind) {
    // showCondition reads kConditionNumberOperand into numberFlag, and switching to kind 0 keeps
    // it; unchecking and calling numberFlagChanged swaps the number group for the second address.
    image.Conditions[4].Flags = kConditionNumberOperand;
    tab.showCondition(5);
    f.kind.setCurrentIndex(0);
    tab.kindChanged();
    EXPECT_TRUE(f.numberFlag.isChecked());
    EXPECT_TRUE(tab.panel().numberGroup);
    f.numberFlag.setChecked(false);
    tab.numberFlagChanged();
    EXPECT_TRUE(tab.panel().adr2);
    EXPECT_FALSE(tab.panel().numberGroup);

    // Captions come straight from layoutForKind without any record. Kinds 8 and 10 change the IF
    // caption, and of these kinds only 3 has an analog output.
    const struct {
        int kind;
        const char* op1;
        const char* op2;
        bool analog;
        const char* ifCaption;
    } cases[] = {{3, "Операнд 1", "Операнд 2", true, "Значение IF"},
                 {8, "Операнд", "Задержка", false, "После Тзад"},
                 {10, "Номер условия", "Задержка", false, "После Тзад"},
                 {12, "Состояние  Вкл", "Состояние  Выкл", false, "Значение IF"},
                 {13, "Операнд 1", "Фронт    ", false, "Значение IF"},
                 {14, "Включено", "вЫключено", false, "Значение IF"}};
    for (const auto& c : cases) {
        tab.layoutForKind(c.kind);
        EXPECT_EQ(tab.panel().operand1Title, QString::fromUtf8(c.op1)) << c.kind;
        EXPECT_EQ(tab.panel().operand2Title, QString::fromUtf8(c.op2)) << c.kind;
        EXPECT_EQ(tab.panel().outputAnalog, c.analog) << c.kind;
        EXPECT_EQ(tab.panel().ifCaption, QString::fromUtf8(c.ifCaption)) << c.kind;
    }
    // Kind 13 hides the value fields and renames the first number caption.
    tab.layoutForKind(13);
    EXPECT_FALSE(tab.panel().values);
    EXPECT_EQ(tab.panel().num1Caption, "N входа");

    // Once outputTypeChanged runs for no output, the IF priority resets to "0".
    f.ifPriority.setText("5");
    f.outputType.setCurrentIndex(kOutputNone);
    tab.outputTypeChanged();
    EXPECT_EQ(f.ifPriority.text(), "0");
}

TEST_F(ConditionsTabTest, CountingTriggerAndLongPulses) {
    // Kind 13 with no output type chosen still stores an output: NumOutput 0x80|6 = 134, AdrOutput
    // 0 and kConditionHasOutput in Flags.
    edit(7, 13);
    f.num1.setText("21");
    f.adr2.setText("1");
    f.outNumber.setText("6");
    tab.applyCondition();
    const ConditionRecord& t = image.Conditions[6];
    EXPECT_EQ(t.NumOutput, 134);
    EXPECT_EQ(t.AdrOutput, 0);
    EXPECT_EQ(t.Flags & kConditionHasOutput, kConditionHasOutput);
    EXPECT_EQ(tab.grid()[6][3], "Self / 21");
    EXPECT_EQ(tab.grid()[6][4], "Pop");

    // Kind 14 shows its hours with the hour word in columns 9 and 10, and its discrete output as
    // "1 / D4".
    edit(8, 14);
    f.num1.setText("168");
    f.num2.setText("12");
    f.outAddress.setText("1");
    f.outNumber.setText("4");
    f.ifValue.setText("1");
    f.elseValue.setText("0");
    tab.applyCondition();
    EXPECT_EQ(tab.grid()[7][9], "168 час");
    EXPECT_EQ(tab.grid()[7][10], "12 час");
    EXPECT_EQ(tab.grid()[7][5], "1 / D4");

    // Kind 17 applied with the controls as shown stores Kind 17 and a zero first address.
    edit(9, 17);
    tab.applyCondition();
    EXPECT_EQ(image.Conditions[8].Kind, 17);
    EXPECT_EQ(image.Conditions[8].AdrInput1, 0);
}

} // namespace
} // namespace vextor
