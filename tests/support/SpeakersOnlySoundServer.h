#pragma once

#include "PrivateSoundServer.h"

// A desktop with speakers and no microphone: one null sink "speakers", whose monitor the server then names its
// default source.
class SpeakersOnlySoundServer : public PrivateSoundServer
{
public:
    SpeakersOnlySoundServer() { start({QStringLiteral("module-null-sink sink_name=speakers")}); }
};
