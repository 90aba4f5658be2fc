// Another program on the X server, beside the editor's X11 tests:
//   x11_other_program window X Y WIDTH HEIGHT   shows a plain window there, over whatever lies below
//   x11_other_program copy MARKDOWN TEXT        copies TEXT with MARKDOWN in the note's own flavour, as another
//                                               Quillet (another run, another library) would
// It prints "ready" once the window is shown or the copy is on the clipboard, and runs until it is ended.
#include "editor/ClipboardPaste.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QWidget>
#include <QtWidgets/qtestsupport_widgets.h>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    QWidget window;
    if (arguments.value(1) == QLatin1String("window") && arguments.size() == 6) {
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setGeometry(arguments[2].toInt(), arguments[3].toInt(), arguments[4].toInt(), arguments[5].toInt());
        window.setStyleSheet(QStringLiteral("background: #804000"));
        window.show();
        if (!QTest::qWaitForWindowExposed(&window, TestWaits::untilDoneMs()))
            return 1;
    } else if (arguments.value(1) == QLatin1String("copy") && arguments.size() == 4) {
        auto *data = new QMimeData;
        data->setText(arguments[3]);
        ClipboardPaste::setNoteMarkdown(data, arguments[2]);
        QGuiApplication::clipboard()->setMimeData(data);
        if (!TestWaits::until([] { return QGuiApplication::clipboard()->ownsClipboard(); }))
            return 1;
    } else {
        std::fputs("usage: x11_other_program window X Y WIDTH HEIGHT | copy MARKDOWN TEXT\n", stderr);
        return 2;
    }
    std::puts("ready");
    std::fflush(stdout);
    return QApplication::exec();
}
