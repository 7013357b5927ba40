/*
 * Builds the service menus and their four panels as children of the host, and forwards each
 * panel's entries to ServiceMenus. Every panel is made through newPanel, which hides it and enters
 * it in panels_, the list that open, setEnabled, openPanel and the resize filter walk. Opening a
 * panel hides the others, sizes it to its contents and clamps its place inside the host, and the
 * host's resize events move the open panel back inside. Answers that arrive later reach their
 * panel or field only through a QPointer.
 */
#include "ServicePanels.h"

#include "EntryKeyFilter.h"
#include "monitor/ServiceMenus.h"
#include "monitor/texts.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vextor::monitor {

namespace t = monitor_texts;

namespace {

// The width fits the widest expected entry in the edit's own font, plus 16 pixels; being fixed, it
// does not grow with the grid.
QLineEdit* shortEdit(QWidget* parent, const QString& name, const QString& widest) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(widest) + 16);
    return edit;
}

// A function that hides panel, if it is still there when the answer comes.
std::function<void()> closer(QGroupBox* panel) {
    // QPointer turns null once the panel is deleted, so an answer that comes after the host is
    // gone does nothing.
    return [panel = QPointer<QGroupBox>(panel)] {
        if (panel)
            panel->hide();
    };
}

} // namespace

ServicePanels::ServicePanels(ServiceMenus& menus, QWidget* host) : QObject(host), menus_(menus), host_(host) {
    output_ = new QMenu(t::kOutputMenu, host);
    // discrete_ and analog_ are read when the item is triggered, not here, so building them
    // further down is in time; with this as context Qt drops the connection when the object goes.
    output_->addAction(t::kDiscreteItem, this, [this] { open(discrete_); });
    output_->addAction(t::kAnalogItem, this, [this] { open(analog_); });
    // These items get no slot and are disabled at once: they show in the menu but trigger nothing.
    for (const QString& idle : {t::kFrequencyItem, t::kReadStateItem, t::kModbusItem})
        output_->addAction(idle)->setEnabled(false);

    ram_ = new QMenu(t::kRamMenu, host);
    ram_->addAction(t::kHotWaterTemperature, this, [this] {
        // The kind travels as an int and is cast back when Write is pressed; the item's text
        // doubles as the panel's caption.
        openParameter(static_cast<int>(ServiceMenus::Parameter::HotWaterTemperature),
                      t::kHotWaterTemperature);
    });
    ram_->addAction(t::kHotWaterKProp, this, [this] {
        openParameter(static_cast<int>(ServiceMenus::Parameter::HotWaterKProp), t::kHotWaterKProp);
    });
    ram_->addAction(t::kConditionSetPointItem, this, [this] { open(condition_); });

    sound_ = new QAction(t::kSoundMenu, this);
    connect(sound_, &QAction::triggered, this, [this] { toggleSound(); });

    discrete_ = buildDiscretePanel();
    analog_ = buildAnalogPanel();
    parameter_ = buildParameterPanel();
    condition_ = buildConditionPanel();
    // Watching the host lets eventFilter move an open panel when the host is resized.
    host_->installEventFilter(this);
}

QList<QAction*> ServicePanels::menuActions() const {
    // menuAction() is a QMenu's own entry in a menu bar; disabling it greys the whole submenu.
    return {output_->menuAction(), ram_->menuAction(), sound_};
}

void ServicePanels::setEnabled(bool enabled) {
    // A disabled group box disables every field and button inside it, so an open panel stays
    // visible but takes no entry during a run.
    for (QAction* a : menuActions())
        a->setEnabled(enabled);
    for (QGroupBox* panel : panels_)
        panel->setEnabled(enabled);
}

// Both menus' items are searched in order, then the sound action; the first matching text wins,
// and null comes when none matches.
QAction* ServicePanels::item(const QString& text) const {
    for (const QMenu* menu : {output_, ram_})
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
    return sound_->text() == text ? sound_ : nullptr;
}

QGroupBox* ServicePanels::openPanel() const {
    // open() hides all others, so at most one is shown; isHidden does not depend on whether the
    // host itself is visible, unlike isVisible.
    for (QGroupBox* panel : panels_)
        if (!panel->isHidden())
            return panel;
    return nullptr;
}

