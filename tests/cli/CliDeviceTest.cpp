// vextorctl against the virtual controller over a real pseudo-terminal.
#include "support/SimProcess.h"

#include "project/ProjectFile.h"
#include "support/Pty.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace vextor::testing;

namespace {

// Builds the argument list as "--port <sim port>" followed by the given words, so the port always
// comes ahead of the command; with key set, "--session-key" is appended after the command's own
// words.
QStringList with(const SimProcess& sim, QStringList args, bool key = false) {
    args.prepend(sim.port());
    args.prepend(QStringLiteral("--port"));
    if (key)
        args << QStringLiteral("--session-key");
    return args;
}

} // namespace

TEST(CliDevice, EveryServiceCommandPlainAndScrambled) {
    SimProcess sim({"--firmware", "201", "--build", "3", "--panel", "105"});
    ASSERT_TRUE(sim.started());
    // The whole command sequence runs twice on one simulator, plain and then with "--session-key",
    // so every step must leave the controller as it found it.
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "scrambled" : "plain");
        auto r = runCtl(with(sim, {"identify"}, key));
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The simulator's "--firmware 201" and "--panel 105" come back split after the first digit
        // as "2,01" and "1,05".
        EXPECT_EQ(r.out, "type=32\nfirmware=2,01\nbuild=3\npanel=1,05\nconfig=2,00\n");

        r = runCtl(with(sim, {"status"}, key));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("status=0x")) << r.out.toStdString();

        r = runCtl(with(sim, {"reply-delay", "--set", "200"}, key));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        r = runCtl(with(sim, {"reply-delay"}, key));
        EXPECT_EQ(r.out, "reply-delay=200\n");
        // Puts the delay back to 0 so the remaining commands, and the second pass, are not slowed;
        // its result is not checked.
        runCtl(with(sim, {"reply-delay", "--set", "0"}, key));

        r = runCtl(with(sim, {"clock", "--set", "2026-12-10 23:59:30"}, key));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, "23:59:30 10.12.26\n");
        r = runCtl(with(sim, {"clock"}, key));
        EXPECT_EQ(r.exitCode, 0);
        // The clock keeps running after it is set to 23:59:30, so the read-back may show any
        // second from 30 to 49.
        EXPECT_TRUE(r.out.startsWith("23:59:3") || r.out.startsWith("23:59:4")) << r.out.toStdString();

        r = runCtl(with(sim, {"write-memory", "2000", "DE", "AD", "beef"}, key));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        r = runCtl(with(sim, {"read-memory", "2000", "4"}, key));
        // The address 2000 is decimal, and the dump prints it as hex: 2000 = 0x7D0, shown as
        // "0007D0". The bytes "DE AD beef" come back as four upper-case bytes.
        EXPECT_EQ(r.out, "0007D0: DE AD BE EF\n");

        r = runCtl(with(sim, {"address", "--set", "9"}, key));
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(runCtl(with(sim, {"identify"}, key)).exitCode, 1); // nobody at 1 any more
        // Only "--address 9" reaches the controller now, and it is moved back to 1 so the reset
        // and the next pass find it.
        r = runCtl(with(sim, {"--address", "9", "address", "--set", "1"}, key));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();

        r = runCtl(with(sim, {"reset"}, key));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
}

