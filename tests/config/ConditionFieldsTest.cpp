// "БУ и Ф" headless: the editor's entries against the fields of the condition being edited, for a
// kind of each shape of operands and output, both ways.
#include "FieldTable.h"
#include "base/UserDialogs.h"
#include "config/ConditionsTab.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace vextor {
namespace {

using field_table::entry;
using field_table::EntryRow;

// Checks the condition editor field by field on condition 5. Each test builds a starting record
// and passes it to check. check gives field_table::Tab two callbacks: one shows that condition in
// the plain controls, the other applies the controls back. It also gives a prepare step that first
// writes the starting record into the image. Each entry names a control, the text typed into it
// and the change that text must make to the record. So the stored encodings are spelled out in the
// lambdas.
constexpr int kEdited = 5;

// Condition numbers are 1-based and the array is 0-based, so condition 5 is Conditions[4]. prepare
// and every lambda go through this, so they touch the record the tab shows.
ConditionRecord& edited(ConfigImage& im) {
    return im.Conditions[kEdited - 1];
}

// The two bytes a time entry is stored as.
PackedTime packed(const QString& text) {
    // The expected time bytes come from packTime itself through a throwaway field, so the
    // expectations follow whatever rounding packTime does instead of restating its arithmetic.
    PlainEditField f;
    f.setText(text);
    return packTime(f, {});
}

class ConditionFieldsTest : public ::testing::Test {
protected:
    // tab is the last member, so image, dialogs and f already exist when it is built from them;
    // moving tab above them would hand it unconstructed objects.
    ConditionFieldsTest() : tab(image, f.controls(), dialogs) {
        loadDefaultConfiguration(image);
        setValidationDialogs(&dialogs);
        tab.setDefaults();
    }
    // The validation dialog pointer is global; clearing it keeps a later test from reaching this
    // fixture's destroyed ScriptedDialogs.
    ~ConditionFieldsTest() override { setValidationDialogs(nullptr); }

    void check(const ConditionRecord& start, const std::vector<EntryRow>& rows) {
        field_table::Tab table{image, dialogs, [&] { tab.showCondition(kEdited); },
                               [&] { tab.applyCondition(); }};
        // prepare receives the image the table works on and overwrites condition 5 with start, so
        // each entry is checked from that record whatever the image held.
        table.prepare = [&](ConfigImage& im) { edited(im) = start; };
        table.checkEntries(rows);
    }

