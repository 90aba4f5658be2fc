/*
 * Shows one decoded picture in a window of its own and saves a PNG copy of it on request. open()
 * decodes the file first and makes a window only for a real picture; the constructor then takes
 * its size from contentSize() and lets setupContent() build the scroll area and the toolbar. A
 * click on Download asks m_chooser for a path and passes it to writePng(), and a failure ends in
 * an alert over the window. The picture stays in m_image, so saving does not read the source file
 * again.
 */
#include "ImagePreviewWindow.h"

#include "editor/EditorStyle.h"
#include "editor/EditorTexts.h"
#include "editor/FileThumbnails.h"
#include "platform/WholeFile.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The chooser a window starts with. It blocks until the dialog is gone and gives an empty string
// when the user cancels, which downloadImage() takes as no save.
QString chooseWithDialog(QWidget *parent, const QString &suggestedName)
{
    return QFileDialog::getSaveFileName(parent, EditorTexts::translated("editor.saveImageAs", "Save image as"),
                                        suggestedName, QStringLiteral("PNG (*.png);;JPEG (*.jpg *.jpeg)"));
}

} // namespace

ImagePreviewWindow::ImagePreviewWindow(const QImage &image, const QUuid &imageId, QWidget *parent)
    : QWidget(parent, Qt::Window), m_image(image), m_imageId(imageId), m_chooser(chooseWithDialog)
{
    // Closing destroys the window, so it has to be made with new, and a pointer kept past that
    // needs a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(EditorTexts::translated("editor.imagePreview", "Image Preview"));
    setMinimumSize(MinimumWidth, MinimumHeight);
    std::optional<QRectF> available;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        available = QRectF(screen->availableGeometry());
    // The size is in device-independent units: a 3000 x 2000 pixel image with a ratio of 2 counts
    // as 1500 x 1000. The toolbar's label shows the real pixels.
    const QSizeF content = contentSize(QSizeF(image.deviceIndependentSize()), available);
    // contentSize() includes the toolbar, so its height comes off again for the picture: a content
    // height of 350 leaves 300.
    setupContent(qRound(content.width()), qRound(content.height()) - ToolbarHeight);
    resize(content.toSize());
}

ImagePreviewWindow *ImagePreviewWindow::open(const QUuid &imageId, const QString &filePath)
{
    const QImage image = FileThumbnails::imageFileThumbnail(filePath);
    if (image.isNull())
        return nullptr;
    auto *window = new ImagePreviewWindow(image, imageId);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

// With 1920 x 1040 available the limits are 1536 x 832. A 4000 x 3000 image becomes 1536 x 1152 by
// width, then about 1109 x 832 by height, and the result is about 1109 x 882 with the toolbar.
QSizeF ImagePreviewWindow::contentSize(const QSizeF &imageSize, const std::optional<QRectF> &availableScreen)
{
    const QSizeF screen = availableScreen ? availableScreen->size() : QSizeF(1200, 800);
    const qreal maxWidth = screen.width() * 0.8;
    const qreal maxHeight = screen.height() * 0.8;
    qreal w = imageSize.width();
    qreal h = imageSize.height();
    if (w > maxWidth) {
        // The other side is scaled first, while w still holds the old width that the factor needs.
        h *= maxWidth / w;
        w = maxWidth;
    }
    if (h > maxHeight) {
        w *= maxHeight / h;
        h = maxHeight;
    }
    // The minimum enlarges the window, not the picture: a 100 x 50 image gives 400 x 350.
    return QSizeF(qMax<qreal>(w, 400), qMax<qreal>(h, 300) + ToolbarHeight);
}

QString ImagePreviewWindow::suggestedFileName(const QUuid &imageId)
{
    // Without WithoutBraces the first of the 8 characters would be a brace. An id that begins
    // 3f2a9c1b gives image_3F2A9C1B.png.
    return QStringLiteral("image_") + imageId.toString(QUuid::WithoutBraces).toUpper().left(8) + QStringLiteral(".png");
}

QString ImagePreviewWindow::sizeText(const QSize &size)
{
    return QStringLiteral("%1 × %2 px").arg(size.width()).arg(size.height());
}

void ImagePreviewWindow::setupContent(int width, int imageHeight)
{
    const EditorStyle &style = EditorStyle::shared();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setMinimumSize(0, 0);
    m_scroll->resize(width, imageHeight);
    auto *picture = new QLabel;
    picture->setPixmap(QPixmap::fromImage(m_image));
    picture->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(picture);
    // The label is never smaller than its pixmap, so a large picture scrolls instead of shrinking.
    // Resizable lets the label fill a larger viewport, where AlignCenter can centre a small
    // picture.
    m_scroll->setWidgetResizable(true);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: rgba(0, 0, 0, 13); }"));
    layout->addWidget(m_scroll, 1);

    auto *toolbar = new QWidget(this);
    toolbar->setFixedHeight(ToolbarHeight);
    // A child widget does not paint its palette's Window colour unless this is set.
    toolbar->setAutoFillBackground(true);
    QPalette palette = toolbar->palette();
    palette.setColor(QPalette::Window, style.color(EditorStyle::Color::ControlBackground));
    toolbar->setPalette(palette);
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(15, 10, 10, 10);
    m_sizeLabel = new QLabel(sizeText(m_image.size()), toolbar);
    m_sizeLabel->setFont(style.systemFont(12));
    QPalette labelPalette = m_sizeLabel->palette();
    labelPalette.setColor(QPalette::WindowText, style.color(EditorStyle::Color::SecondaryLabel));
    m_sizeLabel->setPalette(labelPalette);
    row->addWidget(m_sizeLabel);
    row->addStretch(1);
    m_download = new QPushButton(EditorTexts::translated("editor.downloadImage", "Download"), toolbar);
    m_download->setFixedSize(120, 30);
    connect(m_download, &QPushButton::clicked, this, &ImagePreviewWindow::downloadImage);
    row->addWidget(m_download);
    layout->addWidget(toolbar);
}

void ImagePreviewWindow::downloadImage()
{
    // The chooser may run an event loop in which this window is closed and deleted. self is
    // checked before any member is touched again.
    const QPointer<ImagePreviewWindow> self(this);
    const QString path = m_chooser(this, suggestedFileName(m_imageId));
    if (!self || path.isEmpty())
        return;
    QString reason;
    if (!writePng(path, &reason))
        showSaveFailure(QFileInfo(path).fileName(), reason);
}

void ImagePreviewWindow::showSaveFailure(const QString &fileName, const QString &reason)
{
    // At most one alert stands at a time. The pointer clears itself when the user closes the
    // alert, and deleting null does nothing.
    delete m_saveAlert.data();
    auto *alert = new QMessageBox(
        QMessageBox::Warning, EditorTexts::translated("editor.imageSaveFailed.title", "Image Not Saved"),
        EditorTexts::translated("editor.imageSaveFailed.message", "“%1” could not be written.").arg(fileName) + u'\n'
            + reason,
        QMessageBox::Ok, this);
    // A file name may hold characters that read as markup; plain text shows them as they are.
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    m_saveAlert = alert;
    alert->open();
}

bool ImagePreviewWindow::writePng(const QString &path, QString *reason) const
{
    // The picture is encoded in memory first, so a failed encoding never touches the file at path.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (m_image.isNull() || !m_image.save(&buffer, "PNG")) {
        if (reason)
            *reason = EditorTexts::translated("editor.imageSaveFailed.encoding", "The picture could not be encoded.");
        return false;
    }
    return WholeFile::save(path, png, reason);
}
