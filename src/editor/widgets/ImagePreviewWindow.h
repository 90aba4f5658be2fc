#pragma once

#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;

// A picture of a note at full size in a window of its own, scrollable, with
// its pixel size and a Download button that saves it as PNG. One window per
// click; each is independent of the note and deletes itself when closed.
class ImagePreviewWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ToolbarHeight = 50;
    static constexpr int MinimumWidth = 300;
    static constexpr int MinimumHeight = 250;

    // Asks where to save; an empty path cancels. Replaced in tests.
    using SavePathChooser = std::function<QString(QWidget *parent, const QString &suggestedName)>;

    ImagePreviewWindow(const QImage &image, const QUuid &imageId, QWidget *parent = nullptr);

    // Decodes the file at full size and shows a new window centred on the
    // primary screen; none when the file is no image.
    static ImagePreviewWindow *open(const QUuid &imageId, const QString &filePath);

    // The content size for an image: at most 0.8 of the screen's available
    // area (1200 x 800 without a screen), scaled by width then by height,
    // then at least 400 wide and 300 high for the image, plus the toolbar.
    static QSizeF contentSize(const QSizeF &imageSize, const std::optional<QRectF> &availableScreen);
    // "image_" + the first 8 characters of the id's upper-case text + ".png".
    static QString suggestedFileName(const QUuid &imageId);
    // "1920 × 1080 px".
    static QString sizeText(const QSize &size);

    const QImage &originalImage() const { return m_image; }
    QLabel *sizeLabel() const { return m_sizeLabel; }
    QPushButton *downloadButton() const { return m_download; }

    void setSavePathChooser(SavePathChooser chooser) { m_chooser = std::move(chooser); }
    // Writes the picture as PNG to path, whatever its extension, whole or not
    // at all; *reason says why it failed, in the interface's language.
    bool writePng(const QString &path, QString *reason = nullptr) const;
    // The alert that the picture could not be saved, while it shows.
    QMessageBox *saveAlert() const { return m_saveAlert; }

public Q_SLOTS:
    void downloadImage();

private:
    void setupContent(int width, int imageHeight);
    void showSaveFailure(const QString &fileName, const QString &reason);

    QImage m_image;
    QUuid m_imageId;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QPushButton *m_download = nullptr;
    SavePathChooser m_chooser;
    QPointer<QMessageBox> m_saveAlert;
};
