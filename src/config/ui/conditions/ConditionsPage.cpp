/*
 * Builds the conditions page: a read-only grid of kConditionCount rows by kConditionColumns
 * columns, and an editor panel with two operand groups, an output group and a dependency entry.
 * Each widget is wrapped in a field adapter, and the adapters go to a headless ConditionsTab that
 * reads and writes the ConfigImage. The tab reports back through three callbacks: gridChanged
 * refills the grid, panelChanged shows or hides the panel's rows and renames their captions, and
 * rowShown marks a grid row. The grid and the editor pane stand side by side on a wide page and
 * one under the other on a narrow one, and resizeEvent makes that choice from the grid's key
 * columns.
 */
#include "ConditionsPage.h"

#include "config/GeneralTexts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vextor {

namespace t = general_texts;

namespace {

// The entry has no parent here; it is reparented when a layout or a form takes it.
QLineEdit* makeEdit(int width = 90) {
    auto* e = new QLineEdit;
    e->setMaximumWidth(width);
    return e;
}

// labelForField finds the label that addRow(caption, field) made. For a row added without a text
// caption there is none, and the call changes nothing.
void setCaption(QFormLayout* form, QWidget* field, const QString& caption) {
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(field)))
        label->setText(caption);
}

} // namespace

ConditionsPage::ConditionsPage(ConfigImage& image, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), grid_(new QTableWidget(kConditionCount, kConditionColumns, this)), number_(makeEdit()),
      kind_(new QComboBox), operand1_(new QGroupBox), operand1Form_(new QFormLayout(operand1_)),
      adr1_(makeEdit()), num1_(makeEdit()), time1_(makeEdit()), operand2_(new QGroupBox),
      operand2Form_(new QFormLayout(operand2_)), adr2_(makeEdit()), num2_(makeEdit()), time2_(makeEdit()),
      numberFlag_(new QCheckBox(t::kNumberFlag)), numberGroup_(new QGroupBox(t::kNumberGroup)),
      notch_(makeEdit(120)), setPoints_(new QWidget), set1_(makeEdit()), set2_(makeEdit()),
      output_(new QGroupBox(t::kOutputGroup)), outputForm_(new QFormLayout(output_)),
      outputType_(new QButtonGroup(this)), outputTypeRow_(new QWidget), outAddress_(makeEdit()),
      outNumber_(makeEdit()), ifValue_(makeEdit()), elseValue_(makeEdit()), ifPriority_(makeEdit(40)),
      elsePriority_(makeEdit(40)), priorityRow_(new QWidget), dependency_(makeEdit()),
      apply_(new QPushButton(t::kApply)), clear_(new QPushButton(t::kClearTable)), numberField_(number_),
      adr1Field_(adr1_), num1Field_(num1_), time1Field_(time1_), adr2Field_(adr2_), num2Field_(num2_),
      time2Field_(time2_), notchField_(notch_), set1Field_(set1_), set2Field_(set2_),
      outAddressField_(outAddress_), outNumberField_(outNumber_), ifValueField_(ifValue_),
      elseValueField_(elseValue_), ifPriorityField_(ifPriority_), elsePriorityField_(elsePriority_),
      dependencyField_(dependency_), kindField_(kind_), outputTypeField_(outputType_),
      numberFlagField_(numberFlag_) {
    // The grid: the header row is the table's own header.
    QStringList headers;
    // The headers come from the text table in order, one for each column.
    for (const QString& h : t::kConditionHeaders)
        headers << h;
    grid_->setHorizontalHeaderLabels(headers);
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setWordWrap(false);
    // Every cell gets its item up front, so drawGrid never finds a null item.
    for (int r = 0; r < kConditionCount; ++r)
        for (int c = 0; c < kConditionColumns; ++c)
            grid_->setItem(r, c, new QTableWidgetItem);
    // Row height follows the font, six pixels above one line of text, since word wrap is off.
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    // Columns wide enough for their longest text, so that no two rows look alike when cut.
    const QFontMetrics fm = grid_->fontMetrics();
    int kindWidth = 0;
    for (const QString& k : t::kConditionKinds)
        kindWidth = std::max(kindWidth, fm.horizontalAdvance(k));
    // Each width measures a sample text in the grid's font and adds 12 or 16 pixels of padding.
    // The kind column is sized to the widest kind name, and the third column is a fixed 18 pixels.
    const int widths[kConditionColumns] = {fm.horizontalAdvance(QStringLiteral("000")) + 12,
                                           kindWidth + 16,
                                           18,
                                           fm.horizontalAdvance(QStringLiteral("№ усл = 255")) + 16,
                                           fm.horizontalAdvance(QStringLiteral("-100000 / 6553,5")) + 16,
                                           fm.horizontalAdvance(QStringLiteral("255 / D127")) + 16,
                                           fm.horizontalAdvance(QStringLiteral("25,5 p15")) + 16,
                                           fm.horizontalAdvance(QStringLiteral("Знач. ELSE")) + 16,
                                           fm.horizontalAdvance(QStringLiteral("Зависит от")) + 16,
                                           fm.horizontalAdvance(QStringLiteral("Твкл / Оп3")) + 16,
                                           fm.horizontalAdvance(QStringLiteral("00:00:00")) + 16,
                                           fm.horizontalAdvance(QStringLiteral("Задержка")) + 16,
                                           fm.horizontalAdvance(QStringLiteral("00:00:00")) + 16};
    for (int c = 0; c < kConditionColumns; ++c)
        grid_->setColumnWidth(c, widths[c]);

    // The editor.
    number_->setReadOnly(true);
    // The combo's item positions follow the order of kConditionKinds.
    for (const QString& k : t::kConditionKinds)
        kind_->addItem(k);
    auto* head = new QFormLayout;
    head->addRow(t::kRowNumber, number_);
    // The kind caption stands on its own row, and the list below it spans the full width.
    head->addRow(new QLabel(t::kKindCaption));
    head->addRow(kind_);

    operand1Form_->addRow(t::kAddress, adr1_);
    operand1Form_->addRow(t::kInOutNumber, num1_);
    operand1Form_->addRow(t::kTimeEntry, time1_);

    auto* numberLayout = new QHBoxLayout(numberGroup_);
    numberLayout->addWidget(notch_);
    numberLayout->addStretch(1);
    auto* setForm = new QFormLayout(setPoints_);
    setForm->setContentsMargins(0, 0, 0, 0);
    setForm->addRow(t::kSetPoint1, set1_);
    setForm->addRow(t::kSetPoint2, set2_);
    operand2Form_->addRow(t::kAddress, adr2_);
    operand2Form_->addRow(t::kInOutNumber, num2_);
    operand2Form_->addRow(t::kTimeEntry, time2_);
    // These three rows have no text label, so setCaption finds nothing to rename on them;
    // drawPanel shows and hides them through setRowVisible alone.
    operand2Form_->addRow(numberFlag_);
    operand2Form_->addRow(numberGroup_);
    operand2Form_->addRow(setPoints_);
    // No input mask: the time check puts each part into the entry in turn.
    for (QLineEdit* e : {time1_, time2_})
        e->setMaxLength(8);

    auto* types = new QHBoxLayout(outputTypeRow_);
    types->setContentsMargins(0, 0, 0, 0);
    // Button i gets id i in the group, so an id is also the index into outputButtons_ that
    // drawPanel uses with kOutputAnalog, kOutputDiscrete and kOutputNone.
    for (int i = 0; i < 3; ++i) {
        outputButtons_[i] = new QRadioButton(t::kOutputTypes[i]);
        outputType_->addButton(outputButtons_[i], i);
        types->addWidget(outputButtons_[i]);
    }
    types->addStretch(1);
    auto* priorities = new QHBoxLayout(priorityRow_);
    priorities->setContentsMargins(0, 0, 0, 0);
    priorities->addWidget(ifPriority_);
    priorities->addWidget(elsePriority_);
    priorities->addStretch(1);
    // The type buttons take a whole row with no caption, and drawPanel hides that row when no
    // button is visible.
    outputForm_->addRow(outputTypeRow_);
    outputForm_->addRow(t::kAddress, outAddress_);
    outputForm_->addRow(t::kOutputNumber, outNumber_);
    outputForm_->addRow(t::kIfValue, ifValue_);
    outputForm_->addRow(t::kElseValue, elseValue_);
    outputForm_->addRow(t::kPriority, priorityRow_);

    auto* dependencyRow = new QFormLayout;
    dependencyRow->addRow(t::kDependency, dependency_);

    // The editor in two columns: the operands in the first, the output in the second. It scrolls
    // inside its own pane on a low screen; "Применить" and "Очистить" stay under it in sight.
    auto* operands = new QVBoxLayout;
    operands->addLayout(head);
    operands->addWidget(operand1_);
    operands->addWidget(operand2_);
    operands->addStretch(1);
    auto* outputs = new QVBoxLayout;
    outputs->addWidget(output_);
    outputs->addLayout(dependencyRow);
    outputs->addStretch(1);
    auto* fields = new QWidget;
    auto* columns = new QHBoxLayout(fields);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->addLayout(operands);
    columns->addLayout(outputs);
    // Sideways scrolling is off, and the minimum width is the fields' width plus a scroll bar's. A
    // vertical bar that appears therefore covers no entry.
    auto* fieldsScroll = new QScrollArea;
    fieldsScroll->setWidgetResizable(true);
    fieldsScroll->setFrameShape(QFrame::NoFrame);
    fieldsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fieldsScroll->setWidget(fields);
    fieldsScroll->setMinimumWidth(fields->sizeHint().width() +
                                  style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(apply_);
    buttons->addWidget(clear_);
    buttons->addStretch(1);
    // The pane is the one piece the outer layout moves between side by side and stacked;
    // resizeEvent and minimumSizeHint both read its minimum size.
    editorPane_ = new QWidget(this);
    auto* pane = new QVBoxLayout(editorPane_);
    pane->setContentsMargins(0, 0, 0, 0);
    // The scrolling fields take all spare height, and the button row stays at the pane's foot.
    pane->addWidget(fieldsScroll, 1);
    pane->addLayout(buttons);

    // The grid wants its number, kind and operands in sight; the editor stands beside it where the
    // page is wide enough for both, under it where not.
    for (int c = 0; c <= kLastKeyColumn; ++c)
        keyColumnsWidth_ += widths[c];
    // keyColumnsWidth_ is the sum of the widths of columns 0 to kLastKeyColumn, plus both frame
    // edges and a scroll bar. It is the narrowest grid that resizeEvent still accepts beside the
    // editor.
    keyColumnsWidth_ += 2 * grid_->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The layout starts side by side; the first resizeEvent switches it to stacked if the page is
    // too narrow.
    layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    // The page's minimum is its own (minimumSizeHint), not that of grid and editor side by side.
    layout_->setSizeConstraint(QLayout::SetNoConstraint);
    // The grid takes spare width and the editor pane keeps its own; resizeEvent changes the pane's
    // factor when stacked.
    layout_->addWidget(grid_, 1);
    layout_->addWidget(editorPane_, 0);

    // Every wrapper in this list was built in the initializer list over a widget made before it,
    // so the tab gets live controls.
    editor_ = std::make_unique<ConditionsTab>(
        image, ConditionControls{numberField_,       kindField_,       outputTypeField_, outAddressField_,
                                 outNumberField_,    ifValueField_,    elseValueField_,  ifPriorityField_,
                                 elsePriorityField_, dependencyField_, adr1Field_,       num1Field_,
                                 time1Field_,        adr2Field_,       num2Field_,       time2Field_,
                                 numberFlagField_,   notchField_,      set1Field_,       set2Field_},
        dialogs);
    // The callbacks are set before setDefaults and showConditionGrid, so the redraws those calls
    // ask for already reach the widgets.
    editor_->gridChanged = [this] { drawGrid(); };
    editor_->panelChanged = [this] { drawPanel(); };
    editor_->rowShown = [this](int row) { selectRow(row); };
    editor_->setDefaults();
    editor_->showConditionGrid();

    // Grid row 0 is condition 1, so a click shows condition row + 1.
    connect(grid_, &QTableWidget::cellClicked, this,
            [this](int row, int) { editor_->showCondition(row + 1); });
    // Skips the -1 that Qt passes when no cell is current, and a move within the same row.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row >= 0 && row != previous)
            editor_->showCondition(row + 1);
    });
    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int) { editor_->kindChanged(); });
    connect(numberFlag_, &QCheckBox::toggled, this, [this](bool) { editor_->numberFlagChanged(); });
    connect(outputType_, &QButtonGroup::idClicked, this, [this](int) { editor_->outputTypeChanged(); });
    connect(apply_, &QPushButton::clicked, this, [this] { editor_->applyCondition(); });
    connect(clear_, &QPushButton::clicked, this, [this] { editor_->clearConditions(); });
}

