#include "MainWindow.h"

#include "AboutBox.h"
#include "LineAdapters.h"
#include "ProgressWindow.h"
#include "QtUserDialogs.h"
#include "ToolIcons.h"
#include "UserPaths.h"
#include "WindowGeometry.h"
#include "config/ui/ConfigDumpWindow.h"
#include "config/ui/ConfigWindow.h"
#include "events/ui/EventViewer.h"
#include "line/TaskTexts.h"
#include "project/ProjectModel.h"
#include "project/ProjectPaths.h"
#include "project/ui/LinkSettingsWindow.h"
#include "project/ui/ProjectTreeView.h"
#include "report/texts.h"
#include "report/ui/ReportDialog.h"
#include "texts.h"

#include "VextorVersion.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace vextor {

namespace t = main_texts;

namespace {

constexpr int kRefreshMs = 1000;
constexpr int kAboutMs = 3000;
constexpr int kMinWorkingAreaWidth = 400;
// The working area the configuration window's pages are laid out for (a 1024 px screen gives it
// this much); the tree panel grows for long names only beyond it.
constexpr int kComfortWorkingAreaWidth = std::max(kMinWorkingAreaWidth, 680);
constexpr int kMinLogHeight = 40;

bool isWorkingPlaceholder(const QString& text) {
    return text == t::kNoConfigFile || text == t::kNoEventsFile || text == t::kNoVisualFile;
}

} // namespace

MainWindow::MainWindow(Options options, QWidget* parent)
    : QMainWindow(parent), WorkingConfigFile(t::kNoConfigFile), WorkingEventsFile(t::kNoEventsFile),
      WorkingVisualFile(t::kNoVisualFile), options_(std::move(options)) {
    if (options_.projectDir.isEmpty())
        options_.projectDir = userProjectFolder();
    if (options_.dialogs) {
        dialogs_ = options_.dialogs;
    } else {
        ownDialogs_ = std::make_unique<QtUserDialogs>();
        ownDialogs_->setParent(this);
        ownDialogs_->setProjectFolder(options_.projectDir);
        dialogs_ = ownDialogs_.get();
    }
    project_ = std::make_unique<Project>(*dialogs_, this, options_.projectDir);
    project_->activeLink = &binding_;
    setWindowTitle(t::kAppTitle);

    createCore();
    buildMenus();
    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    logSplitter_ = new QSplitter(Qt::Vertical, central);
    sideSplitter_ = new QSplitter(Qt::Horizontal, logSplitter_);
    sideSplitter_->addWidget(makeModePanel(modes_, modeButtons_));
    treePanel_ = new TreePanel(
        *project_, [this] { refresh(); },
        [this] { treePanel_->widenForNames(*sideSplitter_, width(), kComfortWorkingAreaWidth); });
    treePanel_->setMinimumWidth(kMinTreeWidth);
    tree_ = treePanel_->tree();
    filter_ = treePanel_->filter();
    sideSplitter_->addWidget(treePanel_);
    area_ = new WorkingArea([this] { saveWorkingFile(); });
    area_->setMinimumWidth(kMinWorkingAreaWidth);
    sideSplitter_->addWidget(area_);
    sideSplitter_->setStretchFactor(2, 1);
    // No panel, and above all not the working area, can be dragged out of sight.
    sideSplitter_->setCollapsible(0, false);
    sideSplitter_->setCollapsible(1, false);
    sideSplitter_->setCollapsible(2, false);
    log_ = new QPlainTextEdit(logSplitter_);
    log_->setReadOnly(true);
    logSplitter_->addWidget(sideSplitter_);
    logSplitter_->addWidget(log_);
    logSplitter_->setStretchFactor(0, 1);
    logSplitter_->setCollapsible(0, false);
    logSplitter_->setCollapsible(1, false);
    log_->setMinimumHeight(kMinLogHeight);
    centralLayout->addWidget(logSplitter_);
    setCentralWidget(central);
    status_ = new StatusStrip(this);
    status_->setLinkUp([this] { return project_->LinkUp; });
    statusBar()->addWidget(status_, 1);

    installProjectHooks();
    BusyState::setListener([this](bool busy) { busyChanged(busy); });

    // The design geometry, unless Form.ini remembers another one; a Form.ini beside the program
    // (where older versions kept it) is read once when the user has none yet.
    std::optional<FormGeometry> remembered = readFormIni(formIniPath());
    if (!remembered)
        remembered = readFormIni(QDir(options_.programDir).filePath(kFormIniName));
    applyGeometry(remembered ? *remembered : firstStartGeometry());

    refreshTimer_.setInterval(kRefreshMs);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] { refresh(); });
    refreshTimer_.start();
    aboutTimer_.setInterval(kAboutMs);
    aboutTimer_.setSingleShot(true);
    connect(&aboutTimer_, &QTimer::timeout, this, [this] {
        if (about_)
            about_->close();
    });
    aboutTimer_.start();
}

