/*
 * A separate top-level window for editing the chart's settings: the vertical scale limits and, for
 * each trace, an offset, a multiplier, a plot flag and a colour. Each widget is wrapped in a field
 * adapter, and entries_ holds pointers to those adapters, so showChartEntries copies settings_
 * into the widgets and applyChartEntries copies them back. settings_ is read from colorsIni_ in
 * the constructor and again by loadAndApply. apply validates the entries into a copy and saves it
 * to the file; only when the save succeeds does it keep the copy, hide the window and call
 * applied.
 */
#include "ChartSettingsWindow.h"

#include "ChartSettingsTexts.h"
#include "EntryKeyFilter.h"
#include "base/NumericConversions.h"
#include "base/UserDialogs.h"
#include "base/ui/WidgetFields.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vextor::monitor {

namespace t = monitor_texts;

namespace {

// The packed colour holds red in the low byte, green in bits 8 to 15 and blue in bits 16 to 23,
// and the top byte is ignored; for example 0x0000FF gives pure red and 0xFF0000 gives pure blue.
QColor toQColor(uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// Reverses toQColor and drops the alpha channel, so the top byte is always zero; for example
// QColor(0, 255, 0) becomes 0x00FF00.
uint32_t fromQColor(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

// A swatch button behind the colour seam: it shows the colour it holds.
class SwatchField : public ColourField {
public:
    // Starts at 0 (black) so that the button is styled before showChartEntries sets the stored
    // colour.
    explicit SwatchField(QPushButton* button) : button_(button) { setColour(0); }
    uint32_t colour() const override { return colour_; }
    // colour() returns the stored value; the style sheet only mirrors it as the #rrggbb name of
    // the colour.
    void setColour(uint32_t colour) override {
        colour_ = colour;
        button_->setStyleSheet(
            QStringLiteral("background-color: %1; border: 1px solid gray;").arg(toQColor(colour).name()));
    }

private:
    QPushButton* button_;
    uint32_t colour_ = 0;
};

QLineEdit* numberEdit(QWidget* parent, EntryKeyFilter* keys) {
    auto* edit = new QLineEdit(parent);
    // The width fits the sample text "-1000000,0" plus 16 pixels for the frame and margins.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-1000000,0")) + 16);
    // Every number edit is watched by the same signed-decimal key filter, so they all accept the
    // same keys.
    keys->watch(edit);
    return edit;
}

QString traceTitle(int trace) {
    // An analog input's title is the head text followed by the series index itself, not by its
    // position in the input range.
    if (trace >= kFirstAnalogInSeries && trace < kFirstAnalogInSeries + kAnalogInputs)
        return t::kOwnInputGroupHead + QString::number(trace);
    switch (trace) {
    case kFirstAnalogOutSeries:
        return t::kOwnOutput1Group;
    case kFirstAnalogOutSeries + 1:
        return t::kOwnOutput2Group;
    case kSlaveAnalogInSeries:
        return t::kSlaveInputGroup;
    // Any index that matches no other case falls through to the slave output title.
    default:
        return t::kSlaveOutputGroup;
    }
}

} // namespace

// Holds one trace's widgets and the adapters that wrap them. entries_ stores raw pointers into
// these unique_ptrs, so a Trace must outlive every use of entries_.
struct ChartSettingsWindow::Trace {
    QGroupBox* group = nullptr;
    QLineEdit* offset = nullptr;
    QLineEdit* multiplier = nullptr;
    QCheckBox* plot = nullptr;
    QPushButton* swatch = nullptr;
    QLineEdit* name = nullptr;
    std::unique_ptr<LineEditField> offsetField, multiplierField, nameField;
    std::unique_ptr<CheckBoxField> plotField;
    std::unique_ptr<SwatchField> colourField;
};

ChartSettingsWindow::ChartSettingsWindow(UserDialogs& dialogs, QString colorsIni, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), colorsIni_(std::move(colorsIni)),
      // Held from the start, so that a "Применить" before the monitor's first "Старт" saves what the
      // file holds (or the defaults) rather than a set of zeros.
      settings_(loadChartSettings(colorsIni_)) {
    setWindowTitle(t::kChartSettingsTitle);
    // The default colour chooser, kept as a replaceable function that pickColour calls. A
    // cancelled dialog gives an invalid colour, which is returned as nullopt.
    chooseColour = [this](uint32_t start) -> std::optional<uint32_t> {
        const QColor chosen = QColorDialog::getColor(toQColor(start), this);
        if (!chosen.isValid())
            return std::nullopt;
        return fromQColor(chosen);
    };
    // Created before any numberEdit call, because every number edit is registered with this
    // filter.
    keys_ = EntryKeyFilter::signedDecimal(this);

    auto* layout = new QVBoxLayout(this);
    auto* scale = new QGroupBox(t::kScaleGroup, this);
    auto* scaleRow = new QHBoxLayout(scale);
    scaleMin_ = numberEdit(scale, keys_);
    scaleMax_ = numberEdit(scale, keys_);
    scaleRow->addWidget(new QLabel(t::kScaleMin, scale));
    scaleRow->addWidget(scaleMin_);
    scaleRow->addSpacing(16);
    scaleRow->addWidget(new QLabel(t::kScaleMax, scale));
    scaleRow->addWidget(scaleMax_);
    scaleRow->addStretch();
    layout->addWidget(scale);
    // The order matters: editFields_[0] becomes the minimum and editFields_[1] the maximum, as the
    // next two lines read them.
    for (QLineEdit* edit : {scaleMin_, scaleMax_})
        editFields_.push_back(std::make_unique<LineEditField>(edit));
    entries_.scaleMin = editFields_[0].get();
    entries_.scaleMax = editFields_[1].get();

    // The own inputs in the first row, the last two inputs and the two outputs in the second; the
    // slave's traces below them are not offered.
    auto* grid = new QGridLayout;
    // Trace 0 gets no group. The rest fill a four-column grid: for example trace 6 goes to row
    // (6-1)/4 = 1 and column (6-1)%4 = 1.
    for (int trace = 1; trace < kSeriesCount; ++trace) {
        QGroupBox* group = buildTrace(trace, traceTitle(trace));
        grid->addWidget(group, (trace - 1) / 4, (trace - 1) % 4);
        // The slave's traces still get widgets and entries, so showChartEntries and
        // applyChartEntries still reach them; they are only hidden.
        if (trace >= kSlaveAnalogInSeries)
            group->hide();
    }
    layout->addLayout(grid);

    // The poll period is not set here: the monitor's cycle keeps its own pace.
    auto* period = new QWidget(this);
    auto* periodRow = new QHBoxLayout(period);
    periodRow->setContentsMargins(0, 0, 0, 0);
    periodRow->addWidget(new QLabel(t::kPollPeriod, period));
    // This edit is neither stored nor wrapped in a field, so nothing typed into it is ever read.
    periodRow->addWidget(new QLineEdit(period));
    periodRow->addStretch();
    period->hide();
    layout->addWidget(period);

    apply_ = new QPushButton(t::kApply, this);
    connect(apply_, &QPushButton::clicked, this, [this] { apply(); });
    layout->addWidget(apply_, 0, Qt::AlignRight);

    // The layout is activated before sizeHint is read, so that the fixed size covers every group
    // that is shown.
    layout->activate();
    setFixedSize(sizeHint());
    // Called only after all the entries pointers, including those set in buildTrace, are in place.
    showChartEntries(settings_, entries_);
}

ChartSettingsWindow::~ChartSettingsWindow() = default;

// Creates the Trace in traces_[trace] and points entries_.traces[trace] at its adapters; the
// constructor calls it once for each trace from 1 upward.
QGroupBox* ChartSettingsWindow::buildTrace(int trace, const QString& title) {
    auto& slot = traces_[static_cast<size_t>(trace)];
    slot = std::make_unique<Trace>();
    Trace& tr = *slot;
    tr.group = new QGroupBox(title, this);
    auto* grid = new QGridLayout(tr.group);
    tr.offset = numberEdit(tr.group, keys_);
    tr.multiplier = numberEdit(tr.group, keys_);
    tr.plot = new QCheckBox(t::kPlot, tr.group);
    tr.swatch = new QPushButton(tr.group);
    // The swatch takes the offset edit's width, already fixed by numberEdit, and the check box's
    // height, so it lines up with both columns.
    tr.swatch->setFixedSize(tr.offset->width(), tr.plot->sizeHint().height());
    tr.swatch->setCursor(Qt::PointingHandCursor);
    connect(tr.swatch, &QPushButton::clicked, this, [this, trace] { pickColour(trace); });
    grid->addWidget(new QLabel(t::kOffset, tr.group), 0, 0);
    grid->addWidget(tr.offset, 0, 1);
    grid->addWidget(new QLabel(t::kMultiplier, tr.group), 1, 0);
    grid->addWidget(tr.multiplier, 1, 1);
    grid->addWidget(tr.plot, 2, 0);
    grid->addWidget(tr.swatch, 2, 1);

    tr.offsetField = std::make_unique<LineEditField>(tr.offset);
    tr.multiplierField = std::make_unique<LineEditField>(tr.multiplier);
    tr.plotField = std::make_unique<CheckBoxField>(tr.plot);
    tr.colourField = std::make_unique<SwatchField>(tr.swatch);
    TraceEntries& e = entries_.traces[static_cast<size_t>(trace)];
    e.offset = tr.offsetField.get();
    e.multiplier = tr.multiplierField.get();
    e.plot = tr.plotField.get();
    e.colour = tr.colourField.get();

    // Only analog inputs get a name field. It is hidden but still wired into the entries, so the
    // stored name survives a load and save unchanged.
    if (trace >= kFirstAnalogInSeries && trace < kFirstAnalogInSeries + kAnalogInputs) {
        // The names keep the series' titles; they are carried in the file but not edited here.
        auto* label = new QLabel(t::kTraceName, tr.group);
        tr.name = new QLineEdit(tr.group);
        tr.name->setMaxLength(kTraceNameMax);
        grid->addWidget(label, 3, 0, 1, 2);
        grid->addWidget(tr.name, 4, 0, 1, 2);
        label->hide();
        tr.name->hide();
        tr.nameField = std::make_unique<LineEditField>(tr.name);
        e.name = tr.nameField.get();
    }
    return tr.group;
}

// Does nothing when chooseColour is empty, and the swatch keeps its colour when the dialog is
// cancelled. The new colour reaches the settings only through apply.
void ChartSettingsWindow::pickColour(int trace) {
    SwatchField& field = *traces_[static_cast<size_t>(trace)]->colourField;
    if (!chooseColour)
        return;
    if (const std::optional<uint32_t> chosen = chooseColour(field.colour()))
        field.setColour(*chosen);
}

// Re-reads the file on every call and returns what it read, whether or not the window is open.
ChartSettings ChartSettingsWindow::loadAndApply() {
    settings_ = loadChartSettings(colorsIni_);
    // An open window keeps what the user is typing; a hidden one takes the new settings at once, so
    // that its fields never hold an older set.
    if (!isVisible())
        showChartEntries(settings_, entries_);
    return settings_;
}

void ChartSettingsWindow::apply() {
    // Works on a copy so that a failed save leaves settings_ as it was.
    ChartSettings next = settings_;
    {
        // While this scope is alive, validation messages go through dialogs_; the scope ends
        // before the save.
        const ValidationDialogsScope route(&dialogs_);
        applyChartEntries(entries_, next);
    }
    QString error;
    // When the save fails the window stays open, with the user's entries intact.
    if (!saveChartSettings(colorsIni_, next, &error)) {
        dialogs_.message(t::kChartSettingsSaveFailed.arg(QDir::toNativeSeparators(colorsIni_), error));
        return;
    }
    settings_ = next;
    hide();
    if (applied)
        applied(settings_);
}

// Spontaneous show events come from the window system, such as a restore from the task bar. Only a
// show requested by the program reloads the fields and centres the window.
void ChartSettingsWindow::showEvent(QShowEvent* event) {
    // Coming back from the task bar is no new opening: the entries stay as they were.
    if (!event->spontaneous()) {
        showChartEntries(settings_, entries_);
        centre();
    }
    QWidget::showEvent(event);
}

void ChartSettingsWindow::centre() {
    // screen() can return null, and then the window is not moved.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

// These accessors return nullptr for trace 0 and for any index out of range. nameEdit is also null
// for traces other than the analog inputs, because buildTrace creates a name edit only for those.
QLineEdit* ChartSettingsWindow::offsetEdit(int trace) const {
    return trace > 0 && trace < kSeriesCount ? traces_[static_cast<size_t>(trace)]->offset : nullptr;
}
QLineEdit* ChartSettingsWindow::multiplierEdit(int trace) const {
    return trace > 0 && trace < kSeriesCount ? traces_[static_cast<size_t>(trace)]->multiplier : nullptr;
}
QCheckBox* ChartSettingsWindow::plotBox(int trace) const {
    return trace > 0 && trace < kSeriesCount ? traces_[static_cast<size_t>(trace)]->plot : nullptr;
}
QPushButton* ChartSettingsWindow::swatch(int trace) const {
    return trace > 0 && trace < kSeriesCount ? traces_[static_cast<size_t>(trace)]->swatch : nullptr;
}
QLineEdit* ChartSettingsWindow::nameEdit(int trace) const {
    return trace > 0 && trace < kSeriesCount ? traces_[static_cast<size_t>(trace)]->name : nullptr;
}
QGroupBox* ChartSettingsWindow::traceGroup(int trace) const {
    return trace > 0 && trace < kSeriesCount ? traces_[static_cast<size_t>(trace)]->group : nullptr;
}

} // namespace vextor::monitor