QGroupBox* ServicePanels::newPanel(const QString& caption) {
    auto* panel = new QGroupBox(caption, host_);
    // The panel lies over the chart: it needs a background of its own.
    panel->setAutoFillBackground(true);
    // The frame's width goes by its contents; the caption must still be read whole.
    panel->setMinimumWidth(panel->fontMetrics().horizontalAdvance(caption) + 32);
    panel->hide();
    // Every panel starts hidden and is registered here, which is how open, setEnabled, openPanel
    // and the filter find it.
    panels_.append(panel);
    return panel;
}

void ServicePanels::open(QGroupBox* panel) {
    for (QGroupBox* other : panels_)
        if (other != panel)
            other->hide();
    // adjustSize comes before place, which uses the panel's size; the parameter panel's caption
    // changes with each opening.
    panel->adjustSize();
    place(panel);
    panel->show();
    // raise puts the panel above its siblings in the host.
    panel->raise();
    // Focus goes to the first QLineEdit findChild returns, so typing can begin at once.
    if (auto* first = panel->findChild<QLineEdit*>())
        first->setFocus();
}

void ServicePanels::place(QGroupBox* panel) const {
    // At the usual place where the whole panel fits there; moved in from the right and bottom
    // edges of a smaller chart area, so that no field or button lies beyond the window's edge.
    const QSize room = host_->size() - panel->size();
    // Host 600x400, panel 400x200: room is 200x200, x = clamp(276, 0, 200) = 200, y = 40. A host
    // smaller than the panel gives room below zero, max makes it 0, and the panel sits at the top
    // left.
    panel->move(std::clamp(kPanelPlace.x(), 0, std::max(0, room.width())),
                std::clamp(kPanelPlace.y(), 0, std::max(0, room.height())));
}

bool ServicePanels::eventFilter(QObject* watched, QEvent* event) {
    // The chart area changes its size with the window: an open panel keeps inside it.
    if (watched == host_ && event->type() == QEvent::Resize)
        if (QGroupBox* panel = openPanel())
            place(panel);
    // The event is passed on, never consumed, so the host handles its resize as usual.
    return QObject::eventFilter(watched, event);
}

QGroupBox* ServicePanels::buildDiscretePanel() {
    QGroupBox* panel = newPanel(t::kDiscretePanel);
    auto* grid = new QGridLayout(panel);
    QLineEdit* address = shortEdit(panel, QStringLiteral("address"), QStringLiteral("0000"));
    QLineEdit* number = shortEdit(panel, QStringLiteral("number"), QStringLiteral("0000"));
    auto* on = new QCheckBox(t::kOnOffBox, panel);
    on->setObjectName(QStringLiteral("on"));
    grid->addWidget(new QLabel(t::kAddressField, panel), 0, 0);
    grid->addWidget(new QLabel(t::kNumberField, panel), 0, 1);
    grid->addWidget(address, 1, 0);
    grid->addWidget(number, 1, 1);
    grid->addWidget(on, 1, 2);
    auto* execute = new QPushButton(t::kExecute, panel);
    auto* escape = new QPushButton(t::kEscape, panel);
    grid->addWidget(execute, 2, 0, 1, 2);
    grid->addWidget(escape, 2, 2);
    // The fields' texts go to ServiceMenus as typed; the closer hides the panel when ServiceMenus
    // calls it.
    connect(execute, &QPushButton::clicked, this, [this, panel, address, number, on] {
        menus_.setDiscreteOutput(address->text(), number->text(), on->isChecked(), closer(panel));
    });
    // Escape hides the panel directly; its entries stay for the next opening.
    connect(escape, &QPushButton::clicked, panel, &QWidget::hide);
    return panel;
}

