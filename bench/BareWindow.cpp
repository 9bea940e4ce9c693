// The start-up benchmark's reference: the least a Qt Widgets program does before its first frame,
// one window of the main window's size that draws a line of text. Like the program with
// --exit-after-first-paint it prints "first paint" once the frame is out and quits.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class TextWindow : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("JQ5M(NOVA)Ble"));
        if (painted) return;
        painted = true;
        // Queued, so the flush to the screen comes first.
        QTimer::singleShot(0, qApp, [] {
            std::puts("first paint");
            std::fflush(stdout);
            QApplication::quit();
        });
    }

  private:
    bool painted = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TextWindow window;
    window.resize(1048, 680);
    window.show();
    return QApplication::exec();
}
