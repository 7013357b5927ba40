#include "ReplacingFile.h"

#include "LocalPath.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vextor {
namespace {

constexpr int kMostLinks = 40; // as the system's own limit on a chain of links
constexpr QByteArrayView kTemporaryMark = ".vextor-tmp";

QString reason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// Follows the name through every symbolic link to the name of the file it finally stands for. A
// relative link is read from the folder of the link that holds it. Returns 0 or ELOOP.
int resolveLinks(QByteArray path, QByteArray& resolved) {
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = path;
            return 0;
        }
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), link.data(), static_cast<size_t>(link.size()));
        if (n <= 0) {
            resolved = path;
            return 0;
        }
        link.truncate(n);
        if (!link.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            if (slash >= 0)
                link.prepend(path.left(slash + 1));
        }
        path = link;
    }
    return ELOOP;
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray prefixOf(const QByteArray& path) {
    return folderOf(path) + "/." + nameOf(path) + kTemporaryMark.toByteArray();
}

QByteArray randomSuffix() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(6, '\0');
    for (char& c : suffix)
        c = kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
    return suffix;
}

} // namespace

QString ReplacingFile::temporaryPrefix(const QString& path) {
    return pathFromLocalBytes(prefixOf(localPathBytes(path)));
}

ReplacingFile::ReplacingFile(const QString& path) : path_(path) {}

ReplacingFile::~ReplacingFile() {
    cancel();
}

bool ReplacingFile::failWith(int err) {
    return failWith(reason(err));
}

bool ReplacingFile::failWith(const QString& why) {
    error_ = why;
    failed_ = true;
    return false;
}

bool ReplacingFile::open() {
    if (fd_ >= 0)
        return !failed_;
    failed_ = false;
    error_.clear();
    temporary_.clear();
    if (const int err = resolveLinks(localPathBytes(path_), target_))
        return failWith(err);

    // What the target is decides how it is written, and every refusal comes before a long read
    // fills the temporary.
    struct stat target {};
    const bool exists = ::stat(target_.constData(), &target) == 0;
    if (exists) {
        if (S_ISDIR(target.st_mode))
            return failWith(EISDIR);
        if (S_ISFIFO(target.st_mode) || S_ISCHR(target.st_mode))
            return openThrough();
        if (!S_ISREG(target.st_mode))
            return failWith(QStringLiteral("not a regular file, it is not replaced"));
        // The rename would go through where the folder allows it: a file the user may not
        // write stays as it is, as cp leaves it.
        if (::access(target_.constData(), W_OK) != 0)
            return failWith(errno);
    }
    if (!createTemporary())
        return false;
    // The replaced file keeps its permissions.
    if (exists)
        ::fchmod(fd_, target.st_mode & 07777);
    removeAbandonedTemporaries();
    return true;
}

bool ReplacingFile::openThrough() {
    const int fd = ::open(target_.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failWith(errno);
    fd_ = fd;
    return true;
}

bool ReplacingFile::createTemporary() {
    const QByteArray prefix = prefixOf(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = prefix + '.' + randomSuffix();
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return failWith(errno);
        }
        // The lock tells a live save from an abandoned one. Another save may have taken this
        // file for abandoned between its creation and the lock, and removed it: then start over.
        struct stat st {};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        temporary_ = name;
        return true;
    }
    return failWith(EEXIST);
}

void ReplacingFile::removeAbandonedTemporaries() const {
    const QByteArray folder = folderOf(target_);
    const QByteArray start = "." + nameOf(target_) + kTemporaryMark.toByteArray();
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        // Ours are the bare mark (left by an older save) and the mark with its random suffix.
        if (!name.startsWith(start) || !(name.size() == start.size() || name.size() == start.size() + 7))
            continue;
        const QByteArray path = folder + '/' + name.toByteArray();
        if (path == temporary_)
            continue;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        // A save that is still writing holds its lock; only a file nobody holds is abandoned.
        struct stat held {
        }, named{};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::lstat(path.constData(), &named) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev)
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

bool ReplacingFile::write(const char* data, qint64 size) {
    if (fd_ < 0 || failed_)
        return false;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, static_cast<size_t>(size - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return failWith(n < 0 ? errno : ENOSPC);
    }
    return true;
}

bool ReplacingFile::commit() {
    if (fd_ < 0 || failed_) {
        if (error_.isEmpty())
            error_ = reason(EBADF);
        cancel();
        return false;
    }
    if (temporary_.isEmpty()) {
        // Written through: the bytes are with the reader or the device once the descriptor closes.
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            return failWith(errno);
        return true;
    }
    if (::fsync(fd_) != 0 || std::rename(temporary_.constData(), target_.constData()) != 0) {
        const int err = errno;
        cancel();
        return failWith(err);
    }
    // Renamed: the lock on the descriptor goes with the close.
    ::close(fd_);
    fd_ = -1;
    temporary_.clear();
    return true;
}

void ReplacingFile::cancel() {
    if (fd_ < 0)
        return;
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
    ::close(fd_);
    fd_ = -1;
    temporary_.clear();
}

} // namespace vextor
