// vextor-sim's file options: names reach the system as their bytes, and a memory dump that could
// never be written is refused before the session starts, not at its end.
#include "support/SimProcess.h"

#include "config/ConfigFile.h"
#include "config/ConfigImage.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>

using namespace vextor;
using namespace vextor::testing;

namespace {

qint64 sizeOf(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 ? static_cast<qint64>(st.st_size) : -1;
}

} // namespace

TEST(SimFiles, NamesThatAreNotUtf8KeepTheirBytes) {
    QTemporaryDir dir;
    const QByteArray folder = dir.path().toUtf8();
    // A configuration the simulator does not start with by itself, under a name that is not UTF-8.
    ConfigImage image;
    loadDefaultConfiguration(image);
    image.PresetTempAir = 23.5f;
    const QByteArray config = configurationFileBytes(image);
    // The same bytes under a plain name, for vextorctl to compare with.
    for (const QByteArray& name : {QByteArray("/conf\xff.bin"), QByteArray("/conf.bin")}) {
        std::FILE* f = std::fopen((folder + name).constData(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(std::fwrite(config.constData(), 1, static_cast<size_t>(config.size()), f),
                  static_cast<size_t>(config.size()));
        std::fclose(f);
    }
    QProcess sim;
    sim.setWorkingDirectory(dir.path());
    sim.start(
        QStringLiteral("/bin/sh"),
        QStringList{"-c",
                    "exec \"$0\" --event-interval 0 --log \"$(printf 'log\\377')\" "
                    "--dump-memory \"$(printf 'dump\\377.bin')\" --load-config \"$(printf 'conf\\377.bin')\"",
                    binPath("vextor-sim")});
    ASSERT_TRUE(sim.waitForStarted(5000));
    while (sim.state() == QProcess::Running && !sim.canReadLine())
        sim.waitForReadyRead(5000);
    const QString line = QString::fromUtf8(sim.readLine()).trimmed();
    ASSERT_TRUE(line.startsWith("PORT ")) << line.toStdString() << sim.readAllStandardError().toStdString();
    // The controller holds the file it was started from.
    const CtlResult r = runCtl({"--port", line.mid(5), "diff", "--device", dir.filePath("conf.bin")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
    ::kill(static_cast<pid_t>(sim.processId()), SIGTERM);
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
    EXPECT_GT(sizeOf(folder + "/log\xff"), 0);
    EXPECT_GE(sizeOf(folder + "/dump\xff.bin"), 1194);
    EXPECT_EQ(sizeOf(folder + "/log\xef\xbf\xbd"), -1);
    EXPECT_EQ(sizeOf(folder + "/dump\xef\xbf\xbd.bin"), -1);
}

TEST(SimFiles, ADumpThatCannotBeWrittenIsRefusedAtTheStart) {
    QProcess sim;
    sim.start(binPath("vextor-sim"), {"--event-interval", "0", "--dump-memory", "/nonexistent/dir/m.bin"});
    ASSERT_TRUE(sim.waitForFinished(5000)) << "it started serving";
    EXPECT_EQ(sim.exitCode(), 2);
    EXPECT_EQ(sim.readAllStandardOutput(), QByteArray()) << "no port was offered";
    const QString err = QString::fromUtf8(sim.readAllStandardError());
    EXPECT_TRUE(err.contains("/nonexistent/dir") && err.contains("No such file or directory"))
        << err.toStdString();
}
