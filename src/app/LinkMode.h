#pragma once
// The link mode: the link settings window of the project's port and controllers, and its details
// window (timeouts, the link errors, low latency). Both are the frame's own top-level windows, built
// on first use; the details window opens the image dump and the traffic window of the other modes.
#include "Mode.h"

#include <functional>

namespace vextor {

class LinkSettingsWindow;
class LinkDetailsWindow;

class LinkMode final : public Mode {
public:
    struct Ways {
        std::function<void()> portChanged; // the settings window changed the port
        std::function<void()> openDump;
        std::function<void()> openTraffic;
    };
    LinkMode(ModeFrame frame, Ways ways) : frame_(std::move(frame)), ways_(std::move(ways)) {}

    LinkSettingsWindow* settingsWindow();
    bool built() const { return settings_ != nullptr; }
    LinkDetailsWindow* detailsWindow();
    // The line told a new status: the details window shows its link errors and latency.
    void lineStatusChanged();

    Button button() const override;
    void choose() override;
    void fillMenu(QMenu& menu) override;
    void closing() override;

private:
    ModeFrame frame_;
    Ways ways_;
    LinkSettingsWindow* settings_ = nullptr;
    LinkDetailsWindow* details_ = nullptr;
};

} // namespace vextor
