#pragma once
// The adapters that hand the windows' work to the line: the service page's operations in their turn
// of a tick, the device window's commands and the monitor's service menus as direct jobs, the live
// monitor's poll job (in its turn of every tick, or as a chain of direct jobs on the device window's
// controller), and the line's progress and file loads for windows built on first use.
#include "ProgressWindow.h"
#include "config/ConfigObserver.h"
#include "device/DeviceConsole.h"
#include "device/ServicePanel.h"
#include "line/LineSession.h"
#include "monitor/LiveMonitor.h"
#include "monitor/ServiceMenus.h"
#include "project/Project.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vextor {

// The live monitor on the device window's controller: its poll job as a chain of direct jobs on
// that window's port and address, one step each, a tick apart, so the task loop keeps its ticks.
class DirectMonitorLine : public monitor::MonitorLine {
public:
    DirectMonitorLine(LineWorker& worker, QObject* context, int tickMs)
        : worker_(worker), context_(context), tickMs_(tickMs) {}
    DirectTarget target;
    bool watching = false; // the monitor polls through this line

    JobTicket start(monitor::PollJobStep step,
                    std::function<void(std::vector<monitor::MonitorRecord>)> deliver,
                    std::function<void(JobOutcome)> ended) override {
        auto run = std::make_shared<Run>();
        run->step = std::move(step);
        run->deliver = std::move(deliver);
        run->ended = std::move(ended);
        run->target = target;
        const JobTicket ticket = newJobTicket();
        runs_[ticket] = run;
        next(ticket, run);
        return ticket;
    }
    void stop(JobTicket ticket) override {
        const auto it = runs_.find(ticket);
        if (it == runs_.end())
            return;
        it->second->stopped = true;
        worker_.cancel(it->second->job);
        runs_.erase(it);
    }

private:
    struct Run {
        monitor::PollJobStep step;
        std::function<void(std::vector<monitor::MonitorRecord>)> deliver;
        std::function<void(JobOutcome)> ended;
        DirectTarget target;
        JobTicket job = 0;
        bool stopped = false;
    };
    LineWorker& worker_;
    QObject* context_;
    int tickMs_;
    std::map<JobTicket, std::shared_ptr<Run>> runs_;

    void next(JobTicket ticket, const std::shared_ptr<Run>& run) {
        auto samples = std::make_shared<std::vector<monitor::MonitorRecord>>();
        run->job = worker_.submitDirect<int>(
            run->target,
            [step = run->step, samples](LineAccess& a) {
                return static_cast<int>(
                    step(a, [samples](monitor::MonitorRecord r) { samples->push_back(std::move(r)); }));
            },
            [this, ticket, run, samples](JobResult<int> r) {
                if (run->stopped)
                    return;
                if (!samples->empty() && run->deliver)
                    run->deliver(std::move(*samples));
                if (!r.ran() || *r.value == static_cast<int>(JobStep::Done)) {
                    runs_.erase(ticket);
                    if (run->ended)
                        run->ended(r.outcome);
                    return;
                }
                QTimer::singleShot(tickMs_, context_, [this, ticket, run] {
                    if (!run->stopped)
                        next(ticket, run);
                });
            });
    }
};

// The service page's operations run on the line in their turn, on the controller the window has
// marked now; the window counts as busy until the line has answered.
class SessionServiceLine : public ServiceLine {
public:
    SessionServiceLine(LineSession& session, Project& project) : session_(session), project_(project) {}
    void run(TaskTurn turn, std::function<bool(LineAccess&)> op, std::function<void(bool)> done) override {
        session_.submit<bool>(turn, std::move(op), [done = std::move(done)](const JobResult<bool>& r) {
            done(r.ran() && *r.value);
        });
    }
    void queue(LineTask task) override { session_.queueTask(task); }
    std::optional<DeviceLink> markedLink() const override {
        const auto d = project_.markedDevice();
        if (!d)
            return std::nullopt;
        const DeviceRecord& r = project_.model.record(*d);
        return DeviceLink{r.ZarnetAddress, r.ModbusAddress, r.MbParams};
    }
    void storeMarkedLink(const DeviceLink& link) override {
        if (const auto d = project_.markedDevice()) {
            DeviceRecord& r = project_.model.record(*d);
            r.ZarnetAddress = link.zarnetAddress;
            r.ModbusAddress = link.modbusAddress;
            r.MbParams = link.mbParams;
        }
    }

private:
    LineSession& session_;
    Project& project_;
};

