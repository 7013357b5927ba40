// Replacing a file on disk: the old file survives every failure, and the temporary is plainly ours
// and never piles up.
#include "base/ReplacingFile.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vextor;

namespace {

using vextor::testing::readAll;

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

bool save(const QString& path, const QByteArray& bytes) {
    ReplacingFile file(path);
    return file.open() && file.write(bytes) && file.commit();
}

} // namespace

static QStringList filesIn(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

TEST(ReplacingFile, ATemporaryLeftByAKilledSaveIsRemovedByTheNext) {
    QTemporaryDir dir;
    const QString target = dir.filePath("plant.bin");
    writeAll(target, "old");
    ::chmod(target.toLocal8Bit().constData(), 0640);
    EXPECT_EQ(ReplacingFile::temporaryPrefix(target), dir.filePath(".plant.bin.vextor-tmp"));
    // One from an older save with the bare name, one with a random suffix, and another file's.
    writeAll(dir.filePath(".plant.bin.vextor-tmp"), "half of a killed save");
    writeAll(dir.filePath(".plant.bin.vextor-tmp.Ab3xYz"), "half of another");
    writeAll(dir.filePath(".other.bin.vextor-tmp.Ab3xYz"), "not ours to remove");

    ASSERT_TRUE(save(target, "new"));
    EXPECT_EQ(readAll(target), "new");
    EXPECT_EQ(filesIn(dir), (QStringList{".other.bin.vextor-tmp.Ab3xYz", "plant.bin"}));
    struct stat st {};
    ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the replaced file's permissions stay
}

// Several saves of one file at once while a reader samples it: the reader always finds one whole
// version, never an empty, missing or partial file, and no temporary is left.
TEST(ReplacingFile, ConcurrentSavesNeverLeaveTheFileEmptyMissingOrPartial) {
    QTemporaryDir dir;
    const QString target = dir.filePath("Project1.prj");
    QList<QByteArray> versions;
    for (char c : {'a', 'b', 'c', 'd'})
        versions << QByteArray(4294, c);
    ASSERT_TRUE(save(target, versions[0]));

    std::atomic<bool> stop{false};
    std::atomic<int> saves{0}, failedSaves{0};
    std::vector<std::thread> writers;
    for (const QByteArray& bytes : versions)
        writers.emplace_back([&, bytes] {
            while (!stop) {
                (save(target, bytes) ? saves : failedSaves)++;
            }
        });
    int samples = 0, missing = 0, wrong = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    while (std::chrono::steady_clock::now() < end) {
        QFile f(target);
        if (!f.open(QIODevice::ReadOnly)) {
            ++missing;
            continue;
        }
        const QByteArray got = f.readAll();
        ++samples;
        if (!versions.contains(got))
            ++wrong;
    }
    stop = true;
    for (auto& w : writers)
        w.join();
    EXPECT_GT(samples, 0);
    EXPECT_GT(saves.load(), 4);
    EXPECT_EQ(failedSaves.load(), 0);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(filesIn(dir), QStringList{"Project1.prj"});
}

// The file a name finally stands for is replaced and every link on the way stays; what cannot be
// replaced is refused, or written through where a reader or a device waits.
TEST(ReplacingFile, LinksFifosAndWhatIsNotARegularFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    writeAll(dir.filePath("real/t.bin"), "old");
    ASSERT_TRUE(QFile::link("real/t.bin", dir.filePath("link.bin")));
    ASSERT_TRUE(QFile::link("link.bin", dir.filePath("link2.bin")));
    ASSERT_TRUE(save(dir.filePath("link2.bin"), "new"));
    EXPECT_EQ(readAll(dir.filePath("real/t.bin")), "new");
    EXPECT_EQ(QFileInfo(dir.filePath("link.bin")).symLinkTarget(), dir.filePath("real/t.bin"));
    EXPECT_TRUE(QFileInfo(dir.filePath("link2.bin")).isSymLink());
    EXPECT_TRUE(QFileInfo(dir.filePath("link.bin")).isSymLink());

    ASSERT_TRUE(QFile::link("loop-b", dir.filePath("loop-a")));
    ASSERT_TRUE(QFile::link("loop-a", dir.filePath("loop-b")));
    ReplacingFile loop(dir.filePath("loop-a"));
    EXPECT_FALSE(loop.open());
    EXPECT_EQ(loop.errorString(), "Too many levels of symbolic links");
    EXPECT_TRUE(QFileInfo(dir.filePath("loop-a")).isSymLink());

    ReplacingFile folder(dir.filePath("real"));
    EXPECT_FALSE(folder.open());
    EXPECT_EQ(folder.errorString(), "Is a directory");

    // A FIFO with a reader gets the bytes and stays a FIFO.
    const QString fifo = dir.filePath("f.bin");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QByteArray readBack;
    std::thread reader([&] { readBack = readAll(fifo); });
    EXPECT_TRUE(save(fifo, "through the pipe"));
    reader.join();
    EXPECT_EQ(readBack, "through the pipe");
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.toLocal8Bit().constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(filesIn(dir), (QStringList{"f.bin", "link.bin", "link2.bin", "loop-a", "loop-b"}));
}

// A file the user may not write is refused with the system's reason, as cp refuses it. Run as an
// ordinary user: root may write anything.
TEST(ReplacingFile, AWriteProtectedFileIsRefused) {
    QTemporaryDir dir;
    const QString target = dir.filePath("ro.bin");
    writeAll(target, "old");
    ::chmod(target.toLocal8Bit().constData(), 0444);
    ::chmod(dir.path().toLocal8Bit().constData(), 0777);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        ReplacingFile file(target);
        const bool opened = file.open();
        ::_exit(opened ? 11 : file.errorString() == "Permission denied" ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(filesIn(dir), QStringList{"ro.bin"});
}

TEST(ReplacingFile, EveryFailureKeepsTheOldFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath("log.blb");
    writeAll(target, "old");

    {
        // Two saves of one target at once: neither harms the other and the last rename wins.
        ReplacingFile first(target), second(target);
        ASSERT_TRUE(first.open());
        ASSERT_TRUE(first.write("first, and longer than the second"));
        ASSERT_TRUE(second.open());
        ASSERT_TRUE(second.write("second"));
        EXPECT_TRUE(second.commit());
        EXPECT_EQ(readAll(target), "second");
        EXPECT_TRUE(first.commit());
        EXPECT_EQ(readAll(target), "first, and longer than the second");
        ASSERT_TRUE(save(target, "first"));
    }
    {
        ReplacingFile cancelled(target);
        ASSERT_TRUE(cancelled.open());
        ASSERT_TRUE(cancelled.write("cancelled"));
        cancelled.cancel();
        EXPECT_FALSE(cancelled.commit());
    }
    {
        ReplacingFile dropped(target); // destroyed without a commit, as by an exception
        ASSERT_TRUE(dropped.open());
        ASSERT_TRUE(dropped.write("dropped"));
    }
    {
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 100;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        ReplacingFile full(target);
        const bool opened = full.open();
        const bool written = full.write(QByteArray(1000, 'x'));
        const bool committed = full.commit();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_TRUE(opened);
        EXPECT_FALSE(written);
        EXPECT_FALSE(committed);
        EXPECT_EQ(full.errorString(), "File too large");
    }
    EXPECT_FALSE(save(dir.filePath("missing/x.bin"), "x"));
    EXPECT_EQ(readAll(target), "first");
    EXPECT_EQ(filesIn(dir), QStringList{"log.blb"});
}