ConditionsPage::~ConditionsPage() = default;

// Any other change of the configuration leaves the grid as it is.
void ConditionsPage::configurationChanged(ConfigViews views) {
    if (views & ViewConditions)
        editor_->showConditionGrid();
}

// selectRow blocks the grid's signals, so condition 1 is shown by the explicit call below rather
// than by the row change.
void ConditionsPage::selectFirstRows() {
    selectRow(1);
    editor_->showCondition(1);
}

// Only the two buttons that write to the image are disabled during a transfer; the entries stay
// editable.
void ConditionsPage::setTransferRunning(bool running) {
    apply_->setEnabled(!running);
    clear_->setEnabled(!running);
}

// Gives the size of the stacked layout: the wider of grid and pane, and both heights plus the
// spacing. For example a grid of 300 by 200 and a pane of 400 by 350 with spacing 6 and no margins
// give 400 by 556. resizeEvent stacks the two on any page narrower than side by side needs, so
// this size is enough.
QSize ConditionsPage::minimumSizeHint() const {
    const QSize grid = grid_->minimumSizeHint(), editor = editorPane_->minimumSizeHint();
    const QMargins m = layout_->contentsMargins();
    return {std::max(grid.width(), editor.width()) + m.left() + m.right(),
            grid.height() + layout_->spacing() + editor.height() + m.top() + m.bottom()};
}

void ConditionsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QMargins m = layout_->contentsMargins();
    // For example key columns of 500, spacing 6, a pane minimum of 400 and margins of 9 each give
    // 924: at 924 pixels the two stand side by side, and at 923 they stack.
    const int sideBySide =
        keyColumnsWidth_ + layout_->spacing() + editorPane_->minimumSizeHint().width() + m.left() + m.right();
    const bool wide = width() >= sideBySide;
    const auto direction = wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // The direction and stretch change only when the choice flips, not on every resize.
    if (layout_->direction() != direction) {
        layout_->setDirection(direction);
        // Under the grid the editor shares the height with it; beside it, it keeps its width.
        layout_->setStretchFactor(editorPane_, wide ? 0 : 1);
    }
}

// Takes a condition number counting from 1. Signals are blocked, so marking the row does not call
// showCondition; rowShown and selectFirstRows use this after the tab has already chosen what to
// show.
void ConditionsPage::selectRow(int row) {
    const QSignalBlocker block(grid_);
    grid_->setCurrentCell(row - 1, 0);
    grid_->selectRow(row - 1);
}

// A cell outside the grid has no item and yields an empty string.
QString ConditionsPage::cell(int row, int column) const {
    const QTableWidgetItem* item = grid_->item(row, column);
    return item ? item->text() : QString();
}

