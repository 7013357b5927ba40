/*
 * Holds every user-visible string of the commissioning report and of its dialog as inline
 * constants, so each file that includes this header shares one object per string. Strings with %1,
 * %2 or %3 are templates filled in order with QString::arg; the dialog code, for instance, fills
 * kReadingDevice with the 1-based device number, the device count and the device name. The reasons
 * grouped under what is not there are lower-case fragments with no final stop. They are meant to
 * go into templates such as kNoConfiguration, kComparisonNotMade or kNoEvents, which add the colon
 * or the full stop themselves.
 */
#pragma once
// The report's own words, as the engineer hands them to the client.
#include <QString>

namespace vextor::report_texts {

// The cover's title and the captions of its project block follow; kDate labels the moment the
// report was made, which the dialog code takes from the current date and time.
inline const QString kTitle = QStringLiteral("Отчёт о наладке");
inline const QString kProject = QStringLiteral("Проект");
inline const QString kProjectFile = QStringLiteral("Файл проекта");
inline const QString kDate = QStringLiteral("Дата и время отчёта");
inline const QString kEngineer = QStringLiteral("Инженер");
inline const QString kProgram = QStringLiteral("Программа");
inline const QString kSource = QStringLiteral("Источник данных");
// The two data-source texts are alternatives: one says the devices were neither polled nor
// compared, the other says they were polled while the report was made.
inline const QString kFromFiles =
    QStringLiteral("только файлы проекта: приборы не опрашивались, сравнение с приборами не выполнялось");
inline const QString kFromDevices =
    QStringLiteral("файлы проекта и приборы, опрошенные при составлении отчёта");
inline const QString kDevices = QStringLiteral("Приборы проекта");
// Page numbering for the running header, filled with the current page and then the page total.
inline const QString kPage = QStringLiteral("Стр. %1 из %2");

// The devices table of the cover.
inline const QString kColName = QStringLiteral("Прибор");
// Column captions of the cover's devices table, in the order their names suggest for the columns.
inline const QString kColKind = QStringLiteral("Вид");
inline const QString kColLink = QStringLiteral("Протокол, адреса");
inline const QString kColIdentity = QStringLiteral("Идентификация");
inline const QString kColConfigFile = QStringLiteral("Файл конфигурации");
inline const QString kColComparison = QStringLiteral("Сравнение");
inline const QString kColEvents = QStringLiteral("События в файле");

inline const QString kKindMaster = QStringLiteral("мастер");
// The slave and single kinds each take one argument, so the kind cell carries a value beside the
// word; the master kind takes none.
inline const QString kKindSlave = QStringLiteral("ведомый %1");
inline const QString kKindSingle = QStringLiteral("одиночный %1");

// Short cell values for the configuration-file and comparison columns; the longer reasons further
// down are for the device sections.
inline const QString kFilePresent = QStringLiteral("есть");
inline const QString kFileMissing = QStringLiteral("нет файла");
inline const QString kFileNotGiven = QStringLiteral("не задан");
inline const QString kFileBad = QStringLiteral("не файл конфигурации");
inline const QString kSame = QStringLiteral("совпадает с прибором");
inline const QString kNotRead = QStringLiteral("не считано");
inline const QString kNoLink = QStringLiteral("нет связи");

// Identity.
inline const QString kType = QStringLiteral("тип %1");
// Identity fragments, each with one argument except the two that say a panel or a configuration is
// absent.
inline const QString kFirmware = QStringLiteral("прошивка %1");
inline const QString kBuild = QStringLiteral("сборка %1");
inline const QString kPanel = QStringLiteral("панель %1");
inline const QString kPanelNone = QStringLiteral("панели нет");
inline const QString kCfgVersion = QStringLiteral("конфигурация %1");
inline const QString kCfgNone = QStringLiteral("конфигурации нет");

// A device's section.
inline const QString kLinkSettings = QStringLiteral("Связь");
inline const QString kPort = QStringLiteral("Порт");
inline const QString kProtocol = QStringLiteral("Протокол");
inline const QString kZarnetAddress = QStringLiteral("Адрес Zarnet");
inline const QString kModbusAddress = QStringLiteral("Адрес ModBus");
inline const QString kModbusLine = QStringLiteral("Параметры линии ModBus");
inline const QString kIdentity = QStringLiteral("Прибор");
inline const QString kConfigFile = QStringLiteral("Файл конфигурации");
inline const QString kEventsFile = QStringLiteral("Файл событий");
// Filled with kShownFromFile or kShownFromDevice, so the heading tells where the shown
// configuration came from.
inline const QString kConfigShown = QStringLiteral("Конфигурация (%1)");
inline const QString kShownFromFile = QStringLiteral("из файла проекта");
inline const QString kShownFromDevice = QStringLiteral("считана из прибора");
// Takes one of the lower-case reasons below after the colon, for example kNotGiven.
inline const QString kNoConfiguration = QStringLiteral("Конфигурации нет: %1");
inline const QString kSensors = QStringLiteral("Датчики");
inline const QString kSensorNumber = QStringLiteral("Номер");
inline const QString kSensorType = QStringLiteral("Тип");
inline const QString kSensorExecution = QStringLiteral("Исполнение");
inline const QString kAssignment = QStringLiteral("Назначение входов и выходов");
inline const QString kAssignmentTable = QStringLiteral("Таблица");
inline const QString kAssignmentRow = QStringLiteral("Строка");
inline const QString kAssignmentSignal = QStringLiteral("Сигнал");
inline const QString kAssignmentAddress = QStringLiteral("Адрес");
inline const QString kAssignmentChannel = QStringLiteral("Канал");
inline const QString kNothingAssigned = QStringLiteral("Ни один вход и выход не назначен.");
inline const QString kTactics = QStringLiteral("Тактики");
inline const QString kNoTactics = QStringLiteral("Ни одна тактика не включена.");
inline const QString kSetPoint = QStringLiteral("Параметр");
inline const QString kValue = QStringLiteral("Значение");
inline const QString kConditions = QStringLiteral("Блок условий и функций");
inline const QString kNoConditions = QStringLiteral("Ни одно условие не задано.");
inline const QString kComparison = QStringLiteral("Сравнение с прибором");
inline const QString kComparisonSame = QStringLiteral("Конфигурация прибора совпадает с файлом проекта.");
// The reason goes before the final stop, so reasons such as kDeviceNotRead or kNoFileToCompare
// must not end with one.
inline const QString kComparisonNotMade = QStringLiteral("Сравнение не выполнялось: %1.");
inline const QString kDiffTab = QStringLiteral("Вкладка");
inline const QString kDiffField = QStringLiteral("Параметр");
inline const QString kDiffDevice = QStringLiteral("В приборе");
inline const QString kDiffFile = QStringLiteral("В файле");
// Filled with the event count the engineer chose in the dialog.
inline const QString kEvents = QStringLiteral("События (последние %1)");
inline const QString kEventsFromDevice = QStringLiteral("Журнал событий считан из прибора, записей: %1.");
// Takes the events file name first and the record count second.
inline const QString kEventsFromFile = QStringLiteral("Журнал событий из файла %1, записей: %2.");
inline const QString kNoEvents = QStringLiteral("Событий нет: %1.");
inline const QString kNoEventsAsked = QStringLiteral("События в отчёт не включались.");
inline const QString kAppendix = QStringLiteral("Приложение. Образ конфигурации");
inline const QString kAppendixNone = QStringLiteral("Конфигурации нет.");

// Why something is not there.
inline const QString kNotGiven = QStringLiteral("файл не задан в проекте");
// Takes the missing file's name.
inline const QString kMissing = QStringLiteral("файла %1 нет");
// Arguments in order: the file name, its actual size in bytes, then the size a configuration file
// must have.
inline const QString kNotConfigFile = QStringLiteral("%1 не файл конфигурации: %2 байт, а не %3");
// Takes the file name and then the error text.
inline const QString kUnreadable = QStringLiteral("%1 не читается: %2");
inline const QString kDeviceNotRead = QStringLiteral("приборы не опрашивались");
// The dialog code gives this to every device whose protocol is not the device protocol; such
// devices are never read.
inline const QString kModbusNotRead = QStringLiteral("прибор работает по протоколу ModBus");
inline const QString kNoFileToCompare = QStringLiteral("в проекте нет файла конфигурации");
inline const QString kNoDeviceConfig = QStringLiteral("конфигурация прибора не считана");
// Used when a device's job ended neither with a result nor with a port or job failure.
inline const QString kStopped = QStringLiteral("опрос остановлен");

// The tactics.
inline const QString kSupplyVentilation = QStringLiteral("СПВ (приточная вентиляция)");
// Names of the tactics, each with its abbreviation first.
inline const QString kHeating = QStringLiteral("СОт (отопление)");
inline const QString kHotWater = QStringLiteral("СГВС (горячая вода)");
inline const QString kProcess = QStringLiteral("Технологический процесс");
inline const QString kRecuperation = QStringLiteral("Рекуперация");

// The desktop program's dialog and its run.
inline const QString kMenuReport = QStringLiteral("Отчёт о наладке...");
// Dialog captions; the trailing colons go with the form labels.
inline const QString kDialogTitle = QStringLiteral("Отчёт о наладке");
inline const QString kEngineerCaption = QStringLiteral("Инженер:");
inline const QString kReadDevices = QStringLiteral("Считать из приборов");
inline const QString kSaveRead = QStringLiteral("Записать считанное в файлы проекта");
inline const QString kEventsCaption = QStringLiteral("Событий на прибор:");
inline const QString kOutputCaption = QStringLiteral("Файл отчёта:");
inline const QString kBrowse = QStringLiteral("Обзор...");
// A Qt file-dialog filter: entries are separated by two semicolons, with each entry's patterns in
// parentheses.
inline const QString kPdfFilter = QStringLiteral("Документы PDF (*.pdf);;Все файлы (*)");
// Filled with the project file's base name; the dialog puts the result in the project file's
// folder.
inline const QString kDefaultFileName = QStringLiteral("%1 - отчёт о наладке.pdf");
inline const QString kNoOutput = QStringLiteral("Укажите файл отчёта.");
// Takes the device name and the configuration file's reason. It is asked as a yes/no question, and
// any answer but yes drops the whole report.
inline const QString kFileTrouble = QStringLiteral("%1: %2.\nСоставить отчёт всё равно?");
inline const QString kReading = QStringLiteral("Опрос приборов для отчёта");
// Takes the 1-based device number, the device count and the device name.
inline const QString kReadingDevice = QStringLiteral("Прибор %1 из %2: %3");
inline const QString kStop = QStringLiteral("Остановить");
inline const QString kWritten = QStringLiteral("Отчёт сохранён: %1");
// Takes the output path in native separators, then the writer's error text.
inline const QString kNotWritten = QStringLiteral("Отчёт не сохранён (%1): %2");
inline const QString kStoppedNoReport = QStringLiteral("Опрос остановлен, отчёт не составлен.");
// Takes the path that failed and the error text. One line is added per failed file, below the line
// about the report itself.
inline const QString kSaveFailed = QStringLiteral("Не записан файл %1: %2");

} // namespace vextor::report_texts
