// The start-up benchmark's reference: a bare Qt Widgets main window of the editor's size and title.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zyvo Audio"));
    window.resize(1090, 855);
    window.show();
    return app.exec();
}
