#pragma once

#include <QImage>
#include <QString>
#include <memory>

class OcrEngine;

// Text recognition in Spanish and English. The engine (Tesseract, in the OCR
// module) loads its language data on first use and is kept; one caller at a
// time (the extraction worker).
class TesseractOcr
{
public:
    TesseractOcr();
    ~TesseractOcr();

    // The recognised lines joined by "\n"; empty when nothing is recognised
    // or the engine cannot start (also without the OCR module).
    QString recognise(const QImage &image);

private:
    bool ensureEngine();

    std::unique_ptr<OcrEngine> m_engine;
    bool m_failed = false;
};
