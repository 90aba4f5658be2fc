// The module libquillet_ocr.so: the only code that calls Tesseract.
#include "OcrModule.h"

#include <tesseract/baseapi.h>

namespace {

class TesseractEngine final : public OcrEngine
{
public:
    ~TesseractEngine() override { m_api.End(); }

    bool init(const char *languages) { return m_api.Init(nullptr, languages) == 0; }

    QString recognise(const QImage &grayscale, int dotsPerInch) override
    {
        m_api.SetImage(grayscale.constBits(), grayscale.width(), grayscale.height(), 1, int(grayscale.bytesPerLine()));
        m_api.SetSourceResolution(dotsPerInch);
        std::unique_ptr<char[]> text(m_api.GetUTF8Text());
        m_api.Clear();
        return text ? QString::fromUtf8(text.get()) : QString();
    }

private:
    tesseract::TessBaseAPI m_api;
};

std::unique_ptr<OcrEngine> create(const char *languages)
{
    auto engine = std::make_unique<TesseractEngine>();
    if (!engine->init(languages))
        return nullptr;
    return engine;
}

constexpr OcrModuleTable kTable{create};

} // namespace

extern "C" Q_DECL_EXPORT const void *quilletOcrModule(int version)
{
    return version == OcrModuleTable::Version ? &kTable : nullptr;
}