// The tab's grid is indexed [row][column] from 0. The tooltip repeats the text, so a cell cut by
// its column width can still be read in full.
void ConditionsPage::drawGrid() {
    const auto& rows = editor_->grid();
    for (int r = 0; r < kConditionCount; ++r)
        for (int c = 0; c < kConditionColumns; ++c) {
            QTableWidgetItem* item = grid_->item(r, c);
            item->setText(rows[r][c]);
            item->setToolTip(rows[r][c]);
        }
}

// An operand group is shown only when at least one of its rows is. The type row is shown when at
// least one of the three buttons is, and p.values shows or hides both values and the priority row
// together.
void ConditionsPage::drawPanel() {
    const ConditionPanel& p = editor_->panel();
    operand1_->setTitle(p.operand1Title);
    operand2_->setTitle(p.operand2Title);
    operand1_->setVisible(p.adr1 || p.num1 || p.time1);
    operand2_->setVisible(p.adr2 || p.num2 || p.time2 || p.numberFlag || p.numberGroup || p.setPoints);
    operand1Form_->setRowVisible(adr1_, p.adr1);
    operand1Form_->setRowVisible(num1_, p.num1);
    operand1Form_->setRowVisible(time1_, p.time1);
    setCaption(operand1Form_, num1_, p.num1Caption);
    operand2Form_->setRowVisible(adr2_, p.adr2);
    operand2Form_->setRowVisible(num2_, p.num2);
    operand2Form_->setRowVisible(time2_, p.time2);
    operand2Form_->setRowVisible(numberFlag_, p.numberFlag);
    operand2Form_->setRowVisible(numberGroup_, p.numberGroup);
    operand2Form_->setRowVisible(setPoints_, p.setPoints);
    setCaption(operand2Form_, adr2_, p.adr2Caption);
    setCaption(operand2Form_, num2_, p.num2Caption);
    output_->setVisible(p.outputGroup);
    outputButtons_[kOutputAnalog]->setVisible(p.outputAnalog);
    outputButtons_[kOutputDiscrete]->setVisible(p.outputDiscrete);
    outputButtons_[kOutputNone]->setVisible(p.outputNone);
    outputForm_->setRowVisible(outputTypeRow_, p.outputAnalog || p.outputDiscrete || p.outputNone);
    outputForm_->setRowVisible(outAddress_, p.outAddress);
    outputForm_->setRowVisible(ifValue_, p.values);
    outputForm_->setRowVisible(elseValue_, p.values);
    outputForm_->setRowVisible(priorityRow_, p.values);
    setCaption(outputForm_, ifValue_, p.ifCaption);
    setCaption(outputForm_, elseValue_, p.elseCaption);
}

} // namespace vextor