MainWindow::~MainWindow() {
    // The line first: it may still be asking the dialogs or telling the progress window something.
    session_.reset();
    BusyState::setListener({});
}

void MainWindow::replaceProject(bool open) {
    if (refuseWhileWriting() || !project_->settleUnsavedChanges())
        return;
    if (open)
        project_->OpenProject();
    else
        project_->CreateProject();
    treeChanged();
}

void MainWindow::buildMenus() {
    QMenu* projectMenu = menuBar()->addMenu(t::kMenuProject);
    QAction* create = projectMenu->addAction(t::kMenuCreate, this, [this] { replaceProject(false); });
    QAction* open = projectMenu->addAction(t::kMenuOpen, this, [this] { replaceProject(true); });
    projectMenu->addAction(t::kMenuSave, this, [this] { project_->SaveProject(); });
    projectMenu->addAction(t::kMenuSaveAs, this, [this] {
        project_->SaveProjectAs();
        treeChanged();
    });
    projectMenu->addSeparator();
    projectMenu->addAction(report_texts::kMenuReport, this, [this] {
        report::makeProjectReport(this, project_->model, *session_,
                                  QStringLiteral("vextor-configurator " VEXTOR_VERSION));
    });
    projectMenu->addSeparator();
    projectMenu->addAction(t::kMenuExit, this, [this] { close(); });

    QMenu* modeMenu = menuBar()->addMenu(t::kMenuMode);
    for (Mode* mode : modes_)
        mode->fillMenu(*modeMenu);

    QMenu* settings = menuBar()->addMenu(t::kMenuSettings);
    settings->menuAction()->setVisible(false);
    QMenu* windows = menuBar()->addMenu(t::kMenuWindows);
    windows->addAction(t::kMenuCascade, this, [this] { area_->mdi().cascadeSubWindows(); });
    windows->addAction(t::kMenuTile, this, [this] { area_->mdi().tileSubWindows(); });
    windows->addAction(t::kMenuArrange, this, [this] { area_->mdi().tileSubWindows(); });
    windows->menuAction()->setVisible(false);
    menuBar()->addAction(t::kMenuAbout, this, [this] { aboutBox()->showCentred(); });

    QToolBar* bar = addToolBar(QString());
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* openTool = bar->addAction(toolIcon(ToolIcon::OpenProject), t::kOpenProject, this,
                                       [this] { replaceProject(true); });
    bar->addAction(toolIcon(ToolIcon::Save), t::kSaveProject, this, [this] { project_->SaveProject(); });
    projectReplacing_ = {create, open, openTool};
}

void MainWindow::createCore() {
    // What runs without a window: the line and the headless cores of the modes, which keep their
    // state until a window is built to show it.
    progressForLine_ = std::make_unique<ProgressOnDemand>(
        [this]() -> TransferProgress& { return *progressWindow(); }, [this] { return progress_; });
    startLine();
    const ModeFrame frame{*project_,
                          image,
                          *session_,
                          *dialogs_,
                          this,
                          [this](QWidget* content) { return area_->addModeWindow(content, this); },
                          [this](uint8_t mode) { setWorkMode(mode); }};
    config_ = std::make_unique<ConfigMode>(frame, WorkingConfigFile);
    events_ = std::make_unique<EventsMode>(frame, WorkingEventsFile);
    device_ = std::make_unique<DeviceMode>(frame);
    monitor_ = std::make_unique<MonitorMode>(frame, device_->line(), options_.taskTickMs,
                                             QFileInfo(formIniPath()).absolutePath(), WorkingVisualFile);
    link_ = std::make_unique<LinkMode>(
        frame,
        LinkMode::Ways{[this] { refresh(); }, [this] { dumpWindow()->open(); }, [this] { openTraffic(); }});
    modes_ = {config_.get(), events_.get(), monitor_.get(), device_.get(), link_.get()};

    config_->service().confirmStopVisual = [this] { return confirmStopVisual(task_texts::kAskStopVisual); };
    // The tabs' validation messages go to the same dialogs as everything else.
    validationDialogs_.emplace(dialogs_);

    files_ = std::make_unique<FileCommands>(*project_, image, *dialogs_, this, &config_->observer(),
                                            WorkingConfigFile, WorkingEventsFile);
    config_->setFiles(*files_);
    device_->connectModes(*files_, *monitor_);
    FileCommandHooks& f = files_->hooks;
    f.showEvents = [this](const QString& path) { return eventViewer()->showFile(path); };
    f.setWorkMode = [this](uint8_t mode) { setWorkMode(mode); };
    f.confirmStopVisual = [this] { return confirmStopVisual(task_texts::kAskStopVisualCr); };
    f.queueReadEvents = [this](bool fast) {
        session_->queueTask(fast ? LineTask::ReadEventsFast : LineTask::ReadEvents);
    };
    f.treeChanged = [this] { treeChanged(); };
    f.busy = [] { return BusyState::busy(); };
    f.showDifferences = [this](const std::vector<ConfigDifference>& differences, const QString& path) {
        config_->showDifferences(differences, path);
    };
}

