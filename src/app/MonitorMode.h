#pragma once
// The live monitor mode: the monitor window with its chart, the chart settings window and the
// service menus' panels. The monitor's run and its two ways onto the line (the marked controller in
// the monitor's turn of every tick, or the device window's controller through direct jobs) exist
// from the start; the windows are built on first use.
#include "Mode.h"
#include "line/LineTypes.h"
#include "monitor/ChartSettings.h"

#include <memory>

namespace vextor {

class DeviceLine;
class DirectMonitorLine;
namespace monitor {
class ChartSettingsWindow;
class ControllerAccess;
class LiveMonitor;
class MonitorLine;
class MonitorWindow;
class ServiceMenus;
class ServicePanels;
} // namespace monitor

class MonitorMode final : public Mode {
public:
    // tickMs: the line's task period, the pace of the direct polls; settingsFolder: where Colors.ini
    // is kept; workingFile: the visualisation file the working-file bar names.
    MonitorMode(ModeFrame frame, DeviceLine& deviceLine, int tickMs, const QString& settingsFolder,
                const QString& workingFile);
    ~MonitorMode() override;

    monitor::LiveMonitor& live() { return *monitor_; }
    monitor::MonitorWindow* window();
    bool built() const { return window_ != nullptr; }
    monitor::ChartSettingsWindow* chartSettingsWindow();
    monitor::ServicePanels* servicePanels();
    // Colors.ini, or the defaults.
    monitor::ChartSettings chartSettings();

    // Which controller the monitor polls: the device window's (its "Get"), or the marked one (the
    // mode button and menu).
    void watchDeviceController(const DirectTarget& target);
    void watchMarkedController();
    // Before an operation that cannot run beside the monitor: asks to stop it. False: keep it.
    bool confirmStop(const QString& question);
    // The monitor's service menus are offered (VEXTOR_SERVICE_MENUS=1, or serviceMenus=true in the
    // [monitor] section of the settings file).
    static bool serviceMenusShown();

    Button button() const override;
    void choose() override;
    void fillMenu(QMenu& menu) override;
    int workMode() const override;
    QMdiSubWindow* subWindow() override;
    QMdiSubWindow* builtSubWindow() const override { return sub_; }
    void shown(QLabel& workingFile) override;
    void linkChanged(bool up) override;

private:
    ModeFrame frame_;
    QString settingsFolder_;
    const QString& workingFile_;
    std::unique_ptr<monitor::MonitorLine> markedLine_;
    std::unique_ptr<DirectMonitorLine> deviceLine_;
    std::unique_ptr<monitor::LiveMonitor> monitor_;
    std::unique_ptr<monitor::ControllerAccess> controllerAccess_;
    std::unique_ptr<monitor::ServiceMenus> serviceMenus_;
    // Whether the monitor offers the service menus, decided once at start.
    bool serviceMenusShown_ = false;

    monitor::MonitorWindow* window_ = nullptr;
    QMdiSubWindow* sub_ = nullptr;
    monitor::ChartSettingsWindow* chartWindow_ = nullptr;
    monitor::ServicePanels* servicePanels_ = nullptr;
};

} // namespace vextor
