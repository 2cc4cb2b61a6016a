#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace vantrelhost
{
/** Reads the module's factory and class descriptions straight through the VST3 factory interfaces
    (IPluginFactory, IPluginFactory2), without creating any class. Returns an object with "factory"
    and "classes", or an object with "error". */
nlohmann::json readFactoryInfo (const std::string& bundlePath);
} // namespace vantrelhost