AboutBox* MainWindow::aboutBox() {
    if (!about_)
        about_ = new AboutBox(this);
    return about_;
}

ProgressWindow* MainWindow::progressWindow() {
    if (!progress_)
        progress_ = new ProgressWindow(this);
    return progress_;
}

void MainWindow::installProjectHooks() {
    ProjectHooks& h = project_->hooks;
    h.reset = [this] {
        loadDefaultConfiguration(image);
        WorkingConfigFile = t::kNoConfigFile;
        WorkingEventsFile = t::kNoEventsFile;
        WorkingVisualFile = t::kNoVisualFile;
    };
    h.replaced = [this](bool created) {
        // What was queued for the old project's controllers is void.
        if (session_)
            session_->worker().clearTasks();
        if (created) {
            configWindow()->configurationChanged(kAllConfigViews);
            configWindow()->selectFirstRows();
        }
    };
    h.focusTree = [this] { tree_->setFocus(); };
    h.request = [this](const TreeRequest& r) { treeRequest(r); };
}

void MainWindow::treeRequest(const TreeRequest& r) {
    switch (r.action) {
    case MenuAction::OpenLinkSettings:
        return linkWindow()->openDevice(r.deviceIndex);
    case MenuAction::ReadConfigFromDevice:
        session_->queueTask(LineTask::ReadConfig);
        return setTransferRunning(true);
    case MenuAction::WriteConfigToDevice:
        session_->queueTask(LineTask::WriteConfig);
        return setTransferRunning(true);
    default:
        files_->treeRequest(r);
    }
}

void MainWindow::startLine() {
    LineWorker::Options o;
    o.tickMs = options_.taskTickMs;
    session_ = std::make_unique<LineSession>(this, *project_, image, *dialogs_, *progressForLine_, o);
    session_->statusChanged = [this] { lineStatusChanged(); };
    session_->markCleared = [this] { tree_->sync(); };
    session_->busyChanged = [this](bool busy) {
        if (!busy)
            setTransferRunning(false);
    };
    LineListener l;
    l.logLine = [this](const QString& line) { addLine(line); };
    l.configurationRead = [this](const ConfigImage& read, ConfigViews views, bool ok) {
        image = read;
        config_->configurationRead(read, views, ok);
    };
    l.eventsRead = [this](const QString& path) {
        files_->eventsRead(path);
        progressForLine_->end();
        showModeWindow();
    };
    l.transferRunning = [this](bool running) { setTransferRunning(running); };
    session_->worker().addListener(std::move(l));
}

void MainWindow::setTransferRunning(bool running) {
    config_->setTransferRunning(running);
}

void MainWindow::lineStatusChanged() {
    link_->lineStatusChanged();
    updateRunString();
    connectionDisplay();
}

void MainWindow::updateRunString() {
    status_->runConnectionText(isActiveWindow() && !isMinimized());
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)
        if (session_)
            updateRunString();
}

void MainWindow::refresh() {
    refreshTimer_.stop();
    const auto restart = qScopeGuard([this] { refreshTimer_.start(); });

    if (firstTick_) {
        firstTick_ = false;
        project_->ResetProject();
        tree_->sync();
        aboutBox()->showCentred();
        for (Mode* mode : modes_)
            mode->firstRefresh();
        if (options_.afterFirstTick)
            options_.afterFirstTick();
    }
    const ProjectModel& m = project_->model;
    // Compared with the title last set, not windowTitle(): a maximized sub-window adds its own
    // title to it, and setting it back each second would rename the window twice a second.
    const QString title = t::kCaptionHead + m.ProjectPath;
    if (shownTitle_ != title) {
        shownTitle_ = title;
        setWindowTitle(title);
    }
    // Also while an operation waits or runs: a new mark or new link settings take effect at the
    // line's next tick. The line drops what waits for the old mark and lets a write run to its end.
    project_->ApplyMarkedLink();
    session_->sendTarget();
    for (Mode* mode : modes_)
        mode->refresh();

    status_->setPanel(5, StatusBarPresenter::clockPanel(QDateTime::currentDateTime()));
    status_->setPanel(0, StatusBarPresenter::portPanel(m));
    if (const QString link = StatusBarPresenter::linkPanel(*project_); !link.isEmpty())
        status_->setPanel(1, link);
    showModeWindow();
    connectionDisplay();
    if (TreeNode* root = project_->tree.root())
        root->text = fileNamePart(m.ProjectPath);
    // Only what changed: an open rename, the current item and the scroll position stay.
    tree_->sync();
}

