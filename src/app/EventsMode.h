#pragma once
// The events mode: the event viewer in the working area, built on first use.
#include "Mode.h"

namespace vextor {

class EventViewer;

class EventsMode final : public Mode {
public:
    // workingFile: the event file the working-file bar names.
    EventsMode(ModeFrame frame, const QString& workingFile)
        : frame_(std::move(frame)), workingFile_(workingFile) {}

    EventViewer* viewer();
    bool built() const { return viewer_ != nullptr; }

    Button button() const override;
    void choose() override;
    void fillMenu(QMenu& menu) override;
    int workMode() const override;
    QMdiSubWindow* subWindow() override;
    QMdiSubWindow* builtSubWindow() const override { return sub_; }
    void shown(QLabel& workingFile) override;

private:
    ModeFrame frame_;
    const QString& workingFile_;
    EventViewer* viewer_ = nullptr;
    QMdiSubWindow* sub_ = nullptr;
};

} // namespace vextor
