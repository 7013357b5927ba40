#pragma once
// The main window's working area: the working-file bar (the mode's file and its save button) above
// the area where the mode windows live, one shown at a time and always maximised.
#include <QWidget>
#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolButton;

namespace vextor {

class WorkingArea : public QWidget {
public:
    // save: the bar's save button was pressed.
    WorkingArea(std::function<void()> save, QWidget* parent = nullptr);

    // Adds a mode window, hidden until its mode is shown; closeFilter hears its close.
    QMdiSubWindow* addModeWindow(QWidget* content, QObject* closeFilter);
    // Shows this mode window maximised and hides the others; nullptr: an empty area.
    void show(QMdiSubWindow* sub);
    // The mode window in front, nullptr when the area is empty.
    QMdiSubWindow* shownWindow() const;
    QLabel& workingFile() { return *workingFile_; }
    QString workingFileText() const;
    void setSaveEnabled(bool enabled);
    bool saveEnabled() const;
    QMdiArea& mdi() { return *mdi_; }

private:
    QMdiArea* mdi_ = nullptr;
    QLabel* workingFile_ = nullptr;
    QToolButton* save_ = nullptr;
};

} // namespace vextor
