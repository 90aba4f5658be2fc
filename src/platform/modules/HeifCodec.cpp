// The module libquillet_heif.so: the only code that calls libheif.
#include "HeifModule.h"

#include <QFile>
#include <libheif/heif.h>
#include <memory>
#include <utility>

namespace {

using Context = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using Handle = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;

// The file's primary image handle (null when unreadable), with the context that owns it.
std::pair<Context, Handle> primaryImage(const QString &path)
{
    Context context(heif_context_alloc(), heif_context_free);
    Handle none(nullptr, heif_image_handle_release);
    if (heif_context_read_from_file(context.get(), QFile::encodeName(path).constData(), nullptr).code != heif_error_Ok)
        return {std::move(context), std::move(none)};
    heif_image_handle *rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return {std::move(context), std::move(none)};
    return {std::move(context), Handle(rawHandle, heif_image_handle_release)};
}

QSize size(const QString &path)
{
    const auto [context, handle] = primaryImage(path);
    if (!handle)
        return {};
    return QSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
}

QImage read(const QString &path, double maxPixels)
{
    const auto [context, handle] = primaryImage(path);
    if (!handle)
        return {};
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0 || double(width) * height > maxPixels)
        return {};
    heif_image *rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr).code
        != heif_error_Ok)
        return {};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, heif_image_release);
    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!pixels)
        return {};
    // Copied: the pixels belong to the decoded image.
    return QImage(pixels, width, height, stride, QImage::Format_RGB888).copy();
}

// HEIC and HEIF carry their size in the container; the picture is not decoded.
QSize sizeOfData(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.constData());
    if (heif_check_filetype(bytes, int(qMin<qsizetype>(data.size(), 64))) != heif_filetype_yes_supported)
        return {};
    Context context(heif_context_alloc(), heif_context_free);
    if (heif_context_read_from_memory_without_copy(context.get(), bytes, size_t(data.size()), nullptr).code
        != heif_error_Ok)
        return {};
    heif_image_handle *rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &rawHandle).code != heif_error_Ok)
        return {};
    const Handle handle(rawHandle, heif_image_handle_release);
    return QSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
}

constexpr HeifModuleTable kTable{read, size, sizeOfData};

} // namespace

extern "C" Q_DECL_EXPORT const void *quilletHeifModule(int version)
{
    return version == HeifModuleTable::Version ? &kTable : nullptr;
}
