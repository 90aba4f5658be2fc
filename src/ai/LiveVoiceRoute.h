#pragma once

#include <QString>
#include <optional>

// Whether the voice conversation may keep the microphone open while the model
// speaks: only when the sound goes to something worn (a Bluetooth device,
// headphones or a headset), so the model does not hear itself. Asked of the
// PulseAudio server (or PipeWire's) because Qt does not expose the sink's bus
// or active port.
class LiveVoiceRoute
{
public:
    // What the default sink says of itself.
    struct Sink
    {
        QString bus;                      // its "device.bus" property, "bluetooth", "usb", "pci"...
        std::optional<unsigned> portType; // the active port's pa_device_port_type, when it has one
    };

    // The default sink, or none when no server answers within timeoutMs.
    static std::optional<Sink> defaultSink(int timeoutMs = 300);
    static bool isWorn(const std::optional<Sink> &sink);
    static bool isHeadphoneOutput() { return isWorn(defaultSink()); }
};
