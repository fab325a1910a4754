// The floor of the start-up benchmark: a Qt 6 program that only shows an
// empty main window, as fast as the toolkit can.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Startup floor"));
    window.resize(480, 360);
    window.show();
    return QApplication::exec();
}
