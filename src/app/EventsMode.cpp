/*
 * Builds the event viewer and its sub-window on first use through viewer(), which subWindow() also
 * calls. When the mode is shown, the name of the working event file goes to the sub-window and to
 * the working-file bar.
 */
#include "EventsMode.h"

#include "events/ui/EventViewer.h"
#include "project/ProjectModel.h"
#include "project/ProjectPaths.h"
#include "texts.h"

#include <QMenu>

namespace vextor {

namespace t = main_texts;

EventViewer* EventsMode::viewer() {
    if (!viewer_) {
        viewer_ = new EventViewer;
        sub_ = frame_.addModeWindow(viewer_);
    }
    return viewer_;
}

Mode::Button EventsMode::button() const {
    return {t::kModeEvents, t::kModeEventsHint, ToolIcon::Events, 1};
}

void EventsMode::choose() {
    frame_.setWorkMode(work_mode::kEvents);
}

void EventsMode::fillMenu(QMenu& menu) {
    menu.addAction(t::kModeEvents, frame_.window, [this] { choose(); });
}

int EventsMode::workMode() const {
    return work_mode::kEvents;
}

QMdiSubWindow* EventsMode::subWindow() {
    viewer();
    return sub_;
}

void EventsMode::shown(QLabel& workingFile) {
    // The sub-window gets only the file name part, while the bar gets the whole path.
    setTextIfChanged(sub_, fileNamePart(workingFile_));
    setTextIfChanged(&workingFile, workingFile_);
}

} // namespace vextor
