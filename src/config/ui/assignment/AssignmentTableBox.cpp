/*
 * Shows one assignment table as a group box: a four-column read-only grid with three entries and
 * the "apply" and "clear" buttons beside it, all driving a headless AssignmentTab built over the
 * same ConfigImage. The entries reach the editor through the field wrappers built over them. The
 * editor reports each change of its rows through gridChanged, and drawGrid copies those rows into
 * the grid's items. Grid rows count from 0 and the editor's rows from 1, so each handoff adds or
 * subtracts one.
 */
#include "AssignmentTableBox.h"

#include "config/TabTexts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vextor {

namespace t = tab_texts;

namespace {

constexpr int kColumns = 4;

// The entry is parented to the box at once, so Qt deletes it with the box.
QLineEdit* makeEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setMaximumWidth(70);
    return e;
}

constexpr int kNameColumnWidth = 185;

} // namespace

AssignmentTableBox::AssignmentTableBox(ConfigImage& image, AssignmentTable table, QWidget* parent)
    : QGroupBox(assignmentTitle(table), parent), grid_(new QTableWidget(this)), row_(makeEdit(this)),
      address_(makeEdit(this)), number_(makeEdit(this)), apply_(new QPushButton(t::kApply, this)),
      clear_(new QPushButton(t::kClearButton, this)), rowField_(row_), addressField_(address_),
      numberField_(number_) {
    // The wrappers handed over here were built in the initializer list over row_, address_ and
    // number_, so the editor reads and writes those entries directly.
    editor_ = std::make_unique<AssignmentTab>(image, table, rowField_, addressField_, numberField_);

    grid_->setColumnCount(kColumns);
    // The grid gets exactly as many rows as the editor reports, and drawGrid walks the same count.
    grid_->setRowCount(editor_->rowCount());
    grid_->setHorizontalHeaderLabels(
        {QString(), t::kColName, t::kColAddress, assignmentChannelHeader(table)});
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setColumnWidth(0, 30);
    grid_->setColumnWidth(1, kNameColumnWidth);
    grid_->setColumnWidth(2, 50);
    grid_->setColumnWidth(3, 50);
    // Every cell gets its item once, here, so drawGrid can call item(r, c)->setText without a null
    // check.
    for (int r = 0; r < editor_->rowCount(); ++r)
        for (int c = 0; c < kColumns; ++c)
            grid_->setItem(r, c, new QTableWidgetItem);

    auto* entries = new QFormLayout;
    entries->addRow(assignmentRowCaption(table), row_);
    entries->addRow(t::kAddressCaption, address_);
    entries->addRow(t::kNumberCaption, number_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(apply_);
    buttons->addWidget(clear_);
    buttons->addStretch(1);

    // The entries beside the grid: under it they would take the rows of a low window.
    auto* side = new QVBoxLayout;
    side->addLayout(entries);
    side->addLayout(buttons);
    side->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    // Two of these stand one above the other on a narrow page: thin margins keep both sets of
    // entries and buttons in sight on a low screen.
    layout->setContentsMargins(6, 2, 6, 2);
    side->setSpacing(4);
    entries->setVerticalSpacing(4);
    layout->addWidget(grid_, 1);
    layout->addLayout(side);

    // The callback is set before the first drawing, so every later change made inside the editor
    // redraws the grid as well.
    editor_->gridChanged = [this] { drawGrid(); };
    drawGrid();

    // Grid row 0 is the editor's row 1: a click on the third grid row selects assignment 3.
    connect(grid_, &QTableWidget::cellClicked, this,
            [this](int row, int) { editor_->selectAssignment(row + 1); });
    // The check row >= 0 skips the -1 that Qt passes when no cell is current, and row != previous
    // skips a move to another column of the same row.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row >= 0 && row != previous)
            editor_->selectAssignment(row + 1);
    });
    connect(apply_, &QPushButton::clicked, this, [this] { editor_->applyAssignment(); });
    connect(clear_, &QPushButton::clicked, this, [this] { editor_->clearAssignments(); });
}

AssignmentTableBox::~AssignmentTableBox() = default;

// Takes an editor row counting from 1: row 3 makes grid row 2 current. The blocker keeps
// currentCellChanged from reaching the editor, so the editor selects the row exactly once, by the
// call below.
void AssignmentTableBox::selectRow(int row) {
    {
        const QSignalBlocker block(grid_);
        grid_->setCurrentCell(row - 1, 0);
        grid_->selectRow(row - 1);
    }
    editor_->selectAssignment(row);
}

// A cell outside the grid has no item and yields an empty string.
QString AssignmentTableBox::cell(int row, int column) const {
    const QTableWidgetItem* item = grid_->item(row, column);
    return item ? item->text() : QString();
}

void AssignmentTableBox::drawGrid() {
    const auto& rows = editor_->grid();
    for (int r = 0; r < editor_->rowCount(); ++r) {
        const AssignmentGridRow& g = rows[static_cast<size_t>(r)];
        grid_->item(r, 0)->setText(g.number);
        grid_->item(r, 1)->setText(g.name);
        grid_->item(r, 1)->setToolTip(g.name);
        grid_->item(r, 2)->setText(g.address);
        grid_->item(r, 3)->setText(g.channel);
    }
    // Names that differ only at their end ("... NO" / "... NС") must be seen whole: the name
    // column takes its widest text, and the grid never gets narrower than its columns.
    grid_->resizeColumnToContents(1);
    // A column whose widest name needs 150 pixels stays at 185, and one that needs 240 keeps its
    // 240.
    grid_->setColumnWidth(1, std::max(grid_->columnWidth(1), kNameColumnWidth));
    int columns = 0;
    for (int c = 0; c < kColumns; ++c)
        columns += grid_->columnWidth(c);
    // The minimum is the four column widths, for example 30 + 185 + 50 + 50 = 315, plus both frame
    // edges and a vertical scroll bar, so every column stays in sight without scrolling sideways.
    grid_->setMinimumWidth(columns + 2 * grid_->frameWidth() +
                           grid_->verticalScrollBar()->sizeHint().width());
}

} // namespace vextor
