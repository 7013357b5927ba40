/*
 * Builds the vertical mode panel with one tool button per mode, and sets window titles and label
 * texts only when they differ from the current ones.
 */
#include "Mode.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QVBoxLayout>

namespace vextor {

void setTextIfChanged(QMdiSubWindow* window, const QString& title) {
    if (window->windowTitle() != title)
        window->setWindowTitle(title);
}

void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text)
        label->setText(text);
}

QWidget* makeModePanel(const std::vector<Mode*>& modes, std::array<QToolButton*, 5>& buttons) {
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    for (Mode* mode : modes) {
        const Mode::Button spec = mode->button();
        auto* b = new QToolButton(panel);
        b->setText(spec.caption);
        b->setToolTip(spec.hint);
        b->setIcon(toolIcon(spec.icon));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setVisible(spec.visible);
        // The click calls the mode through its raw pointer, so each mode must outlive the panel.
        QObject::connect(b, &QToolButton::clicked, panel, [mode] { mode->choose(); });
        // A place outside 0 to 4 throws std::out_of_range, and a repeated place keeps the later
        // mode's button.
        buttons.at(spec.place) = b;
    }
    for (QToolButton* b : buttons)
        layout->addWidget(b, 0, Qt::AlignHCenter);
    // Never narrower than the button column and its margin.
    panel->setMinimumWidth(buttons[0]->sizeHint().width() + 10);
    return panel;
}

} // namespace vextor
