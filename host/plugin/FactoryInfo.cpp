/*
 * Lists a VST3 module's factory and classes as JSON without creating any class. readFactoryInfo
 * finds the binary inside the bundle and enters it through EnteredModule. It asks the exported
 * factory for its own info and for each class's info, using the IPluginFactory2 form where that is
 * offered and the basic form otherwise. It releases the factory interfaces before the module is
 * exited.
 */
#include "host/plugin/FactoryInfo.h"
#include "host/plugin/ModuleBinary.h"

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>

namespace vantrelhost
{
namespace
{
using GetFactoryFn = Steinberg::IPluginFactory*(PLUGIN_API*) ();

/** A class ID as the 32 hex digits of its four 32-bit words, the same on every platform. Where the SDK lays IDs
    out as COM GUIDs (Windows), the first word and the two 16-bit halves of the second are stored little-endian. */
std::string uidToString (const Steinberg::TUID uid)
{
#if COM_COMPATIBLE
    constexpr int byteOrder[16] = { 3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15 };
#else
    constexpr int byteOrder[16] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
#endif
    juce::String text;

    // Each byte goes through unsigned char so that a signed char is not sign-extended, then is
    // padded to two digits: a byte of -1 gives "FF", and 10 gives "0A".
    for (const auto i : byteOrder)
        text << juce::String::toHexString ((int) (unsigned char) uid[i]).paddedLeft ('0', 2).toUpperCase();

    return text.toStdString();
}

/** Loads the module, calls its entry function, and keeps it entered until destroyed. */
class EnteredModule
{
public:
    explicit EnteredModule (const juce::File& binary)
    {
        // If the library cannot be opened, or the entry function is missing or returns false,
        // entered stays false and the destructor calls no exit function.
        if (! library.open (binary.getFullPathName()))
            return;

#if JUCE_WINDOWS
        using EntryFn = bool (PLUGIN_API*)();
        if (auto entry = (EntryFn) library.getFunction ("InitDll"))
            entered = entry();
        exitName = "ExitDll";
#else
        using EntryFn = bool (PLUGIN_API*) (void*);
        if (auto entry = (EntryFn) library.getFunction ("ModuleEntry"))
            entered = entry (library.getNativeHandle());
        exitName = "ModuleExit";
#endif
    }

    // The exit function runs in the destructor's body while library is still open; the member is
    // destroyed only afterwards.
    ~EnteredModule()
    {
        using ExitFn = bool (PLUGIN_API*)();

        if (entered)
            if (auto exit = (ExitFn) library.getFunction (exitName))
                exit();
    }

    bool isEntered() const { return entered; }
    void* getFunction (const char* name) { return library.getFunction (name); }

private:
    juce::DynamicLibrary library;
    bool entered = false;
    const char* exitName = "";
};
} // namespace

nlohmann::json readFactoryInfo (const std::string& bundlePath)
{
    using namespace Steinberg;

    const auto binary = findModuleBinary (juce::File (bundlePath));
    // module outlives every factory interface used below: they are released before the return, and
    // its destructor exits the module after that.
    EnteredModule module (binary);

    if (! module.isEntered())
        return { { "error", "module entry failed: " + binary.getFullPathName().toStdString() } };

    auto getFactory = (GetFactoryFn) module.getFunction ("GetPluginFactory");

    if (getFactory == nullptr)
        return { { "error", "GetPluginFactory is not exported" } };

    IPluginFactory* factory = getFactory();

    if (factory == nullptr)
        return { { "error", "GetPluginFactory returned nothing" } };

    nlohmann::json result;
    PFactoryInfo factoryInfo;

    if (factory->getFactoryInfo (&factoryInfo) == kResultOk)
        result["factory"] = { { "vendor", std::string (factoryInfo.vendor) },
                              { "url", std::string (factoryInfo.url) },
                              { "email", std::string (factoryInfo.email) },
                              { "unicode", (factoryInfo.flags & PFactoryInfo::kUnicode) != 0 } };

    IPluginFactory2* factory2 = nullptr;
    // A null factory2 makes every class fall back to the basic class info.
    factory->queryInterface (IPluginFactory2_iid, (void**) &factory2);

    auto classes = nlohmann::json::array();

    for (int32 i = 0; i < factory->countClasses(); ++i)
    {
        nlohmann::json entry;
        PClassInfo2 info2;

        if (factory2 != nullptr && factory2->getClassInfo2 (i, &info2) == kResultOk)
        {
            entry = { { "name", std::string (info2.name) },
                      { "category", std::string (info2.category) },
                      { "subCategories", std::string (info2.subCategories) },
                      { "vendor", std::string (info2.vendor) },
                      { "version", std::string (info2.version) },
                      { "sdkVersion", std::string (info2.sdkVersion) },
                      { "cardinality", info2.cardinality },
                      { "cid", uidToString (info2.cid) } };
        }
        else
        {
            PClassInfo info;

            // A class whose basic info also fails is left out, so classes can hold fewer entries
            // than countClasses reports.
            if (factory->getClassInfo (i, &info) != kResultOk)
                continue;

            entry = { { "name", std::string (info.name) },
                      { "category", std::string (info.category) },
                      { "cardinality", info.cardinality },
                      { "cid", uidToString (info.cid) } };
        }

        classes.push_back (entry);
    }

    result["classes"] = classes;

    if (factory2 != nullptr)
        factory2->release();

    factory->release();
    return result;
}
} // namespace vantrelhost
