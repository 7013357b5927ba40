#pragma once
// The main window's geometry as Form.ini keeps it: read from the window and its two splitters, the
// first start's place, and a stored geometry fitted into the screen the window opens on.
#include "FormIni.h"

class QMainWindow;
class QScreen;
class QSplitter;

namespace vextor {

// The side splitter holds mode panel, tree panel and working area; the log splitter holds them above
// the log.
FormGeometry geometryOf(const QMainWindow& window, const QSplitter& side, const QSplitter& log);
// Where the window opens when no Form.ini remembers a place.
FormGeometry firstStartGeometry(const QScreen* screen);
// The tree panel keeps at least minTreeWidth.
void applyGeometry(QMainWindow& window, QSplitter& side, QSplitter& log, const FormGeometry& stored,
                   int minTreeWidth);

} // namespace vextor
