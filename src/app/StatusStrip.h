#pragma once
// The main window's status bar: seven panels side by side at their fitted widths on a strip of their
// own. When the window is narrower than all seven, the last ones run off its right edge; a layout
// would instead squeeze their places while each panel keeps its width, and the texts would be drawn
// over each other.
#include "StatusBarPresenter.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

namespace vextor {

class StatusPanel;

class StatusStrip : public QWidget {
public:
    explicit StatusStrip(QWidget* parent = nullptr);
    // Only a changed text is set, and only a new width moves the panels.
    void setPanel(int panel, const QString& text);
    QString text(int panel) const;
    const StatusPanel* panel(int panel) const { return panels_.at(panel); }
    // The connection text (panel 4) runs only where someone looks at it: while the link is up and the
    // window is the active one. Otherwise it rests at its first step. linkUp is asked at each step.
    void setLinkUp(std::function<bool()> linkUp) { linkUp_ = std::move(linkUp); }
    void runConnectionText(bool windowSeen);
    void stopConnectionText() { runTimer_.stop(); }

private:
    std::array<StatusPanel*, 7> panels_{};
    StatusBarPresenter presenter_;
    QTimer runTimer_;
    std::function<bool()> linkUp_;
    void fitPanels();
};

} // namespace vextor
