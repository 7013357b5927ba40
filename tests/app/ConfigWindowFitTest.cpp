// The mode windows in the main window of a 1024 x 700 screen under a 30-pixel title bar: on every page
// of the configuration window, the service pages included, the fields fit the working area's width,
// every button is in sight and every entry can be scrolled into sight inside its own page, with no
// scrolling of the window itself; every monitor service panel lies wholly inside the chart area.
#include "app/MainWindow.h"
#include "config/ui/ConfigWindow.h"
#include "monitor/ui/MonitorWindow.h"
#include "monitor/ui/ServicePanels.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace vextor {
namespace {

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// The part of the button that is cut off by a scrolled view it lies in (empty when all of it shows).
std::string hiddenBy(QWidget* button) {
    if (!button->window()->rect().contains(
            QRect(button->mapTo(button->window(), QPoint(0, 0)), button->size())))
        return "the window's edge";
    for (QWidget* w = button->parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
        if (!area || area->viewport() != w)
            continue;
        const QRect r(button->mapTo(w, QPoint(0, 0)), button->size());
        if (!w->rect().contains(r))
            return QStringLiteral("%1 (%2,%3 %4x%5 in %6x%7)")
                .arg(area->metaObject()->className())
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height())
                .arg(w->width())
                .arg(w->height())
                .toStdString();
    }
    return {};
}

// Scrolls area so that the whole of w shows (QScrollArea::ensureWidgetVisible shows only a line
// edit's cursor).
void scrollIntoView(QScrollArea* area, QWidget* w) {
    const QRect r(w->mapTo(area->widget(), QPoint(0, 0)), w->size());
    QScrollBar* bar = area->verticalScrollBar();
    if (r.bottom() >= bar->value() + area->viewport()->height())
        bar->setValue(r.bottom() + 1 - area->viewport()->height());
    if (r.top() < bar->value())
        bar->setValue(r.top());
}

