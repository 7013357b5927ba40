/*
 * Builds the report's tables from a configuration image by running the same tabs the editor uses,
 * on a private copy, with controls that show nothing and dialogs that never answer yes. Cells are
 * read back from each tab's grid, so the report shows the values the way the editor does. Tactic
 * tables work differently: they select named fields from the configuration dump, choosing each
 * tactic by bits of KindSystems.
 */
#include "ConfigTables.h"

#include "texts.h"

#include "config/AssignmentTab.h"
#include "config/ConditionsTab.h"
#include "config/ConfigDump.h"
#include "config/GeneralTexts.h"
#include "config/SensorsTab.h"
#include "config/TacticFields.h"
#include "base/UserDialogs.h"

#include <map>

namespace vextor::report {

namespace t = report_texts;

namespace {

// The tabs only show here: nothing they could ask reaches anybody.
class NoDialogs final : public UserDialogs {
public:
    void message(const QString&) override {}
    // Every question is declined: yes/no gives false, yes/no/cancel gives Cancel, and text or file
    // prompts give nothing. Any tab code that asks therefore takes its declining branch.
    bool askYesNo(const QString&, const QString&) override { return false; }
    Answer askYesNoCancel(const QString&, const QString&) override { return Answer::Cancel; }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&, bool) override {
        return {};
    }
};

// name is the table title. on tests the KindSystems byte, and fields lists the dump field names in
// the order their rows appear.
struct Tactic {
    const QString* name;
    bool (*on)(uint8_t kindSystems);
    std::vector<const char*> fields;
};

const std::vector<Tactic>& tactics() {
    // Built once, on the first call. The list order is the order of the tactic tables in the
    // report.
    static const std::vector<Tactic> list{
        {&t::kSupplyVentilation,
         [](uint8_t k) { return (k & kKindSupplyVentilation) != 0; },
         {"PresetTempAir", "PresetTempWarming", "PresetTimeWarming", "Histeresis", "SPVCascadeKoef",
          "BotBorderForHeating", "BotBorderForCooling", "DefaultSpeedInVent", "DefaultSpeedOutVent"}},
        {&t::kHeating,
         [](uint8_t k) { return (k & kKindHeating) != 0; },
         {"CorrTHeat", "DeltaTNightDay", "DeltaTWeekend", "MinTempBackWater", "PresetTempBWNight",
          "SHCascadeKoef", "TempOffPumpH"}},
        {&t::kHotWater, [](uint8_t k) { return (k & kKindHotWater) != 0; }, {"PresetTempWaterHWP"}},
        {&t::kProcess, [](uint8_t k) { return (k & kKindProcess) != 0; }, {"PresetAnyParam"}},
        {&t::kRecuperation,
         [](uint8_t k) { return (k & kKindRecuperationMask) != 0; },
         {"TminGlick", "RecupWinterDeltaTmin", "RecupWinterUmin", "RecupWinterDeltaTmax", "RecupWinterUmax",
          "RecupSummerDeltaTmin", "RecupSummerUmin", "RecupSummerDeltaTmax", "RecupSummerUmax"}},
    };
    return list;
}

} // namespace

Table sensorTable(const ConfigImage& image) {
    // The tab tidies the image as it shows it: it works on a copy.
    ConfigImage copy = image;
    NoDialogs dialogs;
    PlainSensorControls controls;
    SensorsTab tab(copy, controls.controls(), dialogs);
    tab.showSensorTable();
    // Both cells are trimmed, so padding used to align the grid does not reach the report.
    Table table{t::kSensors, {t::kSensorNumber, t::kSensorType, t::kSensorExecution}, {}};
    for (const SensorGridRow& row : tab.grid())
        table.rows.push_back({row.number, row.type.trimmed(), row.execution.trimmed()});
    return table;
}

Table assignmentTable(const ConfigImage& image) {
    // One copy serves all four tables, so whatever one tab changes while it shows stays in place
    // for the next.
    ConfigImage copy = image;
    Table table{t::kAssignment,
                {t::kAssignmentTable, t::kAssignmentRow, t::kAssignmentSignal, t::kAssignmentAddress,
                 t::kAssignmentChannel},
                {}};
    for (const AssignmentTable which : {AssignmentTable::AnalogIn, AssignmentTable::AnalogOut,
                                        AssignmentTable::DiscreteIn, AssignmentTable::DiscreteOut}) {
        PlainEditField row, address, number;
        AssignmentTab tab(copy, which, row, address, number);
        tab.showAssignments();
        const auto pairs = assignmentPairs(copy, which);
        // The row index is bounded by both the tab's row count and the pairs list. Rows whose pair
        // is kUnassigned, and rows at or beyond assignmentImageRows(), are left out.
        for (int i = 0; i < tab.rowCount() && i < static_cast<int>(pairs.size()); ++i) {
            if (pairs[static_cast<size_t>(i)] == kUnassigned || i >= assignmentImageRows(which))
                continue;
            const AssignmentGridRow& g = tab.grid()[static_cast<size_t>(i)];
            table.rows.push_back(
                {assignmentTitle(which).trimmed(), g.number, g.name.trimmed(), g.address, g.channel});
        }
    }
    return table;
}

std::vector<Table> tacticTables(const ConfigImage& image) {
    std::map<QString, const DumpField*> byName;
    const std::vector<DumpField> fields = configurationDumpFields(image);
    // The map holds pointers into fields, which lives to the end of the function. If two fields
    // share a name, the later one wins.
    for (const DumpField& f : fields)
        byName[f.name] = &f;
    std::vector<Table> tables;
    for (const Tactic& tactic : tactics()) {
        if (!tactic.on(image.KindSystems))
            continue;
        Table table{*tactic.name, {t::kSetPoint, QStringLiteral("Поле"), t::kValue}, {}};
        for (const char* name : tactic.fields) {
            const auto it = byName.find(QString::fromLatin1(name));
            // A listed name that the dump does not have is skipped, and no empty row is added.
            if (it != byName.end())
                table.rows.push_back({it->second->section, it->second->name, it->second->value});
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

Table conditionTable(const ConfigImage& image) {
    ConfigImage copy = image;
    NoDialogs dialogs;
    PlainConditionControls controls;
    ConditionsTab tab(copy, controls.controls(), dialogs);
    tab.showConditionGrid();
    // The header is taken from the condition grid's own headers, in their order.
    Table table{t::kConditions, {}, {}};
    for (const QString& h : general_texts::kConditionHeaders)
        table.header << h;
    for (int i = 0; i < kConditionCount; ++i) {
        // Only the low five bits are the kind. The test reads the caller's image, while the row
        // shown comes from the tab's grid of the copy.
        if ((image.Conditions[static_cast<size_t>(i)].Kind & 0x1F) >= kNoConditionKind)
            continue;
        const ConditionGridRow& row = tab.grid()[static_cast<size_t>(i)];
        table.rows.push_back(QStringList(row.begin(), row.end()));
    }
    return table;
}

} // namespace vextor::report
