/*
 * Shows the line's frames in a table over FrameTableModel. Batches come in through addFrames into
 * a pending list, and showPending moves that list into the model at most once per kShowEveryMs
 * while frames keep arriving. A single-shot timer paces this: the first batch after a quiet spell
 * shows at once and starts the timer, and later batches wait for its timeout. The pause button's
 * checked state is the only pause flag. Save moves pending frames into the model before writing
 * it.
 */
#include "TrafficWindow.h"

#include "texts.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <iterator>

namespace vextor {

namespace t = traffic_texts;

// The model is a member built with the capacity, so it exists before the view is given it; the
// view and buttons are children of this window.
TrafficWindow::TrafficWindow(UserDialogs& dialogs, QWidget* parent, std::size_t capacity)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), model_(capacity) {
    setWindowTitle(t::kCaption);
    table_ = new QTableView(this);
    table_->setModel(&model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    // Rows of one height: the view need not measure ten thousand rows to scroll.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    QHeaderView* columns = table_->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->resizeSection(FrameTableModel::TimeColumn, 90);
    columns->resizeSection(FrameTableModel::DirectionColumn, 100);
    columns->resizeSection(FrameTableModel::BytesColumn, 380);
    columns->resizeSection(FrameTableModel::CommandColumn, 170);
    // The result column takes whatever width the window has left.
    columns->setStretchLastSection(true);

    pause_ = new QPushButton(t::kPause, this);
    // Connected to nothing: addFrames reads the checked state on each batch.
    pause_->setCheckable(true);
    clear_ = new QPushButton(t::kClear, this);
    save_ = new QPushButton(t::kSave, this);
    auto* close = new QPushButton(t::kClose, this);
    connect(clear_, &QPushButton::clicked, this, [this] { clear(); });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pause_);
    buttons->addWidget(clear_);
    buttons->addWidget(save_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    resize(900, 500);

    showTimer_.setSingleShot(true);
    showTimer_.setInterval(kShowEveryMs);
    connect(&showTimer_, &QTimer::timeout, this, [this] {
        // Runs again only while frames keep coming: a quiet line costs no timer.
        if (!pending_.empty()) {
            showPending();
            showTimer_.start();
        }
    });
}

void TrafficWindow::addFrames(std::vector<LinkFrame> frames) {
    if (paused())
        return;
    pending_.insert(pending_.end(), std::make_move_iterator(frames.begin()),
                    std::make_move_iterator(frames.end()));
    // Example: batches at 0, 100 and 200 ms: the first shows at once and the other two together at
    // 250. At 500 nothing waits, so the timer stays off.
    if (!showTimer_.isActive()) {
        showPending();
        showTimer_.start();
    }
}

void TrafficWindow::showPending() {
    if (pending_.empty())
        return;
    // The view follows the newest frame unless the engineer scrolled up to read an older one.
    QScrollBar* bar = table_->verticalScrollBar();
    // Read before the append: new rows raise the maximum, after which the bar would no longer be
    // at it.
    const bool following = bar->value() == bar->maximum();
    model_.append(std::move(pending_));
    // Cleared after the move so the vector is known to be empty, not merely moved-from.
    pending_.clear();
    if (following)
        table_->scrollToBottom();
}

bool TrafficWindow::paused() const {
    return pause_->isChecked();
}

void TrafficWindow::setPaused(bool paused) {
    pause_->setChecked(paused);
}

void TrafficWindow::clear() {
    // The pending frames go too, or the next timer turn would bring them back into the emptied
    // table.
    pending_.clear();
    model_.clear();
}

void TrafficWindow::save() {
    const QString path = dialogs_.saveFile(t::kSaveCaption, t::kFilter, lastDir_, QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    // The next save dialog opens in this folder.
    lastDir_ = QFileInfo(path).absolutePath();
    showPending(); // what came until the click is saved too
    const QString error = saveFrameLines(model_, path);
    if (!error.isEmpty())
        dialogs_.message(t::kNotSaved + path + QStringLiteral(": ") + error);
}

} // namespace vextor
