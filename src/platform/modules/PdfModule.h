#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>

// PDF documents through Poppler, in the module libquillet_pdf.so. A page must
// not outlive its document.
class PdfPage
{
public:
    virtual ~PdfPage() = default;
    // In points.
    virtual QSizeF size() const = 0;
    // The page's text layer.
    virtual QString text() const = 0;
    // Null when the page cannot be drawn.
    virtual QImage render(double dotsPerInch) const = 0;
};

class PdfDocument
{
public:
    virtual ~PdfDocument() = default;
    virtual int pageCount() const = 0;
    // Null when the page cannot be read.
    virtual std::unique_ptr<PdfPage> page(int index) const = 0;
    // Smoothed lines and text in later renders.
    virtual void setAntialiased(bool on) = 0;
};

// Why a PDF did not open: Poppler could not read it (damaged, or no PDF at
// all), or it is locked by a password.
enum class PdfOpenFailure { Unreadable, Locked };

struct PdfModuleTable
{
    static constexpr int Version = 2;

    // Null when the file is not a readable PDF or is locked by a password;
    // failure, when given, then says which.
    std::unique_ptr<PdfDocument> (*open)(const QString &path, PdfOpenFailure *failure);
};

// Null when the module cannot be loaded.
const PdfModuleTable *pdfModule();
