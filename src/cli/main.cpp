// vextorctl: scripted, batch access to one Vextor controller.
#include "cli/CliContext.h"
#include "cli/CommandTable.h"

#include "base/Clock.h"
#include "base/LocalPath.h"

#include "VextorVersion.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <csignal>
#include <cstdio>
#include <memory>

using namespace vextor;
using namespace vextor::cli;

namespace {

// Through writeOut, which keeps the reason of a failed write: the help is longer than stdout's
// buffer, so the write itself may be the one that fails.
void printHelp() {
    const QByteArray text = helpText().toUtf8();
    writeOut(text.constData(), static_cast<size_t>(text.size()));
}

} // namespace

int main(int argc, char** argv) {
    // Past a file-size limit a write is to fail with EFBIG, which the file and output checks
    // report, instead of killing the process halfway through a file.
    std::signal(SIGXFSZ, SIG_IGN);
    // A closed pipe on stdout is to end the output quietly, not to kill the process: the write
    // fails with EPIPE and the command ends there.
    std::signal(SIGPIPE, SIG_IGN);
    // File and port names reach the system as the bytes given, UTF-8 or not: the words are taken
    // from argv itself, before Qt converts them (and puts U+FFFD for a byte that is not UTF-8).
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(pathFromLocalBytes(argv[i]));
    // The report lays its pages out with the fonts, which takes a GUI application; it needs no display
    // and works offscreen. Every other command stays a plain core application.
    std::unique_ptr<QCoreApplication> app;
    if (args.contains(QStringLiteral("report"))) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    if (asksForVersion(args)) {
        std::printf("vextorctl %s\n", VEXTOR_VERSION);
        return outputWritten() ? ExitOk : ExitUsage;
    }
    if (args.isEmpty() || asksForHelp(args)) {
        printHelp();
        if (!outputWritten())
            return ExitUsage;
        return args.isEmpty() ? ExitUsage : ExitOk;
    }
    CliContext ctx;
    ctx.startMs = systemClock().nowMs();
    try {
        splitAtSeparator(ctx, args);
        takeCommandFlags(ctx, args);
        parseGlobalOptions(ctx, args);
        // The command is the first word that names one; its own options may stand before it.
        const std::vector<Command> commands = allCommands();
        for (int i = 0; i < args.size(); ++i) {
            for (const Command& c : commands) {
                if (args[i] != QLatin1String(c.name))
                    continue;
                args.removeAt(i);
                const int rc = ctx.explainLineFailure(c.run(ctx, args));
                if (ctx.stats)
                    ctx.printStats();
                ctx.zarnetPort.close();
                ctx.modbusPort.close();
                // Output that did not arrive is a failure, even when the command itself went well.
                // It outranks 1: for diff that says "they differ", which a lost list does not show,
                // and for for-each it is what the runs that shared the lost stdout gave. The port
                // (3) and a controller that failed diff (4) say more and stay.
                if (!outputWritten())
                    return rc == ExitOk || rc == ExitNoAnswer ? ExitUsage : rc;
                return rc;
            }
        }
        if (args.isEmpty())
            throw UsageError{QStringLiteral("no command given (see --help)")};
        const QString name = args.first();
        throw UsageError{QStringLiteral("unknown command \"%1\" (see --help)").arg(name)};
    } catch (const UsageError& e) {
        fail(e.text);
        return ExitUsage;
    }
}
