#pragma once
// The main window's tree panel: the project tree under its "Действия" filter box and above an empty
// status line of its own.
#include <QWidget>
#include <functional>

class QComboBox;
class QSplitter;

namespace vextor {

class Project;
class ProjectTreeView;

class TreePanel : public QWidget {
public:
    // changed: the tree changed the project; rebuilt: the tree was rebuilt (its names may be longer).
    TreePanel(Project& project, std::function<void()> changed, std::function<void()> rebuilt,
              QWidget* parent = nullptr);
    ProjectTreeView* tree() const { return tree_; }
    QComboBox* filter() const { return filter_; }
    // Grows the panel (the middle of side) to show the longest name whole, up to a third of the
    // window and as far as the working area can spare beyond keepForWorkingArea; it never shrinks
    // below the width the engineer gave it.
    void widenForNames(QSplitter& side, int windowWidth, int keepForWorkingArea);

private:
    ProjectTreeView* tree_ = nullptr;
    QComboBox* filter_ = nullptr;
};

} // namespace vextor
