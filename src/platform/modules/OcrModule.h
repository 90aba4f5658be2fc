#pragma once

#include <QImage>
#include <QString>
#include <atomic>
#include <memory>

// Text recognition through Tesseract, in the module libquillet_ocr.so. One
// caller at a time per engine.
class OcrEngine
{
public:
    virtual ~OcrEngine() = default;
    // The recognised text of an 8-bit grayscale image taken at the given dots per inch. A cancel flag that
    // becomes set stops the recognition soon after, with the text found so far.
    virtual QString recognise(const QImage &grayscale, int dotsPerInch, const std::atomic_bool *cancel) = 0;
};

struct OcrModuleTable
{
    static constexpr int Version = 2;

    // An engine for languages ("spa+eng"); null when their data cannot be loaded.
    std::unique_ptr<OcrEngine> (*create)(const char *languages);
};

// Null when the module cannot be loaded.
const OcrModuleTable *ocrModule();
