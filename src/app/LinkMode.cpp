/*
 * Builds the link mode's settings and details windows on first request and keeps them for later
 * calls. Building the settings window also builds the details window and hands it over as its
 * "more" part. The details window reads the line status when it is created, and lineStatusChanged
 * updates it after that. closing closes whichever windows were built.
 */
#include "LinkMode.h"

#include "line/LineSession.h"
#include "link/SerialPort.h"
#include "project/ui/LinkDetailsWindow.h"
#include "project/ui/LinkSettingsWindow.h"
#include "texts.h"

#include <QMenu>

namespace vextor {

namespace t = main_texts;

LinkSettingsWindow* LinkMode::settingsWindow() {
    if (!settings_) {
        settings_ = new LinkSettingsWindow(frame_.project, frame_.dialogs, nullptr, frame_.window);
        settings_->settings().portChanged = ways_.portChanged;
        // After this, settings_ is never set without details_; details_ can still exist alone when
        // detailsWindow is called first.
        settings_->setMore(detailsWindow());
    }
    return settings_;
}

LinkDetailsWindow* LinkMode::detailsWindow() {
    if (!details_) {
        details_ = new LinkDetailsWindow(frame_.window);
        details_->setTimeouts(kZarnetTimeouts, kModbusTimeouts);
        const LineStatus& status = frame_.session.status();
        details_->setLinkErrors(status.identFailures);
        details_->setLowLatency(status.zarnetLatency, status.modbusLatency);
        details_->openDump = ways_.openDump;
        details_->openTraffic = ways_.openTraffic;
    }
    return details_;
}

void LinkMode::lineStatusChanged() {
    // Until the details window is built there is nothing to update, and building it reads the
    // current status itself.
    if (!details_)
        return;
    const LineStatus& status = frame_.session.status();
    details_->setLinkErrors(status.identFailures);
    details_->setLowLatency(status.zarnetLatency, status.modbusLatency);
}

Mode::Button LinkMode::button() const {
    return {t::kModeLink, t::kModeLinkHint, ToolIcon::Link, 3};
}

void LinkMode::choose() {
    settingsWindow()->openPortMode();
}

void LinkMode::fillMenu(QMenu& menu) {
    menu.addAction(t::kMenuPort, frame_.window, [this] { choose(); });
    menu.addAction(t::kMenuTraffic, frame_.window, [this] { ways_.openTraffic(); });
}

void LinkMode::closing() {
    if (settings_)
        settings_->close();
    if (details_)
        details_->close();
}

} // namespace vextor
