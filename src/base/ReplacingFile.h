#pragma once
// Creates or replaces a file so that a failed, refused or interrupted save leaves the old file as
// it was: the bytes go to a temporary beside the target, reach the disk, and only then is the
// temporary renamed over the target. Every save has a temporary of its own
// (".<name>.vextor-tmp.XXXXXX" in the target's folder), so at every moment the target is the old
// file or a new one, whole, however many saves of it run at once: the last rename wins. A
// temporary that a killed save left behind is plainly ours and is removed by the next save of that
// target.
//
// The name is resolved through every symbolic link to the file it finally names; that file is
// replaced and the links stay. An existing FIFO or character device is written through, never
// replaced; any other file that is not a regular file, a link loop and a target the user may not
// write are refused before anything is written.
#include <QByteArray>
#include <QString>

namespace vextor {

class ReplacingFile {
public:
    explicit ReplacingFile(const QString& path);
    ~ReplacingFile(); // an uncommitted write is cancelled
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool open();
    // False when the bytes could not all be written (a full disk, a file-size limit); the save can
    // then only be cancelled.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Puts the bytes on the disk and renames the temporary over the target. False after any failed
    // step, with the temporary removed and the old file untouched.
    bool commit();
    // Drops the temporary; the target stays as it was. (Bytes written through to a FIFO or a
    // device are gone.)
    void cancel();
    QString errorString() const { return error_; }

    // The name every temporary of a target path starts with.
    static QString temporaryPrefix(const QString& path);

private:
    bool failWith(int err);
    bool failWith(const QString& reason);
    bool openThrough();
    bool createTemporary();
    void removeAbandonedTemporaries() const;

    QString path_;
    QByteArray target_;    // the file finally named, every link resolved
    QByteArray temporary_; // empty when written through
    QString error_;
    int fd_ = -1;
    bool failed_ = false;
};

} // namespace vextor