    ConfigImage image;
    ScriptedDialogs dialogs;
    PlainConditionControls f;
    ConditionsTab tab;
};

// A difference against a third operand, with an analog output, priorities and a dependency.
TEST_F(ConditionFieldsTest, OperandsNotchAndAnalogOutput) {
    const ConditionRecord start{2, 1, 2, 3, 4, 5, 6, 7, 8, 0x80 | 0x40 | 2, 0x12, 0, 9.5f};
    // Analog values are stored in tenths ("2,8" gives 28) while Notch keeps a float ("25,50" gives
    // 25.5). The IF priority replaces only the high nibble ("10" gives 0xA_) and the ELSE priority
    // only the low one ("11" gives 0x_B). The dependency is stored one lower with 0x80 and 0x40
    // kept ("12" gives 0x80|0x40|11).
    check(
        start,
        {
            entry("AdrInput1", f.adr1, "21", [](ConfigImage& im) { edited(im).AdrInput1 = 21; }),
            entry("NumInput1", f.num1, "22", [](ConfigImage& im) { edited(im).NumInput1 = 22; }),
            entry("AdrInput2", f.adr2, "23", [](ConfigImage& im) { edited(im).AdrInput2 = 23; }),
            entry("NumInput2", f.num2, "24", [](ConfigImage& im) { edited(im).NumInput2 = 24; }),
            entry("Notch", f.notch, "25,50", [](ConfigImage& im) { edited(im).Notch = 25.5f; }),
            entry("AdrOutput", f.outAddress, "26", [](ConfigImage& im) { edited(im).AdrOutput = 26; }),
            entry("NumOutput", f.outNumber, "27", [](ConfigImage& im) { edited(im).NumOutput = 27; }),
            entry("IfValueOutput", f.ifValue, "2,8", [](ConfigImage& im) { edited(im).IfValueOutput = 28; }),
            entry("ElseValueOutput", f.elseValue, "2,9",
                  [](ConfigImage& im) { edited(im).ElseValueOutput = 29; }),
            entry("Priority IF", f.ifPriority, "10",
                  [](ConfigImage& im) { edited(im).Priority = (edited(im).Priority & 0x0F) | 0xA0; }),
            entry("Priority ELSE", f.elsePriority, "11",
                  [](ConfigImage& im) { edited(im).Priority = (edited(im).Priority & 0xF0) | 0x0B; }),
            entry("Flags dependency", f.dependency, "12",
                  [](ConfigImage& im) { edited(im).Flags = 0x80 | 0x40 | 11; }),
        });
}

// Two times, with a discrete output whose values are bytes.
TEST_F(ConditionFieldsTest, TimesAndDiscreteOutput) {
    // Each time fills an operand pair, its high byte in AdrInput and its low byte in NumInput.
    const PackedTime t1 = packed("01:02:04"), t2 = packed("03:04:06");
    // NumOutput already carries 0x80, and "27" is expected as 0x80|27: the discrete-output bit
    // stays with the number in the low seven bits.
    const ConditionRecord start{9, 0, 0, 0, 0, 5, 0x80 | 6, 1, 0, 0x40, 0x00, 0, 0.0f};
    check(
        start,
        {
            entry("time 1", f.time1, "01:02:04",
                  [=](ConfigImage& im) { edited(im).AdrInput1 = t1.high, edited(im).NumInput1 = t1.low; }),
            entry("time 2", f.time2, "03:04:06",
                  [=](ConfigImage& im) { edited(im).AdrInput2 = t2.high, edited(im).NumInput2 = t2.low; }),
            entry("AdrOutput", f.outAddress, "26", [](ConfigImage& im) { edited(im).AdrOutput = 26; }),
            entry("NumOutput", f.outNumber, "27", [](ConfigImage& im) { edited(im).NumOutput = 0x80 | 27; }),
            entry("IfValueOutput", f.ifValue, "31", [](ConfigImage& im) { edited(im).IfValueOutput = 31; }),
            entry("ElseValueOutput", f.elseValue, "32",
                  [](ConfigImage& im) { edited(im).ElseValueOutput = 32; }),
        });
}

// Two set points in Notch, and the hours of long pulses.
TEST_F(ConditionFieldsTest, SetPointsAndHours) {
    // Set points are kept in tenths, so "20,5" below becomes 205 next to the 100 and 200 written
    // here.
    ConditionRecord setPoints{15, 1, 2, 255, 255, 0, 0, 0, 0, 0x80 | 2, 0x00, 0, 0.0f};
    setConditionSetPoints(setPoints, 100, 200);
    // A zero argument means keep the set point already in the record, so withSetPoints(205, 0)
    // changes only the first and leaves the second at 200; a new value of zero cannot be expressed
    // through it.
    const auto withSetPoints = [](uint16_t first, uint16_t second) {
        return [=](ConfigImage& im) {
            const auto sp = conditionSetPoints(edited(im));
            setConditionSetPoints(edited(im), first ? first : sp[0], second ? second : sp[1]);
        };
    };
    check(setPoints, {
                         entry("set point 1", f.set1, "20,5", withSetPoints(205, 0)),
                         entry("set point 2", f.set2, "31,5", withSetPoints(0, 315)),
                     });

    // For kind 14 the hour entries go straight into NumInput1 and NumInput2, so "168" stores 168.
    const ConditionRecord hours{14, 0, 100, 0, 10, 1, 0x80 | 4, 1, 0, 0x40, 0x00, 0, 0.0f};
    check(hours, {
                     entry("hours on", f.num1, "168", [](ConfigImage& im) { edited(im).NumInput1 = 168; }),
                     entry("hours off", f.num2, "12", [](ConfigImage& im) { edited(im).NumInput2 = 12; }),
                 });
}

} // namespace
} // namespace vextor
