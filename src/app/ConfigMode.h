#pragma once
// The configuration mode: the configuration window with the service pages of the marked controller,
// the image dump and the comparison table. The service pages' core (ServicePanel) runs from the
// start; the windows are built on first use and then told what the run did meanwhile (the image,
// link up, a transfer running).
#include "Mode.h"
#include "config/ConfigDiff.h"
#include "config/ConfigObserver.h"
#include "device/ServicePanel.h"

#include <QString>
#include <memory>
#include <optional>

class QScrollArea;

namespace vextor {

class ConfigWindow;
class ConfigDumpWindow;
class ConfigDiffWindow;
class FileCommands;
class ServicePages;

class ConfigMode final : public Mode {
public:
    // workingFile: the configuration file the working-file bar names.
    ConfigMode(ModeFrame frame, const QString& workingFile);
    ~ConfigMode() override;

    // The service pages' headless core, the line's Modbus settings and the marked device go to it.
    ServicePanel& service() { return *service_; }
    // The file commands of the window's hidden menu.
    void setFiles(FileCommands& files) { files_ = &files; }

    ConfigWindow* window();
    bool built() const { return cfg_ != nullptr; }
    ServicePages* servicePages();
    ConfigDumpWindow* dumpWindow();
    ConfigDiffWindow* diffWindow();
    // The files' loads refill the window through this, which builds it.
    ConfigObserver& observer() { return *observer_; }

    // A configuration transfer replaces or sends the image: the window's editors wait.
    void setTransferRunning(bool running);
    // A read from the controller arrived (the image holds it).
    void configurationRead(const ConfigImage& read, ConfigViews views, bool ok);
    void showDifferences(const std::vector<ConfigDifference>& differences, const QString& path);

    Button button() const override;
    void choose() override;
    void fillMenu(QMenu& menu) override;
    int workMode() const override;
    QMdiSubWindow* subWindow() override;
    QMdiSubWindow* builtSubWindow() const override { return sub_; }
    void shown(QLabel& workingFile) override;
    void firstRefresh() override;
    void refresh() override;
    void linkChanged(bool up) override;

private:
    ModeFrame frame_;
    const QString& workingFile_;
    std::unique_ptr<ServiceLine> serviceLine_;
    std::unique_ptr<ServicePanel> service_;
    std::unique_ptr<ConfigObserver> observer_;
    FileCommands* files_ = nullptr;
    std::optional<DeviceLink> shownServiceLink_;
    bool transferRunning_ = false;

    ConfigWindow* cfg_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QMdiSubWindow* sub_ = nullptr;
    ServicePages* servicePages_ = nullptr;
    ConfigDumpWindow* dump_ = nullptr;
    ConfigDiffWindow* diff_ = nullptr;

    // The enabled state of the service pages follows the link's protocol.
    void syncServicePages();
};

} // namespace vextor
