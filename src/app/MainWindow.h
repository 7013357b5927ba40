#pragma once
// The main window: the frame of the whole program. It owns the run's shared objects (the
// configuration image, the project and the line session, whose worker runs the ports, the link and
// the task loop on the line's own thread), and keeps status bar, shown mode window and the line's
// target in step with the model through the one-second refresh. Nothing here waits for the line:
// the worker's answers arrive as queued calls.
// At start it builds only its own frame, so that it shows at once. The working modes (Mode.h) build
// their windows the first time they are needed and keep them for the run; the frame holds the list of
// modes, routes the refresh and the link's state to them, and shows the chosen mode's window.
// The form TFormMainIDE.
#include "ConfigMode.h"
#include "DeviceMode.h"
#include "EventsMode.h"
#include "FormIni.h"
#include "LinkMode.h"
#include "MonitorMode.h"
#include "StatusStrip.h"
#include "TreePanel.h"
#include "WindowGeometry.h"
#include "WorkingArea.h"
#include "app/FileCommands.h"
#include "base/NumericConversions.h"
#include "config/ConfigImage.h"
#include "device/DeviceConsole.h"
#include "line/BusyState.h"
#include "line/ImageLinkBinding.h"
#include "line/LineSession.h"
#include "monitor/ChartSettings.h"
#include "project/Project.h"
#include "project/ProjectLog.h"

#include <QComboBox>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSplitter;
class QToolButton;

namespace vextor {

class ProjectTreeView;
class QtUserDialogs;
class StatusPanel;
class EventViewer;
class AboutBox;
class ConfigWindow;
class LinkSettingsWindow;
class LinkDetailsWindow;
class TrafficWindow;
class ServicePages;
class DeviceConsole;
class DeviceWindow;
class ConfigDiffWindow;
class ConfigDumpWindow;
class ProgressWindow;
namespace monitor {
class ChartSettingsWindow;
class LiveMonitor;
class MonitorWindow;
class ServicePanels;
} // namespace monitor

class MainWindow : public QMainWindow, public ProjectLog {
public:
    struct Options {
        QString programDir; // where an older copy kept its Form.ini (read when the user has none)
        // The default project's folder: "Vextor" in the user's documents folder unless given.
        QString projectDir;
        // Where Form.ini is kept: the user's configuration directory unless given, so an installed
        // program needs no write access to its folder and each user has a layout of their own.
        QString settingsDir;
        UserDialogs* dialogs = nullptr; // the Qt dialogs unless given
        // Runs once, right after the first refresh reset the project (the demo opens its project).
        std::function<void()> afterFirstTick;
        int taskTickMs = 1000; // the line's task timer
    };

