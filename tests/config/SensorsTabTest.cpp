// The "Датчики" tab's algorithm, headless: classes, the three-wire rule, refusals and the grid.
#include "config/SensorsTab.h"
#include "FieldTable.h"
#include "base/UserDialogs.h"
#include "config/TabTexts.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace vextor {
namespace {

namespace t = tab_texts;

// Returns the 14 raw bytes that encodeRange gives for one sensor record. Channel is 0-based and
// record n starts at address 66 + 14·n, so channel 1 covers addresses 80..93. Comparing these
// bytes before and after an action shows which bytes the tab left untouched.
std::array<uint8_t, 14> sensorBytes(const ConfigImage& im, int channel) {
    std::array<uint8_t, 14> b{};
    encodeRange(im, 66 + 14 * channel, 14, b.data());
    return b;
}

// Fixture that wires one SensorsTab to plain controls and scripted dialogs over a single
// ConfigImage. The tab is declared last, so image, dialogs and fields are already constructed when
// the tab takes them in its constructor.
class SensorsTabTest : public ::testing::Test {
protected:
    // The body loads the default configuration, sends validation messages to the scripted dialogs
    // and shows the table, so grid() and the editor hold the defaults before each test starts.
    SensorsTabTest() : tab(image, fields.controls(), dialogs) {
        loadDefaultConfiguration(image);
        setValidationDialogs(&dialogs);
        tab.setDefaults();
        tab.showSensorTable();
    }
    // The validation hook is global, so it is reset here. Otherwise a later test would report into
    // a ScriptedDialogs that no longer exists.
    ~SensorsTabTest() override { setValidationDialogs(nullptr); }

    // Selects channel row, chooses a kind and applies with the given entries.
    void applyResistance(int row, const QString& r0, int wiring, int material, const QString& lines = "2,2") {
        // Rows are 1-based: row 1 edits ArrSensors[0], as the class test checks.
        tab.selectSensor(row);
        // Item 0 is the resistance kind; applying it stores KindSensor 0. kindChanged has to
        // follow setCurrentIndex so the tab switches its group before the entries are filled in.
        fields.kind.setCurrentIndex(0);
        tab.kindChanged();
        fields.r0.setText(r0);
        // Wiring item 0 is two-wire and item 1 is three-wire; item 1 stores Byte[0] = 3.
        fields.wiring.setCurrentIndex(wiring);
        fields.material.setCurrentIndex(material);
        fields.resistanceLines.setText(lines);
        tab.applySensor();
    }

