#pragma once

#include <QImage>
#include <QString>
#include <memory>

// Text recognition through Tesseract, in the module libquillet_ocr.so. One
// caller at a time per engine.
class OcrEngine
{
public:
    virtual ~OcrEngine() = default;
    // The recognised text of an 8-bit grayscale image taken at the given dots per inch.
    virtual QString recognise(const QImage &grayscale, int dotsPerInch) = 0;
};

struct OcrModuleTable
{
    static constexpr int Version = 1;

    // An engine for languages ("spa+eng"); null when their data cannot be loaded.
    std::unique_ptr<OcrEngine> (*create)(const char *languages);
};

// Null when the module cannot be loaded.
const OcrModuleTable *ocrModule();
