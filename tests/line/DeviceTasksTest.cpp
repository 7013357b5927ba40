// The task loop against virtual controllers on a real pseudo-terminal: identification over both
// protocols, the refusals that clear the mark, the update question, and the queued operations.
#include "line/DeviceTasks.h"
#include "config/ConfigImage.h"
#include "line/BusyState.h"
#include "line/ImageLinkBinding.h"
#include "line/TaskTexts.h"
#include "link/PosixSerialPort.h"
#include "project/texts.h"
#include "sim/VirtualLine.h"
#include "support/FakeSerialPort.h"
#include "support/ManualClock.h"
#include "support/ScriptedDialogs.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace vextor {
namespace {

namespace t = task_texts;

// Collects each project-log line for the event-read test to inspect.
struct RecordingLog : ProjectLog {
    QStringList lines;
    void addLine(const QString& line) override { lines << line; }
};

// A project with the master (address 3) and one slave (address 1) on a virtual line.
class TaskLoop : public ::testing::Test {
protected:
    // Members are built in declaration order: binding needs image and link, and tasks needs every
    // object before it, so moving a member above what it uses breaks construction.
    testing::ManualClock pacing; // the pauses between requests; the line itself runs in real time
    VirtualLine line;
    ScriptedDialogs dialogs;
    RecordingLog log;
    Project project{dialogs, &log};
    PosixSerialPort zarnetPort{PortRole::Zarnet};
    PosixSerialPort modbusPort{PortRole::Modbus};
    ZarnetLink link{&zarnetPort};
    ModbusMaster modbus{&modbusPort};
    ConfigImage image;
    ImageLinkBinding binding{image, link.DeviceAddress};
    NullProgress progress;
    DeviceTasks tasks{project, link, modbus, image, dialogs, progress, &log};
    DeviceTaskHooks hooks;
    QString portPath;

    // Adds each controller, in Modbus mode when its flag is set, and starts the line. It then
    // points every port number at the line's pseudo-terminal and binds the project to the image
    // link. Last it builds a model of one master and one slave. mark() must follow, because
    // nothing is marked yet.
    void start(std::vector<std::pair<sim::ControllerSettings, bool>> controllers) {
        for (auto& [settings, modbusMode] : controllers)
            ASSERT_TRUE(line.addController(settings, modbusMode));
        QString error;
        ASSERT_TRUE(line.start(error)) << error.toStdString();
        portPath = line.portPath();
        hooks.portPath = [this](int) { return portPath; };
        tasks.setHooks(hooks);
        project.activeLink = &binding;
        loadDefaultConfiguration(image);
        project.model.MasterCount = 1;
        project.model.Master.Name = QStringLiteral("М");
        project.model.SlaveCount = 1;
        project.model.Slaves[0].Name = QStringLiteral("В");
        project.RebuildTree();
    }
    // One master answering over Zarnet.
    void start(sim::ControllerSettings master) { start({{master, false}}); }

