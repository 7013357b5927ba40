// The tactic tabs as the engineer uses them: they show the image, take edits into it through
// "Применить", follow their own refreshes only, and switch "Применить" off while a transfer runs;
// and the configuration window as built, every tab in its place.
#include "base/UserDialogs.h"
#include "config/ui/ConfigWindow.h"
#include "config/ui/ConfigWindowFactory.h"
#include "config/ui/assignment/AssignmentPage.h"
#include "config/ui/calendar/CalendarPage.h"
#include "config/ui/conditions/ConditionsPage.h"
#include "config/ui/general/DriveControlPage.h"
#include "config/ui/general/GeneralPage.h"
#include "config/ui/heating/HeatingPage.h"
#include "config/ui/hotwater/HotWaterPage.h"
#include "config/ui/process/ProcessPage.h"
#include "config/ui/recuperation/RecuperationPage.h"
#include "config/ui/sensors/SensorsPage.h"
#include "config/ui/texts.h"
#include "config/ui/ventilation/SupplyVentilationPage.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

namespace vextor {
namespace {

// findChildren searches all descendants. This returns the first one of type T by dynamic_cast, or
// nullptr if there is none.
template <class T> T* editorIn(QWidget* page) {
    for (QWidget* w : page->findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(w))
            return t;
    return nullptr;
}

// A left click on a panel at a point none of its children covers.
void clickPanel(QWidget* panel) {
    // The point is 3 pixels in from the bottom-right corner. The assertion makes sure no child
    // covers it, so the press reaches the panel itself. A failed ASSERT leaves only this helper,
    // and the calling test goes on.
    QPoint free(panel->width() - 3, panel->height() - 3);
    ASSERT_EQ(panel->childAt(free), nullptr);
    QMouseEvent press(QEvent::MouseButtonPress, free, panel->mapToGlobal(free), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &press);
}

// Each test starts from the default image, and refused entries are collected in dialogs.shown.
class TacticTabsWidgetTest : public ::testing::Test {
protected:
    TacticTabsWidgetTest() {
        loadDefaultConfiguration(image);
        setValidationDialogs(&dialogs);
    }
    ~TacticTabsWidgetTest() override { setValidationDialogs(nullptr); }

