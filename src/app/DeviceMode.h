#pragma once
// The device window's mode: the window that works a controller directly on a port and address of its
// own (link, clock, reply delay, the search for controllers), and the traffic window that shows the
// frames of the line. The console's core runs from the start; the windows are built on first use,
// and until the traffic window is opened the line gathers no frames at all.
#include "Mode.h"

#include <memory>

namespace vextor {

class DeviceConsole;
class DeviceLine;
class DeviceWindow;
class FileCommands;
class MonitorMode;
class TrafficWindow;

class DeviceMode final : public Mode {
public:
    explicit DeviceMode(ModeFrame frame);
    ~DeviceMode() override;

    DeviceLine& line() { return *line_; }
    DeviceConsole& console() { return *console_; }
    DeviceWindow* window();
    bool built() const { return window_ != nullptr; }
    // The traffic window, nullptr until it was first opened.
    TrafficWindow* trafficWindow() const { return traffic_; }
    void openTraffic();
    // The console's ways to the event files and the live monitor.
    void connectModes(FileCommands& files, MonitorMode& monitor);

    Button button() const override;
    void choose() override;
    void fillMenu(QMenu& menu) override;
    int workMode() const override;
    QMdiSubWindow* subWindow() override;
    QMdiSubWindow* builtSubWindow() const override { return sub_; }
    void windowClosed() override;
    void refresh() override;
    void closing() override;

private:
    ModeFrame frame_;
    std::unique_ptr<DeviceLine> line_;
    std::unique_ptr<DeviceConsole> console_;
    DeviceWindow* window_ = nullptr;
    QMdiSubWindow* sub_ = nullptr;
    TrafficWindow* traffic_ = nullptr;
};

} // namespace vextor