void MainWindow::setWorkMode(uint8_t mode) {
    project_->model.WorkMode = mode;
    modeWindowClosed_ = false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Close)
        return QMainWindow::eventFilter(watched, event);
    for (Mode* mode : modes_) {
        if (watched != mode->builtSubWindow())
            continue;
        event->ignore();
        mode->windowClosed();
        static_cast<QWidget*>(watched)->hide();
        modeWindowClosed_ = true;
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showModeWindow() {
    QMdiSubWindow* sub = nullptr;
    if (const QString mode = StatusBarPresenter::modePanel(project_->model.WorkMode); !mode.isEmpty())
        status_->setPanel(2, mode);
    for (Mode* mode : modes_) {
        if (mode->workMode() != project_->model.WorkMode)
            continue;
        sub = mode->subWindow();
        mode->shown(area_->workingFile());
    }
    // A mode window the user closed stays closed until a mode is chosen.
    area_->show(modeWindowClosed_ ? nullptr : sub);
    // The save button writes the configuration image: only for the configuration's own file.
    area_->setSaveEnabled(project_->model.WorkMode == work_mode::kConfiguration &&
                          !isWorkingPlaceholder(area_->workingFileText()) && !busy());
}

void MainWindow::connectionDisplay() {
    const bool up = project_->LinkUp;
    status_->setPanel(3, StatusBarPresenter::identityPanel(up, session_->status()));
    if (!up)
        status_->setPanel(4, StatusBarPresenter::noLinkPanel());
    for (Mode* mode : modes_)
        mode->linkChanged(up);
}

QWidget* MainWindow::shownModeWindow() const {
    QMdiSubWindow* active = area_->shownWindow();
    if (!active)
        return nullptr;
    // The configuration window scrolls inside its sub-window: the window itself is meant.
    return active == config_->builtSubWindow() ? config_->window() : active->widget();
}

void MainWindow::treeChanged() {
    tree_->sync();
    refresh();
}

void MainWindow::busyChanged(bool busy) {
    // Once at the start and once at the end of an operation on the line, never on a routine tick. The
    // project commands stay: a new project drops what waits for the old one.
    filter_->setEnabled(!busy);
    showModeWindow(); // the save button
}

bool MainWindow::refuseWhileWriting() {
    // A configuration write is never broken off, so a new project would only come after it anyway;
    // the engineer is told why nothing opens instead of waiting for a dialog that comes much later.
    if (!session_->writingConfiguration())
        return false;
    dialogs_->message(t::kWaitForWrite);
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Renames and new devices are not lost without a word; Отмена keeps the program open.
    if (!project_->settleUnsavedChanges()) {
        event->ignore();
        return;
    }
    refreshTimer_.stop();
    status_->stopConnectionText();
    // The line ends its current exchange; an event read stops before its next request and keeps the
    // records it has in the file; a question it was waiting for is answered with its default.
    session_->worker().stop();
    // A Form.ini that cannot be written is no reason to keep the program open.
    QDir().mkpath(QFileInfo(formIniPath()).absolutePath());
    writeFormIni(formIniPath(), currentGeometry());
    for (Mode* mode : modes_)
        mode->closing();
    for (QWidget* w : std::initializer_list<QWidget*>{about_, progress_})
        if (w)
            w->close();
    event->accept();
}

QString MainWindow::formIniPath() const {
    const QString dir =
        options_.settingsDir.isEmpty() ? QFileInfo(userSettingsPath()).absolutePath() : options_.settingsDir;
    return QDir(dir).filePath(kFormIniName);
}

bool MainWindow::openDemoProject(const QString& projectPath) {
    if (!project_->openProjectFile(projectPath))
        return false;
    // The master is marked from the start: the task loop identifies it at once.
    project_->MarkCode = node_code::kMasterDevice;
    project_->repaintTree();
    project_->ApplyMarkedLink();
    tree_->sync();
    const QString config = project_->model.Master.ConfigFile;
    if (!config.isEmpty())
        files_->treeRequest(
            {MenuAction::ShowConfigFile, nodeCode(DeviceSlot{}, NodeRole::ConfigFile), config});
    return true;
}

void MainWindow::saveWorkingFile() {
    if (BusyState::busy() || project_->model.WorkMode != work_mode::kConfiguration)
        return;
    files_->saveWorkingFile();
}

} // namespace vextor
