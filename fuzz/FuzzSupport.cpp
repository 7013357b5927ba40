/*
 * Implements the helpers shared by the fuzz targets. Each write to the scripted port records the
 * request and loads the next scripted reply; reads then hand that reply out piece by piece. Every
 * byte a read takes is logged, so a target can compare what the link accepted with the script.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace vextor::fuzz {

void failed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}

bool ScriptedPort::write(const uint8_t* data, size_t count) {
    writes.emplace_back(data, data + count);
    // A new request drops whatever is left of the previous reply. Once the script runs out the
    // reply is empty, so with two replies scripted the third request's reads return 0.
    pending_ = next_ < replies_.size() ? replies_[next_++] : Bytes{};
    answers.push_back(pending_);
    // A new log entry is opened per request, so taken.back() always belongs to the latest one.
    taken.emplace_back();
    return true;
}

size_t ScriptedPort::read(uint8_t* data, size_t count) {
    const size_t n = std::min(count, pending_.size());
    std::copy_n(pending_.begin(), n, data);
    if (!taken.empty())
        taken.back().insert(taken.back().end(), pending_.begin(),
                            pending_.begin() + static_cast<ptrdiff_t>(n));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(n));
    return n;
}

size_t ScriptedPort::readPending(uint8_t* data, size_t count) {
    const size_t n = std::min(count, pending_.size());
    std::copy_n(pending_.begin(), n, data);
    // Bytes drained here are not added to taken.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(n));
    return n;
}

void installNoSleepClock() {
    // Static, so the clock installed by setClock outlives the call.
    static NoSleepClock clock;
    setClock(&clock);
}

QString scratchFolder() {
    // Created on the first call and removed at exit.
    static QTemporaryDir folder;
    return folder.path();
}

QString scratchFile(const char* name, const uint8_t* data, size_t size) {
    const QString path = QDir(scratchFolder()).filePath(QString::fromLatin1(name));
    QFile f(path);
    // Truncate keeps a shorter input from leaving the tail of an earlier one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size)) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

} // namespace vextor::fuzz
