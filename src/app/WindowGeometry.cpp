#include "WindowGeometry.h"

#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <algorithm>

namespace vextor {

FormGeometry geometryOf(const QMainWindow& window, const QSplitter& side, const QSplitter& log) {
    FormGeometry g;
    const QRect r =
        window.isMaximized() || window.isMinimized() ? window.normalGeometry() : window.geometry();
    g.height = r.height();
    g.left = r.left();
    g.top = r.top();
    g.width = r.width();
    const QList<int> panels = side.sizes();
    g.modePanelWidth = panels.value(0);
    g.treePanelWidth = panels.value(1);
    g.logHeight = log.sizes().value(1);
    g.state = window.isMinimized() ? 1 : window.isMaximized() ? 2 : 0;
    return g;
}

FormGeometry firstStartGeometry(const QScreen* s) {
    // Nothing remembered: maximised on the screen the window opens on. Its normal size, for a later
    // restore, is the design size fitted into the screen and centred, with room for the frame and its
    // title bar inside the screen.
    FormGeometry g;
    g.state = 2;
    if (s) {
        const QRect avail = s->availableGeometry();
        // A frame's title bar takes height; its side borders take next to no width, and the working
        // area needs every pixel of a narrow screen.
        constexpr int kTitleRoom = 40;
        g.width = std::min(g.width, avail.width());
        g.height = std::min(g.height, avail.height() - kTitleRoom);
        g.left = avail.left() + (avail.width() - g.width) / 2;
        g.top = avail.top() + (avail.height() - g.height) / 2;
    }
    return g;
}

void applyGeometry(QMainWindow& window, QSplitter& side, QSplitter& log, const FormGeometry& stored,
                   int minTreeWidth) {
    // A layout remembered on a larger screen (or the design size on a small one) is fitted into the
    // screen this window opens on, so no part of it lies beyond the edge.
    FormGeometry g = stored;
    if (const QScreen* s = window.screen()) {
        const QRect avail = s->availableGeometry();
        g.width = std::min(g.width, avail.width());
        g.height = std::min(g.height, avail.height());
        g.left = std::clamp(g.left, avail.left(), avail.right() + 1 - g.width);
        g.top = std::clamp(g.top, avail.top(), avail.bottom() + 1 - g.height);
    }
    window.setGeometry(g.left, g.top, g.width, g.height);
    side.setSizes({g.modePanelWidth, std::max<int>(g.treePanelWidth, minTreeWidth),
                   std::max(g.width - g.modePanelWidth - g.treePanelWidth, 100)});
    log.setSizes({std::max(g.height - g.logHeight, 100), g.logHeight});
    if (g.state == 2)
        window.setWindowState(Qt::WindowMaximized);
    else if (g.state == 1)
        window.setWindowState(Qt::WindowMinimized);
}

} // namespace vextor
