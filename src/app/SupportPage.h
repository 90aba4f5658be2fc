#pragma once

#include <QUrl>

class ServiceSettings;

// The maker's support page, opened from the Help menu: the configured
// support address (the service setting SUPPORT_URL) with the query
// "d=<device identifier>", or the bare address when that does not make a
// valid URL. Empty when no support address is configured.
namespace SupportPage {

QUrl url(const ServiceSettings &settings, const QString &deviceHash);

} // namespace SupportPage