    // Sets the marked tree code and applies that node's link before starting the timer. In these
    // tests code 2 is the master, and mark(100) picks the node whose identity then shows the
    // slave's values.
    void mark(int code) {
        project.MarkCode = code;
        project.repaintTree();
        project.ApplyMarkedLink();
        tasks.startTaskTimerIfMarked();
    }
};

// Modbus address 2 unless the test gives another.
sim::ControllerSettings vextorAt(uint8_t address, uint8_t modbusAddress = 2) {
    return virtualVextor(address, modbusAddress);
}

TEST_F(TaskLoop, MarkedMasterIsIdentifiedAndThePortIsClosedAfterTheTick) {
    // Firmware 203 shows as "2,03" with build 7 after the colon, and panel 105 shows as "1,05".
    auto s = vextorAt(3);
    s.firmware = 203;
    s.build = 7;
    s.panel = 105;
    start(s);
    mark(2);
    EXPECT_TRUE(tasks.timerEnabled());

    // One tick opens the port, identifies the controller and closes the port again.
    tasks.tick();

    EXPECT_TRUE(project.LinkUp);
    EXPECT_EQ(tasks.identity().version, QStringLiteral("Vextor вер.2,03:7"));
    EXPECT_EQ(tasks.identity().panelVersion, QStringLiteral(", панель вер. 1,05"));
    EXPECT_EQ(tasks.identity().cfgVersionText, QStringLiteral(", конфигурация вер. 2,00"));
    EXPECT_EQ(tasks.versionPanelText(),
              QStringLiteral("   Vextor вер.2,03:7, панель вер. 1,05, конфигурация вер. 2,00   "));
    EXPECT_EQ(tasks.identity().attempts, 1u);
    EXPECT_EQ(tasks.identity().successes, 1u);
    // The controller's identity stays with the link for the windows that show it.
    EXPECT_EQ(link.DeviceType, 32);
    EXPECT_EQ(link.FirmwareVersion, 203);
    EXPECT_EQ(link.FirmwareBuild, 7);
    EXPECT_FALSE(zarnetPort.isOpen());
    EXPECT_TRUE(tasks.timerEnabled());
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.join('|').toStdString();
}

TEST_F(TaskLoop, FirmwareAndDeviceTypeDecideWhetherTheMarkStays) {
    struct Case {
        uint8_t type;
        uint16_t firmware;
        bool accepted;
        QString message;
    };
    // Firmware 200 is refused as too old and 201 is accepted. Device type 33 is refused whatever
    // its firmware, while 32 is the type the link stores in the first test.
    const Case cases[] = {
        {32, 200, false, t::kVersionTooOld},
        {32, 201, true, {}},
        {33, 300, false, t::kNotVextor},
    };
    for (const Case& c : cases) {
        // A fresh line per case, so each case starts with its own controller; the fixture's line
        // is never started here.
        VirtualLine own;
        auto s = vextorAt(3);
        s.deviceType = c.type;
        s.firmware = c.firmware;
        ASSERT_TRUE(own.addController(s));
        QString error;
        ASSERT_TRUE(own.start(error));
        portPath = own.portPath();
        hooks.portPath = [this](int) { return portPath; };
        tasks.setHooks(hooks);
        project.model.MasterCount = 1;
        project.RebuildTree();
        dialogs.shown.clear();
        mark(2);

        tasks.tick();

        SCOPED_TRACE(c.firmware);
        EXPECT_EQ(project.LinkUp, c.accepted);
        EXPECT_EQ(project.MarkCode, c.accepted ? 2 : 0);
        EXPECT_EQ(dialogs.shown, c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        // A refused controller's tree node loses its mark.
        EXPECT_FALSE(project.tree.findCode(2)->marked && !c.accepted);
    }
}

TEST_F(TaskLoop, ConfigurationUpdateQuestionIsAskedOncePerRun) {
    auto master = vextorAt(3);
    master.cfgVersion = 0xFFFF;
    auto slave = vextorAt(1, 100);
    slave.cfgVersion = 150;
    start({{master, false}, {slave, false}});
    mark(2);

    // One scripted "no" answers the update question.
    dialogs.yesNo = {false};
    tasks.tick();
    EXPECT_EQ(dialogs.shown, QStringList{t::kAskUpdate});
    EXPECT_TRUE(tasks.identity().updateDeclined);
    // After a decline no configuration version text is shown.
    EXPECT_TRUE(tasks.identity().cfgVersionText.isEmpty());
    EXPECT_TRUE(project.LinkUp);
    EXPECT_FALSE(tasks.queued(LineTask::WriteConfig));

    // Declined once: neither the next tick nor another controller asks again.
    tasks.tick();
    // Marking the slave and ticking again shows its configuration version 150 without a second
    // question.
    mark(100);
    tasks.tick();
    EXPECT_TRUE(project.LinkUp);
    EXPECT_EQ(tasks.identity().cfgVersion, 150);
    EXPECT_EQ(dialogs.shown.size(), 1);
}

TEST_F(TaskLoop, UpdateNeedsBothYesAnswersAndThenWritesTheConfiguration) {
    auto master = vextorAt(3);
    master.cfgVersion = 150;
    start(master);
    mark(2);

    // Both the question and its warning must be answered yes before the write runs and its result
    // is shown.
    dialogs.yesNo = {true, true};
    tasks.tick();
    EXPECT_EQ(dialogs.shown, (QStringList{t::kAskUpdate, t::kAskUpdateWarning, t::kConfigWritten}));
    EXPECT_FALSE(tasks.queued(LineTask::WriteConfig));

    // The write marked the controller's configuration as current.
    dialogs.shown.clear();
    tasks.tick();
    // The next tick reads 200 and asks nothing, since the controller's configuration is now
    // current.
    EXPECT_EQ(tasks.identity().cfgVersion, 200);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(TaskLoop, WithoutAMarkQueuedTasksAreDiscarded) {
    start(vextorAt(3));
    tasks.queueTask(LineTask::Reset);
    tasks.queueTask(LineTask::ReadConfig);
    // A job that asks to run again on every tick. Without a mark, the tick drops it instead of
    // running it.
    TickJob cycle;
    cycle.turn = TaskTurn::Visual;
    cycle.userVisible = false;
    cycle.run = [](LineAccess&) { return JobStep::Again; };
    // Starts as Ran, so the check below proves the finish callback reported Dropped.
    JobOutcome cycleEnd = JobOutcome::Ran;
    cycle.finished = [&](JobOutcome o, const QString&) { cycleEnd = o; };
    tasks.submit(std::move(cycle));

    tasks.tick();

    EXPECT_TRUE(tasks.queueEmpty());
    EXPECT_EQ(cycleEnd, JobOutcome::Dropped);
    EXPECT_EQ(tasks.identity().attempts, 0u);
    EXPECT_FALSE(zarnetPort.isOpen());
}

TEST_F(TaskLoop, APortThatCannotBeOpenedClearsTheMarkAndStopsTheTimer) {
    struct Case {
        uint8_t protocol;
        uint8_t port;
        QString message;
    };
    // Port 12 over Zarnet is named with the "\\.\" prefix in the message, while port 9 and any
    // Modbus port use the plain COM name.
    const Case cases[] = {
        {kProtocolZarnet, 9, QStringLiteral("Невозможно открыть порт COM9!")},
        {kProtocolZarnet, 12, QStringLiteral("Невозможно открыть порт \\\\.\\COM12!")},
        {kProtocolModbus, 12, QStringLiteral("Невозможно открыть порт COM12!")},
    };
    start(vextorAt(3));
    // Every port number now leads to a path that cannot be opened.
    hooks.portPath = [](int) { return QStringLiteral("/nonexistent/ttyVextor"); };
    tasks.setHooks(hooks);
    for (const Case& c : cases) {
        dialogs.shown.clear();
        project.model.PortNumber = c.port;
        project.model.Master.Protocol = c.protocol;
        mark(2);
        tasks.startTaskTimerIfMarked();
        // Clears whatever the previous case left queued, so the Reset queued next is the only
        // task.
        tasks.dropAll();
        tasks.queueTask(LineTask::Reset);

        tasks.tick();

        EXPECT_EQ(dialogs.shown, QStringList{c.message});
        EXPECT_EQ(project.MarkCode, 0);
        EXPECT_FALSE(tasks.timerEnabled());
        EXPECT_TRUE(tasks.queued(LineTask::Reset)); // no task ran
        // Without a mark the timer waits for the next one, which starts it anew.
        tasks.startTaskTimerIfMarked();
        EXPECT_FALSE(tasks.timerEnabled());
        mark(2);
        EXPECT_TRUE(tasks.timerEnabled());
    }
}

// A version read that gets no reply says nothing about the controller's configuration: a read queued
// then fails as a lost reply does, without the question that would overwrite the configuration.
TEST_F(TaskLoop, ALostVersionReplyIsNoOutdatedConfiguration) {
    auto master = vextorAt(3);
    master.silentRanges = {{1192, 2}};
    start(master);
    mark(2);
    // The queued read meets the silent version reply: the link stays up, the read fails with its
    // error message, and no write is queued in its place.
    tasks.queueTask(LineTask::ReadConfig);
    tasks.tick();
    EXPECT_TRUE(project.LinkUp);
    EXPECT_EQ(dialogs.shown, QStringList{t::kConfigReadError});
    EXPECT_FALSE(tasks.queued(LineTask::WriteConfig));
    EXPECT_FALSE(tasks.queued(LineTask::ReadConfig));
}

TEST_F(TaskLoop, ReadQueuedFromTheTreePopupFillsTheImage) {
    start(vextorAt(3));
    // Stands in for the window that turns the tree's menu action into a queued configuration read.
    project.hooks.request = [this](const TreeRequest& r) {
        if (r.action == MenuAction::ReadConfigFromDevice)
            tasks.queueTask(LineTask::ReadConfig);
    };
    mark(2);
    const TreeNode* configNode = project.tree.findCode(4);
    ASSERT_NE(configNode, nullptr);
    // The read item is missing from the popup while the link is down.
    for (const MenuItem& item : project.popupItems(configNode))
        EXPECT_NE(item.action, MenuAction::ReadConfigFromDevice); // not before the link is up

    tasks.tick();
    ASSERT_TRUE(project.LinkUp);
    const auto items = project.popupItems(configNode);
    ASSERT_FALSE(items.empty());
    ASSERT_EQ(items.front().caption, project_texts::kMenuReadFromDevice);
    project.runMenuItem(items.front());
    // Changing the image after queueing lets the comparison with fresh defaults show that the read
    // overwrote these fields.
    image.PresetTempAir = 99.5f;
    image.Conditions[31].Kind = 7;

    tasks.tick();

    EXPECT_EQ(dialogs.shown, QStringList{t::kConfigRead});
    ConfigImage fresh;
    loadDefaultConfiguration(fresh);
    EXPECT_EQ(image.PresetTempAir, fresh.PresetTempAir);
    EXPECT_EQ(image.Conditions[31].Kind, fresh.Conditions[31].Kind);
    EXPECT_FALSE(tasks.queued(LineTask::ReadConfig));
}

TEST_F(TaskLoop, ModbusIdentificationAndSwitchBackToZarnet) {
    start({{vextorAt(3, 2), true}});
    project.model.Master.Protocol = kProtocolModbus;
    mark(2);

    tasks.tick();
    ASSERT_TRUE(project.LinkUp);
    EXPECT_EQ(tasks.identity().version, QStringLiteral("Vextor вер.2,01"));
    // In Modbus the panel text starts " ,панель", unlike ", панель" over Zarnet, and the version
    // has no build suffix.
    EXPECT_EQ(tasks.identity().panelVersion, QStringLiteral(" ,панель вер. 1,05"));
    EXPECT_FALSE(modbusPort.isOpen());

    tasks.queueTask(LineTask::SwitchToZarnet);
    tasks.tick();
    EXPECT_EQ(dialogs.shown, QStringList{t::kSwitchDone});
    EXPECT_EQ(project.model.Master.Protocol, kProtocolZarnet);

    // The next refresh takes the new protocol; the controller now answers over Zarnet.
    project.ApplyMarkedLink();
    tasks.tick();
    EXPECT_TRUE(project.LinkUp);
    EXPECT_EQ(tasks.identity().version, QStringLiteral("Vextor вер.2,01:3"));
}

TEST_F(TaskLoop, AFailingTaskNeverLeavesThePortOpenOrTheTimerOff) {
    start(vextorAt(3));
    QTemporaryDir dir;
    // The events file sits in a directory that does not exist, so the event read fails at the
    // file.
    project.model.Master.EventsFile = dir.filePath(QStringLiteral("missing/dir/events.blb"));
    mark(2);
    // Whatever a job throws, of any type, ends that job alone as failed.
    std::vector<std::pair<JobOutcome, QString>> ends;
    auto record = [&](JobOutcome o, const QString& e) { ends.emplace_back(o, e); };
    TickJob clock;
    clock.turn = TaskTurn::ReadClock;
    // A std::runtime_error's message becomes the job's error text.
    clock.run = [](LineAccess&) -> JobStep { throw std::runtime_error("reply does not parse"); };
    clock.finished = record;
    tasks.submit(std::move(clock));
    TickJob delay;
    delay.turn = TaskTurn::ReadReplyDelay;
    // A throw of a non-exception type reports the fixed text "неизвестная ошибка" instead.
    delay.run = [](LineAccess&) -> JobStep { throw 42; };
    delay.finished = record;
    tasks.submit(std::move(delay));
    tasks.queueTask(LineTask::ReadEvents, {}, record);

    tasks.tick();

    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].startsWith(QStringLiteral("Ошибка чтения файла событий!\n")));
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_EQ(ends[0], std::make_pair(JobOutcome::Failed, QStringLiteral("reply does not parse")));
    EXPECT_EQ(ends[1], std::make_pair(JobOutcome::Failed, QStringLiteral("неизвестная ошибка")));
    // The event read shows its own error dialog and then reports Ran, not Failed.
    EXPECT_EQ(ends[2].first, JobOutcome::Ran); // the event read reported its own failure
    EXPECT_TRUE(tasks.queueEmpty());
    EXPECT_FALSE(zarnetPort.isOpen());
    EXPECT_TRUE(tasks.timerEnabled());
}

TEST_F(TaskLoop, EventReadFillsTheFileShowsItAndLogsIt) {
    auto s = vextorAt(3);
    // Only 3 events are stored, yet the file size below is the full region of 682 records × 9
    // bytes = 6138 bytes.
    s.eventCount = 3;
    start(s);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("events.blb"));
    project.model.Master.EventsFile = path;
    QString shown;
    hooks.eventsRead = [&](const QString& p) { shown = p; };
    tasks.setHooks(hooks);
    mark(2);
    tasks.queueTask(LineTask::ReadEvents);