    explicit MainWindow(Options options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The run's shared objects.
    ConfigImage image;

    Project& project() { return *project_; }
    LineWorker& line() { return session_->worker(); }
    LineSession& session() { return *session_; }
    // What the line last told about the marked controller.
    const LineStatus& lineStatus() const { return session_->status(); }
    // An operation runs on the line (or something else holds the busy state).
    bool busy() const { return BusyState::busy(); }
    UserDialogs& dialogs() { return *dialogs_; }
    FileCommands& files() { return *files_; }

    // Main-window state.
    QString WorkingConfigFile;
    QString WorkingEventsFile;
    QString WorkingVisualFile;

    // The demo's project: opened with its master marked, and the master's configuration file shown
    // as its tree node's double click shows it. False when the project did not open.
    bool openDemoProject(const QString& projectPath);
    // Which controller the live monitor polls: the device window's (its "Get"), or the marked one
    // (the mode button and menu).
    void watchDeviceController() { monitor_->watchDeviceController(device_->console().target()); }
    void watchMarkedController() { monitor_->watchMarkedController(); }

    // The one-second refresh: status bar, shown mode window and the line's target follow the model.
    void refresh();
    // ProjectLog.
    void addLine(const QString& line) override { log_->appendPlainText(line); }

    // Windows and controls, for the application and its tests. A window not built yet is built by
    // its getter.
    ProjectTreeView* tree() const { return tree_; }
    ConfigWindow* configWindow() { return config_->window(); }
    EventViewer* eventViewer() { return events_->viewer(); }
    LinkSettingsWindow* linkWindow() { return link_->settingsWindow(); }
    LinkDetailsWindow* linkMore() { return link_->detailsWindow(); }
    // The traffic window, nullptr until it was first opened.
    TrafficWindow* trafficWindow() const { return device_->trafficWindow(); }
    // Opens the traffic window, made (and the line's frames watched) on first use.
    void openTraffic() { device_->openTraffic(); }
    ConfigDumpWindow* dumpWindow() { return config_->dumpWindow(); }
    ConfigDiffWindow* diffWindow() { return config_->diffWindow(); }
    ServicePages* servicePages() { return config_->servicePages(); }
    DeviceWindow* deviceWindow() { return device_->window(); }
    DeviceConsole* deviceConsole() const { return &device_->console(); }
    monitor::MonitorWindow* monitorWindow() { return monitor_->window(); }
    monitor::LiveMonitor* liveMonitor() const { return &monitor_->live(); }
    monitor::ChartSettingsWindow* chartSettingsWindow() { return monitor_->chartSettingsWindow(); }
    monitor::ServicePanels* monitorServicePanels() { return monitor_->servicePanels(); }
    ProgressWindow* progressWindow();
    AboutBox* aboutBox();
    // Whether a window has been built so far (the others are built on first use).
    bool configWindowBuilt() const { return config_->built(); }
    bool eventViewerBuilt() const { return events_->built(); }
    bool monitorWindowBuilt() const { return monitor_->built(); }
    bool deviceWindowBuilt() const { return device_->built(); }
    bool linkWindowBuilt() const { return link_->built(); }
    bool progressWindowBuilt() const { return progress_ != nullptr; }
    bool aboutBoxBuilt() const { return about_ != nullptr; }
    QString statusText(int panel) const { return status_->text(panel); }
    const StatusPanel* statusPanel(int panel) const { return status_->panel(panel); }
    QString logText() const { return log_->toPlainText(); }
    QString workingFileText() const { return area_->workingFileText(); }
    bool saveButtonEnabled() const { return area_->saveEnabled(); }
    // The mode window in front, nullptr when the client area is empty.
    QWidget* shownModeWindow() const;
    QToolButton* modeButton(int i) const { return modeButtons_.at(i); }
    QTimer& refreshTimer() { return refreshTimer_; }
    QWidget* filterBox() const { return filter_; }
    QList<QAction*> projectCommands() const { return projectReplacing_; }

    static constexpr int kMinTreeWidth = 230;
    FormGeometry currentGeometry() const { return geometryOf(*this, *sideSplitter_, *logSplitter_); }
    void applyGeometry(const FormGeometry& g) {
        vextor::applyGeometry(*this, *sideSplitter_, *logSplitter_, g, kMinTreeWidth);
    }
    // Where the window opens when no Form.ini remembers a place.
    FormGeometry firstStartGeometry() const { return vextor::firstStartGeometry(screen()); }
    QString formIniPath() const;
    // Colors.ini beside Form.ini, or the defaults.
    monitor::ChartSettings chartSettings() { return monitor_->chartSettings(); }
    // Before an operation that cannot run beside the live monitor: asks to stop it. False: keep it.
    bool confirmStopVisual(const QString& question) { return monitor_->confirmStop(question); }
    // The monitor's service menus are offered (VEXTOR_SERVICE_MENUS=1, or serviceMenus=true in the
    // [monitor] section of the settings file).
    static bool serviceMenusShown() { return MonitorMode::serviceMenusShown(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Options options_;
    std::unique_ptr<QtUserDialogs> ownDialogs_;
    UserDialogs* dialogs_;
    // The tabs' validation messages go to dialogs_ while the window lives.
    std::optional<ValidationDialogsScope> validationDialogs_;
    std::unique_ptr<Project> project_;
    // The active link of the window's project: the device-protocol address here, the Modbus address
    // and line byte in the image, as on the line.
    uint8_t activeZarnetAddress_ = 0;
    ImageLinkBinding binding_{image, activeZarnetAddress_};
    // The line's progress reaches the progress window through this, which builds it at the first step.
    std::unique_ptr<TransferProgress> progressForLine_;
    std::unique_ptr<FileCommands> files_;
    bool firstTick_ = true;

    // The line, and the modes in the order of the "Режим" menu.
    std::unique_ptr<LineSession> session_;
    std::unique_ptr<ConfigMode> config_;
    std::unique_ptr<EventsMode> events_;
    std::unique_ptr<MonitorMode> monitor_;
    std::unique_ptr<DeviceMode> device_;
    std::unique_ptr<LinkMode> link_;
    std::vector<Mode*> modes_;
    QString shownTitle_;
    bool modeWindowClosed_ = false;

    QTimer refreshTimer_;
    QTimer aboutTimer_;

    // Windows and controls of the frame.
    WorkingArea* area_ = nullptr;
    StatusStrip* status_ = nullptr;
    AboutBox* about_ = nullptr;
    ProgressWindow* progress_ = nullptr;
    QSplitter* sideSplitter_ = nullptr;
    QSplitter* logSplitter_ = nullptr;
    std::array<QToolButton*, 5> modeButtons_{};
    TreePanel* treePanel_ = nullptr;
    ProjectTreeView* tree_ = nullptr;
    QComboBox* filter_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QList<QAction*> projectReplacing_;

    void buildMenus();
    void createCore();
    void setTransferRunning(bool running);
    void installProjectHooks();
    void startLine();
    void lineStatusChanged();
    void updateRunString();
    void treeRequest(const TreeRequest& request);

    void setWorkMode(uint8_t mode);
    void showModeWindow();
    void connectionDisplay();
    void busyChanged(bool busy);
    // Opening or creating a project waits until a configuration write has ended.
    bool refuseWhileWriting();
    void replaceProject(bool open);
    void saveWorkingFile();
    void treeChanged();
};

} // namespace vextor
