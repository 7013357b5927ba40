/*
 * Builds the sensors tab: a read-only grid with one row per channel and three columns, and a side
 * panel holding the selected channel's number, its kind and one of three parameter groups, with an
 * apply button below. Each widget is wrapped in a field object, and these fields are handed to a
 * SensorsTab over the ConfigImage. The page draws only what the editor reports through its
 * gridChanged and panelChanged callbacks, and forwards row picks, kind changes and apply presses
 * to it. Grid rows count from 0, while the editor numbers sensors from 1.
 */
#include "SensorsPage.h"

#include "config/TabTexts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vextor {

namespace t = tab_texts;

namespace {

// Width of the fields themselves; the scroll bar's extent is added on top of it further down.
constexpr int kSidePanelWidth = 260;

QLineEdit* makeEdit(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setMaximumWidth(120);
    return e;
}

} // namespace

// Each field wrapper is initialized from a widget member set earlier in this list, which works
// only if the header declares the widgets before the fields, since members are initialized in
// declaration order.
SensorsPage::SensorsPage(ConfigImage& image, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent), grid_(new QTableWidget(kSensorCount, 3, this)), number_(makeEdit(this)),
      kind_(new QComboBox(this)), apply_(new QPushButton(t::kApply, this)),
      resistanceGroup_(new QGroupBox(t::kExecutionGroup, this)), r0_(makeEdit(this)),
      wiring_(new QButtonGroup(this)), resistanceLines_(makeEdit(this)), material_(new QListWidget(this)),
      lm235Group_(new QGroupBox(t::kExecutionGroup, this)), voltage_(makeEdit(this)),
      lm235Lines_(makeEdit(this)), rangeGroup_(new QGroupBox(t::kExecutionGroup, this)),
      rangeInner_(new QGroupBox(this)), min_(makeEdit(this)), max_(makeEdit(this)),
      shuntLabel_(new QLabel(t::kShuntCaption, this)), shunt_(makeEdit(this)), numberField_(number_),
      r0Field_(r0_), resistanceLinesField_(resistanceLines_), voltageField_(voltage_),
      lm235LinesField_(lm235Lines_), minField_(min_), maxField_(max_), shuntField_(shunt_), kindField_(kind_),
      wiringField_(wiring_), materialField_(material_) {
    // The grid.
    grid_->setHorizontalHeaderLabels({t::kColNumber, t::kColType, t::kColExecution});
    grid_->verticalHeader()->hide();
    // The grid only displays values; a channel is changed through the side panel and the apply
    // button.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A description wider than its column ends in "…" on its one line (the tooltip has it whole);
    // wrapped, it would be cut at the row's foot with no sign that more follows.
    grid_->setWordWrap(false);
    grid_->setColumnWidth(0, 55);
    grid_->setColumnWidth(1, 160);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // Every cell gets its item here, because drawGrid calls item(r, c) and uses the result with no
    // null check.
    for (int r = 0; r < kSensorCount; ++r)
        for (int c = 0; c < 3; ++c)
            grid_->setItem(r, c, new QTableWidgetItem);
    auto* gridBox = new QGroupBox(t::kOwnSensors, this);
    auto* gridLayout = new QVBoxLayout(gridBox);
    gridLayout->addWidget(grid_);

    // The selected channel and its kind.
    number_->setReadOnly(true);
    for (const QString& item : t::kKindItems)
        kind_->addItem(item);
    auto* kindBox = new QGroupBox(t::kKindChoice, this);
    auto* kindLayout = new QVBoxLayout(kindBox);
    kindLayout->addWidget(kind_);

    // Resistance thermometer.
    auto* wiringBox = new QGroupBox(t::kWiringChoice, this);
    auto* wiringLayout = new QVBoxLayout(wiringBox);
    // The button id equals the radio's index in kWiringItems, so the group's checkedId is that
    // index.
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(t::kWiringItems[i], wiringBox);
        wiring_->addButton(b, i);
        wiringLayout->addWidget(b);
    }
    // The fixed height below assumes every row is as tall as the first: four materials 18 px high
    // in a 1 px frame give 4*18 + 2 = 74 px.
    for (const QString& item : t::kMaterialItems)
        material_->addItem(item);
    // Every material in sight without a scroll bar of its own.
    material_->setFixedHeight(material_->sizeHintForRow(0) * material_->count() +
                              2 * material_->frameWidth());
    // The scheme beside the materials: one above the other they would make the panel taller than a
    // small screen's working area.
    auto* wiringAndMaterial = new QHBoxLayout;
    wiringAndMaterial->addWidget(wiringBox, 0, Qt::AlignTop);
    wiringAndMaterial->addWidget(material_, 1);
    auto* resistanceLayout = new QFormLayout(resistanceGroup_);
    // Each caption sits above its edit, so it does not share a line with the edit inside the
    // panel's fixed width.
    resistanceLayout->setRowWrapPolicy(QFormLayout::WrapAllRows);
    resistanceLayout->addRow(t::kR0Caption, r0_);
    resistanceLayout->addRow(t::kLinesCaption, resistanceLines_);
    resistanceLayout->addRow(wiringAndMaterial);

    // LM235.
    auto* lm235Layout = new QFormLayout(lm235Group_);
    lm235Layout->setRowWrapPolicy(QFormLayout::WrapAllRows);
    lm235Layout->addRow(t::kVoltageCaption, voltage_);
    lm235Layout->addRow(t::kLinesCaption, lm235Lines_);

    // Voltage and current ranges.
    auto* innerLayout = new QFormLayout(rangeInner_);
    innerLayout->addRow(t::kMinCaption, min_);
    innerLayout->addRow(t::kMaxCaption, max_);
    innerLayout->addRow(shuntLabel_, shunt_);
    auto* rangeLayout = new QVBoxLayout(rangeGroup_);
    rangeLayout->addWidget(rangeInner_);

    // The three parameter groups share one place of the height of the tallest, so "Применить"
    // stays where it is whichever kind is chosen.
    auto* groups = new QWidget(this);
    auto* groupsLayout = new QVBoxLayout(groups);
    groupsLayout->setContentsMargins(0, 0, 0, 0);
    groupsLayout->addWidget(resistanceGroup_);
    groupsLayout->addWidget(lm235Group_);
    groupsLayout->addWidget(rangeGroup_);
    groupsLayout->addStretch(1);
    // This minimum is computed once, here; it does not follow later changes such as the shunt row
    // being hidden.
    groups->setMinimumHeight(std::max({resistanceGroup_->sizeHint().height(),
                                       lm235Group_->sizeHint().height(), rangeGroup_->sizeHint().height()}));

    // The channel's fields scroll inside the panel on a low screen; "Применить" stays under them in
    // sight.
    auto* fields = new QWidget;
    auto* side = new QVBoxLayout(fields);
    side->setContentsMargins(0, 0, 0, 0);
    auto* numberRow = new QFormLayout;
    numberRow->addRow(t::kColNumber, number_);
    side->addLayout(numberRow);
    side->addWidget(kindBox);
    side->addWidget(groups);
    side->addStretch(1);
    auto* fieldsScroll = new QScrollArea(this);
    fieldsScroll->setWidgetResizable(true);
    fieldsScroll->setFrameShape(QFrame::NoFrame);
    fieldsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fieldsScroll->setWidget(fields);
    auto* sidePanel = new QWidget(this);
    // The extra width is taken by the vertical scroll bar when it appears, so the fields keep
    // their full width.
    sidePanel->setFixedWidth(kSidePanelWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    auto* sideLayout = new QVBoxLayout(sidePanel);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(fieldsScroll, 1);
    sideLayout->addWidget(apply_);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(gridBox, 1);
    layout->addWidget(sidePanel);

    // The callbacks are assigned before setDefaults and showSensorTable, so any redraw those calls
    // ask for already reaches drawGrid and drawPanel.
    editor_ = std::make_unique<SensorsTab>(
        image,
        SensorControls{numberField_, kindField_, r0Field_, wiringField_, resistanceLinesField_,
                       materialField_, voltageField_, lm235LinesField_, minField_, maxField_, shuntField_},
        dialogs);
    editor_->gridChanged = [this] { drawGrid(); };
    editor_->panelChanged = [this] { drawPanel(); };
    editor_->setDefaults();
    editor_->showSensorTable();

    // currentCellChanged does not fire for a click on the row that is already current, so clicks
    // are forwarded here as well; row 0 becomes sensor 1.
    connect(grid_, &QTableWidget::cellClicked, this,
            [this](int row, int) { editor_->selectSensor(row + 1); });
    // Also catches keyboard moves. Row -1 (no current cell) is ignored, and so is a move between
    // columns of the same row.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (row >= 0 && row != previous)
            editor_->selectSensor(row + 1);
    });
    connect(kind_, &QComboBox::currentIndexChanged, this, [this](int) { editor_->kindChanged(); });
    connect(apply_, &QPushButton::clicked, this, [this] { editor_->applySensor(); });
}

