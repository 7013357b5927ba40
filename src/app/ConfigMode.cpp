#include "ConfigMode.h"

#include "FileCommands.h"
#include "LineAdapters.h"
#include "config/ConfigImage.h"
#include "config/ui/ConfigDiffWindow.h"
#include "config/ui/ConfigDumpWindow.h"
#include "config/ui/ConfigWindow.h"
#include "config/ui/ConfigWindowFactory.h"
#include "config/ui/texts.h"
#include "device/ui/ServicePages.h"
#include "line/BusyState.h"
#include "line/LineSession.h"
#include "project/ProjectPaths.h"
#include "texts.h"

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollArea>

namespace vextor {

namespace t = main_texts;

ConfigMode::ConfigMode(ModeFrame frame, const QString& workingFile)
    : frame_(std::move(frame)), workingFile_(workingFile),
      serviceLine_(std::make_unique<SessionServiceLine>(frame_.session, frame_.project)),
      service_(std::make_unique<ServicePanel>(frame_.dialogs, *serviceLine_)),
      observer_(std::make_unique<ConfigOnDemand>([this]() -> ConfigObserver& { return *window(); })) {
    service_->linkChanged = [this] {
        frame_.project.ApplyMarkedLink();
        frame_.session.sendTarget();
    };
}

ConfigMode::~ConfigMode() = default;

Mode::Button ConfigMode::button() const {
    return {t::kModeConfig, t::kModeConfigHint, ToolIcon::Configuration, 0};
}

void ConfigMode::choose() {
    frame_.setWorkMode(work_mode::kConfiguration);
}

void ConfigMode::fillMenu(QMenu& menu) {
    menu.addAction(t::kModeConfig, frame_.window, [this] { choose(); });
}

int ConfigMode::workMode() const {
    return work_mode::kConfiguration;
}

QMdiSubWindow* ConfigMode::subWindow() {
    window();
    return sub_;
}

ConfigWindow* ConfigMode::window() {
    if (cfg_)
        return cfg_;
    cfg_ = makeConfigWindow(frame_.image, frame_.dialogs);
    // Where the working area is narrower or lower than the configuration window needs, the window
    // scrolls instead of being cut at the area's edge.
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidget(cfg_);
    scroll_->setWindowTitle(cfg_->windowTitle());
    sub_ = frame_.addModeWindow(scroll_);
    servicePages_ = new ServicePages(*service_, frame_.window);
    // The service pages are taller than the editors' pages; they scroll inside their own page so
    // that a small screen's configuration window keeps the height its editors need, and no more.
    for (const auto& [caption, page] : {std::pair{cfg_texts::kZarnetTab, servicePages_->zarnetPage()},
                                        std::pair{cfg_texts::kModbusTab, servicePages_->modbusPage()}}) {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(page);
        cfg_->addEditor(caption, scroll, nullptr);
    }
    // The configuration window's hidden menu works on the marked controller's configuration file;
    // reading or writing a file waits while an operation runs on the line.
    const auto markedFile = [this] { return frame_.project.markedNodeCode(NodeRole::ConfigFile); };
    QObject::connect(cfg_->readFromFileAction(), &QAction::triggered, frame_.window, [this, markedFile] {
        if (!BusyState::busy())
            files_->openConfigFromFile(markedFile());
    });
    QObject::connect(cfg_->writeToFileAction(), &QAction::triggered, frame_.window, [this, markedFile] {
        if (!BusyState::busy())
            files_->saveConfigAsFile(markedFile());
    });
    QObject::connect(cfg_->compareWithFileAction(), &QAction::triggered, frame_.window,
                     [this, markedFile] { files_->compareWithFile(markedFile()); });
    // What the window would have been told so far.
    cfg_->configurationChanged(kAllConfigViews);
    cfg_->setServicePanelsEnabled(frame_.project.LinkUp);
    cfg_->setTransferRunning(transferRunning_);
    syncServicePages();
    return cfg_;
}

ServicePages* ConfigMode::servicePages() {
    window();
    return servicePages_;
}

ConfigDumpWindow* ConfigMode::dumpWindow() {
    if (!dump_)
        dump_ = new ConfigDumpWindow(frame_.image, frame_.window);
    return dump_;
}

ConfigDiffWindow* ConfigMode::diffWindow() {
    if (!diff_)
        diff_ = new ConfigDiffWindow(frame_.window);
    return diff_;
}

void ConfigMode::showDifferences(const std::vector<ConfigDifference>& differences, const QString& path) {
    diffWindow()->showDifferences(differences, cfg_texts::kDiffOpenSide, path);
}

void ConfigMode::setTransferRunning(bool running) {
    transferRunning_ = running;
    if (cfg_)
        cfg_->setTransferRunning(running);
}

void ConfigMode::configurationRead(const ConfigImage& read, ConfigViews views, bool ok) {
    window()->configurationChanged(views);
    cfg_->selectFirstRows();
    // The service page's Modbus fields show what the controller holds, not the project's copy.
    if (ok)
        service_->showModbusSettings(read.MB_Address, read.MB_Params);
}

void ConfigMode::shown(QLabel& workingFile) {
    setTextIfChanged(sub_, fileNamePart(workingFile_));
    setTextIfChanged(&workingFile, workingFile_);
}

void ConfigMode::firstRefresh() {
    // A window built later fills itself from the image.
    if (cfg_)
        cfg_->configurationChanged(kAllConfigViews);
}

void ConfigMode::refresh() {
    // The service page shows the marked controller's record, anew whenever the mark or the record
    // changed; what a read from the controller brings replaces it until then.
    if (const auto marked = serviceLine_->markedLink(); marked && marked != shownServiceLink_) {
        shownServiceLink_ = marked;
        service_->showMarkedDevice();
    } else if (!marked) {
        shownServiceLink_.reset();
    }
}

void ConfigMode::linkChanged(bool up) {
    if (cfg_ && cfg_->servicePanelsEnabled() != up)
        cfg_->setServicePanelsEnabled(up);
    syncServicePages();
}

void ConfigMode::syncServicePages() {
    if (!servicePages_)
        return;
    // Over Modbus a controller answers only the switch back; the device-protocol page waits.
    const bool zarnet = frame_.project.model.ActiveProtocol == kProtocolZarnet;
    for (auto [page, on] :
         {std::pair{servicePages_->zarnetPage(), zarnet}, std::pair{servicePages_->modbusPage(), !zarnet}})
        if (page->testAttribute(Qt::WA_ForceDisabled) == on)
            page->setEnabled(on);
}

} // namespace vextor