    tasks.tick();

    EXPECT_EQ(dialogs.shown, QStringList{t::kEventsRead});
    EXPECT_EQ(shown, path);
    EXPECT_EQ(QFileInfo(path).size(), 682 * 9);
    ASSERT_EQ(log.lines.size(), 1);
    // The log line ends with the saved-file text followed by the path.
    EXPECT_TRUE(log.lines[0].endsWith(t::kLogFileSaved + path));
}

// Whatever the order the windows queued them in, a tick runs the jobs in the order of their turns:
// the reset before the switch to Modbus, the configuration read before the write; two jobs of one
// turn both run, in the order queued.
TEST_F(TaskLoop, JobsQueuedForOneTickRunInTheOrderOfTheirTurns) {
    start(vextorAt(3));
    mark(2);
    // A first tick brings the link up, so that the second tick runs the queued work.
    tasks.tick();
    ASSERT_TRUE(project.LinkUp);
    QStringList ran;
    // Each job records its name in `ran`. ran is captured by reference and name by value, since
    // the lambda outlives this call.
    auto job = [&](TaskTurn turn, const QString& name) {
        TickJob j;
        j.turn = turn;
        j.run = [&ran, name](LineAccess&) {
            ran << name;
            return JobStep::Done;
        };
        tasks.submit(std::move(j));
    };
    tasks.queueTask(LineTask::SwitchToModbus);
    tasks.queueTask(LineTask::WriteConfig);
    job(TaskTurn::Sound, QStringLiteral("sound 1"));
    tasks.queueTask(LineTask::ReadConfig);
    job(TaskTurn::Sound, QStringLiteral("sound 2"));
    tasks.queueTask(LineTask::Reset);
    job(TaskTurn::ReadClock, QStringLiteral("clock"));

    tasks.tick();

    // Only submitted jobs write to `ran`. The queued line tasks show up as dialogs below, in turn
    // order rather than the order they were queued in.
    EXPECT_EQ(ran,
              (QStringList{QStringLiteral("clock"), QStringLiteral("sound 1"), QStringLiteral("sound 2")}));
    EXPECT_EQ(dialogs.shown, (QStringList{QStringLiteral("     Сброс выполнен!     "),
                                          QStringLiteral("     Конфигурация прочитана!     "),
                                          QStringLiteral("Конфигурация записана!"),
                                          QStringLiteral("     Переход выполнен!     "),
                                          QStringLiteral("     Сброс выполнен!     ")}));
    EXPECT_TRUE(tasks.queueEmpty());
}

