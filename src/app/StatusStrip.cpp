#include "StatusStrip.h"

#include "StatusPanel.h"

namespace vextor {

namespace {

constexpr int kPanelPadding = 15;
constexpr int kPanelGap = 2;
// Five steps a second: the sweep reads as movement, and an idle linked window costs little.
constexpr int kRunStringMs = 200;

} // namespace

StatusStrip::StatusStrip(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    for (StatusPanel*& panel : panels_)
        panel = new StatusPanel(this);
    setFixedHeight(panels_[0]->sizeHint().height());
    runTimer_.setInterval(kRunStringMs);
    connect(&runTimer_, &QTimer::timeout, this, [this] {
        if (const auto text = presenter_.runStringTick(linkUp_()))
            setPanel(4, *text);
    });
}

void StatusStrip::runConnectionText(bool windowSeen) {
    const bool up = linkUp_();
    const bool run = up && windowSeen;
    if (run && !runTimer_.isActive()) {
        presenter_.restartRunString();
        runTimer_.start();
    } else if (!run && runTimer_.isActive()) {
        runTimer_.stop();
        if (up)
            setPanel(4, StatusBarPresenter::runStringText(1));
    } else if (up && !run) {
        setPanel(4, StatusBarPresenter::runStringText(1));
    }
}

void StatusStrip::setPanel(int panel, const QString& text) {
    StatusPanel* label = panels_[panel];
    if (label->text() == text)
        return;
    label->setText(text);
    // The running text changes ten times a second at one width: only a new width moves the panels.
    if (label->width() != label->textWidth() + kPanelPadding)
        fitPanels();
}

QString StatusStrip::text(int panel) const {
    return panels_.at(panel)->text();
}

void StatusStrip::fitPanels() {
    int x = 0;
    for (StatusPanel* panel : panels_) {
        const int width = panel->textWidth() + kPanelPadding;
        panel->setGeometry(x, 0, width, height());
        x += width + kPanelGap;
    }
}

} // namespace vextor
