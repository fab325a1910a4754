// The second reference of the start-up benchmark: what any calculator built
// like ours pays before its own work. It links the Qt modules the calculator
// links (Multimedia for its sounds, Svg for graphs saved as SVG) and shows
// one line of text in its main window, so the font database, text shaping
// and font files are in, as they are in every window with text.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#ifdef QC_FLOOR_MULTIMEDIA
#include <QSoundEffect>
#endif
#include <QSvgRenderer>

int main(int argc, char** argv) {
    // Referenced so that the libraries are loaded at start, as they are for
    // the calculator; nothing of them runs.
#ifdef QC_FLOOR_MULTIMEDIA
    [[maybe_unused]] const QMetaObject* volatile sound = &QSoundEffect::staticMetaObject;
#endif
    [[maybe_unused]] const QMetaObject* volatile svg = &QSvgRenderer::staticMetaObject;
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Startup floor with text"));
    window.setCentralWidget(new QLabel(QStringLiteral("sin 30 + 1/3 = 0.8333333333333333333")));
    window.resize(480, 360);
    window.show();
    return QApplication::exec();
}