// The window's busy state follows the line's word, except an idle the line told before it had taken
// in the window's newest job.
TEST(LineBusyFollower, AnIdleToldBeforeTheNewestJobArrivedIsStale) {
    // One step of the sequence, with the expected result of lineSaid and the busy state
    // afterwards. A submit never reports a change.
    struct Step {
        char what; // 's': the window submits ticket n; 'l': the line says busy b up to ticket n
        JobTicket n;
        bool b;
        bool changed;
        bool busyAfter;
    };
    // After ticket 2 is submitted, an idle for ticket 1 is ignored. The idle for ticket 2 clears
    // the busy state once, and a repeat of it changes nothing. Submitting ticket 3 sets the busy
    // state again.
    const Step steps[] = {
        {'s', 1, false, false, true},  {'l', 1, true, false, true},  {'s', 2, false, false, true},
        {'l', 1, false, false, true},  {'l', 2, true, false, true},  {'l', 2, false, true, false},
        {'l', 2, false, false, false}, {'s', 3, false, false, true}, {'l', 3, false, true, false},
    };
    LineBusyFollower follower;
    int i = 0;
    for (const Step& s : steps) {
        bool changed = false;
        if (s.what == 's')
            follower.submitted(s.n);
        else
            changed = follower.lineSaid(s.b, s.n);
        EXPECT_EQ(changed, s.changed) << "step " << i;
        EXPECT_EQ(follower.busy(), s.busyAfter) << "step " << i;
        ++i;
    }
}