    ConfigImage image;
    ScriptedDialogs dialogs;
    PlainSensorControls fields;
    SensorsTab tab;
};

// R0 picks TypeClb by thresholds. Below 75 gives 0, 75 up to below 105 gives 1, 105 up to below
// 1050 gives 2, and 1050 or more gives 3. For example "74,99" gives 0 and "75" gives 1. No case
// shows a message.
TEST_F(SensorsTabTest, ResistanceClassFollowsR0) {
    const struct {
        const char* r0;
        uint8_t cls;
    } cases[] = {{"50", 0},  {"74,99", 0}, {"75", 1},   {"100", 1},  {"104,9", 1},
                 {"105", 2}, {"1000", 2},  {"1049", 2}, {"1050", 3}, {"5000", 3}};
    for (const auto& c : cases) {
        // Each case goes through row 1 with two-wire wiring and material item 0. Only the R0 text
        // changes.
        applyResistance(1, QString::fromUtf8(c.r0), 0, 0);
        EXPECT_EQ(image.ArrSensors[0].TypeClb, c.cls) << c.r0;
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SensorsTabTest, ThreeWireTakesTheNextChannelAndGivesItBack) {
    // The next channel starts as a kind-2 record, so the test shows that three-wire overwrites it
    // rather than only finding it empty.
    image.ArrSensors[3] = {2, 5, -10.0f, 50.0f, 0.0f, {}};
    // Row 3 (ArrSensors[2]) with three-wire wiring borrows the following channel, ArrSensors[3],
    // shown as grid row 4. Material item 2 shows as "Pt 1.385".
    applyResistance(3, "100", 1, 2);
    EXPECT_EQ(image.ArrSensors[2].KindSensor, 0);
    EXPECT_EQ(image.ArrSensors[2].Byte[0], 3);
    // The owner's type carries "(I)" and the borrowed row carries "(U)" with an empty execution.
    // The borrowed record itself is stored as kNoSensor.
    EXPECT_EQ(tab.grid()[2].type, "ТС  Pt 1.385   (I)");
    EXPECT_EQ(tab.grid()[2].execution, "R0 = 100,00  ; 3-х проводная; Rлинии = 2,20");
    EXPECT_EQ(tab.grid()[3].type, "ТС  Pt 1.385   (U)");
    EXPECT_EQ(tab.grid()[3].execution, "");
    EXPECT_EQ(image.ArrSensors[3].KindSensor, kNoSensor);

    // Switching back to two-wire gives the borrowed row "Нет датчика" again and drops the suffix
    // from the owner. The borrowed record stays kNoSensor.
    applyResistance(3, "100", 0, 2);
    EXPECT_EQ(tab.grid()[2].type, "ТС  Pt 1.385");
    EXPECT_EQ(tab.grid()[3].type, "Нет датчика");
    EXPECT_EQ(image.ArrSensors[3].KindSensor, kNoSensor);
}

// Row 6 (ArrSensors[5]) is the last channel and has no following channel to borrow. Three-wire
// there is refused with one message, and nothing is written to the record or the grid.
TEST_F(SensorsTabTest, ThreeWireOnTheSixthChannelIsRefused) {
    applyResistance(6, "1000", 1, 0);
    EXPECT_EQ(dialogs.shown, QStringList{t::kThreeWireOnLast});
    EXPECT_EQ(image.ArrSensors[5].KindSensor, kNoSensor);
    EXPECT_EQ(tab.grid()[5].type, "Нет датчика");
    EXPECT_EQ(fields.kind.currentIndex(), kNoSensorItem); // the editor shows the channel again
}

TEST_F(SensorsTabTest, NoSensorKeepsEveryOtherByte) {
    // The record holds resistance data and two extra bytes, so any stray write beyond byte 0 would
    // show up in the comparison.
    image.ArrSensors[1] = {0, 2, 1000.0f, 2.2f, 0.0f, {2, 4, 0xAB, 0xCD}};
    const auto before = sensorBytes(image, 1);
    // Row 2 edits ArrSensors[1], the record whose bytes are compared.
    tab.selectSensor(2);
    fields.kind.setCurrentIndex(kNoSensorItem);
    tab.kindChanged();
    tab.applySensor();
    const auto after = sensorBytes(image, 1);
    EXPECT_EQ(after[0], kNoSensor);
    // Only byte 0, the kind, changes to kNoSensor. Bytes 1..13 stay exactly as they were.
    EXPECT_TRUE(std::equal(before.begin() + 1, before.end(), after.begin() + 1));
    EXPECT_EQ(tab.grid()[1].type, "Нет датчика");
    EXPECT_EQ(tab.grid()[1].execution, "");
}

// One record per display form. Resistance shows R0, wiring and line resistance with two decimals.
// LM235 rounds 2.732 to "2,7". Kind 2 shows Tmin and Tmax. Kind 5 shows the shunt from FValue
// before Tmin and Tmax. Kind byte 7 shows "Нет датчика".
TEST_F(SensorsTabTest, GridTextsOfEveryKind) {
    image.ArrSensors = {SensorRecord{0, 2, 1000.0f, 2.2f, 0.0f, {2, 0, 0, 0}},
                        SensorRecord{1, 4, 2.732f, 1.5f, 0.0f, {}},
                        SensorRecord{2, 5, -30.0f, 70.0f, 0.0f, {}},
                        SensorRecord{5, 8, 0.0f, 100.0f, 200.0f, {}},
                        SensorRecord{7, 0, 0.0f, 0.0f, 0.0f, {}},
                        SensorRecord{0, 1, 100.0f, 0.0f, 0.0f, {7, 9, 0, 0}}};
    // The records were written straight into the image, so the grid has to be rebuilt before it is
    // read.
    tab.showSensorTable();
    const SensorGridRow expected[] = {
        {"1", "ТС  Cu 1.426", "R0 = 1000,00  ; 2-х проводная; Rлинии = 2,20"},
        {"2", "LM235", "U нач = 2,7;  Rлинии =  1,5"},
        {"3", "Напряжение 0-10в", "Тмин = -30,0;  Тмакс = 70,0"},
        {"4", "Ток 0-5мА", "Rшунт = 200,0;  Тмин = 0,0;  Тмакс = 100,0"},
        {"5", "Нет датчика", ""},
        // Material and wiring bytes out of their lists name nothing.
        {"6", "ТС  ", "R0 = 100,00  ; 3-х проводная; Rлинии = 0,00"},
    };
    // Each of the kSensorCount rows is compared as a whole: number, type and execution text.
    for (int i = 0; i < kSensorCount; ++i)
        EXPECT_EQ(tab.grid()[i], expected[i]) << "row " << i + 1;
}

TEST_F(SensorsTabTest, SelectingShowsTheKindsGroupAndSafeChoices) {
    // A kind-4 record: Rbegin, Rline and FValue appear as min, max and shunt with two decimals,
    // and the kind combo shows item 4.
    image.ArrSensors[0] = {4, 7, -20.0f, 120.0f, 150.0f, {}};
    image.ArrSensors[1] = {0, 1, 100.0f, 0.0f, 0.0f, {7, 9, 0x11, 0x22}};
    tab.selectSensor(1);
    EXPECT_EQ(fields.number.text(), "1");
    EXPECT_EQ(fields.kind.currentIndex(), 4);
    EXPECT_EQ(fields.min.text(), "-20,00");
    EXPECT_EQ(fields.max.text(), "120,00");
    EXPECT_EQ(fields.shunt.text(), "150,00");
    // Kind 4 uses the range group with the current title.
    EXPECT_EQ(tab.panel(), (SensorPanel{SensorGroup::Range, false, true, t::kRangeCurrentTitle, true}));

    // Raw bytes outside the lists select their first items and stay as they are.
    const auto before = sensorBytes(image, 1);
    // The wiring byte 7 and material byte 9 fall outside the lists, so item 0 is selected in both.
    // Selecting writes nothing, which the byte comparison below proves.
    tab.selectSensor(2);
    EXPECT_EQ(fields.wiring.currentIndex(), 0);
    EXPECT_EQ(fields.material.currentIndex(), 0);
    EXPECT_EQ(fields.r0.text(), "100,00");
    EXPECT_EQ(tab.panel().group, SensorGroup::Resistance);
    EXPECT_TRUE(tab.panel().materialVisible);
    EXPECT_EQ(sensorBytes(image, 1), before);

    // Another kind in the choice shows its group filled from the same record.
    fields.kind.setCurrentIndex(2);
    tab.kindChanged();
    EXPECT_EQ(tab.panel(), (SensorPanel{SensorGroup::Range, false, false, t::kRangeVoltageTitle, true}));
    EXPECT_EQ(fields.min.text(), "100,00");
}

// Range entries are refused when the float sent to the controller would not come back equal.
// Accepted cases are checked by an encode/decode round trip. The message names the first bad value
// in its shortest form, such as "-2e+05". A second bad entry, like "abc", gets no message.
TEST_F(SensorsTabTest, RangeRefusesWhatTheControllerCannotGiveBack) {
    const struct {
        const char* min;
        const char* max;
        const char* message; // empty: accepted
    } cases[] = {
        {"-131071,5", "131071", ""},
        {"0", "0,5", ""},
        {"131072", "abc", "Значение 131072 вне допустимого диапазона!"},
        {"-200000", "1", "Значение -2e+05 вне допустимого диапазона!"},
        {"0,00000001", "1", "Значение 1e-08 вне допустимого диапазона!"},
        {"1", "1e6", "Значение 1e+06 вне допустимого диапазона!"},
    };
    for (const auto& c : cases) {
        // Each case resets the record to kind 2 with min 7 and max 8, so a refused entry is
        // recognized by those values.
        image.ArrSensors[0] = {2, 5, 7.0f, 8.0f, 0.0f, {}};
        dialogs.shown.clear();
        tab.selectSensor(1);
        fields.min.setText(QString::fromUtf8(c.min));
        fields.max.setText(QString::fromUtf8(c.max));
        tab.applySensor();
        // An empty message string marks an accepted case.
        if (*c.message == 0) {
            EXPECT_TRUE(dialogs.shown.isEmpty()) << c.min;
            double lo = 0, hi = 0;
            // The expected value comes from parsing the same decimal-comma text with parseNumber.
            parseNumber(QString::fromUtf8(c.min), lo);
            parseNumber(QString::fromUtf8(c.max), hi);
            // What goes to the controller comes back the same.
            ConfigImage back;
            std::array<uint8_t, 14> bytes = sensorBytes(image, 0);
            decodeBlock(back, 66, 14, bytes.data());
            EXPECT_EQ(back.ArrSensors[0].Rbegin, static_cast<float>(lo));
            EXPECT_EQ(back.ArrSensors[0].Rline, static_cast<float>(hi));
        } else {
            EXPECT_EQ(dialogs.shown, QStringList{QString::fromUtf8(c.message)}) << c.min;
            // Only the "1"/"1e6" case stores its min before the max is refused. Every other case
            // fails at the min and keeps 7.
            EXPECT_EQ(image.ArrSensors[0].Rbegin, c.min == std::string("1") ? 1.0f : 7.0f);
            EXPECT_EQ(image.ArrSensors[0].Rline, 8.0f);
        }
    }
}

// Kinds 1..5 store their item index as KindSensor and kind + 3 as TypeClb. For example kind 2
// stores TypeClb 5, matching the kind-2 records used elsewhere. The default entries are accepted
// for each kind.
TEST_F(SensorsTabTest, KindsStoreTheirCalibrationType) {
    for (int kind = 1; kind <= 5; ++kind) {
        tab.selectSensor(2);
        fields.kind.setCurrentIndex(kind);
        tab.kindChanged();
        tab.applySensor();
        EXPECT_EQ(image.ArrSensors[1].KindSensor, kind);
        EXPECT_EQ(image.ArrSensors[1].TypeClb, kind + 3);
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Each kind's entries against the fields of the selected channel, and of no other channel.
TEST_F(SensorsTabTest, EntriesAndTheirFields) {
    using field_table::entry;
    // Builds a row for a combo box. Its text is the item index, and reading or setting it goes
    // through currentIndex. The field is captured by reference, so it has to outlive the rows.
    const auto choice = [](std::string name, PlainChoiceField& f, int index,
                           std::function<void(ConfigImage&)> put) {
        return field_table::EntryRow{std::move(name), QString::number(index), std::move(put),
                                     [&f] { return QString::number(f.currentIndex()); },
                                     [&f](const QString& t) { f.setCurrentIndex(t.toInt()); }};
    };
    constexpr int kRow = 3;
    // Maps an image to the record of row kRow, ArrSensors[2]. A plain function pointer is enough
    // because the lambda captures nothing; kRow is constexpr.
    SensorRecord& (*channel)(ConfigImage&) = [](ConfigImage& im) -> SensorRecord& {
        return im.ArrSensors[kRow - 1];
    };
    const struct {
        const char* kind;
        SensorRecord record;
        std::vector<field_table::EntryRow> rows;
    } kinds[] = {
        {"resistance",
         {0, 2, 1000.0f, 2.0f, 0.0f, {2, 1, 0, 0}},
         {entry("Rbegin", fields.r0, "1010,50", [=](ConfigImage& im) { channel(im).Rbegin = 1010.5f; }),
          entry("Rline", fields.resistanceLines, "3,25", [=](ConfigImage& im) { channel(im).Rline = 3.25f; }),
          choice("wiring Byte[0]", fields.wiring, 1, [=](ConfigImage& im) { channel(im).Byte[0] = 3; }),
          choice("material Byte[1]", fields.material, 4, [=](ConfigImage& im) { channel(im).Byte[1] = 4; })}},
        {"LM235",
         {1, 4, 2.5f, 1.0f, 0.0f, {}},
         {entry("Rbegin", fields.voltage, "2,7500", [=](ConfigImage& im) { channel(im).Rbegin = 2.75f; }),
          entry("Rline", fields.lm235Lines, "1,25", [=](ConfigImage& im) { channel(im).Rline = 1.25f; })}},
        {"current",
         {4, 7, 0.0f, 100.0f, 200.0f, {}},
         {entry("Rbegin", fields.min, "-12,25", [=](ConfigImage& im) { channel(im).Rbegin = -12.25f; }),
          entry("Rline", fields.max, "87,75", [=](ConfigImage& im) { channel(im).Rline = 87.75f; }),
          entry("FValue", fields.shunt, "150,50", [=](ConfigImage& im) { channel(im).FValue = 150.5f; })}},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        // A fresh table per kind: showing selects row kRow and applying calls applySensor.
        field_table::Tab table{image, dialogs, [&] { tab.selectSensor(kRow); }, [&] { tab.applySensor(); }};
        // The record is put in place before each check, so selecting the row opens this kind's
        // group.
        table.prepare = [&](ConfigImage& im) { channel(im) = k.record; };
        table.checkEntries(k.rows);
    }
}

} // namespace
} // namespace vextor
