#pragma once

#include <juce_core/juce_core.h>

#include "core/update/UpdateAnswer.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace klv2850
{
class VantrelProcessor;

/** The once-a-day look-up of the newest published version. One worker per process at most; the
    processor that started it receives the result on the message thread. */
namespace UpdateCheck
{
/** The maker's web server; the version document lives at kVersionPath on it. */
constexpr const char* kDefaultServerAddress = "https://www.marquell-audio.example";
constexpr const char* kVersionPath = "/api/klv2850/version.json";
constexpr const char* kBuiltInVersion = VANTREL_VERSION_STRING;
constexpr int kConnectionTimeoutMs = 3000;
/** A version document is a few dozen bytes; a longer answer is not one. */
constexpr int kMaxAnswerBytes = 64 * 1024;

/** The server the check asks, by default kDefaultServerAddress. Any thread. */
juce::String getServerAddress();
/** The full address of the version document on the current server. Any thread. */
juce::URL getVersionDocumentAddress();

/** Claims this process's one check: true for the first caller only. Any thread. */
bool claimProcessCheck() noexcept;

/** Stores a newer version and its download address in the processor, when it is still alive.
    Message thread. */
void applyUpdateResult (VantrelProcessor& processor, const std::shared_ptr<std::atomic<bool>>& aliveFlag,
                        const juce::String& latest, const juce::String& url);
} // namespace UpdateCheck

/** What the instances of one process share about the check: whether it was claimed, how many workers have
    ended and the server asked. Reached through UpdateCheck's functions and the worker. */
class UpdateCheckProcessRecord
{
    friend juce::String UpdateCheck::getServerAddress();
    friend bool UpdateCheck::claimProcessCheck() noexcept;
    friend class UpdateCheckThread;
    friend struct UpdateCheckTestAccess;

    static std::atomic<bool> claimed;
    static std::atomic<int> finishedRuns;
    static std::mutex serverAddressLock;
    /** Guarded by serverAddressLock. */
    static juce::String& serverAddress();
};

/** The worker thread of one update check. The worker never touches the processor: it hands the result
    to a message-thread callback that tests the alive flag first. */
class UpdateCheckThread
{
public:
    /** Starts the worker. Message thread. Throws std::system_error when no thread can be started. */
    UpdateCheckThread (VantrelProcessor& processor, std::shared_ptr<std::atomic<bool>> aliveFlag,
                       juce::File bookkeepingFile, juce::URL versionDocument);
    UpdateCheckThread (UpdateCheckThread&&) noexcept = default;
    UpdateCheckThread& operator= (UpdateCheckThread&&) noexcept;
    /** Same as join when still joinable. */
    ~UpdateCheckThread();

    bool joinable() const noexcept { return thread.joinable(); }

    /** Cancels a request still waiting on the network, then waits for the worker to end; this returns
        well before the connection timeout. Message thread, from the owner's destructor. */
    void join();

private:
    struct Request;

    static void run (VantrelProcessor* processor, std::shared_ptr<std::atomic<bool>> aliveFlag,
                     juce::File bookkeepingFile, juce::URL versionDocument, std::shared_ptr<Request> request);
    static std::optional<UpdateAnswer> fetch (const juce::URL& versionDocument, const juce::File& bookkeepingFile,
                                              const std::atomic<bool>& alive, Request& request);

    std::shared_ptr<Request> request;
    std::thread thread;
};
} // namespace klv2850