// The live monitor's run on the line: its poll job in the monitor's turn of every tick.
class WorkerMonitorLine : public monitor::MonitorLine {
public:
    explicit WorkerMonitorLine(LineWorker& worker) : worker_(worker) {}
    JobTicket start(monitor::PollJobStep step,
                    std::function<void(std::vector<monitor::MonitorRecord>)> deliver,
                    std::function<void(JobOutcome)> ended) override {
        return worker_.submitPeriodic<monitor::MonitorRecord>(TaskTurn::Visual, std::move(step),
                                                              std::move(deliver), std::move(ended));
    }
    void stop(JobTicket ticket) override { worker_.cancel(ticket); }

private:
    LineWorker& worker_;
};

// The device window's commands on the line: direct jobs between ticks, on the project's port.
class SessionDeviceLine : public DeviceLine {
public:
    SessionDeviceLine(LineSession& session, Project& project) : session_(session), project_(project) {}
    JobTicket run(const DirectTarget& target, std::function<bool(LineAccess&)> op,
                  std::function<void(DirectEnd)> done) override {
        return session_.submitDirect<bool>(
            target, std::move(op),
            [done = std::move(done)](const JobResult<bool>& r) { done(directEnd(r)); });
    }
    JobTicket readConfiguration(const DirectTarget& target, std::function<void(DirectEnd)> done) override {
        return session_.readConfigurationDirect(
            target, [done = std::move(done)](const JobResult<bool>& r) { done(directEnd(r)); });
    }
    void cancel(JobTicket ticket) override { session_.worker().cancel(ticket); }
    std::shared_ptr<TransferProgress> progressOnWindow(TransferProgress& shown) override {
        return session_.worker().progressOnWindow(shown);
    }
    int portNumber() const override { return project_.model.PortNumber; }
    void setPortNumber(int number) override {
        if (project_.model.PortNumber == number)
            return;
        // As the link settings window does: the line reaches the port from the next tick.
        project_.model.PortNumber = static_cast<uint8_t>(number);
    }

private:
    LineSession& session_;
    Project& project_;
};

// The monitor's service menus on the marked controller: a direct job, like the device window's, on
// the project's port and the active address.
class LineControllerAccess : public monitor::ControllerAccess {
public:
    LineControllerAccess(DeviceLine& line, Project& project) : line_(line), project_(project) {}
    void run(std::function<void(ZarnetLink&)> op, std::function<void(bool ran)> done) override {
        DirectTarget target;
        target.portNumber = line_.portNumber();
        target.zarnetAddress = project_.activeZarnetAddress();
        line_.run(
            target,
            [op = std::move(op)](LineAccess& a) {
                op(a.link);
                return true;
            },
            [done = std::move(done)](const DirectEnd& end) {
                if (done)
                    done(end.ran);
            });
    }

private:
    DeviceLine& line_;
    Project& project_;
};

// The line's progress for a window built when the first transfer begins.
class ProgressOnDemand final : public TransferProgress {
public:
    ProgressOnDemand(std::function<TransferProgress&()> build, std::function<ProgressWindow*()> built)
        : build_(std::move(build)), built_(std::move(built)) {}
    void begin(const QString& title, int maximum) override { build_().begin(title, maximum); }
    void step(const QString& line) override { build_().step(line); }
    void setPosition(int position) override { build_().setPosition(position); }
    void end() override {
        // Nothing to hide when no transfer has shown the window yet.
        if (ProgressWindow* w = built_())
            w->end();
    }

private:
    std::function<TransferProgress&()> build_;
    std::function<ProgressWindow*()> built_;
};

// A configuration file loaded into the image is shown in the configuration window, built for it if
// need be.
class ConfigOnDemand final : public ConfigObserver {
public:
    explicit ConfigOnDemand(std::function<ConfigObserver&()> build) : build_(std::move(build)) {}
    void configurationChanged(ConfigViews views) override { build_().configurationChanged(views); }
    void selectFirstRows() override { build_().selectFirstRows(); }
    void showFirstPage() override { build_().showFirstPage(); }
    void setTransferRunning(bool running) override { build_().setTransferRunning(running); }

private:
    std::function<ConfigObserver&()> build_;
};

} // namespace vextor
