// The "Датчики", "A In/Out" and "D In/Out" tabs as the engineer uses them: clicks on the grids,
// the kind choice, the entries and the buttons.
#include "base/UserDialogs.h"
#include "config/TabTexts.h"
#include "config/ui/assignment/AssignmentPage.h"
#include "config/ui/sensors/SensorsPage.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace vextor {
namespace {

// Each test starts from the default configuration. Validation messages are routed into the
// scripted dialogs, so a refused entry is recorded in dialogs.shown and no modal box opens.
class ConfigTabsWidgetTest : public ::testing::Test {
protected:
    // The image is filled before any page is built, because the first checks of each test read the
    // default texts right after construction.
    ConfigTabsWidgetTest() {
        loadDefaultConfiguration(image);
        setValidationDialogs(&dialogs);
    }
    // The hook is cleared here, before the dialogs member is destroyed, so no later test can reach
    // it through setValidationDialogs.
    ~ConfigTabsWidgetTest() override { setValidationDialogs(nullptr); }

    // Every page a test builds works on this one image by reference. The tests write to it
    // directly to act as a read from the controller, then call configurationChanged.
    ConfigImage image;
    ScriptedDialogs dialogs;
};

TEST_F(ConfigTabsWidgetTest, SensorsTabFollowsTheImageAndAppliesEdits) {
    SensorsPage tab(image, dialogs);
    // Column 1 holds the kind text. Numbers use a decimal comma, as in "1000,0". Apply stays off
    // until a row is selected explicitly.
    EXPECT_EQ(tab.cell(0, 1), "Нет датчика");
    EXPECT_EQ(tab.numberEdit()->text(), "1");
    EXPECT_EQ(tab.kindChoice()->currentText(), "Нет датчика");
    EXPECT_FALSE(tab.applyButton()->isEnabled());
    EXPECT_EQ(tab.r0Edit()->text(), "1000,0");
    EXPECT_EQ(tab.shuntEdit()->text(), "200,0");

    // A read brings a current input on channel 2.
    image.ArrSensors[1] = {4, 7, -20.0f, 120.0f, 150.0f, {}};
    // configurationChanged with ViewSensors refills the grid from the image. selectFirstRows then
    // selects row 0, and that selection is what turns Apply on.
    tab.configurationChanged(ViewSensors);
    tab.selectFirstRows();
    EXPECT_EQ(tab.cell(1, 1), "Ток 4-20мА");
    // Column 2 summarises the range entries with one decimal each, in the order shunt, min, max.
    EXPECT_EQ(tab.cell(1, 2), "Rшунт = 150,0;  Тмин = -20,0;  Тмакс = 120,0");
    EXPECT_TRUE(tab.applyButton()->isEnabled());

    // Selecting row 1 loads channel 2 into the editor: the number edit shows the row plus one, and
    // the kind index matches the stored kind, 4. The range group replaces the resistance group,
    // and the editor uses two decimals, so -20.0 reads "-20,00".
    tab.grid()->setCurrentCell(1, 1);
    EXPECT_EQ(tab.numberEdit()->text(), "2");
    EXPECT_EQ(tab.kindChoice()->currentIndex(), 4);
    EXPECT_FALSE(tab.rangeGroup()->isHidden());
    EXPECT_TRUE(tab.resistanceGroup()->isHidden());
    EXPECT_EQ(tab.rangeTitleGroup()->title(), " Ток ");
    EXPECT_FALSE(tab.shuntEdit()->isHidden());
    EXPECT_EQ(tab.minEdit()->text(), "-20,00");

    // The engineer picks a three-wire thermometer for channel 2.
    tab.kindChoice()->setCurrentIndex(0);
    EXPECT_FALSE(tab.resistanceGroup()->isHidden());
    EXPECT_TRUE(tab.rangeGroup()->isHidden());
    EXPECT_FALSE(tab.materialList()->isHidden());
    tab.r0Edit()->setText("100");
    tab.wiringGroup()->button(1)->click();
    tab.materialList()->setCurrentRow(3);
    // Apply stores the kind index, the wiring button id as TypeClb and the material row in
    // Byte[1]. The grid then labels row 2 (channel 3) as the "(U)" half, while that channel's own
    // image entry stays kNoSensor.
    tab.applyButton()->click();
    EXPECT_EQ(image.ArrSensors[1].KindSensor, 0);
    EXPECT_EQ(image.ArrSensors[1].TypeClb, 1);
    EXPECT_EQ(image.ArrSensors[1].Byte[1], 3);
    EXPECT_EQ(tab.cell(1, 1), "ТС  Pt 1.391   (I)");
    EXPECT_EQ(tab.cell(2, 1), "ТС  Pt 1.391   (U)");
    EXPECT_EQ(image.ArrSensors[2].KindSensor, kNoSensor);

    // A refused entry: its message, its focus, nothing else checked.
    tab.grid()->setCurrentCell(3, 1);
    // Kind 2 on channel 4 with both min and max bad: only the first refused value is reported. The
    // message writes 200000 in short exponential form, "2e+05".
    tab.kindChoice()->setCurrentIndex(2);
    tab.minEdit()->setText("200000");
    tab.maxEdit()->setText("x");
    tab.applyButton()->click();
    EXPECT_EQ(dialogs.shown, QStringList{"Значение 2e+05 вне допустимого диапазона!"});
    EXPECT_EQ(image.ArrSensors[3].Rbegin, 0.0f);
}

// "Применить" keeps its place whichever kind is chosen, and stays off while a transfer runs even
// when another channel is picked meanwhile.
TEST_F(ConfigTabsWidgetTest, SensorsApplyKeepsItsPlaceAndWaitsForTheTransfer) {
    // The page must be shown so its layout is computed. processEvents after each kind change lets
    // the layout settle before the button's top is measured in page coordinates.
    SensorsPage tab(image, dialogs);
    tab.selectFirstRows();
    tab.show();
    QList<int> tops;
    for (int item = 0; item < tab.kindChoice()->count(); ++item) {
        tab.kindChoice()->setCurrentIndex(item);
        QCoreApplication::processEvents();
        tops << tab.applyButton()->mapTo(&tab, QPoint(0, 0)).y();
    }
    // This passes only if every measured top equals the first one.
    EXPECT_EQ(tops.count(tops.front()), tops.size()) << tops.size();

    // The transfer flag wins over selection: picking another row does not turn Apply back on until
    // the flag is cleared.
    tab.setTransferRunning(true);
    EXPECT_FALSE(tab.applyButton()->isEnabled());
    tab.grid()->setCurrentCell(2, 1);
    EXPECT_FALSE(tab.applyButton()->isEnabled());
    tab.setTransferRunning(false);
    EXPECT_TRUE(tab.applyButton()->isEnabled());
}

TEST_F(ConfigTabsWidgetTest, AssignmentPagesShowTheirTablesAndRefuseBadEntries) {
    // One page class serves both tabs. Its Kind chooses the titles and the table sizes, for
    // example 8 analog output rows and 32 discrete input rows.
    AssignmentPage analog(image, AssignmentPage::Kind::Analog);
    AssignmentPage discrete(image, AssignmentPage::Kind::Discrete);
    EXPECT_EQ(analog.inputs()->title(), " Входные аналоговые параметры ");
    EXPECT_EQ(analog.outputs()->title(), " Управляемые аналоговые выходы ");
    EXPECT_EQ(discrete.outputs()->title(), " Управляемые дикретные выходы ");
    EXPECT_EQ(analog.outputs()->grid()->rowCount(), 8);
    EXPECT_EQ(discrete.inputs()->grid()->rowCount(), 32);
    EXPECT_EQ(analog.outputs()->grid()->horizontalHeaderItem(3)->text(), " № вых");
    EXPECT_EQ(analog.outputs()->clearButton()->text(), "255   0");

    // Entries are {address, number} and show in columns 2 and 3, so {1, 4} reads "1" and "4".
    // AdrNumDut[31] is the last discrete output row.
    image.AdrNumAIn[0] = {1, 4};
    image.AdrNumDut[31] = {17, 2};
    analog.configurationChanged(kAllConfigViews);
    discrete.configurationChanged(kAllConfigViews);
    // Only the analog page gets selectFirstRows, so only its address edit follows row 0.
    analog.selectFirstRows();
    EXPECT_EQ(analog.inputs()->cell(0, 1), " СПВ  Т канала");
    EXPECT_EQ(analog.inputs()->cell(0, 2), "1");
    EXPECT_EQ(analog.inputs()->cell(0, 3), "4");
    EXPECT_EQ(analog.inputs()->addressEdit()->text(), "1");
    EXPECT_EQ(discrete.outputs()->cell(31, 2), "17");
    EXPECT_EQ(analog.outputs()->cell(6, 1), "");
    EXPECT_EQ(analog.outputs()->cell(6, 2), "");

    AssignmentTableBox* in = analog.inputs();
    in->grid()->setCurrentCell(4, 1);
    // The row edit shows the row plus one. Address 300 is refused, and nothing is stored, not even
    // the number 7, so row 4 stays kUnassigned.
    EXPECT_EQ(in->rowEdit()->text(), "5");
    in->addressEdit()->setText("300");
    in->numberEdit()->setText("7");
    in->applyButton()->click();
    EXPECT_EQ(dialogs.shown, QStringList{"Значение 300 вне допустимого диапазона!"});
    EXPECT_EQ(image.AdrNumAIn[4], kUnassigned);

    // The number edit still holds 7, so this apply stores {3, 7}.
    in->addressEdit()->setText("3");
    in->applyButton()->click();
    EXPECT_EQ(image.AdrNumAIn[4], (AdrNum{3, 7}));
    EXPECT_EQ(in->cell(4, 2), "3");

    // Clear puts kUnassigned back, and that shows as 255 in the address column. Row 0, which held
    // number 4, also reads 0 afterwards, so the clear reaches beyond the selected row.
    in->clearButton()->click();
    EXPECT_EQ(image.AdrNumAIn[4], kUnassigned);
    EXPECT_EQ(in->cell(4, 2), "255");
    EXPECT_EQ(in->cell(0, 3), "0");
}

// Discrete names that differ only at their end are shown whole, at the page's default size, with
// the whole text also as a tooltip.
TEST_F(ConfigTabsWidgetTest, DiscreteNamesDifferingAtTheirEndAreShownWhole) {
    AssignmentPage discrete(image, AssignmentPage::Kind::Discrete);
    // The page is shown and events are processed so that column widths are final before any text
    // is measured.
    discrete.configurationChanged(kAllConfigViews);
    discrete.show();
    QCoreApplication::processEvents();
    for (AssignmentTableBox* table : {discrete.inputs(), discrete.outputs()}) {
        QTableWidget* grid = table->grid();
        // The grid's own font gives each name's pixel width. That width must fit column 1, and the
        // tooltip must carry the same text.
        const QFontMetrics metrics(grid->font());
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QString name = table->cell(r, 1);
            EXPECT_LE(metrics.horizontalAdvance(name), grid->columnWidth(1)) << name.toStdString();
            EXPECT_EQ(grid->item(r, 1)->toolTip(), name);
        }
        // The page gives the grid at least the room its columns need.
        EXPECT_GE(grid->width(), grid->minimumWidth());
    }
    // Rows 6 and 7 are checked to differ, so the width checks above ran on distinct texts.
    EXPECT_NE(discrete.inputs()->cell(6, 1), discrete.inputs()->cell(7, 1));
}

} // namespace
} // namespace vextor
