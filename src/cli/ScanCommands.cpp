// Finding the controllers on the line: every address of a range asked who it is.
#include "CliContext.h"

#include "base/Clock.h"
#include "base/NumericConversions.h"
#include "link/AddressLimits.h"
#include "link/ControllerMemory.h"
#include "link/ControllerScan.h"

#include <cstdio>
#include <unistd.h>

namespace vextor::cli {
namespace {

// The longest time-out a probe may be given: a line whose controllers wait longer than this before
// they reply is better served one address at a time with identify.
constexpr int kMaxScanTimeoutMs = 2000;
// Lower bound for --timeout in milliseconds; parseIntArg refuses anything outside 20..2000.
constexpr int kMinScanTimeoutMs = 20;

// cfgVersion has three states: absent when unread ("unread"), kNoCfgVersion ("none"), or a version
// shown through formatHundredths.
QString foundLine(const FoundController& c) {
    const QString cfg = !c.cfgVersion                    ? QStringLiteral("unread")
                        : *c.cfgVersion == kNoCfgVersion ? QStringLiteral("none")
                                                         : formatHundredths(*c.cfgVersion);
    return QStringLiteral("address=%1 type=%2 firmware=%3 build=%4 config=%5")
        .arg(c.address)
        .arg(c.type)
        .arg(formatHundredths(c.firmware))
        .arg(c.build)
        .arg(cfg);
}

// A bar redrawn in place on the terminal; the finds go to stdout between two drawings.
class ScanBar {
public:
    // The bar is drawn only when stderr is a terminal, so redirected stderr gets no
    // carriage-return lines.
    explicit ScanBar(int total) : total_(total), enabled_(isatty(STDERR_FILENO) == 1) {}
    void draw(int asked, int address) {
        if (!enabled_)
            return;
        constexpr int kWidth = 32;
        // The integer share of the width: 40 of 127 asked gives 40 * 32 / 127 = 10 '#' and 22 '.'.
        // This relies on total_ being above zero.
        const int filled = asked * kWidth / total_;
        std::fprintf(stderr, "\r[%s%s] %3d/%d  address %d", QByteArray(filled, '#').constData(),
                     QByteArray(kWidth - filled, '.').constData(), asked, total_, address);
        std::fflush(stderr);
    }
    void clear() {
        if (!enabled_)
            return;
        // \r returns to column 0 and ESC [K erases to the end of the line, so the next stdout line
        // starts on a clean row.
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }

private:
    int total_;
    bool enabled_;
};

// Parses options and opens the link, then runs the scan with a progress bar. Found controllers are
// listed on stdout, while warnings and a summary go to stderr.
int scan(CliContext& ctx, QStringList& args) {
    const auto from = takeOption(args, QStringLiteral("--from"));
    const auto to = takeOption(args, QStringLiteral("--to"));
    const auto timeout = takeOption(args, QStringLiteral("--timeout"));
    noExtraArgs(ctx, args);
    ScanOptions options;
    // Without --from or --to, the ScanOptions defaults stay. Only given values are parsed, each
    // within kMinZarnetAddress..kMaxZarnetLinkAddress.
    if (from)
        options.first = static_cast<int>(
            parseIntArg(*from, kMinZarnetAddress, kMaxZarnetLinkAddress, QStringLiteral("--from")));
    if (to)
        options.last = static_cast<int>(
            parseIntArg(*to, kMinZarnetAddress, kMaxZarnetLinkAddress, QStringLiteral("--to")));
    // Checked after both bounds are known, so a lone --from is also compared against the default
    // last address.
    if (!validScanRange(options.first, options.last))
        throw UsageError{QStringLiteral("--from %1 is past --to %2").arg(options.first).arg(options.last)};
    if (timeout)
        options.timeouts.constant = static_cast<uint32_t>(
            parseIntArg(*timeout, kMinScanTimeoutMs, kMaxScanTimeoutMs, QStringLiteral("--timeout")));
    options.retries = ctx.retries;
    if (!ctx.openZarnet())
        return ExitPort;

    ControllerScan scan(options);
    ScanBar bar(scan.total());
    bar.draw(0, options.first);
    // Each find clears the bar first, so its line goes out whole on stdout and is flushed at once;
    // the next onAsked redraws the bar beneath it.
    scan.onFound = [&](const FoundController& c) {
        bar.clear();
        out(foundLine(c));
        std::fflush(stdout);
    };
    // The address the bar names is the one being asked now.
    scan.onAsked = [&](int address) {
        // While the scan runs, the bar names the next address; after the last probe it names the
        // one just asked.
        bar.draw(scan.asked(), scan.finished() ? address : scan.nextAddress());
    };
    const int64_t start = systemClock().nowMs();
    // One call to step is all this command makes before it reads the results and counters.
    scan.step(ctx.link);
    bar.clear();

    const QString range = QStringLiteral("%1..%2").arg(options.first).arg(options.last);
    // Stray and late replies are only warnings: they print counts but leave the exit code to
    // whether anything was found.
    if (scan.strayReplies() > 0)
        fail(QStringLiteral("%1 replies came from another address than the one asked and are not listed "
                            "(a controller slower than the --timeout of %2 ms, or two on one address)")
                 .arg(scan.strayReplies())
                 .arg(options.timeouts.constant));
    if (scan.lateReplies() > 0)
        fail(
            QStringLiteral("%1 late replies were dropped: a controller answered after the --timeout of %2 ms "
                           "and is not listed; raise --timeout to find it")
                .arg(scan.lateReplies())
                .arg(options.timeouts.constant));
    // Nothing found gives ExitNoAnswer, even when stray or late replies were counted.
    if (scan.found().empty()) {
        fail(QStringLiteral("no controller answered at %1 on %2").arg(range, ctx.portPath));
        return ExitNoAnswer;
    }
    // The summary goes to stderr, so stdout holds only the found lines; it is printed when
    // --progress is given or stderr is a terminal.
    if (ctx.progress || isatty(STDERR_FILENO) == 1)
        std::fprintf(stderr, "%d found at %s in %.1f s\n", int(scan.found().size()),
                     range.toUtf8().constData(), double(systemClock().nowMs() - start) / 1000.0);
    return ExitOk;
}

} // namespace

std::vector<Command> scanCommands() {
    return {
        {"scan", scan,
         "scan [--from A] [--to B] [--timeout MS]   find the controllers on the line (addresses 1..127)"},
    };
}

} // namespace vextor::cli