QGroupBox* ServicePanels::buildAnalogPanel() {
    QGroupBox* panel = newPanel(t::kAnalogPanel);
    auto* grid = new QGridLayout(panel);
    QLineEdit* address = shortEdit(panel, QStringLiteral("address"), QStringLiteral("0000"));
    QLineEdit* number = shortEdit(panel, QStringLiteral("number"), QStringLiteral("0000"));
    QLineEdit* volts = shortEdit(panel, QStringLiteral("volts"), QStringLiteral("00,000"));
    grid->addWidget(new QLabel(t::kAddressField, panel), 0, 0);
    grid->addWidget(new QLabel(t::kNumberField, panel), 0, 1);
    grid->addWidget(new QLabel(t::kVoltsField, panel), 0, 2);
    grid->addWidget(address, 1, 0);
    grid->addWidget(number, 1, 1);
    grid->addWidget(volts, 1, 2);
    auto* execute = new QPushButton(t::kExecute, panel);
    auto* escape = new QPushButton(t::kEscape, panel);
    grid->addWidget(execute, 2, 0, 1, 2);
    grid->addWidget(escape, 2, 2);
    connect(execute, &QPushButton::clicked, this, [this, panel, address, number, volts] {
        menus_.setAnalogOutput(address->text(), number->text(), volts->text(), closer(panel));
    });
    connect(escape, &QPushButton::clicked, panel, &QWidget::hide);
    return panel;
}

QGroupBox* ServicePanels::buildParameterPanel() {
    QGroupBox* panel = newPanel(QString());
    auto* column = new QVBoxLayout(panel);
    // One panel serves every RAM parameter: openParameter sets the label, the kind and an empty
    // field before each opening.
    parameterLabel_ = new QLabel(panel);
    parameterValue_ = shortEdit(panel, QStringLiteral("value"), QStringLiteral("-00000,000"));
    column->addWidget(parameterLabel_);
    column->addWidget(parameterValue_);
    auto* buttons = new QHBoxLayout;
    auto* write = new QPushButton(t::kWrite, panel);
    auto* cancel = new QPushButton(t::kCancel, panel);
    buttons->addWidget(write);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    // parameterKind_ is read at the click, so Write sends the parameter the panel was last opened
    // for.
    connect(write, &QPushButton::clicked, this, [this, panel] {
        menus_.writeParameter(static_cast<ServiceMenus::Parameter>(parameterKind_), parameterValue_->text(),
                              closer(panel));
    });
    connect(cancel, &QPushButton::clicked, panel, &QWidget::hide);
    return panel;
}

void ServicePanels::openParameter(int kind, const QString& caption) {
    parameterKind_ = kind;
    parameterLabel_->setText(caption);
    // Cleared at each opening, so an entry typed for another parameter is never written.
    parameterValue_->clear();
    open(parameter_);
}

QGroupBox* ServicePanels::buildConditionPanel() {
    QGroupBox* panel = newPanel(t::kConditionSetPointPanel);
    auto* grid = new QGridLayout(panel);
    QLineEdit* number = shortEdit(panel, QStringLiteral("number"), QStringLiteral("0000"));
    QLineEdit* value = shortEdit(panel, QStringLiteral("value"), QStringLiteral("-00000,000"));
    // The number takes digits only in effect (a comma is refused when it is read); a set point may
    // lie below zero, so its field takes a minus too, and a point for the comma.
    (new EntryKeyFilter(QStringLiteral("0123456789,"), false, panel))->watch(number);
    EntryKeyFilter::signedDecimal(panel)->watch(value);
    grid->addWidget(new QLabel(t::kConditionSetPointFields, panel), 0, 0, 1, 3);
    grid->addWidget(number, 1, 0);
    grid->addWidget(value, 1, 1, 1, 2);
    auto* read = new QPushButton(t::kRead, panel);
    auto* write = new QPushButton(t::kWrite, panel);
    auto* cancel = new QPushButton(t::kCancel, panel);
    grid->addWidget(read, 2, 0);
    grid->addWidget(write, 2, 1);
    grid->addWidget(cancel, 2, 2);
    // Read fills the value field with the answer text; the QPointer keeps a late answer from
    // writing into a deleted field.
    connect(read, &QPushButton::clicked, this, [this, number, value] {
        menus_.readConditionSetPoint(number->text(),
                                     [value = QPointer<QLineEdit>(value)](const QString& text) {
                                         if (value)
                                             value->setText(text);
                                     });
    });
    connect(write, &QPushButton::clicked, this,
            [this, number, value] { menus_.writeConditionSetPoint(number->text(), value->text()); });
    connect(cancel, &QPushButton::clicked, panel, &QWidget::hide);
    return panel;
}

void ServicePanels::toggleSound() {
    if (!heldSound)
        return;
    // The byte is read at the click; soundWritten is handed over as it stands, set or not.
    menus_.toggleSound(heldSound(), soundWritten);
}

} // namespace vextor::monitor