TEST(ConfigWindowFit, EveryPageFitsTheWorkingAreaOfA1024x700Screen) {
    qputenv("VEXTOR_SERVICE_MENUS", "1");
    QTemporaryDir programDir, settingsDir;
    ScriptedDialogs dialogs;
    MainWindow::Options o;
    o.programDir = programDir.path();
    o.settingsDir = settingsDir.path();
    o.dialogs = &dialogs;
    // That screen less a title bar, and the default panel sizes.
    FormGeometry screen;
    screen.width = 1024;
    screen.height = 670;
    ASSERT_TRUE(writeFormIni(QDir(settingsDir.path()).filePath(QStringLiteral("Form.ini")), screen));
    MainWindow window(o);
    window.refreshTimer().stop();
    window.show();
    window.resize(1024, 670);
    window.refresh();
    settle();
    ConfigWindow* cfg = window.configWindow();
    ASSERT_EQ(window.shownModeWindow(), cfg);
    auto* scroll = qobject_cast<QAbstractScrollArea*>(cfg->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    // A window manager's fonts and frames leave the configuration window about 420 pixels of height
    // there; the offscreen platform's leave more, so the window is made that much lower.
    window.resize(1024, 670 - std::max(0, scroll->viewport()->height() - 420));
    settle();

    struct Case {
        int outerPage;
        QString caption;
        int applyButtons;
    };
    const Case cases[] = {
        {0, "Датчики", 1},      {0, "A In/Out", 2}, {0, "D In/Out", 2},         {0, " СПВ ", 1},
        {0, " СОт ", 1},        {0, " СГВС ", 1},   {0, " Технол. Процесс", 1}, {0, " Рекуперация ", 1},
        {0, "ДУ приводов ", 1}, {0, " Общие ", 1},  {0, "БУ и Ф", 1},           {0, "Календарь", 0},
        {1, "Zarnet", 0},       {1, "ModBus", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        cfg->outerPages()->setCurrentIndex(c.outerPage);
        QWidget* page = cfg->tab(c.caption);
        ASSERT_NE(page, nullptr);
        QTabWidget* tabs = c.outerPage == 0 ? cfg->userTabs() : cfg->systemTabs();
        tabs->setCurrentWidget(page);
        settle();
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0)
            << "window needs " << cfg->minimumSizeHint().width() << " px of " << scroll->viewport()->width();
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0)
            << "window needs " << cfg->minimumSizeHint().height() << " px of "
            << scroll->viewport()->height();
        // A page may scroll its content up and down, never sideways (a grid scrolls as it likes).
        for (QScrollArea* area : page->findChildren<QScrollArea*>())
            if (area->isVisibleTo(page)) {
                EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                    << "content needs " << area->widget()->minimumSizeHint().width() << " px of "
                    << area->viewport()->width();
            }
        // Narrow columns wrap the captions, never lay an entry over its caption.
        for (QFormLayout* form : page->findChildren<QFormLayout*>())
            for (int row = 0; row < form->rowCount(); ++row) {
                QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
                QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
                if (label && field && label->widget() && label->widget()->isVisibleTo(page) &&
                    !field->isEmpty()) {
                    EXPECT_FALSE(label->geometry().intersects(field->geometry()))
                        << qobject_cast<QLabel*>(label->widget())->text().toStdString();
                }
            }
        // "Применить" and the read, write and cancel buttons are in sight as the page opens; any other
        // button or entry below the page's fold is reached by scrolling that page, and then shows whole.
        const QStringList fixedButtons = {"Применить", "Чтение", "Запись", "Отмена"};
        int applies = 0;
        QList<QWidget*> entries;
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(page))
                continue;
            if (auto* b = qobject_cast<QPushButton*>(w); b && fixedButtons.contains(b->text())) {
                applies += b->text() == QStringLiteral("Применить") ? 1 : 0;
                EXPECT_EQ(hiddenBy(b), "") << b->text().toStdString() << " cut off";
            } else if ((qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                        qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) &&
                       !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
                       !qobject_cast<QComboBox*>(w->parentWidget())) {
                entries << w;
            }
        }
        EXPECT_EQ(applies, c.applyButtons);
        for (QWidget* w : entries) {
            for (QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(p))
                    scrollIntoView(area, w);
            settle();
            EXPECT_EQ(hiddenBy(w), "")
                << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
    }

    // The condition grid keeps the number, kind and operands of its rows in sight, also once a row's
    // operand is chosen; the editor goes under the grid for them.
    cfg->outerPages()->setCurrentIndex(0);
    QWidget* conditions = cfg->tab(QStringLiteral("БУ и Ф"));
    cfg->userTabs()->setCurrentWidget(conditions);
    settle();
    auto* grid = conditions->findChild<QTableWidget*>();
    ASSERT_NE(grid, nullptr);
    grid->setCurrentCell(7, 4);
    settle();
    for (int column = 0; column <= 4; ++column) {
        const int x = grid->columnViewportPosition(column);
        EXPECT_TRUE(x >= 0 && x + grid->columnWidth(column) <= grid->viewport()->width())
            << "column " << column << " at " << x << " of " << grid->viewport()->width();
    }

    // The monitor's service panels, each over the chart area of this window.
    window.modeButton(2)->click();
    window.refresh();
    settle();
    monitor::ServicePanels* panels = window.monitorServicePanels();
    QWidget* host = window.monitorWindow()->panelHost();
    for (const char* item : {"Дискретным...", "Аналоговым...", "Температура для ГВС", "коэф. Проп.  для ГВС",
                             "Уставка для условия"}) {
        SCOPED_TRACE(item);
        QAction* a = panels->item(QString::fromUtf8(item));
        ASSERT_NE(a, nullptr);
        a->trigger();
        settle();
        QGroupBox* panel = panels->openPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(host->rect().contains(panel->geometry()))
            << panel->x() << "," << panel->y() << " " << panel->width() << "x" << panel->height() << " in "
            << host->width() << "x" << host->height();
        for (QWidget* w : panel->findChildren<QWidget*>())
            if (w->isVisibleTo(panel) && (qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w))) {
                EXPECT_EQ(hiddenBy(w), "") << w->objectName().toStdString();
            }
    }
    qunsetenv("VEXTOR_SERVICE_MENUS");
}

} // namespace
} // namespace vextor
