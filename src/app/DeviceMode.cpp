/*
 * Runs the device window's mode. The constructor builds the line adapter on the frame's session
 * and project, then the console on that line, so the console works before any window exists.
 * window() builds the device window and its sub-window on the first call, and subWindow() goes
 * through it. connectModes fills the console's hooks so its requests reach the file commands and
 * the monitor mode. The traffic window is made on the first openTraffic, which also subscribes it
 * to the worker's frames.
 */
#include "DeviceMode.h"

#include "FileCommands.h"
#include "LineAdapters.h"
#include "MonitorMode.h"
#include "device/DeviceConsole.h"
#include "device/ui/DeviceWindow.h"
#include "link/ui/TrafficWindow.h"
#include "monitor/ui/MonitorWindow.h"
#include "project/ProjectModel.h"
#include "texts.h"

#include <QMenu>
#include <QPointer>

namespace vextor {

namespace t = main_texts;

// The order of the initialisers depends on the order of the members: line_ needs frame_ built, and
// console_ needs *line_.
DeviceMode::DeviceMode(ModeFrame frame)
    : frame_(std::move(frame)), line_(std::make_unique<SessionDeviceLine>(frame_.session, frame_.project)),
      console_(std::make_unique<DeviceConsole>(frame_.dialogs, *line_)) {}

DeviceMode::~DeviceMode() = default;

void DeviceMode::connectModes(FileCommands& files, MonitorMode& monitor) {
    // The hooks keep references to files and monitor, so both must outlive this mode's console.
    DeviceConsoleHooks& d = console_->hooks;
    d.showConfiguration = [this] { frame_.setWorkMode(work_mode::kConfiguration); };
    d.showEvents = [&files](const QString& path) { files.eventsRead(path); };
    d.readProjectEvents = [this, &files] {
        // With no device marked the code is negative, and readEventsFromDevice then tells the user
        // that no project device is marked.
        files.readEventsFromDevice(frame_.project.markedNodeCode(NodeRole::EventsFile));
    };
    d.openEventsFile = [this, &files] {
        files.openEventsFromFile(frame_.project.markedNodeCode(NodeRole::EventsFile));
    };
    // The status read prepares the chart and shows the live monitor.
    d.showMonitor = [this, &monitor] {
        // The chart takes the monitor's settings and the watch starts on the console's target
        // before the mode switches to the monitor.
        monitor.window()->applyChartSettings(monitor.chartSettings());
        monitor.watchDeviceController(console_->target());
        frame_.setWorkMode(work_mode::kMonitor);
    };
}

Mode::Button DeviceMode::button() const {
    // Hidden in the standard layout: the mode menu leads there.
    return {t::kModeDevice, QString(), ToolIcon::Device, 4, false};
}

void DeviceMode::choose() {
    frame_.setWorkMode(work_mode::kDevice);
}

void DeviceMode::fillMenu(QMenu& menu) {
    menu.addAction(t::kModeDeviceMenu, frame_.window, [this] { choose(); });
}

int DeviceMode::workMode() const {
    return work_mode::kDevice;
}

DeviceWindow* DeviceMode::window() {
    // Until this first call sub_ stays nullptr, and builtSubWindow() reports that.
    if (!window_) {
        window_ = new DeviceWindow(*console_);
        sub_ = frame_.addModeWindow(window_);
    }
    return window_;
}

QMdiSubWindow* DeviceMode::subWindow() {
    window();
    return sub_;
}

void DeviceMode::windowClosed() {
    // Closing the device window ends its work on the port: the next link opens it anew.
    console_->close();
}

void DeviceMode::refresh() {
    console_->portChanged();
}

void DeviceMode::openTraffic() {
    // Made on first use: until then the line gathers no frames at all.
    if (!traffic_) {
        traffic_ = new TrafficWindow(frame_.dialogs, frame_.window);
        // This branch runs once, so the worker gets a single frame subscription for the whole run.
        frame_.session.worker().watchFrames(
            [window = QPointer<TrafficWindow>(traffic_)](std::vector<LinkFrame> frames) {
                if (window)
                    window->addFrames(std::move(frames));
            },
            FrameTableModel::kDefaultCapacity);
    }
    traffic_->show();
    traffic_->raise();
    traffic_->activateWindow();
}

void DeviceMode::closing() {
    if (traffic_)
        traffic_->close();
}

} // namespace vextor
