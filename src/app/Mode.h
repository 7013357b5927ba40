#pragma once
// A working mode of the main window: its button on the mode panel, its entries in the "Режим" menu,
// and, for the modes that show in the working area, the window it builds there on first use and
// keeps for the run. The main window holds the list of modes and tells each what the run does: the
// first refresh, the one-second refresh, the link going up or down, the program closing.
#include "ToolIcons.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QMdiSubWindow;
class QMenu;
class QToolButton;
class QWidget;

namespace vextor {

struct ConfigImage;
class LineSession;
class Project;
class UserDialogs;

// What the frame gives every mode: the run's shared objects and its working area.
struct ModeFrame {
    Project& project;
    ConfigImage& image;
    LineSession& session;
    UserDialogs& dialogs;
    QWidget* window; // the main window: the parent of a mode's own top-level windows
    // Adds a window to the working area, hidden until its mode is chosen; it lives for the run.
    std::function<QMdiSubWindow*(QWidget*)> addModeWindow;
    // Chooses the window the working area shows next (work_mode::...).
    std::function<void(uint8_t)> setWorkMode;
};

class Mode {
public:
    virtual ~Mode() = default;

    struct Button {
        QString caption;
        QString hint;
        ToolIcon icon;
        int place = 0; // from the top of the mode panel
        bool visible = true;
    };
    virtual Button button() const = 0;
    // What its button does.
    virtual void choose() = 0;
    // Adds its entries to the "Режим" menu.
    virtual void fillMenu(QMenu& menu) = 0;

    // The work mode (work_mode::...) whose window this mode shows in the working area; -1: none.
    virtual int workMode() const { return -1; }
    // That window, built on first use; nullptr for a mode without one.
    virtual QMdiSubWindow* subWindow() { return nullptr; }
    // The window if built so far.
    virtual QMdiSubWindow* builtSubWindow() const { return nullptr; }
    // Its window is in front: its title and the working-file bar follow the mode's file.
    virtual void shown(QLabel& /*workingFile*/) {}
    // The user closed its window (it is hidden, not destroyed).
    virtual void windowClosed() {}

    virtual void firstRefresh() {}
    virtual void refresh() {}
    // The link to the marked controller went up or down (also on every refresh).
    virtual void linkChanged(bool /*up*/) {}
    // The program closes: the mode's own top-level windows close.
    virtual void closing() {}
};

// The mode panel: a button for each mode, at its place from the top; buttons receives them.
QWidget* makeModePanel(const std::vector<Mode*>& modes, std::array<QToolButton*, 5>& buttons);

// Sets a text only when it differs, so that nothing is repainted by the one-second refresh.
void setTextIfChanged(QMdiSubWindow* window, const QString& title);
void setTextIfChanged(QLabel* label, const QString& text);

} // namespace vextor
