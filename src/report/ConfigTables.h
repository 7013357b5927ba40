#pragma once
// A configuration as the report's tables show it: the sensors and the input/output assignment in the
// cells the tabs show, each tactic in use with its main set points, and the conditions in use.
#include "config/ConfigImage.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vextor::report {

struct Table {
    QString title;
    QStringList header;
    std::vector<QStringList> rows;
};

// "Датчики": all six channels, as the tab's grid.
Table sensorTable(const ConfigImage& image);
// The assigned rows of the four assignment tables, one table with the table's name in front.
Table assignmentTable(const ConfigImage& image);
// One table per tactic switched on in KindSystems: its set points as the dump names and shows them.
std::vector<Table> tacticTables(const ConfigImage& image);
// The conditions whose kind is not "НЕТ условия", as the tab's grid.
Table conditionTable(const ConfigImage& image);

} // namespace vextor::report
