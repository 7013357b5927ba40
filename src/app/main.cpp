// vextor-configurator: the desktop program. "--demo" puts virtual controllers on a pseudo-terminal
// inside this process and opens a project of them, so the whole program can be tried without an
// adapter; a project file named on the command line is opened at the start.
#include "DemoProject.h"
#include "app/AppIcon.h"
#include "app/MainWindow.h"
#include "app/Translations.h"
#include "app/UserPaths.h"
#include "app/texts.h"
#include "project/ui/ProjectTreeView.h"

#include "VextorVersion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

const QCommandLineOption kDemoOption(QStringLiteral("demo"),
                                     QStringLiteral("Start with virtual controllers on a pseudo-terminal and "
                                                    "a project of them: the program without an adapter."));

void describeOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Commissioning of Vextor process controllers on an RS-485 line.\n\n"
                       "Qt options that matter here (given before the others):\n"
                       "  -platform NAME     the display system: xcb, wayland or offscreen\n"
                       "  -display DISPLAY   the X display to open (xcb)\n"
                       "  -style NAME        the widget style, e.g. Fusion"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(kDemoOption);
    parser.addPositionalArgument(QStringLiteral("PROJECT.prj"), QStringLiteral("A project file to open."),
                                 QStringLiteral("[PROJECT.prj]"));
}

// Help and version are answered before any window system is opened, so they work without a display
// (over ssh, in a package check).
bool asksForHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        for (const char* flag : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], flag) == 0)
                return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (asksForHelpOrVersion(argc, argv)) {
        // The usage line names the program, not the path it was started by (the manual page is
        // made from this text).
        static char name[] = "vextor-configurator";
        argv[0] = name;
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("vextor-configurator"));
        QCoreApplication::setApplicationVersion(QStringLiteral(VEXTOR_VERSION));
        QCommandLineParser parser;
        describeOptions(parser);
        parser.process(core); // prints the help or the version and ends the process
        return 0;
    }
    // On X11 each repaint through a shared-memory image waits for the display to answer before the
    // next one. The window repaints small areas (the running connection text, ten times a second),
    // which cost less sent as plain requests; a user's own setting of the variable is kept.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    vextor::useRussianLocaleWhereTheSystemHasNone();
    // The menu stays in the window, where its layout is made to fit a 1024 x 700 screen; a desktop's
    // global menu would take it away, and asking the desktop for one is a round trip at every start.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    QApplication::setApplicationName(vextor::main_texts::kAppTitle);
    // Numbers are shown and read with a decimal comma throughout.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    vextor::installQtTranslations(app);
    QGuiApplication::setDesktopFileName(QStringLiteral("vextor-configurator"));
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    // QApplication has taken its own options (-platform, -style, ...) out of the arguments.
    QCommandLineParser parser;
    describeOptions(parser);
    if (!parser.parse(QApplication::arguments()) || parser.positionalArguments().size() > 1) {
        const QString error = parser.errorText().isEmpty()
                                  ? QStringLiteral("more than one project file given")
                                  : parser.errorText();
        std::fprintf(stderr, "vextor-configurator: %s\nTry 'vextor-configurator --help'.\n",
                     qPrintable(error));
        return 2;
    }
    const bool demoMode = parser.isSet(kDemoOption);
    const QString projectToOpen = parser.positionalArguments().value(0);
    std::unique_ptr<vextor::DemoProject> demo;
    if (demoMode) {
        QString error;
        demo = vextor::DemoProject::start(error);
        if (!demo) {
            QApplication::setWindowIcon(vextor::appIcon());
            QMessageBox::critical(nullptr, vextor::main_texts::kAppTitle,
                                  vextor::app_texts::kDemoFailed + error);
            return 1;
        }
    }

    vextor::MainWindow::Options options;
    options.programDir = QApplication::applicationDirPath();
    vextor::MainWindow* window = nullptr;
    if (demo) {
        options.afterFirstTick = [&window, &demo] { window->openDemoProject(demo->projectPath()); };
    } else if (!projectToOpen.isEmpty()) {
        options.afterFirstTick = [&window, path = QFileInfo(projectToOpen).absoluteFilePath()] {
            if (window->project().openProjectFile(path))
                window->tree()->sync();
        };
    } else {
        // A project an older copy kept beside the program is read once, while the user's own folder
        // holds no default project yet; saving it puts it there.
        options.afterFirstTick = [&window, old = vextor::oldDefaultProject(options.programDir)] {
            vextor::Project& project = window->project();
            if (!QFileInfo::exists(project.defaultProjectPath()) && QFileInfo(old).isFile() &&
                project.adoptOldProject(old))
                window->tree()->sync();
        };
    }
    vextor::MainWindow main(options);
    window = &main;
    main.show();
    // Drawing the icon in its seven sizes and handing them to the display is a noticeable part of the
    // start: the icon follows once the window is on its way, and from then on serves every window.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(vextor::appIcon()); });
    return QApplication::exec();
}
