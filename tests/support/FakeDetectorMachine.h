#pragma once

#include "FakeTranscriptionBackend.h"
#include "transcription/SystemAudioMonitor.h"

// The meeting detector's machine for tests: a capture that opens (or fails)
// as told and counts its open streams, recognisers by locale, and a clock
// the test moves.
class FakeDetectorTap : public DetectorAudioTap
{
public:
    FakeDetectorTap(std::optional<QString> failure, int *open) : m_failure(std::move(failure)), m_open(open) {}
    ~FakeDetectorTap() override { stop(); }
    std::optional<QString> start(Handler) override
    {
        if (m_failure)
            return m_failure;
        m_running = true;
        ++*m_open;
        return std::nullopt;
    }
    void stop() override
    {
        if (m_running)
            --*m_open;
        m_running = false;
    }

private:
    std::optional<QString> m_failure;
    int *m_open;
    bool m_running = false;
};

struct FakeDetectorMachine
{
    SystemAudioMonitor::Machine machine()
    {
        SystemAudioMonitor::Machine m;
        m.systemAudioAllowed = [this] { return allowed; };
        m.recognizers = [this](const QString &locale) -> std::shared_ptr<SpeechRecognizer> {
            requested << locale;
            if (!models.contains(locale))
                return nullptr;
            return std::make_shared<FakeRecognizer>(locale);
        };
        m.makeTap = [this] { return std::make_unique<FakeDetectorTap>(tapFailure, &openStreams); };
        m.identifier = identifier;
        m.preferredLanguages = [] { return QStringList{QStringLiteral("en-US")}; };
        m.clock = [this] { return Date(seconds); };
        return m;
    }

    bool allowed = true;
    QStringList models{QStringLiteral("en-US"), QStringLiteral("es-ES")};
    std::optional<QString> tapFailure;
    std::shared_ptr<const LanguageIdentifier> identifier;
    QStringList requested;
    int openStreams = 0;
    double seconds = 1000;
};
