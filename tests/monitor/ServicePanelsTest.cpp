// The service menus' panels offscreen against the virtual controller: where they open, what their
// buttons send, and what they refuse.
#include "monitor/ui/ServicePanels.h"
#include "monitor/ServiceMenus.h"
#include "sim/SimHarness.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <cstring>
#include <gtest/gtest.h>

namespace vextor::monitor {
namespace {

using sim::testing::SimHarness;

// Runs every operation at once on the virtual controller's link and counts them.
struct CountingAccess : ControllerAccess {
    // Runs each operation at once and always reports success through done, when one is given. runs
    // lets a test check that a refused entry sent nothing.
    explicit CountingAccess(ZarnetLink& l) : link(l) {}
    void run(std::function<void(ZarnetLink&)> op, std::function<void(bool)> done) override {
        ++runs;
        op(link);
        if (done)
            done(true);
    }
    ZarnetLink& link;
    int runs = 0;
};

// Returns the first child button whose text matches exactly. With none, it marks the test failed
// and returns nullptr.
QPushButton* button(QWidget* panel, const QString& text) {
    for (QPushButton* b : panel->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

// Finds the line edit by its object name, not by its label.
QLineEdit* field(QWidget* panel, const char* name) {
    auto* edit = panel->findChild<QLineEdit*>(QString::fromLatin1(name));
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}

// host is the parent area the panels open in. Members are built in declaration order, so panels
// gets menus and host already built.
struct Panels : ::testing::Test {
    vextor::sim::testing::SimHarness h;
    ScriptedDialogs dialogs;
    CountingAccess access{h.link};
    ServiceMenus menus{dialogs, access};
    QWidget host;
    ServicePanels panels{menus, &host};

    // The 1000 × 700 area gives every panel room at its usual place, (276, 40).
    Panels() { host.resize(1000, 700); }
    // Triggers the menu item with that text and returns whatever panel is open afterwards. A
    // missing item is reported, and the open panel, if any, is still returned.
    QGroupBox* open(const QString& item) {
        QAction* a = panels.item(item);
        EXPECT_NE(a, nullptr) << item.toStdString();
        if (a)
            a->trigger();
        return panels.openPanel();
    }
    float memoryFloat(uint32_t address) {
        float v = 0;
        std::memcpy(&v, h.controller().memory().data() + address, 4);
        return v;
    }
};

// The menu bar has three entries, and the output menu's last three items are disabled.
TEST_F(Panels, MenusAndWhereThePanelsOpen) {
    const QList<QAction*> bar = panels.menuActions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0]->text(), "Управление выходом");
    EXPECT_EQ(bar[1]->text(), "Запись в ОЗУ");
    EXPECT_EQ(bar[2]->text(), " Звук On/Off ");
    QStringList items;
    for (QAction* a : panels.outputMenu()->actions())
        items << a->text() + (a->isEnabled() ? "" : " (off)");
    EXPECT_EQ(items, (QStringList{"Дискретным...", "Аналоговым...", "Частотным.... (off)",
                                  "Чтение состояния (off)", "Modbus R/W (off)"}));

    struct Case {
        QString item, caption, label;
    };
    // Every panel opens as a child of host at (276, 40). Opening one hides the one before, so
    // exactly one group box is visible.
    for (const Case& c : {Case{"Дискретным...", "Установка состояния дискретного выхода", "Номер"},
                          Case{"Аналоговым...", "Установка напряжения на ЦАПе", "Напряжение, В"},
                          Case{"Температура для ГВС", "", "Температура для ГВС"},
                          Case{"коэф. Проп.  для ГВС", "", "коэф. Проп.  для ГВС"},
                          Case{"Уставка для условия", "Изменение уставки в блоке условий",
                               "Номер условия     Значение уставки"}}) {
        SCOPED_TRACE(c.item.toStdString());
        QGroupBox* panel = open(c.item);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->parentWidget(), &host);
        EXPECT_EQ(panel->pos(), QPoint(276, 40));
        EXPECT_EQ(panel->title(), c.caption);
        bool labelled = false;
        for (QLabel* l : panel->findChildren<QLabel*>())
            labelled = labelled || l->text() == c.label;
        EXPECT_TRUE(labelled);
        int open = 0;
        for (QGroupBox* g : host.findChildren<QGroupBox*>())
            open += g->isHidden() ? 0 : 1;
        EXPECT_EQ(open, 1) << "one panel at a time";
    }

    // A chart area with no room at the usual place: each panel opens wholly inside it, and an open
    // panel keeps inside when the area shrinks under it.
    const QStringList panelItems = {"Дискретным...", "Аналоговым...", "Температура для ГВС",
                                    "Уставка для условия"};
    host.show(); // a hidden widget hears of its new size only when shown
    // In a smaller area each panel opens wholly inside it and stays inside when the area then
    // shrinks by 60 × 40.
    for (const QSize size : {QSize(560, 300), QSize(420, 160)}) {
        for (const QString& item : panelItems) {
            SCOPED_TRACE(item.toStdString() + " in " + std::to_string(size.width()));
            host.resize(size);
            QGroupBox* panel = open(item);
            ASSERT_NE(panel, nullptr);
            EXPECT_TRUE(host.rect().contains(panel->geometry())) << panel->x() << "," << panel->y();
            host.resize(size - QSize(60, 40));
            EXPECT_TRUE(host.rect().contains(panel->geometry())) << panel->x() << "," << panel->y();
        }
    }
    // Back to full size, so the rest of the test sees panels at their usual place.
    host.resize(1000, 700);