SensorsPage::~SensorsPage() = default;

// The table is reloaded only when the sensors view is among the changed views.
void SensorsPage::configurationChanged(ConfigViews views) {
    if (views & ViewSensors)
        editor_->showSensorTable();
}

// selectRow blocks the grid's signals, so the editor is told about sensor 1 explicitly, and only
// once.
void SensorsPage::selectFirstRows() {
    selectRow(1);
    editor_->selectSensor(1);
}

void SensorsPage::setTransferRunning(bool running) {
    transferRunning_ = running;
    // Apply needs both the editor's panel to allow it and no transfer running; drawPanel uses the
    // same rule, so whichever runs last gives the same result.
    apply_->setEnabled(editor_->panel().applyEnabled && !running);
}

// row counts from 1, so row 1 selects grid row 0. The blocker stops both calls from reaching the
// currentCellChanged handler, and it releases the grid when it goes out of scope.
void SensorsPage::selectRow(int row) {
    const QSignalBlocker block(grid_);
    grid_->setCurrentCell(row - 1, 0);
    grid_->selectRow(row - 1);
}

// Takes 0-based indexes and returns an empty string for a cell that has no item.
QString SensorsPage::cell(int row, int column) const {
    const QTableWidgetItem* item = grid_->item(row, column);
    return item ? item->text() : QString();
}

