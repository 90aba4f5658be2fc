// The module libquillet_ocr.so: the only code that calls Tesseract.
#include "OcrModule.h"

#include <dlfcn.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

namespace {

// Tesseract runs its OpenMP loops on as many threads as the machine has cores
// and spins them while they wait: beside other busy programs a page then
// takes minutes instead of seconds. One thread per recognition is what
// Tesseract's documentation advises for that. The limit in the environment
// (OMP_THREAD_LIMIT) comes too late here, as OpenMP is loaded with the
// application's own libraries and reads it then; so the calling thread's
// parallel regions are made to run on that thread alone. The OpenMP runtime
// is the one Tesseract was linked with, looked up where it is loaded.
void recogniseOnThisThreadOnly()
{
    using SetLevels = void (*)(int);
    static const auto setMaxActiveLevels =
        reinterpret_cast<SetLevels>(::dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (setMaxActiveLevels)
        setMaxActiveLevels(0);
}

class TesseractEngine final : public OcrEngine
{
public:
    ~TesseractEngine() override { m_api.End(); }

    bool init(const char *languages) { return m_api.Init(nullptr, languages) == 0; }

    QString recognise(const QImage &grayscale, int dotsPerInch, const std::atomic_bool *cancel) override
    {
        recogniseOnThisThreadOnly();
        m_api.SetImage(grayscale.constBits(), grayscale.width(), grayscale.height(), 1, int(grayscale.bytesPerLine()));
        m_api.SetSourceResolution(dotsPerInch);
        // Tesseract asks the monitor between words whether to stop.
        tesseract::ETEXT_DESC monitor;
        monitor.cancel_this = const_cast<std::atomic_bool *>(cancel);
        monitor.cancel = [](void *flag, int) { return flag && static_cast<std::atomic_bool *>(flag)->load(); };
        if (m_api.Recognize(&monitor) != 0 || (cancel && cancel->load())) {
            m_api.Clear();
            return {};
        }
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