    // "Старт" turns the menus off, and a panel left open with them.
    QGroupBox* panel = panels.openPanel();
    panels.setEnabled(false);
    for (QAction* a : bar)
        EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(panel->isEnabled());
    // Turning the menus back on leaves the items that start disabled still off.
    panels.setEnabled(true);
    EXPECT_TRUE(bar[0]->isEnabled());
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_FALSE(panels.item("Частотным....")->isEnabled());
    // Отмена closes the panel.
    button(panel, "Отмена")->click();
    EXPECT_EQ(panels.openPanel(), nullptr);
}

// Выполнить with address 0 runs a single operation whose request code, the fourth byte, is 0x15.
// It switches output 3 on and closes the panel.
TEST_F(Panels, OutputsOfTheController) {
    QGroupBox* panel = open("Дискретным...");
    ASSERT_NE(panel, nullptr);
    field(panel, "address")->setText("0");
    field(panel, "number")->setText("3");
    panel->findChild<QCheckBox*>()->setChecked(true);
    button(panel, "Выполнить")->click();
    EXPECT_EQ(access.runs, 1);
    EXPECT_EQ(h.lastRequest.size() > 3 ? h.lastRequest[3] : 0, 0x15) << "SetOutputState";
    EXPECT_TRUE(h.controller().channels().discreteOutput(3));
    EXPECT_EQ(panels.openPanel(), nullptr) << "closed after Выполнить";

    panel = open("Аналоговым...");
    ASSERT_NE(panel, nullptr);
    field(panel, "address")->setText("0");
    field(panel, "number")->setText("2");
    // A value that is no number is told and sends nothing. The panel stays open so the entry can
    // be corrected.
    field(panel, "volts")->setText("abc");
    button(panel, "Выполнить")->click();
    EXPECT_EQ(dialogs.shown, QStringList{"Ошибка формата данных!"});
    EXPECT_EQ(access.runs, 1) << "nothing sent";
    EXPECT_EQ(panels.openPanel(), panel) << "stays open";
    field(panel, "volts")->setText("7,5");
    button(panel, "Выполнить")->click();
    EXPECT_EQ(h.controller().channels().analogOutput(2), 7.5f);
    EXPECT_EQ(panels.openPanel(), nullptr);

    panel = open("Дискретным...");
    // Escape closes the panel without running anything, so runs stays at 2.
    button(panel, "Escape")->click();
    EXPECT_EQ(panels.openPanel(), nullptr);
    EXPECT_EQ(access.runs, 2);
}

// A parameter panel starts with an empty value field on every opening. Запись writes the float,
// shows "Ok!" and closes the panel.
TEST_F(Panels, RunningCopyParametersAndConditionSetPoints) {
    QGroupBox* panel = open("Температура для ГВС");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(field(panel, "value")->text().isEmpty());
    field(panel, "value")->setText("55,5");
    button(panel, "Запись")->click();
    EXPECT_EQ(memoryFloat(65890), 55.5f);
    EXPECT_EQ(panels.openPanel(), nullptr);
    panel = open("коэф. Проп.  для ГВС");
    EXPECT_TRUE(field(panel, "value")->text().isEmpty()) << "every opening starts empty";
    field(panel, "value")->setText("1,25");
    button(panel, "Запись")->click();
    EXPECT_EQ(memoryFloat(66102), 1.25f);
    EXPECT_EQ(dialogs.shown, (QStringList{"Ok!", "Ok!"}));

    dialogs.shown.clear();
    // runs is kept so the test can show that the refused set point numbers send nothing.
    const int runs = access.runs;
    panel = open("Уставка для условия");
    ASSERT_NE(panel, nullptr);
    QLineEdit* number = field(panel, "number");
    QLineEdit* value = field(panel, "value");
    // Both 33 and 0 are refused for Запись and Чтение alike, which gives four messages.
    for (const char* refused : {"33", "0"}) {
        number->setText(refused);
        value->setText("5");
        button(panel, "Запись")->click();
        button(panel, "Чтение")->click();
    }
    EXPECT_EQ(dialogs.shown, QStringList(4, "Недопустимый номер условия!"));
    EXPECT_EQ(access.runs, runs) << "nothing sent";

    // Condition 32 writes at 66664. Чтение after clearing the field fills it back with three
    // decimals and shows no message of its own. Unlike the parameter panels, this panel stays
    // open.
    dialogs.shown.clear();
    number->setText("32");
    value->setText("-4,5");
    button(panel, "Запись")->click();
    value->clear();
    button(panel, "Чтение")->click();
    EXPECT_EQ(dialogs.shown, QStringList{"Ok!"});
    EXPECT_EQ(memoryFloat(66664), -4.5f);
    EXPECT_EQ(value->text(), "-4,500");
    EXPECT_EQ(panels.openPanel(), panel) << "the set point panel stays open";
}

// The panel asks heldSound for the current byte and hands the byte it wrote to soundWritten. Each
// trigger writes the opposite state to 65979, so two triggers end back at 0.
TEST_F(Panels, SoundTurnsTheHeldByteOver) {
    uint8_t held = 0;
    panels.heldSound = [&] { return held; };
    panels.soundWritten = [&](uint8_t b) { held = b; };
    panels.soundAction()->trigger();
    EXPECT_EQ(h.controller().memory()[65979], 1);
    panels.soundAction()->trigger();
    EXPECT_EQ(h.controller().memory()[65979], 0);
    EXPECT_EQ(held, 0);
    EXPECT_EQ(dialogs.shown, (QStringList{"Звук включён", "Звук выключен"}));
}

} // namespace
} // namespace vextor::monitor
