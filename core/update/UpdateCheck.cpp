/*
 * Runs the process's one update check on a worker thread and hands its result to the processor
 * that started it. startUpdateCheck claims the process-wide flag, consults the bookkeeping file
 * and starts an UpdateCheckThread. The worker fetches through a Request the owner can cancel,
 * records the check time, parses the answer and, for a newer version, posts applyUpdateResult to
 * the message thread. That callback writes the processor only while the shared alive flag is true.
 */
#include "core/update/UpdateCheck.h"

#include "core/VantrelProcessor.h"
#include "core/update/UpdateAnswer.h"
#include "core/update/UpdateCheckFile.h"
#include "core/update/VersionNumber.h"

#include <juce_events/juce_events.h>

#include <mutex>
#include <optional>

namespace klv2850
{
std::atomic<bool> UpdateCheckProcessRecord::claimed { false };
std::atomic<int> UpdateCheckProcessRecord::finishedRuns { 0 };
std::mutex UpdateCheckProcessRecord::serverAddressLock;

juce::String& UpdateCheckProcessRecord::serverAddress()
{
    static juce::String address (UpdateCheck::kDefaultServerAddress);
    return address;
}

namespace UpdateCheck
{
juce::String getServerAddress()
{
    const std::lock_guard<std::mutex> lock (UpdateCheckProcessRecord::serverAddressLock);
    return UpdateCheckProcessRecord::serverAddress();
}

juce::URL getVersionDocumentAddress() { return juce::URL (getServerAddress() + kVersionPath); }

bool claimProcessCheck() noexcept
{
    auto expected = false;
    // Flips false to true for exactly one caller; every later caller finds true and gets false.
    return UpdateCheckProcessRecord::claimed.compare_exchange_strong (expected, true);
}

void applyUpdateResult (VantrelProcessor& processor, const std::shared_ptr<std::atomic<bool>>& aliveFlag,
                        const juce::String& latest, const juce::String& url)
{
    // The callback was queued by the worker, so the processor may be gone by now. The lambda's
    // copy of the shared_ptr keeps the flag itself alive to answer that.
    if (! aliveFlag->load())
        return;

    processor.latestVersion = latest;
    processor.updateUrl = url;
    processor.updateAvailable = true;
}
} // namespace UpdateCheck

//==============================================================================
/** The network request of one worker, which the owner may cancel from the message thread. */
struct UpdateCheckThread::Request
{
    bool attach (juce::WebInputStream& stream)
    {
        const std::lock_guard<std::mutex> guard (lock);

        // A cancel that arrives before the stream is attached makes attach fail, so no connection
        // starts after the owner has given up.
        if (cancelled)
            return false;

        active = &stream;
        return true;
    }

    void detach()
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Cleared under the lock before the stream is destroyed, so cancel never reaches a stream
        // that no longer exists.
        active = nullptr;
    }

    void cancel()
    {
        const std::lock_guard<std::mutex> guard (lock);
        cancelled = true;

        // WebInputStream::cancel is meant to be called from another thread while the owner blocks in it.
        if (active != nullptr)
            active->cancel();
    }

    bool isCancelled()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return cancelled;
    }

private:
    std::mutex lock;
    juce::WebInputStream* active = nullptr;
    bool cancelled = false;
};

//==============================================================================
UpdateCheckThread::UpdateCheckThread (VantrelProcessor& processor, std::shared_ptr<std::atomic<bool>> aliveFlag,
                                      juce::File bookkeepingFile, juce::URL versionDocument)
    : request (std::make_shared<Request>())
    , thread (&UpdateCheckThread::run, &processor, std::move (aliveFlag), std::move (bookkeepingFile),
              std::move (versionDocument), request)
{
}

UpdateCheckThread& UpdateCheckThread::operator= (UpdateCheckThread&& other) noexcept
{
    if (this != &other)
    {
        // The thread being replaced is joined (its request cancelled) first, because assigning
        // over a joinable std::thread calls std::terminate.
        if (joinable())
            join();

        request = std::move (other.request);
        thread = std::move (other.thread);
    }

    return *this;
}

UpdateCheckThread::~UpdateCheckThread()
{
    if (joinable())
        join();
}

