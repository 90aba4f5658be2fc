#include "TesseractOcr.h"

#include "platform/modules/OcrModule.h"

#include <QLoggingCategory>
#include <QSemaphore>
#include <QThread>

Q_DECLARE_LOGGING_CATEGORY(lcAttachments)

namespace {

QSemaphore &recognitionSlots()
{
    static QSemaphore slots(TesseractOcr::concurrentRecognitions());
    return slots;
}

} // namespace

TesseractOcr::TesseractOcr() = default;

TesseractOcr::~TesseractOcr() = default;

bool TesseractOcr::ensureEngine()
{
    if (m_engine || m_failed)
        return bool(m_engine);
    const OcrModuleTable *ocr = ocrModule();
    if (!ocr) {
        m_failed = true; // the loader has said why
        return false;
    }
    m_engine = ocr->create("spa+eng");
    if (!m_engine) {
        qCWarning(lcAttachments) << "Text recognition could not load its Spanish and English data";
        m_failed = true;
        return false;
    }
    return true;
}

int TesseractOcr::concurrentRecognitions()
{
    return qMax(1, QThread::idealThreadCount() / 2);
}

QString TesseractOcr::recognise(const QImage &image)
{
    if (image.isNull() || isCancelled() || !ensureEngine())
        return {};
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // A free slot is waited for; a cancel is looked at meanwhile.
    while (!recognitionSlots().tryAcquire(1, 50)) {
        if (isCancelled())
            return {};
    }
    const QSemaphoreReleaser slot(recognitionSlots());
    QStringList lines = m_engine->recognise(gray, 144, m_cancel).split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}
