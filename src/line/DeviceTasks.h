#pragma once
// The task loop: all project communication with the marked controller runs in one tick of the
// task timer. A tick opens the project's port for the active protocol, identifies the marked
// controller, runs the queued jobs in the order of their turns and closes the port again; the port
// is never held between ticks. The task timer lives with the line worker, on the line's own thread:
// it calls tick() and is switched through the hooks. The loop itself is synchronous and
// thread-agnostic, so tests call it directly.
#include "TaskQueue.h"
#include "base/UserDialogs.h"
#include "config/ConfigImage.h"
#include "config/ConfigObserver.h"
#include "events/EventReader.h"
#include "link/ModbusMaster.h"
#include "link/TransferProgress.h"
#include "link/ZarnetLink.h"
#include "project/Project.h"
#include "project/ProjectLog.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace vextor {

struct DeviceTaskHooks {
    // Switches the task timer on or off.
    std::function<void(bool on)> setTimerEnabled;
    // The failed identifications, for the link statistics window.
    std::function<void(uint32_t failures)> identFailures;
    // An event read replaced the file: show it in the event viewer and switch to the events view.
    std::function<void(const QString& path)> eventsRead;
    // Port number -> device path (the port map unless replaced).
    std::function<QString(int portNumber)> portPath;
    // A configuration read ended (ok: every step succeeded); the image holds what arrived.
    std::function<void(bool ok)> configurationRead;
    // A configuration read or write starts (true) or has ended (false).
    std::function<void(bool running)> transferRunning;
    // The configuration update was accepted: the write of the program's image is queued.
    std::function<void()> updateAccepted;
    // The program is closing: no further job starts, and a transfer or an event read ends before its
    // next request.
    std::function<bool()> stopRequested;
    // The running job's ticket was cancelled (thread-safe): it ends at its next step like a stop.
    std::function<bool(JobTicket)> cancelled;
    // The engineer has marked another controller (or none) since this tick began (thread-safe). A
    // read for the old one ends before its next request and keeps nothing; a write goes on to its end,
    // so that no controller is left half written; no further job of this tick starts.
    std::function<bool()> markMoved;
    // A configuration write starts (true) or has ended (false).
    std::function<void(bool running)> writeRunning;
    // Before a write the engineer kept the controller's own Modbus settings: the marked device's
    // record now holds them.
    std::function<void(uint8_t modbusAddress, uint8_t mbParams)> modbusKept;
};

// The Modbus address and line byte of a controller (MB_Address, MB_Params).
struct ModbusSettings {
    uint8_t address = 0;
    uint8_t params = 0;
    bool operator==(const ModbusSettings&) const = default;
};

// The message that tells the engineer the task did not run or failed.
QString taskFailureText(LineTask task);

class DeviceTasks {
public:
    DeviceTasks(Project& project, ZarnetLink& link, ModbusMaster& modbus, ConfigImage& image,
                UserDialogs& dialogs, TransferProgress& progress, ProjectLog* log = nullptr);

    // What the identifications found: the texts of the version panel, the controller's
    // configuration version, and the attempts and successes for the link statistics.
    struct Identity {
        QString version;
        QString panelVersion;
        QString cfgVersionText;
        uint16_t cfgVersion = 0;
        // Whether this tick's identification read cfgVersion. Without it the value is another tick's
        // (or the start's 0), and a read must not take it for the controller's.
        bool cfgVersionKnown = false;
        uint32_t attempts = 0;
        uint32_t successes = 0;
        // The engineer declined the configuration update; not asked again for this controller.
        bool updateDeclined = false;
    };
    const Identity& identity() const { return identity_; }

    // The worker's ways out; set once, before the first tick.
    void setHooks(DeviceTaskHooks hooks) { hooks_ = std::move(hooks); }
    // Hears what a configuration read refreshed.
    void setObserver(ConfigObserver* observer) { observer_ = observer; }

    // The jobs waiting for their turn: a job of the worker's, one cancelled by its ticket, all of
    // them dropped (the line stops), and whether one of the user's waits (busy).
    void submit(TickJob job) { queue_.push(std::move(job)); }
    bool cancel(JobTicket ticket) { return queue_.cancel(ticket); }
    void dropAll() { queue_.clear(JobOutcome::Dropped); }
    bool userJobsQueued() const { return queue_.userJobsQueued(); }
    bool queueEmpty() const { return queue_.empty(); }
    // Another controller was marked: the user's jobs waiting for the old one are dropped, and what
    // the last read found in its Modbus settings is forgotten.
    void markChanged();

    bool timerEnabled() const { return timerOn_; }

    // The task loop's own task as a job; prepare runs on the line thread right before the task (a
    // transfer puts the image it was queued with in place), finished is told how it ended.
    JobTicket queueTask(LineTask task, std::function<void()> prepare = {},
                        std::function<void(JobOutcome, const QString&)> finished = {}, JobTicket ticket = 0);
    bool queued(LineTask task) const { return queue_.queued(turnOf(task)); }

    // The tick of the task timer.
    void tick();
    // Drops every queued job, the live monitor's cycle too, both identification flags and what the
    // last read found.
    void clearAllTasks();
    // Starts the task timer once a controller is marked (the worker calls it for every new target);
    // without a mark the timer is started anew by the next mark.
    void startTaskTimerIfMarked();

    // "Сброс прибора", "Перейти на ModBus", the event read: while the live monitor runs (a job in the
    // Visual turn), ask to stop it first. False when the user keeps the monitor running (nothing is to
    // be queued).
    bool confirmStopVisual(const QString& question);

    // Connection display: status panel 3 ("" without a link) and whether the link is up.
    QString versionPanelText() const;

    // The identifications, also for tests; the port must be open.
    void identifyZarnet();
    void identifyModbus();

private:
    Project& project_;
    ZarnetLink& link_;
    ModbusMaster& modbus_;
    ConfigImage& image_;
    UserDialogs& dialogs_;
    TransferProgress& progress_;
    ProjectLog* log_;
    TaskQueue queue_;
    DeviceTaskHooks hooks_;
    ConfigObserver* observer_ = nullptr;
    Identity identity_;
    bool timerStarted_ = false;
    bool identifyZarnet_ = false;
    bool identifyModbus_ = false;
    bool zarnetPortOpen_ = false;
    bool modbusPortOpen_ = false;
    // What the last configuration read found in the marked controller's Modbus settings; empty when
    // nothing was read from it since it was marked, or when the service page has read or changed them
    // since (the project's record then holds the controller's settings).
    std::optional<ModbusSettings> readModbus_;
    uint64_t foreignBefore_ = 0; // the link's foreign frames when the running transfer began
    bool timerOn_ = false;

    void setTimer(bool on);
    bool openPorts();
    void closePorts();
    void runQueuedJobs();
    JobStep runTask(LineTask task, const LineAccess& access);
    bool askConfigurationUpdate();
    void tellTransfer(bool running);
    bool stopping() const { return hooks_.stopRequested && hooks_.stopRequested(); }
    bool markMoved() const { return hooks_.markMoved && hooks_.markMoved(); }
    bool settleModbusSettings();
    void setMarkedProtocol(uint8_t protocol);
    QString markedDeviceName() const;
    QString withLineTrouble(const QString& failure) const;

    JobStep taskSwitchToZarnet();
    void taskReset();
    void taskReadConfig(const LineAccess& access);
    void taskWriteConfig(const LineAccess& access);
    void taskReadEvents(const LineAccess& access, events::EventReadMode mode);
    void taskSwitchToModbus();
};

} // namespace vextor