void UpdateCheckThread::join()
{
    // request is null in a moved-from object. Cancelling first makes a worker blocked in connect
    // or read return, so the join below does not wait out the timeout.
    if (request != nullptr)
        request->cancel();

    thread.join();
}

void UpdateCheckThread::run (VantrelProcessor* processor, std::shared_ptr<std::atomic<bool>> aliveFlag,
                             juce::File bookkeepingFile, juce::URL versionDocument, std::shared_ptr<Request> request)
{
    // An exception escaping a std::thread's function calls std::terminate, so everything is caught
    // here; the check time is still recorded on that path.
    try
    {
        const auto answer = fetch (versionDocument, bookkeepingFile, *aliveFlag, *request);

        // The lambda copies the strings and the flag, so the queued call refers to nothing owned
        // by this thread.
        if (answer.has_value() && isNewerVersion (answer->latest, UpdateCheck::kBuiltInVersion) && aliveFlag->load())
        {
            juce::MessageManager::callAsync ([processor, aliveFlag, latest = answer->latest, url = answer->url]
                                             { UpdateCheck::applyUpdateResult (*processor, aliveFlag, latest, url); });
        }
    }
    catch (...)
    {
        UpdateCheckFile::writeLastCheck (bookkeepingFile, juce::Time::getCurrentTime());
    }

    ++UpdateCheckProcessRecord::finishedRuns;
}

std::optional<UpdateAnswer> UpdateCheckThread::fetch (const juce::URL& versionDocument,
                                                      const juce::File& bookkeepingFile, const std::atomic<bool>& alive,
                                                      Request& request)
{
    juce::WebInputStream stream (versionDocument, false);
    // A redirect could lead off the maker's server or away from HTTPS: it is an answer we do not use.
    stream.withConnectionTimeout (UpdateCheck::kConnectionTimeoutMs).withNumRedirectsToFollow (0);

    if (! request.attach (stream))
        return std::nullopt;

    // Declared after stream, so it is destroyed first: on every return the pointer is cleared
    // before the stream goes away.
    struct Detach
    {
        ~Detach() { request.detach(); }
        Request& request;
    } detachOnExit { request };

    const auto connected = stream.connect (nullptr);

    // Recorded whatever the outcome, so an unreachable server is asked again only a day later.
    UpdateCheckFile::writeLastCheck (bookkeepingFile, juce::Time::getCurrentTime());

    // getTotalLength gives -1 when the server sends no length, which passes this test; the read
    // loop below still caps the body.
    if (! connected || ! alive.load() || stream.getStatusCode() != 200
        || stream.getTotalLength() > UpdateCheck::kMaxAnswerBytes)
        return std::nullopt;

    std::string body;
    char buffer[4096];

    while (! stream.isExhausted())
    {
        const auto numRead = stream.read (buffer, (int) sizeof (buffer));

        if (numRead <= 0)
            break;

        // Tested before appending, so the body never exceeds kMaxAnswerBytes. For example, with
        // 65,000 bytes held, a 4096-byte read makes 69,096, which is over 65,536, and the answer
        // is dropped.
        if (body.size() + (size_t) numRead > (size_t) UpdateCheck::kMaxAnswerBytes || ! alive.load())
            return std::nullopt;

        body.append (buffer, (size_t) numRead);
    }

    // A cancelled or broken transfer leaves a partial body that must not be read as an answer.
    if (body.empty() || stream.isError() || request.isCancelled() || ! alive.load())
        return std::nullopt;

    return parseUpdateAnswer (body);
}

//==============================================================================
void VantrelProcessor::startUpdateCheck()
{
    try
    {
        // Only the first instance in the process gets past here, even when the file then says no
        // check is due.
        if (! UpdateCheck::claimProcessCheck())
            return;

        const auto file = UpdateCheckFile::getDefaultLocation();

        if (! UpdateCheckFile::isCheckDue (file, juce::Time::getCurrentTime()))
            return;

        updateCheckThreads.emplace_back (*this, aliveFlag, file, UpdateCheck::getVersionDocumentAddress());
    }
    catch (...)
    {
        // Nothing about the check may reach the host; without a worker there is simply no notice.
    }
}
} // namespace klv2850
