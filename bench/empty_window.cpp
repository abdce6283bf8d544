// The yardstick of program_bench: the least that a Qt program with a window costs.

#include <QApplication>
#include <QWidget>

int main(int count, char** words) {
    const QApplication application(count, words);
    QWidget window;
    window.setPalette(QPalette(Qt::white, Qt::white));
    window.setAutoFillBackground(true);
    window.resize(1000, 700);
    window.show();
    return QApplication::exec();
}
