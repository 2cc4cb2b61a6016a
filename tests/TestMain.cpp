// Test entry: every test process gets a JUCE GUI scope (message manager, timers) and a private
// HOME folder, so nothing a test writes lands in the user's real application-data folder. (Windows takes
// the user's folders from the system, not from HOME: the Windows checks run the tests under Wine in
// prefixes of their own, tests/windows/run_unit_tests.sh.)
// That folder starts with a fresh update-check record, so no instance created by a test (or by a
// plug-in hosted from one) asks the maker's server; the update-check tests set up their own. No test
// opens a web browser: the editor's launches (update notice, product page) go nowhere unless a test records them.

#include "core/update/UpdateCheckFile.h"
#include "ui/desktop/BrowserLaunch.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdlib>

#if ! JUCE_WINDOWS
// A write to a closed pipe or socket reports EPIPE instead of ending the process, as in a host. Two writers
// need it: the framework's message queue closes its socket pair one end at a time at shutdown, so a thread
// that posts a message in between would kill a process whose test had passed; and the X connection opened
// before main (tests/support/BareXServer.cpp) writes to a server that may be dropping it. Set before any
// static object is constructed, so it covers that connection too.
__attribute__ ((constructor (101))) static void reportWritesToClosedPipesAsErrors() { std::signal (SIGPIPE, SIG_IGN); }
#endif

int main (int argc, char** argv)
{
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("vantrel-test-home-" + juce::String (juce::Time::currentTimeMillis()) + "-"
                                         + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
    home.createDirectory();
#if JUCE_WINDOWS
    _putenv_s ("HOME", home.getFullPathName().toRawUTF8());
#else
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");
#endif
    klv2850::UpdateCheckFile::writeLastCheck (klv2850::UpdateCheckFile::getDefaultLocation(),
                                              juce::Time::getCurrentTime());
    klv2850::BrowserLaunch::setLauncher ([] (const juce::URL&) { return false; });

    ::testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceScope;
        result = RUN_ALL_TESTS();
    }
    home.deleteRecursively();
    return result;
}
