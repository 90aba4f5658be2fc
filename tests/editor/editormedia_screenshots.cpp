// Pictures of a note with a picture and a video card, with its transcripts
// panel open, and of the image preview window, for
// scripts/screenshot-editormedia.sh; run by hand under Xvfb, not a test.
// Usage: editormedia_screenshots <output folder> <light|dark>
#include "Screenshots.h"
#include "TestStore.h"
#include "editor/VideoThumbnailCache.h"
#include "editor/widgets/ImagePreviewWindow.h"
#include "editor/widgets/RichTextEditor.h"
#include "editor/widgets/TranscriptsPanel.h"
#include "model/Note.h"
#include "platform/AppPaths.h"
#include "platform/locale/Translations.h"
#include "platform/store/ModelContext.h"
#include "platform/style/Appearance.h"
#include "platform/style/Symbols.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <QUuid>
#include <cstdio>

namespace {

bool save(QWidget &widget, const QString &path)
{
    return Screenshots::showAndWrite(widget, path, 600);
}

QImage picture(QSize size, QColor from, QColor to)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const std::optional<Screenshots::Arguments> arguments = Screenshots::begin(argc, argv);
    if (!arguments)
        return 2;
    const QDir &out = arguments->out;
    const QString &appearance = arguments->appearance;

    TestStore store;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QDir().mkpath(AppPaths::documentsFolder() + QStringLiteral("/NoteImages"));
    const QString path = AppPaths::documentsFolder() + QStringLiteral("/NoteImages/") + id + QStringLiteral(".png");
    picture(QSize(1200, 700), QColor(40, 120, 200), QColor(240, 180, 60)).save(path);
    VideoThumbnailCache::shared().insert(QStringLiteral("dQw4w9WgXcQ"),
                                         picture(QSize(320, 180), QColor(180, 30, 40), QColor(30, 30, 30)));
    const QString content = QStringLiteral("## Trip notes\nThe view from the top:\n{{img:") + id
        + QStringLiteral("}}\nThe talk we watched:\n{{youtube:dQw4w9WgXcQ|Planning the route}}\n\n"
                         "<!-- TRANSCRIPTIONS -->\n\n## YouTube: Planning the route\n\n00:01 Hello "
                         "and welcome\n00:05 Today we plan the route\n\n### Team call\nWe agreed on "
                         "the dates.");
    auto *note = new Note(QStringLiteral("Trip"), content, std::nullopt);
    store.context()->insert(note);
    RichTextEditor editor(note, store.context());
    editor.resize(900, 1000);
    editor.transcriptsPanel()->setExpanded(true);
    editor.transcriptsPanel()->setListHeight(260);
    bool ok = save(editor, out.filePath(QStringLiteral("editor-media-%1.png").arg(appearance)));

    ImagePreviewWindow preview(QImage(path), QUuid::fromString(id));
    ok &= save(preview, out.filePath(QStringLiteral("editor-image-preview-%1.png").arg(appearance)));
    return ok ? 0 : 1;
}
