/*
 * Lays out the working-file bar (label, save button, bold file name) above a QMdiArea that holds
 * the mode windows. addModeWindow adds each window hidden and keeps it when it is closed. show
 * hides every other visible window and brings the chosen one up maximised and active, and
 * shownWindow reports it back. The save button runs the callback given at construction.
 */
#include "WorkingArea.h"

#include "ToolIcons.h"
#include "texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QVBoxLayout>

namespace vextor {

namespace t = main_texts;

WorkingArea::WorkingArea(std::function<void()> save, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 11, 0);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(t::kWorkingFile, this));
    save_ = new QToolButton(this);
    save_->setIcon(toolIcon(ToolIcon::Save));
    save_->setAutoRaise(true);
    // The callback is moved into the connection, and every click of the button calls it.
    connect(save_, &QToolButton::clicked, this, std::move(save));
    bar->addWidget(save_);
    workingFile_ = new QLabel(t::kNoWorkingFile, this);
    QFont bold = workingFile_->font();
    bold.setBold(true);
    workingFile_->setFont(bold);
    bar->addWidget(workingFile_, 1);
    layout->addLayout(bar);
    mdi_ = new QMdiArea(this);
    layout->addWidget(mdi_, 1);
}

QMdiSubWindow* WorkingArea::addModeWindow(QWidget* content, QObject* closeFilter) {
    // A mode window lives for the whole run: its close button hides it until a mode is chosen again,
    // and it offers no minimise or restore, since the working area always shows it maximised.
    QMdiSubWindow* sub =
        mdi_->addSubWindow(content, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Closing only hides the sub-window instead of deleting it, so the returned pointer stays
    // usable for later show calls.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // closeFilter sees the sub-window's events, its close among them, before the sub-window does.
    sub->installEventFilter(closeFilter);
    sub->hide();
    return sub;
}

void WorkingArea::show(QMdiSubWindow* sub) {
    // Every other visible window is hidden first, so after this call at most the chosen one is
    // visible.
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (w != sub && w->isVisible())
            w->hide();
    if (!sub)
        return;
    // A window that is already visible and maximised is not shown again.
    if (!sub->isVisible() || !sub->isMaximized())
        sub->showMaximized();
    if (mdi_->activeSubWindow() != sub)
        mdi_->setActiveSubWindow(sub);
}

QMdiSubWindow* WorkingArea::shownWindow() const {
    QMdiSubWindow* active = mdi_->activeSubWindow();
    // An active window that has been hidden, for instance by its close button, counts as none.
    return active && active->isVisible() ? active : nullptr;
}

QString WorkingArea::workingFileText() const {
    return workingFile_->text();
}

void WorkingArea::setSaveEnabled(bool enabled) {
    // setEnabled is skipped when the state would not change.
    if (save_->isEnabled() != enabled)
        save_->setEnabled(enabled);
}

bool WorkingArea::saveEnabled() const {
    return save_->isEnabled();
}

} // namespace vextor
