/*
 * Builds the tree panel as a filter combo box above a ProjectTreeView above an empty label. When
 * the user picks a filter, the choice is applied to the project and the tree is synced to it.
 * widenForNames widens the splitter's middle pane, using width the working area can spare, until
 * the tree's longest name fits.
 */
#include "TreePanel.h"

#include "line/BusyState.h"
#include "project/Project.h"
#include "project/ui/ProjectTreeView.h"
#include "texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace vextor {

TreePanel::TreePanel(Project& project, std::function<void()> changed, std::function<void()> rebuilt,
                     QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* actions = new QHBoxLayout;
    actions->addWidget(new QLabel(main_texts::kActions, this));
    filter_ = new QComboBox(this);
    filter_->addItems(Project::filterItems());
    // Index -1 shows no item at the start. The connection below listens to activated, which fires
    // only on a user's choice, so this line applies no filter.
    filter_->setCurrentIndex(-1);
    actions->addWidget(filter_, 1);
    layout->addLayout(actions);
    tree_ = new ProjectTreeView(project, this);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    // The tree asks BusyState through this lambda each time it needs to know, rather than keeping
    // a value of its own.
    tree_->isBusy = [] { return BusyState::busy(); };
    tree_->changed = std::move(changed);
    tree_->rebuilt = std::move(rebuilt);
    layout->addWidget(tree_, 1);
    layout->addWidget(new QLabel(this)); // the tree panel's own status line, empty
    // The lambda keeps a reference to project, so the project must outlive this panel's combo box.
    connect(filter_, &QComboBox::activated, this, [this, &project](int index) {
        project.applyFilter(index);
        tree_->sync();
    });
}

void TreePanel::widenForNames(QSplitter& side, int windowWidth, int keepForWorkingArea) {
    // Room needed is the names, both sides of the frame, a vertical scroll bar and 8 pixels of
    // slack.
    const int needed = tree_->namesWidth() + tree_->frameWidth() * 2 +
                       tree_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    QList<int> sizes = side.sizes();
    if (sizes.size() < 3)
        return;
    const int spare = std::max(0, sizes[2] - keepForWorkingArea);
    // Example: needed 300, window 1200 (cap 400), sizes {150, 200, 700}, keep 450. Spare is 250,
    // so the limit is 450 and the target is 300. Then sizes[2] becomes 600 and sizes[1] becomes
    // 300.
    const int target = std::min({needed, windowWidth / 3, sizes[1] + spare});
    // A target at or below the current width leaves the panel as it is, so it never narrows.
    if (target <= sizes[1])
        return;
    sizes[2] -= target - sizes[1];
    sizes[1] = target;
    side.setSizes(sizes);
}

} // namespace vextor