// Reads kSensorCount rows from the editor's grid, which must hold at least that many.
void SensorsPage::drawGrid() {
    const auto& rows = editor_->grid();
    for (int r = 0; r < kSensorCount; ++r) {
        grid_->item(r, 0)->setText(rows[r].number);
        grid_->item(r, 1)->setText(rows[r].type);
        grid_->item(r, 2)->setText(rows[r].execution);
        // A narrow window may still cut the long parameter lines: the tooltip has them whole.
        grid_->item(r, 1)->setToolTip(rows[r].type);
        grid_->item(r, 2)->setToolTip(rows[r].execution);
    }
}

void SensorsPage::drawPanel() {
    const SensorPanel& p = editor_->panel();
    // At most one group is shown, the one matching p.group; any other group value hides all three.
    resistanceGroup_->setVisible(p.group == SensorGroup::Resistance);
    lm235Group_->setVisible(p.group == SensorGroup::Lm235);
    rangeGroup_->setVisible(p.group == SensorGroup::Range);
    material_->setVisible(p.materialVisible);
    shuntLabel_->setVisible(p.shuntVisible);
    shunt_->setVisible(p.shuntVisible);
    rangeInner_->setTitle(p.rangeTitle);
    // transferRunning_ is the flag stored by setTransferRunning, so redrawing the panel during a
    // transfer keeps apply disabled.
    apply_->setEnabled(p.applyEnabled && !transferRunning_);
}

} // namespace vextor
