// The peer of dialog_window.sh: a plain Qt program that opens and closes a
// window holding a 15-tab QTabWidget and three push buttons, the given
// number of rounds, each shown and its events handled before it closes.
// Prints "qt ROUNDS SECONDS".
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
    const auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) {
        auto* w = new QWidget;
        w->resize(624, 585);
        auto* tabs = new QTabWidget(w);
        tabs->setGeometry(3, 10, 618, 540);
        for (int i = 0; i < 15; ++i) tabs->addTab(new QWidget, QString("Page %1").arg(i));
        for (int b = 0; b < 3; ++b) (new QPushButton("OK", w))->setGeometry(536 - 84 * b, 551, 84, 32);
        w->show();
        QCoreApplication::processEvents();
        w->close();
        delete w;
        QCoreApplication::processEvents();
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("qt %d %.3f\n", rounds, s);
    return 0;
}
