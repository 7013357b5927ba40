// report: the commissioning report of a whole project as a PDF, from its files or fresh from the
// controllers.
#include "CliContext.h"

#include "config/ConfigFile.h"
#include "link/AddressLimits.h"
#include "base/ReplacingFile.h"
#include "report/ControllerReading.h"
#include "report/ReportDocument.h"

#include "VextorVersion.h"

#include <QDateTime>

namespace vextor::cli {
namespace {

// A configuration file the project names and that cannot be taken: the report would hand over a
// device without its configuration, so nothing is made.
std::optional<QString> fileTrouble(const report::DeviceReport& d) {
    using S = report::ConfigFileState::Status;
    // Only the three failing states yield a message. A device whose state is NotGiven or Read
    // passes, so a device without a named configuration file does not stop the report.
    switch (d.configFile.status) {
    case S::Missing:
        return QStringLiteral("the configuration file of \"%1\", %2, does not exist")
            .arg(escapeControls(d.link.name), d.configFile.path);
    case S::NotConfiguration:
        return QStringLiteral("the configuration file of \"%1\", %2, is not a configuration file: %3 bytes, "
                              "not %4")
            .arg(escapeControls(d.link.name), d.configFile.path, QString::number(d.configFile.size),
                 QString::number(kConfigFileSize));
    case S::Unreadable:
        return QStringLiteral("the configuration file of \"%1\", %2, cannot be read: %3")
            .arg(escapeControls(d.link.name), d.configFile.path, d.configFile.systemError);
    case S::NotGiven:
    case S::Read:
        break;
    }
    return std::nullopt;
}

// Options are taken out of args before keepPositionals, so what remains must be exactly the output
// path. Every early failure returns before the output file is opened.
int reportCommand(CliContext& ctx, QStringList& args) {
    const bool read = takeFlag(args, QStringLiteral("--read"));
    const QString engineer = takeOption(args, QStringLiteral("--engineer")).value_or(QString());
    // The default is 50. parseIntArg bounds --events to 0..682, and 0 also turns off reading
    // events when --read asks the controllers.
    int events = 50;
    if (const auto text = takeOption(args, QStringLiteral("--events")))
        events = static_cast<int>(parseIntArg(*text, 0, 682, QStringLiteral("--events")));
    keepPositionals(ctx, args);
    if (args.size() != 1)
        throw UsageError{QStringLiteral("report needs exactly one OUT.pdf")};
    const QString out = args.takeFirst();
    // applyProjectOptions stores projectPath only when --device is absent, which is why the
    // message names both.
    if (ctx.projectPath.isEmpty())
        throw UsageError{QStringLiteral("report needs --project FILE.prj (and no --device)")};
    if (ctx.addressGiven)
        throw UsageError{QStringLiteral("report takes each device's address from the project: no --address")};

    const ProjectModel model = loadProject(ctx.projectPath);
    report::Report report = report::gatherFromFiles(model, ctx.projectPath);
    if (report.devices.empty())
        throw UsageError{QStringLiteral("%1 holds no devices").arg(ctx.projectPath)};
    // The first device whose file fails ends the command with a single message; the output path
    // has not been touched yet.
    for (const report::DeviceReport& d : report.devices)
        if (const auto trouble = fileTrouble(d)) {
            fail(*trouble + QStringLiteral("; no report was made"));
            return ExitUsage;
        }
    report.made = QDateTime::currentDateTime();
    report.engineer = engineer;
    report.programVersion = QStringLiteral("vextorctl ") + QStringLiteral(VEXTOR_VERSION);
    report.events = events;

    // The output is taken before any controller is asked: a file that cannot be written ends the
    // command at once, and the old one stays as it was whatever happens later.
    ReplacingFile file(out);
    if (!file.open()) {
        fail(QStringLiteral("%1 cannot be written: %2; no report was made").arg(out, file.errorString()));
        return ExitUsage;
    }

    // Stays true without --read, so the command then ends with ExitOk whenever the PDF is written.
    bool allAnswered = true;
    if (read) {
        report::ReadOptions options;
        options.retries = ctx.retries;
        options.events = events > 0;
        // A port given on the command line serves every device. Otherwise each device's port
        // number from the project is resolved, and a number outside kMinPortNumber..kMaxPortNumber
        // gives an empty path.
        const QString explicitPort = ctx.portPath;
        report::readAllControllers(
            report,
            [&explicitPort](int n) {
                if (!explicitPort.isEmpty())
                    return explicitPort;
                return n >= kMinPortNumber && n <= kMaxPortNumber ? resolvePortPath(n) : QString();
            },
            options,
            [&](const report::DeviceReport& d) {
                // Devices of any other protocol are passed over without a message.
                if (d.link.protocol != kProtocolZarnet)
                    return;
                // A silent controller clears allAnswered but does not stop the run: the PDF is
                // still made, and the command ends with ExitNoAnswer.
                if (!d.reading->reached) {
                    allAnswered = false;
                    fail(QStringLiteral("\"%1\" (address %2): no answer: %3")
                             .arg(escapeControls(d.link.name), QString::number(d.link.zarnetAddress),
                                  d.reading->failure));
                } else if (ctx.progress) {
                    fail(QStringLiteral("\"%1\" (address %2): read")
                             .arg(escapeControls(d.link.name), QString::number(d.link.zarnetAddress)));
                }
            });
    }

    QString error;
    const QByteArray pdf = report::reportPdf(report, &error);
    // An empty PDF counts as failure, with the reason left in error.
    if (pdf.isEmpty()) {
        fail(QStringLiteral("the report could not be made: %1; %2 is untouched").arg(error, out));
        return ExitUsage;
    }
    // A failed write skips commit, so the previous file stays in place.
    if (!file.write(pdf) || !file.commit()) {
        fail(QStringLiteral("%1 could not be written: %2; the old file, if any, is untouched")
                 .arg(out, file.errorString()));
        return ExitUsage;
    }
    return allAnswered ? ExitOk : ExitNoAnswer;
}

} // namespace

// The help's continuation lines are indented to line up under the description column.
std::vector<Command> reportCommands() {
    return {{"report", reportCommand,
             "report [--read] [--engineer NAME] [--events N] OUT.pdf\n"
             "                                the commissioning report of --project as a PDF: cover, a "
             "section per\n"
             "                                device, the configuration dumps; --read asks every controller "
             "(exit 1\n"
             "                                when one did not answer; the report is made all the same)"}};
}

} // namespace vextor::cli