    ConfigImage image;
    ScriptedDialogs dialogs;
};

TEST_F(TacticTabsWidgetTest, SupplyVentilationShowsAndApplies) {
    SupplyVentilationPage tab(image);
    tab.resize(900, 600);
    tab.show();
    // These are the defaults: preset 24,0, and warm-up by time with 35 seconds.
    EXPECT_EQ(tab.presetTempAirEdit()->text(), "24,0");
    EXPECT_EQ(tab.warmingCaption()->text(), "Время, сек");
    EXPECT_EQ(tab.warmingEdit()->text(), "35");

    // A read brings the controller's values; only the tab's own view refills it.
    image.PresetTempAir = 19.5f;
    image.Options = 0x8004;
    image.PresetTempWarming = 42.0f;
    image.KindSystems = 0x01;
    tab.configurationChanged(ViewHeating);
    // A ViewHeating refresh leaves this tab as it was, so the edit still shows the default.
    EXPECT_EQ(tab.presetTempAirEdit()->text(), "24,0");
    tab.pidPages()->setCurrentIndex(2);
    // PID page 2 is chosen first so the check below shows that the tab's own refresh resets it to
    // page 0.
    tab.configurationChanged(ViewSupplyVentilation);
    EXPECT_EQ(tab.presetTempAirEdit()->text(), "19,5");
    EXPECT_TRUE(tab.spvOn()->isChecked());
    EXPECT_TRUE(tab.nightCurveOn()->isChecked());
    EXPECT_EQ(tab.warmingModes()->checkedId(), 0);
    // Warm-up mode 0 relabels the entry as a temperature and shows 42.0 with one decimal.
    EXPECT_EQ(tab.warmingCaption()->text(), "Температура,  °C ");
    EXPECT_EQ(tab.warmingEdit()->text(), "42,0");
    EXPECT_EQ(tab.pidPages()->currentIndex(), 0);
    EXPECT_EQ(tab.pidPages()->tabText(1), "Калорифер/ночь");

    // The engineer picks warm-up by time, clicks the night table's panel and edits a PID page.
    tab.warmingModes()->button(1)->click();
    EXPECT_EQ(tab.warmingCaption()->text(), "Время, сек");
    tab.warmingEdit()->setText("120");
    clickPanel(tab.nightCurve());
    // Clicking the panel fills the night-curve entries 0 and 1.
    EXPECT_EQ(tab.nightCurve()->entry(0)->text(), "-100");
    EXPECT_EQ(tab.nightCurve()->entry(1)->text(), "55");
    tab.pid(1)->periodDif()->setText("31");
    tab.timeTempOffPumpHEdit()->setText("65535");
    // One apply writes every group on the tab. Options goes from 0x8004 to 0x0004, so bit 0x8000
    // is cleared and 0x0004 is kept. PresetTempWarming ends at 50.0, not the 42.0 read earlier,
    // and 65535 is accepted for the pump timer.
    tab.applyButton()->click();
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
    EXPECT_EQ(image.PresetTimeWarming, 120);
    EXPECT_EQ(image.PresetTempWarming, 50.0f);
    EXPECT_EQ(image.Options, 0x0004);
    EXPECT_EQ(image.TempStTempBW[3], (CurvePoint{100, 25}));
    EXPECT_EQ(image.SPVPIDKoef[1].PeriodDif, 31);
    EXPECT_EQ(image.TimeTempOffPumpH, 65535);

    tab.tempDownNotchEdit()->setText("-129");
    tab.applyButton()->click();
    EXPECT_EQ(dialogs.shown, QStringList{"Значение -129 вне допустимого диапазона!"});
    // The refused apply leaves TempDownNotch at its earlier value of 20.
    EXPECT_EQ(image.TempDownNotch, 20);
}

TEST_F(TacticTabsWidgetTest, RecuperationShowsTheEntriesOfItsKind) {
    // KindSystems is set before the page is built, so the constructor already checks kind 0 and
    // shows only that kind's groups.
    image.KindSystems = 0x10;
    RecuperationPage tab(image);
    tab.show();
    EXPECT_EQ(tab.kinds()->checkedId(), 0);
    EXPECT_FALSE(tab.winterGroup()->isHidden());
    EXPECT_TRUE(tab.pidGroup()->isHidden());
    EXPECT_EQ(tab.caption(kEntrySummerUmax)->text(), "Umax");
    EXPECT_EQ(tab.entry(kEntryWinterUmax)->text(), "10,0");

    // Choosing the rotary kind hides the winter group and one summer entry, shows the PID group,
    // and relabels Umin.
    tab.kinds()->button(kRecupRotary)->click();
    EXPECT_TRUE(tab.winterGroup()->isHidden());
    EXPECT_FALSE(tab.summerGroup()->isHidden());
    EXPECT_FALSE(tab.pidGroup()->isHidden());
    EXPECT_TRUE(tab.entry(kEntrySummerDeltaTmin)->isHidden());
    EXPECT_EQ(tab.caption(kEntrySummerUmin)->text(), "Тх для выключения");
    tab.entry(kEntrySummerUmin)->setText("2,3");
    tab.pid()->kProp()->setText("4,5");
    tab.applyButton()->click();
    EXPECT_EQ(image.KindSystems, 0x20);
    // The entry "2,3" is stored in tenths as 23. The PID gain "4,5" is stored as 4.5 in
    // PIDKoef[3], and the kind is stored as 0x20.
    EXPECT_EQ(image.RecupSummerUmin, 23);
    EXPECT_EQ(image.PIDKoef[3].KProp, 4.5f);

    // With no recuperation, the parameter and PID groups are hidden, and the apply writes
    // KindSystems 0x00.
    tab.kinds()->button(kRecupNone)->click();
    EXPECT_TRUE(tab.parametersGroup()->isHidden());
    EXPECT_TRUE(tab.pidGroup()->isHidden());
    tab.applyButton()->click();
    EXPECT_EQ(image.KindSystems, 0x00);
}

TEST_F(TacticTabsWidgetTest, TheWindowRefreshesItsTacticTabsAndStopsThemDuringATransfer) {
    // The factory's window is owned here. Each page is then looked up by its tab caption, and the
    // ASSERT stops the test if any one is missing.
    const std::unique_ptr<ConfigWindow> built(makeConfigWindow(image, dialogs));
    ConfigWindow& window = *built;
    auto* ventilation = editorIn<SupplyVentilationPage>(window.tab(cfg_texts::kSupplyVentilation));
    auto* heating = editorIn<HeatingPage>(window.tab(cfg_texts::kHeating));
    auto* hotWater = editorIn<HotWaterPage>(window.tab(cfg_texts::kHotWater));
    auto* process = editorIn<ProcessPage>(window.tab(cfg_texts::kProcess));
    auto* recuperation = editorIn<RecuperationPage>(window.tab(cfg_texts::kRecuperation));
    ASSERT_TRUE(ventilation && heating && hotWater && process && recuperation);

    image.MinTempBackWater = 9;
    image.PresetTempWaterHWP = 60.0f;
    image.PresetAnyParam = -12.5f;
    image.DeltaTNightDay = -4.0f;
    // One kAllConfigViews refresh reaches every tactic tab. Integer fields show no decimals ("9"),
    // and float fields show one ("-4,0").
    window.configurationChanged(kAllConfigViews);
    EXPECT_EQ(heating->minTempBackWaterEdit()->text(), "9");
    EXPECT_EQ(heating->deltaTNightDayEdit()->text(), "-4,0");
    EXPECT_EQ(hotWater->presetEdit()->text(), "60,0");
    EXPECT_EQ(process->presetEdit()->text(), "-12,5");

    // Only " СПВ " is refreshed: the heating tab's copy of the shared field follows all the same.
    image.MinTempBackWater = 11;
    window.configurationChanged(ViewSupplyVentilation);
    // MinTempBackWater follows even though only ViewSupplyVentilation was refreshed, while
    // DeltaTNightDay keeps its old text.
    EXPECT_EQ(heating->minTempBackWaterEdit()->text(), "11");
    EXPECT_EQ(heating->deltaTNightDayEdit()->text(), "-4,0");

    // The hot-water tab applies into the image.
    hotWater->presetEdit()->setText("100,1");
    hotWater->applyButton()->click();
    // The message repeats the entered text with its comma. The next apply with 100 and the on box
    // checked stores the preset and leaves KindSystems at 0x04.
    EXPECT_EQ(dialogs.shown, QStringList{"Значение 100,1 вне допустимого диапазона!"});
    hotWater->presetEdit()->setText("100");
    hotWater->onBox()->setChecked(true);
    hotWater->applyButton()->click();
    EXPECT_EQ(image.PresetTempWaterHWP, 100.0f);
    EXPECT_EQ(image.KindSystems, 0x04);

    const std::vector<TacticPage*> tabs = {ventilation, heating, hotWater, process, recuperation};
    // The transfer state is passed from the window to each tactic page's Apply button, both on and
    // off.
    window.setTransferRunning(true);
    for (TacticPage* t : tabs)
        EXPECT_FALSE(t->applyButton()->isEnabled());
    window.setTransferRunning(false);
    for (TacticPage* t : tabs)
        EXPECT_TRUE(t->applyButton()->isEnabled());
}

// Each caption's page holds the tab made for it, and only that one; "Ведомые" stays empty and
// hidden (its entries are on " Общие "), and the service pages are left to the caller.
TEST_F(TacticTabsWidgetTest, TheWindowHoldsEveryTabInItsPlace) {
    // Each caption is paired with a check. The check is a captureless lambda that converts to a
    // plain function pointer.
    const std::unique_ptr<ConfigWindow> window(makeConfigWindow(image, dialogs));
    const struct {
        const QString& caption;
        bool (*holdsItsTab)(QWidget*);
    } tabs[] = {
        {cfg_texts::kSensors, [](QWidget* w) { return editorIn<SensorsPage>(w) != nullptr; }},
        {cfg_texts::kAnalogInOut,
         [](QWidget* w) {
             auto* page = editorIn<AssignmentPage>(w);
             // The analog and discrete tabs share one page class, so they are told apart by the
             // table their input editor works on.
             return page && page->inputs()->editor().table() == AssignmentTable::AnalogIn;
         }},
        {cfg_texts::kDiscreteInOut,
         [](QWidget* w) {
             auto* page = editorIn<AssignmentPage>(w);
             return page && page->inputs()->editor().table() == AssignmentTable::DiscreteIn;
         }},
        {cfg_texts::kSupplyVentilation,
         [](QWidget* w) { return editorIn<SupplyVentilationPage>(w) != nullptr; }},
        {cfg_texts::kHeating, [](QWidget* w) { return editorIn<HeatingPage>(w) != nullptr; }},
        {cfg_texts::kHotWater, [](QWidget* w) { return editorIn<HotWaterPage>(w) != nullptr; }},
        {cfg_texts::kProcess, [](QWidget* w) { return editorIn<ProcessPage>(w) != nullptr; }},
        {cfg_texts::kRecuperation, [](QWidget* w) { return editorIn<RecuperationPage>(w) != nullptr; }},
        {cfg_texts::kDriveControl, [](QWidget* w) { return editorIn<DriveControlPage>(w) != nullptr; }},
        {cfg_texts::kGeneral, [](QWidget* w) { return editorIn<GeneralPage>(w) != nullptr; }},
        {cfg_texts::kConditions, [](QWidget* w) { return editorIn<ConditionsPage>(w) != nullptr; }},
        {cfg_texts::kCalendar, [](QWidget* w) { return editorIn<CalendarPage>(w) != nullptr; }},
    };
    for (const auto& t : tabs) {
        QWidget* page = window->tab(t.caption);
        ASSERT_NE(page, nullptr) << t.caption.toStdString();
        EXPECT_TRUE(t.holdsItsTab(page)) << t.caption.toStdString();
        // One tab per page: a second one would be a tab put under the wrong caption.
        EXPECT_EQ(page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 1)
            << t.caption.toStdString();
    }
    // The three named tabs have no descendant widgets at all, and the Slaves tab is also hidden in
    // userTabs.
    for (const QString& empty : {cfg_texts::kSlaves, cfg_texts::kZarnetTab, cfg_texts::kModbusTab})
        EXPECT_TRUE(window->tab(empty)->findChildren<QWidget*>().isEmpty()) << empty.toStdString();
    EXPECT_FALSE(
        window->userTabs()->isTabVisible(window->userTabs()->indexOf(window->tab(cfg_texts::kSlaves))));
}

} // namespace
} // namespace vextor
