#pragma once
// "Обмен": the frames the line sends and receives, newest at the bottom, as the line tells them.
// The table is a view over a bounded ring (FrameTableModel); "Пауза" stops taking new frames in,
// "Очистить" empties the table, "Сохранить..." writes the frames as the lines of vextorctl --trace.
#include "base/UserDialogs.h"
#include "link/FrameTableModel.h"

#include <QTimer>
#include <QWidget>
#include <vector>

class QPushButton;
class QTableView;

namespace vextor {

class TrafficWindow : public QWidget {
public:
    explicit TrafficWindow(UserDialogs& dialogs, QWidget* parent = nullptr,
                           std::size_t capacity = FrameTableModel::kDefaultCapacity);

    // How often the table takes in what came: a frame arriving after a quiet spell shows at once,
    // frames in a busy run wait until the next quarter of a second, so a poll cycle's dozen
    // frames cost one repaint of the table, not a dozen.
    static constexpr int kShowEveryMs = 250;

    // A batch of frames from the line; while paused they are let go.
    void addFrames(std::vector<LinkFrame> frames);
    bool paused() const;
    void setPaused(bool paused);
    void clear();
    // Asks where, then writes the lines; a failed save says why and leaves an older file as it was.
    void save();

    FrameTableModel& model() { return model_; }
    QTableView* table() const { return table_; }
    QPushButton* pauseButton() const { return pause_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* saveButton() const { return save_; }

private:
    void showPending();

    UserDialogs& dialogs_;
    FrameTableModel model_;
    std::vector<LinkFrame> pending_; // came while the table waits for its next turn
    QTimer showTimer_;
    QTableView* table_;
    QPushButton* pause_;
    QPushButton* clear_;
    QPushButton* save_;
    QString lastDir_;
};

} // namespace vextor
