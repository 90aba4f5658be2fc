#pragma once

#include <QImage>
#include <QString>
#include <atomic>
#include <memory>

class OcrEngine;

// Text recognition in Spanish and English. The engine (Tesseract, in the OCR
// module) loads its language data on first use and is kept; one caller at a
// time (the extraction worker). Each recognition runs on one thread, and no
// more than concurrentRecognitions() run at once in the whole application,
// so that recognition never crowds the machine out.
class TesseractOcr
{
public:
    TesseractOcr();
    ~TesseractOcr();

    // Half the machine's cores, at least one.
    static int concurrentRecognitions();

    // The recognised lines joined by "\n"; empty when nothing is recognised
    // or the engine cannot start (also without the OCR module).
    QString recognise(const QImage &image);

    // While set, the flag's setting stops the running and every later
    // recognition (their text is then empty). Null for none.
    void setCancelFlag(const std::atomic_bool *cancel) { m_cancel = cancel; }
    bool isCancelled() const { return m_cancel && m_cancel->load(); }
    const std::atomic_bool *cancelFlag() const { return m_cancel; }

private:
    bool ensureEngine();

    std::unique_ptr<OcrEngine> m_engine;
    bool m_failed = false;
    const std::atomic_bool *m_cancel = nullptr;
};