TEST(ModbusIdentification, TakesTheVersionsOnlyFromAReplyWithAllThreeRegisters) {
    struct Case {
        const char* what;
        testing::Bytes reply; // without CRC
        bool linkUp;
        QString version;
    };
    const Case cases[] = {
        {"three registers",
         {0x02, 0x03, 0x06, 0x00, 0x20, 0x00, 0xCA, 0x00, 0x69},
         true,
         QStringLiteral("Vextor вер.2,02")},
        {"another device type",
         {0x02, 0x03, 0x06, 0x00, 0x21, 0x00, 0xCA, 0x00, 0x69},
         true,
         QStringLiteral("Vextor вер.2,01")},
        {"two registers only",
         {0x02, 0x03, 0x04, 0x00, 0x20, 0x00, 0xCA},
         false,
         QStringLiteral("Vextor вер.2,01")},
        {"exception reply", {0x02, 0x83, 0x02}, false, QStringLiteral("Vextor вер.2,01")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        Project project{dialogs};
        // Set before the tasks are built, for the address identifyModbus asks.
        project.model.ActiveModbusAddress = 2;
        testing::FakeSerialPort port{PortRole::Modbus};
        port.open(QStringLiteral("COM1"), {});
        const auto withCrc = [](testing::Bytes reply) {
            // The CRC is appended low byte first, then high byte.
            const uint16_t crc = ModbusCrc16(reply.data(), reply.size());
            reply.push_back(static_cast<uint8_t>(crc));
            reply.push_back(static_cast<uint8_t>(crc >> 8));
            return reply;
        };
        // An earlier identification found firmware 2,01; a reply that is not taken keeps it.
        port.replies = {withCrc({0x02, 0x03, 0x06, 0x00, 0x20, 0x00, 0xC9, 0x00, 0x69}), withCrc(c.reply)};
        // Built without a port, since only the Modbus path is used here.
        ZarnetLink link;
        ModbusMaster modbus{&port};
        ConfigImage image;
        NullProgress progress;
        DeviceTasks tasks{project, link, modbus, image, dialogs, progress};
        tasks.identifyModbus();
        ASSERT_EQ(tasks.identity().version, QStringLiteral("Vextor вер.2,01"));

        tasks.identifyModbus();

        EXPECT_EQ(project.LinkUp, c.linkUp);
        // An accepted reply adds a second success. A refused one leaves the count at the
        // baseline's 1, and the version stays "2,01".
        EXPECT_EQ(tasks.identity().successes, c.linkUp ? 2u : 1u);
        EXPECT_EQ(tasks.identity().version, c.version);
    }
}

} // namespace
} // namespace vextor
