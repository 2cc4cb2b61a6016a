/*
 * Reads a hosted instance's VST3 program lists through IUnitInfo, asked from the component behind
 * the instance. It returns them as a JSON array of objects, each with a list name and its program
 * names in order; without that interface the array is empty.
 */
#include "host/plugin/ProgramLists.h"
#include "host/plugin/Vst3Component.h"

// The SDK's own headers shadow a member; that is theirs to mend.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace vantrelhost
{
namespace
{
std::string toText (const Steinberg::Vst::String128 text)
{
    // String128 is a zero-terminated UTF-16 array, read here as UTF-16 and converted to UTF-8 for
    // the JSON.
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)))
        .toStdString();
}
} // namespace

nlohmann::json describeProgramLists (juce::AudioPluginInstance& instance)
{
    using namespace Steinberg;

    auto lists = nlohmann::json::array();
    auto* const component = findVst3Component (instance);

    Vst::IUnitInfo* unitInfo = nullptr;

    // A successful queryInterface adds a reference, which the release at the end gives back.
    if (component == nullptr || component->queryInterface (Vst::IUnitInfo_iid, (void**) &unitInfo) != kResultOk
        || unitInfo == nullptr)
        return lists;

    for (int32 i = 0; i < unitInfo->getProgramListCount(); ++i)
    {
        Vst::ProgramListInfo info {};

        if (unitInfo->getProgramListInfo (i, info) != kResultOk)
            continue;

        auto programs = nlohmann::json::array();

        for (int32 k = 0; k < info.programCount; ++k)
        {
            Vst::String128 name {};
            // A program whose name cannot be read keeps its slot as an empty string, so positions
            // still match program numbers.
            programs.push_back (unitInfo->getProgramName (info.id, k, name) == kResultOk ? toText (name)
                                                                                         : std::string());
        }

        lists.push_back ({ { "name", toText (info.name) }, { "programs", programs } });
    }

    unitInfo->release();
    return lists;
}
} // namespace vantrelhost
