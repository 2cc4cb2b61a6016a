/*
 * Loads the clipper's two constant sets (Practical and Accurate) from a JSON document and switches
 * which set is active. readModeSet pulls R, N_pos and N_neg for one mode and rejects any value
 * that would not be finite and positive in float, including the make-up gain 2^(1/N).
 * loadClipperModel commits the sets only when both read. setClipperMode then copies the chosen set
 * into the active fields and derives the make-up gains from it.
 */
#include "dsp/preamp/ClipperModel.h"

#include "dsp/preamp/ModelJson.h"

#include <cmath>

namespace klv2850
{
namespace
{
/** The clipper stage evaluates in float: a constant must stay finite and positive there. */
bool isUsableInFloat (double value)
{
    // The cast to float matters: 1e40 is finite as a double but becomes infinity as a float, and
    // 1e-50 becomes zero.
    const auto asFloat = (float) value;
    return std::isfinite (asFloat) && asFloat > 0.0f;
}

bool readModeSet (const nlohmann::json& document, const char* key, ClipperModel::ModeSet& set)
{
    if (! document.is_object())
        return false;

    const auto found = document.find (key);

    if (found == document.end())
        return false;

    const auto& object = *found;

    if (! modeljson::readFiniteNumber (object, "R", set.limit)
        || ! modeljson::readFiniteNumber (object, "N_pos", set.kneePos)
        || ! modeljson::readFiniteNumber (object, "N_neg", set.kneeNeg))
        return false;

    // Small knees make the make-up overflow: N = 0.001 gives 2^1000, which is finite as a double
    // but infinite as a float.
    return isUsableInFloat (set.limit) && isUsableInFloat (set.kneePos) && isUsableInFloat (set.kneeNeg)
           && isUsableInFloat (std::pow (2.0, 1.0 / set.kneePos))
           && isUsableInFloat (std::pow (2.0, 1.0 / set.kneeNeg));
}
} // namespace

bool loadClipperModel (ClipperModel& model, const std::string& documentText)
{
    const auto document = modeljson::parse (documentText);

    // Reading into locals means a failure in the second set leaves every field of the model
    // unchanged.
    ClipperModel::ModeSet practical {}, accurate {};

    if (! readModeSet (document, "practical_mode", practical) || ! readModeSet (document, "accurate_mode", accurate))
        return false;

    model.practical = practical;
    model.accurate = accurate;
    // Re-applies the current mode so the active fields and make-up gains pick up the new
    // constants.
    setClipperMode (model, model.mode == 1);
    return true;
}

void setClipperMode (ClipperModel& model, bool accurate) noexcept
{
    model.mode = accurate ? 1 : 0;

    const auto& set = accurate ? model.accurate : model.practical;
    model.limit = set.limit;
    model.kneePos = set.kneePos;
    model.kneeNeg = set.kneeNeg;

    if (accurate)
    {
        model.makeupPos = 1.0;
        model.makeupNeg = 1.0;
    }
    else
    {
        // Worked example: with N = 8, the make-up gain is 2^(1/8), about 1.0905.
        model.makeupPos = std::pow (2.0, 1.0 / set.kneePos);
        model.makeupNeg = std::pow (2.0, 1.0 / set.kneeNeg);
    }
}
} // namespace klv2850
