// The peer of the dialog-controls bench: a plain Qt window with 50 each of
// QCheckBox, QRadioButton (exclusive groups of five), QLineEdit and
// QSpinBox, built and shown; prints the seconds taken (best of 5 rounds).
// With the argument "keys": Qt's own field alone, for reference: 1,000
// characters sent to a focused QLineEdit with the dialogs' compact font as
// talvo-gui's script sends them (a key press carrying the text), its
// textEdited connected to nothing; prints the seconds taken.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

int type_keys(QApplication& app) {
    QWidget w;
    w.resize(300, 100);
    auto* e = new QLineEdit(&w);
    QFont f = QApplication::font();
    f.setPointSizeF((f.pointSizeF() > 0 ? f.pointSizeF() : 13) * 11.0 / 13);
    e->setFont(f);
    e->setGeometry(10, 11, 200, 20);
    QObject::connect(e, &QLineEdit::textEdited, e, [] {});
    w.show();
    w.activateWindow();
    e->setFocus();
    app.processEvents();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 1000; ++i) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(e, &press);
    }
    const double secs = t.nsecsElapsed() / 1e9;
    if (e->text().size() != 1000) std::fprintf(stderr, "the field holds %lld characters\n", (long long)e->text().size());
    std::printf("%.4f\n", secs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "keys") == 0) return type_keys(app);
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
