// The module libquillet_pdf.so: the only code that calls Poppler.
#include "PdfModule.h"

#include <mutex>
#include <poppler-qt6.h>

namespace {

class PopplerPage final : public PdfPage
{
public:
    explicit PopplerPage(std::unique_ptr<Poppler::Page> page) : m_page(std::move(page)) {}

    QSizeF size() const override { return m_page->pageSizeF(); }
    QString text() const override { return m_page->text(QRectF()); }
    QImage render(double dotsPerInch) const override { return m_page->renderToImage(dotsPerInch, dotsPerInch); }

private:
    std::unique_ptr<Poppler::Page> m_page;
};

class PopplerDocument final : public PdfDocument
{
public:
    explicit PopplerDocument(std::unique_ptr<Poppler::Document> document) : m_document(std::move(document)) {}

    int pageCount() const override { return m_document->numPages(); }

    std::unique_ptr<PdfPage> page(int index) const override
    {
        std::unique_ptr<Poppler::Page> page = m_document->page(index);
        if (!page)
            return nullptr;
        return std::make_unique<PopplerPage>(std::move(page));
    }

    void setAntialiased(bool on) override
    {
        m_document->setRenderHint(Poppler::Document::Antialiasing, on);
        m_document->setRenderHint(Poppler::Document::TextAntialiasing, on);
    }

private:
    std::unique_ptr<Poppler::Document> m_document;
};

// Poppler's own messages about broken files would only repeat what a missing
// thumbnail or a failed extraction already says.
void silencePoppler()
{
    static std::once_flag once;
    std::call_once(once, [] { Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant()); });
}

std::unique_ptr<PdfDocument> open(const QString &path, PdfOpenFailure *failure)
{
    silencePoppler();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked()) {
        if (failure)
            *failure = document ? PdfOpenFailure::Locked : PdfOpenFailure::Unreadable;
        return nullptr;
    }
    return std::make_unique<PopplerDocument>(std::move(document));
}

constexpr PdfModuleTable kTable{open};

} // namespace

extern "C" Q_DECL_EXPORT const void *quilletPdfModule(int version)
{
    return version == PdfModuleTable::Version ? &kTable : nullptr;
}