TEST(CliDevice, RoundTripThroughModbus) {
    SimProcess sim({"--firmware", "201", "--modbus-address", "17"});
    ASSERT_TRUE(sim.started());
    auto r = runCtl(with(sim, {"to-modbus"}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(runCtl(with(sim, {"identify"})).exitCode, 1); // it answers Modbus only now

    r = runCtl(with(sim, {"modbus-identify", "--modbus-address", "17"}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("type=32\nfirmware=2,01\n")) << r.out.toStdString();
    EXPECT_EQ(runCtl(with(sim, {"modbus-identify", "--modbus-address", "18"})).exitCode, 1);

    // This needs the Modbus address, since the controller answers only Modbus until it is switched
    // back.
    r = runCtl(with(sim, {"to-zarnet", "--modbus-address", "17"}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = runCtl(with(sim, {"identify"}));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

// A controller that refuses the identification read with an exception: the refusal is named, not
// taken for silence.
TEST(CliDevice, ModbusExceptionIsNamed) {
    Pty pty;
    std::atomic<bool> stop{false};
    std::vector<uint8_t> request;
    // The thread stands in for the controller on the pty. Its 50 ms read lets it see the stop flag
    // between polls. It answers every request with the same fixed exception frame.
    std::thread peer([&] {
        while (!stop) {
            const auto r = pty.readRequest(50);
            if (r.empty())
                continue;
            request = r;
            pty.send({0x07, 0x83, 0x02, 0x20, 0xF0}); // exception 02 from address 7
        }
    });
    const auto r = runCtl({"--port", pty.slavePath(), "modbus-identify", "--modbus-address", "7"});
    // Stop is set only after vextorctl has exited. The join then makes the thread's write to
    // request visible before it is compared below.
    stop = true;
    peer.join();
    EXPECT_EQ(request, (std::vector<uint8_t>{0x07, 0x03, 0xEA, 0x61, 0x00, 0x03, 0x60, 0x6B}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.toStdString(), "vextorctl: Modbus exception 02 (illegal data address) from address 7\n");
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}

TEST(CliDevice, FaultsAndBadInput) {
    {
        // With a drop rate of 1 every reply is lost, so only the time-out can end the command.
        SimProcess silent({"--drop-rate", "1"});
        ASSERT_TRUE(silent.started());
        QElapsedTimer t;
        t.start();
        const auto r = runCtl(with(silent, {"--retries", "0", "identify"}));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_LT(t.elapsed(), 3000); // one time-out, no retries
    }
    {
        // Every reply is corrupted; the fixed seed makes the corruption the same on each run.
        SimProcess corrupt({"--corrupt-rate", "1", "--seed", "7"});
        ASSERT_TRUE(corrupt.started());
        EXPECT_EQ(runCtl(with(corrupt, {"identify"})).exitCode, 1);
    }
    SimProcess sim;
    ASSERT_TRUE(sim.started());
    // Each malformed command must give exit 2, the usage error. That keeps it apart from exit 1 (a
    // device that fails or is silent) and exit 3 (a port that cannot be opened).
    for (const QStringList& bad : {QStringList{"frobnicate"}, QStringList{"read-memory", "x", "1"},
                                   QStringList{"reply-delay", "--set", "70000"}, QStringList{"address"},
                                   QStringList{"write-memory", "10", "ZZ"}}) {
        const auto r = runCtl(with(sim, bad));
        EXPECT_EQ(r.exitCode, 2) << bad.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    // A port that cannot be opened gives exit 3, and the message names the path.
    const auto missing = runCtl({"--port", "/dev/vextor-no-such-port", "identify"});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_TRUE(missing.err.contains("/dev/vextor-no-such-port"));
}

// A device named in a project gives the port number (through the port map), the protocol and the
// addresses; `project show` lists it.
TEST(CliDevice, ProjectDeviceByName) {
    SimProcess sim({"--address", "5", "--firmware", "201"});
    ASSERT_TRUE(sim.started());
    QTemporaryDir dir;
    vextor::ProjectModel model;
    model.PortNumber = 7;
    model.MasterCount = 1;
    model.Master.Name = QStringLiteral("Приточка П1");
    model.Master.ZarnetAddress = 5;
    model.Master.ConfigFile = dir.filePath("p1.bin");
    const QString prj = dir.filePath("plant.prj");
    ASSERT_TRUE(vextor::WriteProjectFile(prj, model).ok);

    qputenv("VEXTOR_COM7", sim.port().toLocal8Bit());
    auto r = runCtl({"--project", prj, "--device", "Приточка П1", "identify"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("type=32\nfirmware=2,01\n"));
    // A device name absent from the project is a usage error, exit 2, not a device failure.
    r = runCtl({"--project", prj, "--device", "nobody", "identify"});
    EXPECT_EQ(r.exitCode, 2);
    // The mapping is removed so later tests in this process do not inherit it; "project show"
    // below reads only the file.
    qunsetenv("VEXTOR_COM7");

    r = runCtl({"project", "show", prj});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Приточка П1")) << r.out.toStdString();
    // "project show" prints the port as "COM7" from the number in the file, whatever the
    // environment maps it to.
    EXPECT_TRUE(r.out.contains("COM7")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("p1.bin")) << r.out.toStdString();
    EXPECT_EQ(runCtl({"project", "show", dir.filePath("missing.prj")}).exitCode, 2);
}
