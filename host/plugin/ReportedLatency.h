#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vantrelhost
{
/** The latency the plug-in reports now, in samples, asked through its VST3 audio processor: the instance's own
    copy follows a change only once the plug-in's restart request has reached the message thread, which a busy
    machine may hold up past any fixed wait. That copy where the interface is not offered. Message thread, after
    prepareToPlay. */
int queryReportedLatency (juce::AudioPluginInstance& instance);
} // namespace vantrelhost
