/*
 * Gives the Granola tests their common ground. FakeSettings builds service settings on a temporary
 * file and points them at a local server, the capture functions collect Qt messages in one list
 * for later searching, and the remaining functions join JSON text into response bodies.
 * captureOutput() has to run before the code whose messages are to be checked.
 */
#pragma once

#include "LocalHttpServer.h"
#include "import/GranolaError.h"
#include "platform/Preferences.h"
#include "platform/ServiceSettings.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Shared pieces of the Granola tests: service settings pointed at a local fake,
// a capture of every diagnostic line, and JSON bodies.
namespace GranolaTestSupport {

inline const QString kApiKey = QStringLiteral("grn_live_0123456789abcdefghijklmnopqrstuv");

inline QStringList &capturedOutput()
{
    // A static inside an inline function is one list for the whole test program, and lines stay in
    // it from one test to the next.
    static QStringList lines;
    return lines;
}

// Keeps every message (also ones a category would not print) for later checks.
inline void captureOutput()
{
    qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { capturedOutput().append(message); });
}

inline bool outputContains(const QString &text)
{
    for (const QString &line : capturedOutput()) {
        if (line.contains(text))
            return true;
    }
    return false;
}

// Preferences in a temporary file, with the Granola address set to a fake.
class FakeSettings
{
public:
    FakeSettings()
        : m_preferences(std::make_unique<Preferences>(m_dir.filePath(QStringLiteral("Quillet.conf")))),
          m_settings(std::make_unique<ServiceSettings>(*m_preferences))
    {
        // An address set in the developer's environment must not reach the tests.
        qunsetenv("QUILLET_GRANOLA_API_URL");
    }
    ServiceSettings &settings() { return *m_settings; }
    Preferences &preferences() { return *m_preferences; }
    void pointAt(const LocalHttpServer &server)
    {
        m_settings->setValue(ServiceSettings::Setting::GranolaApiUrl, server.url(QStringLiteral("/v1")).toString());
    }

private:
    // The directory is declared first because the preferences path is made from it, and the
    // settings refer to the preferences; destruction runs the other way round.
    QTemporaryDir m_dir;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<ServiceSettings> m_settings;
};

inline QByteArray foldersPage(const QByteArray &folders, bool hasMore, const QByteArray &cursor = {})
{
    QByteArray body = "{\"folders\":[" + folders + "],\"hasMore\":" + (hasMore ? "true" : "false");
    // A null cursor leaves the key out, while an empty one that is not null writes "cursor":"".
    // This lets a test tell a missing cursor from an empty one.
    if (!cursor.isNull())
        body += ",\"cursor\":\"" + cursor + "\"";
    return body + "}";
}

inline QByteArray notesPage(const QByteArray &notes, bool hasMore, const QByteArray &cursor = {})
{
    QByteArray body = "{\"notes\":[" + notes + "],\"hasMore\":" + (hasMore ? "true" : "false");
    if (!cursor.isNull())
        body += ",\"cursor\":\"" + cursor + "\"";
    return body + "}";
}

inline QByteArray folder(const QByteArray &id, const QByteArray &name, const QByteArray &parent = {})
{
    // The values are inserted without escaping, so callers pass text that is already valid inside
    // a JSON string. folder("a", "A") gives {"id":"a","name":"A"}, with no parent key.
    return "{\"id\":\"" + id + "\",\"name\":\"" + name + "\""
        + (parent.isNull() ? QByteArray() : ",\"parent_folder_id\":\"" + parent + "\"") + "}";
}

inline QByteArray summary(const QByteArray &id)
{
    return "{\"id\":\"" + id
        + "\",\"title\":\"t\",\"created_at\":\"2024-03-05T14:30:00Z\",\"updated_at\":\"2024-03-05T14:30:00Z\"}";
}

} // namespace GranolaTestSupport
