// A pass-through that takes memory the way the channel strip does: a mapped history block sized at
// prepare (written and read every block), heap vectors, and a state chunk. It touches nothing else. Like the
// product, it rebuilds that memory only under the callback lock, which the framework holds around every block.
#include "dsp/neural/HistoryArena.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <memory>
#include <vector>

class ControlPass final : public juce::AudioProcessor
{
public:
    ControlPass()
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
        addParameter (gain = new juce::AudioParameterFloat ({ "gain", 1 }, "Gain", 0.0f, 1.0f, 1.0f));
    }

    const juce::String getName() const override { return "Control Pass"; }
    void prepareToPlay (double, int block) override
    {
        const juce::ScopedLock audio (getCallbackLock());
        // About what six neural engines take at 48 kHz, filled as prepare fills histories (CONTROL_ARENA_FLOATS
        // in the environment sets another size).
        size = (size_t) envNumber ("CONTROL_ARENA_FLOATS", 2'200'000);
        arena = std::make_unique<klv2850::HistoryArena> (size);
        history = arena->take (size);
        if (history != nullptr)
            std::fill (history, history + size, 0.0f);
        scratch.assign ((size_t) block * 4, 0.0f);
        position = 0;
    }
    static long envNumber (const char* name, long fallback)
    {
        const char* text = std::getenv (name);
        return text != nullptr ? std::atol (text) : fallback;
    }
    void releaseResources() override
    {
        const juce::ScopedLock audio (getCallbackLock());
        arena.reset();
        history = nullptr;
    }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        const auto out = layouts.getMainOutputChannelSet();
        return (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo())
               && layouts.getMainInputChannelSet() == out;
    }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        // Write each sample into the history ring and read it back: the output equals the input.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            auto* data = buffer.getWritePointer (ch);
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                if (history != nullptr)
                {
                    history[position] = data[i];
                    data[i] = history[position];
                    position = (position + 1) % size;
                }
            }
        }
    }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& data) override
    {
        juce::XmlElement xml ("Control");
        xml.setAttribute ("gain", gain->get());
        copyXmlToBinary (xml, data);
    }
    void setStateInformation (const void* data, int size) override
    {
        if (auto xml = getXmlFromBinary (data, size))
            *gain = (float) xml->getDoubleAttribute ("gain", 1.0);
    }

private:
    juce::AudioParameterFloat* gain = nullptr;
    std::unique_ptr<klv2850::HistoryArena> arena;
    float* history = nullptr;
    std::vector<float> scratch;
    size_t position = 0, size = 1;
};

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new ControlPass(); }
