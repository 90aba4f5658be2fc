#include "TesseractOcr.h"

#include <QLoggingCategory>
#include <tesseract/baseapi.h>

Q_DECLARE_LOGGING_CATEGORY(lcAttachments)

TesseractOcr::TesseractOcr() = default;

TesseractOcr::~TesseractOcr()
{
    if (m_engine)
        m_engine->End();
}

bool TesseractOcr::ensureEngine()
{
    if (m_engine || m_failed)
        return bool(m_engine);
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    if (engine->Init(nullptr, "spa+eng") != 0) {
        qCWarning(lcAttachments) << "Text recognition could not load its Spanish and English data";
        m_failed = true;
        return false;
    }
    m_engine = std::move(engine);
    return true;
}

QString TesseractOcr::recognise(const QImage &image)
{
    if (image.isNull() || !ensureEngine())
        return {};
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    m_engine->SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    m_engine->SetSourceResolution(144);
    std::unique_ptr<char[]> text(m_engine->GetUTF8Text());
    m_engine->Clear();
    if (!text)
        return {};
    QStringList lines = QString::fromUtf8(text.get()).split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}
