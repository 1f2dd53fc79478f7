// The peer of the dialog-controls bench: a plain Qt window with 50 each of
// QCheckBox, QRadioButton (exclusive groups of five), QLineEdit and
// QSpinBox, built and shown; prints the seconds taken (best of 5 rounds).
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        auto w = std::make_unique<QWidget>();
        w->resize(900, 700);
        std::vector<std::unique_ptr<QButtonGroup>> groups;
        for (int i = 0; i < 50; ++i) {
            const int y = 10 + 13 * i;
            new QCheckBox(QString("c%1").arg(i), w.get());
            w->findChildren<QCheckBox*>().back()->setGeometry(10, y, 100, 14);
            if (i % 5 == 0) groups.push_back(std::make_unique<QButtonGroup>());
            auto* r = new QRadioButton(QString("r%1").arg(i), w.get());
            r->setGeometry(120, y, 100, 14);
            groups.back()->addButton(r);
            auto* e = new QLineEdit(QString("e%1").arg(i), w.get());
            e->setGeometry(230, y, 100, 20);
            auto* s = new QSpinBox(w.get());
            s->setRange(1, 10);
            s->setValue(4);
            s->setGeometry(340, y, 60, 22);
        }
        w->show();
        app.processEvents();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    std::printf("%.4f\n", best);
    return 0;
}
