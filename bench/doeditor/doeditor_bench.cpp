// The Do-file Editor against a QScintilla editor with its C++ lexer on the
// same generated do-file of 10^5 lines: opening with colouring (ours colours
// the lines on screen when the document opens and the rest while idle: the
// first coloured screen, then the colouring to the end), brace match from
// the last "}", shift right of every line, and typing "/*" on line 1 (which
// recolours every following line: the screen at once, then to the end).
// Offscreen, single-threaded:
//   QT_QPA_PLATFORM=offscreen ./gui/doeditor_bench [lines [noshift]]
// (QScintilla's indent() per line grows with the square of the lines:
// "noshift" leaves its figure out.)
#include <Qsci/qsciscintilla.h>
#include <Qsci/qscilexercpp.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "gui/doeditor/doedit_doc.h"
#include "gui/kit/tvkit.h"

namespace {

double now_ms() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

std::string make_dofile(long lines) {
    std::string s;
    const char* block[] = {"forvalues i = 1/10 {", "    display \"value `i'\" // a note", "    local x = `i' * 2.5 + $G",
                           "}", "* a comment line"};
    for (long i = 0; i < lines; ++i) {
        s += block[i % 5];
        s += '\n';
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::atol(argv[1]) : 100000;
    tvkit::application app(argc, argv);
    const std::string text = make_dofile(lines);
    const std::string path = "/tmp/doeditor_bench_" + std::to_string(::getpid()) + ".do";
    std::ofstream(path) << text;

    // Ours: the document opened with its screen coloured, then every line.
    double t0 = now_ms();
    talvo::gui::doeditor::TVDoEditDocument* d =
        talvo::gui::doeditor::TVDoEditDocument::createNewDocumentWithPath(&path);
    const double ours_open = now_ms() - t0;
    t0 = now_ms();
    d->textView().line_classes(lines - 1);
    const double ours_colour_all = now_ms() - t0;
    app.pass(-1);
    const long last_brace = long(text.rfind('}'));
    t0 = now_ms();
    d->textView().set_selection(last_brace + 1, 0);
    d->matchBraceAction();
    const double ours_brace = now_ms() - t0;
    const auto found = d->textView().selection();
    t0 = now_ms();
    d->textView().set_selection(0, long(text.size()));
    d->shiftRightAction();
    const double ours_shift = now_ms() - t0;
    d->doc.undo().undo();
    t0 = now_ms();
    d->textView().set_selection(0, 0);
    d->textView().insert("/*");
    const double ours_comment = now_ms() - t0;
    t0 = now_ms();
    d->textView().line_classes(lines - 1);
    const double ours_comment_all = now_ms() - t0;

    // The peer: QScintilla with the C++ lexer.
    QsciScintilla sci;
    QsciLexerCPP lexer;
    sci.setLexer(&lexer);
    t0 = now_ms();
    sci.setText(QString::fromStdString(text));
    sci.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    const double sci_open = now_ms() - t0;
    t0 = now_ms();
    const long m = sci.SendScintilla(QsciScintillaBase::SCI_BRACEMATCH, static_cast<unsigned long>(last_brace), 0L);
    const double sci_brace = now_ms() - t0;
    const bool shift = !(argc > 2 && std::string(argv[2]) == "noshift");
    t0 = now_ms();
    if (shift) {
        sci.beginUndoAction();
        for (int l = 0; l < sci.lines(); ++l) sci.indent(l);
        sci.endUndoAction();
        sci.undo();
    }
    const double sci_shift = shift ? now_ms() - t0 : -1;
    t0 = now_ms();
    sci.insertAt("/*", 0, 0);
    sci.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    const double sci_comment = now_ms() - t0;

    std::printf("lines %ld\n", lines);
    std::printf("open, first screen: ours %8.1f ms   QScintilla %8.1f ms (setText + SCI_COLOURISE)\n", ours_open, sci_open);
    std::printf("colour to the end:  ours %8.1f ms\n", ours_colour_all);
    std::printf("brace match:       ours %8.3f ms   QScintilla %8.3f ms (match at %ld / %ld)\n", ours_brace, sci_brace,
                found.first, m);
    std::printf("shift right all:   ours %8.1f ms   QScintilla %8.1f ms (indent() per line)\n", ours_shift, sci_shift);
    std::printf("type /* on line 1: ours %8.1f ms (screen), %8.1f ms (to the end)   QScintilla %8.1f ms (insert + colourise)\n",
                ours_comment, ours_comment_all, sci_comment);
    std::remove(path.c_str());
    std::fflush(nullptr);
    std::_Exit(0);
}
