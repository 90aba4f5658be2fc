#pragma once

#include <memory>
#include <vector>

// A block of captured sound: interleaved float samples at a rate and channel
// count of their own. Shared read-only between the threads that pass it on.
struct AudioChunk
{
    std::vector<float> samples;
    int sampleRate = 0;
    int channels = 1;

    long long frames() const { return channels > 0 ? (long long)(samples.size()) / channels : 0; }
};

using SharedAudioChunk = std::shared_ptr<const AudioChunk>;
