/*
 * Runs the live monitor mode. The monitor, its two lines and the service menus are made in the
 * constructor, while window() and chartSettingsWindow() build the monitor window, its working-area
 * sub-window, the service panels and the chart settings window on first use and keep them for the
 * run. The monitor polls either the marked controller through markedLine_ or a device window's
 * controller through deviceLine_. The two watch methods switch between these lines and keep the
 * titles and the link display in step, and deviceLine_->watching is the flag they share with
 * linkChanged.
 */
#include "MonitorMode.h"

#include "LineAdapters.h"
#include "UserPaths.h"
#include "base/texts.h"
#include "config/ConfigImage.h"
#include "monitor/ui/ChartSettingsWindow.h"
#include "monitor/ui/MonitorWindow.h"
#include "monitor/ui/ServicePanels.h"
#include "monitor/ui/texts.h"
#include "project/ProjectModel.h"
#include "texts.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSettings>

namespace vextor {

namespace t = main_texts;

// Member order matters: frame_ is moved first, so the later initialisers read frame_, not frame,
// and monitor_ and serviceMenus_ take objects declared before them.
MonitorMode::MonitorMode(ModeFrame frame, DeviceLine& deviceLine, int tickMs, const QString& settingsFolder,
                         const QString& workingFile)
    : frame_(std::move(frame)), settingsFolder_(settingsFolder), workingFile_(workingFile),
      markedLine_(std::make_unique<WorkerMonitorLine>(frame_.session.worker())),
      deviceLine_(std::make_unique<DirectMonitorLine>(frame_.session.worker(), frame_.window, tickMs)),
      monitor_(std::make_unique<monitor::LiveMonitor>(*markedLine_)),
      // The service menus of the monitor go straight to the marked controller between the ticks.
      controllerAccess_(std::make_unique<LineControllerAccess>(deviceLine, frame_.project)),
      serviceMenus_(std::make_unique<monitor::ServiceMenus>(frame_.dialogs, *controllerAccess_)),
      serviceMenusShown_(serviceMenusShown()) {
    // A failed service-menu exchange with the controller is counted among the monitor's errors.
    serviceMenus_->communicationError = [this] { monitor_->countError(); };
}

MonitorMode::~MonitorMode() = default;

Mode::Button MonitorMode::button() const {
    return {t::kModeVisual, QString(), ToolIcon::Monitor, 2};
}

void MonitorMode::choose() {
    // The mode button always turns the monitor back to the marked controller before its window is
    // shown.
    watchMarkedController();
    frame_.setWorkMode(work_mode::kMonitor);
}

void MonitorMode::fillMenu(QMenu& menu) {
    menu.addAction(t::kModeVisual, frame_.window, [this] { choose(); });
}

int MonitorMode::workMode() const {
    return work_mode::kMonitor;
}

QMdiSubWindow* MonitorMode::subWindow() {
    window();
    return sub_;
}

void MonitorMode::shown(QLabel& workingFile) {
    setTextIfChanged(&workingFile, workingFile_);
}

void MonitorMode::linkChanged(bool up) {
    // While a device controller is watched, the link shows as up whatever up says. Before the
    // window is built nothing happens, because window() sets the link state when it builds.
    if (window_)
        window_->setLinkUp(up || deviceLine_->watching);
}

monitor::ChartSettingsWindow* MonitorMode::chartSettingsWindow() {
    if (!chartWindow_) {
        chartWindow_ = new monitor::ChartSettingsWindow(
            frame_.dialogs, monitor::colorsIniPath(settingsFolder_), frame_.window);
        // Applied settings restyle the window, building it if needed, and are then passed on to
        // the monitor.
        chartWindow_->applied = [this](const monitor::ChartSettings& settings) {
            window()->applyChartSettings(settings);
            monitor_->setChartSettings(settings);
        };
    }
    return chartWindow_;
}

monitor::MonitorWindow* MonitorMode::window() {
    if (window_)
        return window_;
    monitor::MonitorWindow::Hooks hooks;
    hooks.loadChartSettings = [this] { return chartSettings(); };
    hooks.openChartSettings = [this] {
        monitor::ChartSettingsWindow* w = chartSettingsWindow();
        w->show();
        w->raise();
        w->activateWindow();
    };
    // While the monitor runs, the service panels are disabled.
    hooks.runningChanged = [this](bool running) { servicePanels_->setEnabled(!running); };
    window_ = new monitor::MonitorWindow(*monitor_, frame_.dialogs, std::move(hooks));
    sub_ = frame_.addModeWindow(window_);
    servicePanels_ = new monitor::ServicePanels(*serviceMenus_, window_->panelHost());
    servicePanels_->heldSound = [this] { return frame_.image.SoundOn; };
    servicePanels_->soundWritten = [this](uint8_t sound) { frame_.image.SoundOn = sound; };
    window_->addServiceMenus(servicePanels_->menuActions(), serviceMenusShown_);
    // The window starts from the marked controller's link state, and linkChanged keeps it current
    // afterwards.
    window_->setLinkUp(frame_.project.LinkUp);
    return window_;
}

monitor::ServicePanels* MonitorMode::servicePanels() {
    window();
    return servicePanels_;
}

monitor::ChartSettings MonitorMode::chartSettings() {
    return chartSettingsWindow()->loadAndApply();
}

bool MonitorMode::serviceMenusShown() {
    // For service engineers only: the manual outputs and the writes into the running configuration
    // act on a plant at once.
    if (qEnvironmentVariableIntValue("VEXTOR_SERVICE_MENUS") == 1)
        return true;
    // The environment variable can only turn the menus on. Otherwise the settings file decides,
    // and a missing file or key means false.
    return userSettingsReadable() && QSettings(userSettingsPath(), QSettings::IniFormat)
                                         .value(QStringLiteral("monitor/serviceMenus"))
                                         .toBool();
}

bool MonitorMode::confirmStop(const QString& question) {
    // Nothing runs, so the operation may go ahead without asking.
    if (!monitor_->running())
        return true;
    // On No the monitor keeps running and false is returned; on Yes it is stopped first.
    if (!frame_.dialogs.askYesNo(question, QString::fromUtf8(base_texts::kProgramTitle)))
        return false;
    monitor_->stop();
    return true;
}

void MonitorMode::watchDeviceController(const DirectTarget& target) {
    // The device window's "Get": the monitor watches that window's controller, whatever the
    // project has marked, and its caption says whose values it shows.
    const bool same = deviceLine_->watching && deviceLine_->target.portNumber == target.portNumber &&
                      deviceLine_->target.zarnetAddress == target.zarnetAddress;
    // Getting the same port and address again keeps the run going; any other target stops it
    // first.
    if (!same)
        monitor_->stop();
    deviceLine_->target = target;
    deviceLine_->watching = true;
    monitor_->setLine(*deviceLine_);
    const QString caption = t::kMonitorOfDevice.arg(target.zarnetAddress).arg(target.portNumber);
    // window() builds the window on first use, which also sets sub_ before its title is set on the
    // next line.
    window()->setWindowTitle(caption);
    sub_->setWindowTitle(caption);
    window_->setLinkUp(true);
}

void MonitorMode::watchMarkedController() {
    // Only a switch back from a device controller does anything; on the marked line already, the
    // call returns at once.
    if (!deviceLine_->watching)
        return;
    deviceLine_->watching = false;
    monitor_->setLine(*markedLine_);
    // An unbuilt window has no titles to reset, and window() later starts from the marked link
    // state.
    if (window_) {
        window_->setWindowTitle(monitor_ui_texts::kCaption);
        sub_->setWindowTitle(monitor_ui_texts::kCaption);
        window_->setLinkUp(frame_.project.LinkUp);
    }
}

} // namespace vextor
