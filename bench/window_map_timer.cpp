// How long a process takes from main() to its first window on the screen:
// `panel` runs the panel as `quillane --simulate` does, `bare` a plain Qt
// dialog with a line of text and an OK button (text makes Qt start its font
// database, which any dialog with words in it pays for). Prints the
// milliseconds when the window is first exposed, in real time and in CPU
// time (which other programs on a shared machine disturb less), and ends the
// process there. bench/panel_map.sh runs the two side by side.

#include "driver/driver_backend.h"
#include "panel/panel_app.h"
#include "sim/simulated_backend.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

const auto started = std::chrono::steady_clock::now();

double CpuMilliseconds() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
}

class FirstExpose : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
            std::printf("%.3f %.3f\n", elapsed.count(), CpuMilliseconds());
            std::fflush(stdout);
            std::_Exit(0);
        }
        return QObject::eventFilter(watched, event);
    }
};

FirstExpose firstExpose;

void WatchForTheFirstExpose() { QCoreApplication::instance()->installEventFilter(&firstExpose); }
Q_COREAPP_STARTUP_FUNCTION(WatchForTheFirstExpose)

int Bare(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Velmora")));
    layout->addWidget(new QPushButton(QStringLiteral("OK")));
    dialog.show();
    return application.exec();
}

int Panel(int argc, char** argv) {
    const driver::BackendGuard backend = driver::backendHook.Install(std::make_unique<sim::SimulatedBackend>(sim::BoardSettings{}));
    panel::CPanelApp application;
    return application.Run(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "bare") == 0) return Bare(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "panel") == 0) return Panel(argc, argv);
    std::fprintf(stderr, "usage: %s bare|panel\n", argv[0]);
    return 2;
}
