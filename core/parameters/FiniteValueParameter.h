#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace klv2850
{
/** One parameter of the layout as hosts, the parameter tree and the editor see it. The framework parameter it
    wraps holds the value and supplies the range, texts and stepping; every normalised value on its way in is
    checked here first. A NaN or infinity is ignored, so the parameter keeps its last value and nothing that
    follows it (the raw value the audio path reads, the routing's work, the saved state) ever sees one; any
    other value is clamped to 0..1, where the framework's switch would keep whatever it was given.
    Any thread, as the wrapped parameter. */
class FiniteValueParameter final : public juce::RangedAudioParameter
{
public:
    explicit FiniteValueParameter (std::unique_ptr<juce::RangedAudioParameter> wrapped);

    /** The framework parameter that holds the value. */
    const juce::RangedAudioParameter& getWrapped() const noexcept { return *wrapped; }

    const juce::NormalisableRange<float>& getNormalisableRange() const override;
    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    juce::StringArray getAllValueStrings() const override;

private:
    // The framework's parameter classes keep these operations private; their common base offers them.
    juce::AudioProcessorParameter& held() noexcept { return *wrapped; }
    const juce::AudioProcessorParameter& held() const noexcept { return *wrapped; }

    std::unique_ptr<juce::RangedAudioParameter> wrapped;
};
} // namespace klv2850
