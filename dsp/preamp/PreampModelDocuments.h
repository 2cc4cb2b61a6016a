#pragma once

#include "dsp/preamp/ClipperModel.h"
#include "dsp/preamp/WaveshaperLut.h"

#include <functional>
#include <string>

namespace klv2850
{
/** The embedded resource holding a waveshaper table ([model][channel]), or nullptr outside the six. */
const char* waveshaperResourceName (int model, int channel) noexcept;

/** The embedded resource holding the clipper constants. */
inline constexpr const char* clipperResourceName = "clipper_fit_asym_json";

/** Loads the six waveshaper tables (mic low L, R, mic high L, R, line L, R) and then the clipper document,
    each from the text documentFor returns for its resource name. A document that is missing or fails to
    load leaves its table empty or the clipper's constants as they were. Message thread (construction). */
void loadPreampModelDocuments (WaveshaperLutSet& luts, ClipperModel& clipper,
                               const std::function<std::string (const char* resourceName)>& documentFor);
} // namespace klv2850
