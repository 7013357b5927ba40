// The desktop program left running for a shift: the demo project with its master marked, the live
// monitor running and the traffic window open, as an engineer leaves them. Prints the resident memory
// at the start and then at every interval, so a slow growth shows as a climbing column.
//   vextor-memsoak [--minutes N] [--every M] [--no-traffic]   (defaults: 120 minutes, a line every 10)
// Beside the resident set it prints the bytes malloc holds in use: a resident set that climbs while
// those stay flat is the heap's fragmentation, not something the program keeps.
// The windows are driven through their menu entries and buttons by the texts the user sees, so the
// run takes the same paths a click does.
#include "app/DemoProject.h"
#include "app/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>

namespace {

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Triggers the first enabled action or button anywhere in the program's windows with this text.
bool press(const QString& text) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (QAction* action : top->findChildren<QAction*>())
            if (action->text() == text && action->isEnabled()) {
                action->trigger();
                return true;
            }
        for (QAbstractButton* button : top->findChildren<QAbstractButton*>())
            if (button->text() == text && button->isEnabled() && button->isVisible()) {
                button->click();
                return true;
            }
    }
    return false;
}

double heapInUseMiB() {
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

void usage() {
    std::fprintf(stderr, "usage: vextor-memsoak [--minutes N] [--every M] [--no-traffic]\n");
}

} // namespace

int main(int argc, char** argv) {
    int minutes = 120, every = 10;
    bool traffic = true;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--minutes") == 0 && hasValue)
            minutes = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--every") == 0 && hasValue)
            every = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--no-traffic") == 0)
            traffic = false;
        else {
            usage();
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        }
    }
    if (minutes <= 0 || every <= 0) {
        usage();
        return 2;
    }
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QString error;
    std::unique_ptr<vextor::DemoProject> demo = vextor::DemoProject::start(error);
    if (!demo) {
        std::fprintf(stderr, "vextor-memsoak: the demo did not start: %s\n", qPrintable(error));
        return 1;
    }
    vextor::MainWindow::Options options;
    vextor::MainWindow* window = nullptr;
    options.afterFirstTick = [&window, &demo] { window->openDemoProject(demo->projectPath()); };
    vextor::MainWindow main(options);
    window = &main;
    main.show();

    // The monitor's mode, its start button, every value of the monitor ticked (so that each cycle
    // reads, shows and plots them all) and the traffic window, once the project is open.
    int step = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        static const QString steps[] = {QStringLiteral("Визуализация"), QStringLiteral("Старт"),
                                        QStringLiteral("Обмен")};
        const int last = traffic ? 3 : 2;
        if (step < last && press(steps[step])) {
            if (step == 1)
                for (QCheckBox* box : main.findChildren<QCheckBox*>())
                    if (box->isVisible() && box->isEnabled() && !box->isChecked())
                        box->click();
            ++step;
        }
        if (step == last)
            driver.stop();
    });
    driver.start(1000);

    QElapsedTimer clock;
    clock.start();
    const int steps = traffic ? 3 : 2;
    std::printf("minute  resident MiB  heap in use MiB\n");
    std::fflush(stdout);
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const qint64 minute = (clock.elapsed() + 30000) / 60000;
        if (step < steps) {
            std::fprintf(stderr, "vextor-memsoak: the monitor or the traffic window did not open\n");
            QApplication::exit(1);
            return;
        }
        std::printf("%6lld  %12.1f  %15.1f\n", static_cast<long long>(minute), residentMiB(), heapInUseMiB());
        std::fflush(stdout);
        if (minute >= minutes)
            QApplication::quit();
    });
    sampler.start(every * 60000);
    QTimer::singleShot(30000, [&] {
        if (step == steps) {
            std::printf("%6s  %12.1f  %15.1f\n", "0.5", residentMiB(), heapInUseMiB());
            std::fflush(stdout);
        }
    });
    return QApplication::exec();
}
