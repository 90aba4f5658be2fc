// The start-up benchmark's floor: an empty window of the main window's size,
// linked with Qt Widgets alone, reporting its first paint as the application
// does.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class PaintWatch : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, qApp, [] {
                std::printf("first-paint vmhwm-kib=0\nnotes-read ms=0 vmhwm-kib=0\n");
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1200, 800);
    PaintWatch watch;
    window.installEventFilter(&watch);
    window.show();
    return application.exec();
}
