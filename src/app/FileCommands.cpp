/*
 * Carries out the project tree's file commands on the shared configuration image and on two
 * working-file strings held by the caller. treeRequest sends each menu action to its command and
 * drops the configuration loads, the saves and the event read while the busy hook reports work on
 * the line. A successful open or save binds the path to the device record, rebuilds the tree and
 * reveals the node. It then updates the working-file string, switches the mode through the hooks
 * and writes a log line. Failure texts go to the user through the dialogs.
 */
#include "FileCommands.h"

#include "FileCommandTexts.h"
#include "config/ConfigFile.h"
#include "config/texts.h"
#include "events/EventFile.h"
#include "events/texts.h"
#include "project/ProjectPaths.h"

#include <QFileInfo>

namespace vextor {

namespace {

// True for the "no file" text of any device kind and file role, and for the three working-file
// texts, so that such a text is never taken as a path to write to.
bool isPlaceholder(const QString& text) {
    for (DeviceKind kind : {DeviceKind::Master, DeviceKind::Slave, DeviceKind::Single})
        for (FileRole role : {FileRole::Config, FileRole::Events, FileRole::Visual})
            if (text == noFileText(kind, role))
                return true;
    return text == file_command_texts::kNoWorkingConfig || text == file_command_texts::kNoWorkingEvents ||
           text == file_command_texts::kNoWorkingVisual;
}

} // namespace

FileCommands::FileCommands(Project& project, ConfigImage& image, UserDialogs& dialogs, ProjectLog* log,
                           ConfigObserver* observer, QString& workingConfigFile, QString& workingEventsFile)
    : project_(project), image_(image), dialogs_(dialogs), log_(log), observer_(observer),
      workingConfigFile_(workingConfigFile), workingEventsFile_(workingEventsFile) {}

// Null when the code does not decode or decodes to another node role, so a configuration command
// cannot write its path into the events field.
DeviceRecord* FileCommands::recordOf(int code, NodeRole role) {
    const auto ref = decodeNodeCode(code);
    if (!ref || ref->role != role)
        return nullptr;
    return &project_.model.record(ref->device);
}

void FileCommands::treeRequest(const TreeRequest& r) {
    // With no busy hook set, nothing waits.
    const bool busy = hooks.busy && hooks.busy();
    switch (r.action) {
    case MenuAction::ShowConfigFile:
        if (!busy)
            openConfigFile(r.path, r.code);
        return;
    case MenuAction::OpenConfigFile:
        if (!busy)
            openConfigFromFile(r.code);
        return;
    case MenuAction::SaveConfigFileAs:
        if (!busy)
            saveConfigAsFile(r.code);
        return;
    case MenuAction::CompareConfigFile:
        return compareWithFile(r.code);
    case MenuAction::ReadEventsFromDevice:
        if (!busy)
            readEventsFromDevice(r.code);
        return;
    // The event files belong to the viewer and the comparison only reads the image, so these three
    // actions skip the busy check.
    case MenuAction::ShowEventsFile:
        return openEventsFile(r.path, r.code);
    case MenuAction::OpenEventsFile:
        return openEventsFromFile(r.code);
    default:
        return;
    }
}

// Falls back to the bare project directory when the code is not a file node or the device has no
// file of that role. Otherwise the file's name part is joined to the project directory, even when
// the bound file lives elsewhere.
QString FileCommands::proposedPath(int code) const {
    const QString dir = directoryPart(project_.model.ProjectPath);
    const auto ref = decodeNodeCode(code);
    if (!ref || !isFileRole(ref->role))
        return dir;
    const DeviceRecord& r = project_.model.record(ref->device);
    const FileRole role = fileRoleOf(ref->role);
    if (!hasFile(r, ref->device.kind, role))
        return dir;
    return joinPath(dir, fileNamePart(fileField(r, role)));
}

// The record is written only when the code matches the role, but the tree is rebuilt and the node
// revealed in every case.
void FileCommands::bindFile(int code, NodeRole role, const QString& path) {
    if (DeviceRecord* r = recordOf(code, role))
        fileField(*r, fileRoleOf(role)) = path;
    project_.RebuildTree();
    project_.RevealFileNode(code);
    if (hooks.treeChanged)
        hooks.treeChanged();
}

// The log is optional, and empty lines are skipped.
void FileCommands::logLine(const QString& line) {
    if (log_ && !line.isEmpty())
        log_->addLine(line);
}

void FileCommands::setWorkMode(uint8_t mode) {
    if (hooks.setWorkMode)
        hooks.setWorkMode(mode);
}

// --- configuration files ---

void FileCommands::openConfigFile(const QString& path, int code) {
    // On failure nothing is bound and the working file stays as it was. A warning comes only after
    // the binding, the mode switch and the log line, so a load with warnings still counts as done.
    const ConfigFileResult r = loadConfigurationFile(image_, path, observer_, project_.now());
    if (!r.success) {
        dialogs_.message(r.errorText);
        return;
    }
    bindFile(code, NodeRole::ConfigFile, path);
    workingConfigFile_ = path;
    setWorkMode(work_mode::kConfiguration);
    logLine(r.logLine);
    if (!r.warningText.isEmpty())
        dialogs_.message(r.warningText);
}

void FileCommands::openConfigFromFile(int code) {
    const QString path = dialogs_.openFile(file_command_texts::kOpenConfigCaption,
                                           QString::fromUtf8(texts::kConfigFileFilter), proposedPath(code));
    if (!path.isEmpty())
        openConfigFile(path, code);
}

void FileCommands::saveConfigAsFile(int code) {
    const QString path =
        dialogs_.saveFile(file_command_texts::kSaveConfigCaption, QString::fromUtf8(texts::kConfigFileFilter),
                          proposedPath(code), QString::fromUtf8(texts::kConfigFileSuffix));
    if (path.isEmpty())
        return;
    const ConfigFileResult r = saveConfigurationFile(image_, path, project_.now());
    if (!r.success) {
        // The device keeps the file it had: a path that holds no configuration is not bound.
        dialogs_.message(r.errorText);
        return;
    }
    bindFile(code, NodeRole::ConfigFile, path);
    workingConfigFile_ = path;
    logLine(r.logLine);
}

void FileCommands::compareWithFile(int code) {
    const QString path = dialogs_.openFile(file_command_texts::kCompareConfigCaption,
                                           QString::fromUtf8(texts::kConfigFileFilter), proposedPath(code));
    if (path.isEmpty())
        return;
    // The file is not bound and the image is not touched. An empty difference list ends in a
    // message and not in the comparison window.
    const ComparisonFile file = readComparisonFile(path);
    if (!file.read()) {
        dialogs_.message(comparisonRefusalText(file, path));
        return;
    }
    const std::vector<ConfigDifference> differences = compareWithFileBytes(image_, file.bytes);
    if (differences.empty()) {
        dialogs_.message(file_command_texts::kConfigurationsEqual);
        return;
    }
    if (hooks.showDifferences)
        hooks.showDifferences(differences, path);
}

bool FileCommands::saveWorkingFile() {
    const QString path = workingConfigFile_;
    // An empty path or a placeholder returns false without a message. Only a failed write shows
    // its reason.
    if (path.isEmpty() || isPlaceholder(path))
        return false;
    const ConfigFileResult r = saveConfigurationFile(image_, path, project_.now());
    if (!r.success) {
        dialogs_.message(r.errorText);
        return false;
    }
    logLine(r.logLine);
    return true;
}

// --- event files ---

void FileCommands::openEventsFile(const QString& path, int code) {
    // A missing file is reported before anything is bound.
    if (!QFileInfo(path).isFile()) {
        dialogs_.message(events::missingEventFileText(path));
        return;
    }
    // The binding and the working file are set before the viewer decodes. A file the viewer
    // refuses therefore stays bound and named, but the mode stays as it is and no log line is
    // written.
    bindFile(code, NodeRole::EventsFile, path);
    workingEventsFile_ = path;
    if (hooks.showEvents) {
        if (const auto error = hooks.showEvents(path)) {
            dialogs_.message(*error);
            return;
        }
    }
    setWorkMode(work_mode::kEvents);
    logLine(logActionLine(project_.now(), QString::fromUtf8(events::texts::kLogOpening), path));
}

void FileCommands::openEventsFromFile(int code) {
    const QString path = dialogs_.openFile(file_command_texts::kOpenEventsCaption,
                                           QString::fromUtf8(events::texts::kFileFilter), proposedPath(code));
    if (!path.isEmpty())
        openEventsFile(path, code);
}

void FileCommands::readEventsFromDevice(int code) {
    // The task reads the marked controller: only its event file node offers the read. With no device
    // marked (the device window's "...из прибора") the engineer is told why nothing happens.
    if (project_.markedNodeCode(NodeRole::EventsFile) < 0) {
        dialogs_.message(file_command_texts::kNoProjectDevice);
        return;
    }
    // Codes other than the marked device's event node are ignored silently.
    if (!recordOf(code, NodeRole::EventsFile) || code != project_.markedNodeCode(NodeRole::EventsFile))
        return;
    // Declining to stop the live monitor ends the command before the save dialog opens.
    if (hooks.confirmStopVisual && !hooks.confirmStopVisual())
        return;
    // The box starts as the engineer last left it.
    const QString path = dialogs_.saveFileWithOption(
        file_command_texts::kReadEventsCaption, QString::fromUtf8(events::texts::kFileFilter),
        proposedPath(code), QString::fromUtf8(events::texts::kFileExtension),
        QString::fromUtf8(events::texts::kFastReadOption), fastEventRead_);
    if (path.isEmpty())
        return;
    // The chosen path is bound now, but the read itself runs later in the task loop, and
    // eventsRead reports its result.
    bindFile(code, NodeRole::EventsFile, path);
    if (hooks.queueReadEvents)
        hooks.queueReadEvents(fastEventRead_);
}

// Unlike openEventsFile, nothing is bound or logged here, and the mode switches to events even
// when the viewer reports an error.
void FileCommands::eventsRead(const QString& path) {
    workingEventsFile_ = path;
    if (hooks.showEvents) {
        if (const auto error = hooks.showEvents(path))
            dialogs_.message(*error);
    }
    setWorkMode(work_mode::kEvents);
}

} // namespace vextor
