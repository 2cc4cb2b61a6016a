/*
 * Tests the update check in layers. First come comparison and cleaning of version text, then
 * reading of the server's JSON answer and the download URL filter. Next is the on-disk record of
 * the last attempt, and last are whole checks against a local HTTP server. In a whole check, a new
 * instance posts a start to the message thread, and a worker thread sends one request. The result
 * is applied to the instance on the message thread, and the attempt is written to the record. A
 * recent record or an earlier check in the same process holds later instances back. UpdateCheckRun
 * resets that process-wide state and the server address through UpdateCheckTestAccess before each
 * test, and claims the check again afterwards.
 */
#include "core/VantrelProcessor.h"
#include "core/update/UpdateAnswer.h"
#include "core/update/UpdateCheck.h"
#include "core/update/UpdateCheckFile.h"
#include "core/update/VersionNumber.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/UpdateCheckTestAccess.h"
#include "tests/support/Wine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>

using namespace klv2850;

namespace
{
// One hour in milliseconds; the day-limit cases build their offsets from it.
constexpr juce::int64 kHourMs = 60 * 60 * 1000;

// Wine's WinINet neither ends a request whose server accepted it and never answers when the timeouts set on the
// session run out, nor lets another thread's close of the request end the wait, so such a request holds its worker
// (and the instance that joins it) until the server hangs up. Windows' WinINet does both; Wine cannot show it.
constexpr const char* wineLeavesSilentRequestsWaiting =
    "Wine's WinINet keeps waiting on a server that never answers, past the timeout and a cancel";

// Cuts failure messages to 80 characters, so bodies such as 100000 brackets or a megabyte of
// padding do not flood the output.
juce::String describe (const std::string& text) { return juce::String (text).substring (0, 80); }

//==============================================================================
TEST (VersionNumber, ComparesNaturally)
{
    struct Case
    {
        const char* candidate;
        bool newerThanBuiltIn;
    };

    // Every candidate is compared against the built-in version "1.0.2" passed below.
    const Case cases[] = {
        // Digit runs compare as numbers.
        { "1.0.10", true },
        { "1.1", true },
        { "2", true },
        { "10.0.0", true },
        { "1.0.3", true },
        { "1.0.2", false },
        { "1.0.1", false },
        { "1.0", false },
        { "0.99.99", false },
        // A run with a leading zero compares digit by digit.
        { "1.0.02", false },
        { "1.0.010", false },
        { "1.0.20", true },
        // Anything that goes on after the built-in version has ended is newer; letters ignore case.
        { "1.0.2.0", true },
        { "1.0.2.1", true },
        { "1.0.3-beta", true },
        { "1.0.2b", true },
        { "v1.1", true },
        { "V1.0.3", true },
        // A leading v is a prefix: "v1.0.1" is older and "v1.0.2" the same version.
        { "v1.0.1", false },
        { "v1.0.2", false },
        { "1.1 ", true },
        { " 1.0.2 ", false },
        { "1.0.1-RC9", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isNewerVersion (c.candidate, "1.0.2"), c.newerThanBuiltIn) << "'" << c.candidate << "'";

    // Letter case is ignored, so "1.0.3-BETA" is not newer than "1.0.3-beta". The digit runs 2 and
    // 1 make "beta2" newer than "beta1".
    EXPECT_FALSE (isNewerVersion ("1.0.3-BETA", "1.0.3-beta"));
    EXPECT_TRUE (isNewerVersion ("1.0.3-beta2", "1.0.3-beta1"));
}

TEST (VersionNumber, TakesOnlyShortPrintableTextFromOutside)
{
    // Surrounding whitespace is trimmed, an inner space is kept, and exactly kMaxVersionLength
    // characters still pass.
    EXPECT_EQ (cleanVersionText ("  1.1\t\n"), juce::String ("1.1"));
    EXPECT_EQ (cleanVersionText ("1.0.3 beta"), juce::String ("1.0.3 beta"));
    EXPECT_EQ (cleanVersionText (juce::String::repeatedString ("1", kMaxVersionLength)),
               juce::String::repeatedString ("1", kMaxVersionLength));

    // Empty, blank, one character over kMaxVersionLength, a control character, DEL, an embedded
    // newline and non-ASCII text all give no value.
    for (const auto& text :
         { juce::String(), juce::String (" \t "), juce::String::repeatedString ("1", kMaxVersionLength + 1),
           juce::String ("1.0\x01"), juce::String ("1.0\x7f"), juce::String ("1.0\n3"),
           juce::String::fromUTF8 ("\xef\xbc\x91.0.3") })
        EXPECT_FALSE (cleanVersionText (text).has_value()) << text;
}

//==============================================================================
TEST (UpdateAnswer, AcceptsOnlyPlainHttpsUrls)
{
    for (const auto* url : { "https://www.marquell-audio.example/klv-2850", "https://example.com/a?b=c&d=e#f",
                             "https://example.com:8443/path_with-~chars/%20encoded" })
        EXPECT_TRUE (isSafeDownloadUrl (url)) << url;

    // The prefix plus kMaxDownloadUrlLength characters always exceeds the limit, whatever the
    // limit is.
    const juce::String tooLong = "https://example.com/" + juce::String::repeatedString ("a", kMaxDownloadUrlLength);

    // Refused are another scheme and an uppercase scheme, plus a missing or empty host and leading
    // space. Also refused are spaces, quotes, backticks, dollar forms, backslashes, control
    // characters, DEL and non-ASCII in the path, and an overlong URL.
    for (const auto& url :
         { juce::String ("http://example.com/"), juce::String ("HTTPS://example.com/"),
           juce::String ("file:///etc/passwd"), juce::String ("javascript:alert(1)"), juce::String ("https://"),
           juce::String ("https:///path"), juce::String (" https://a.b/"), juce::String ("https://a.b/x y"),
           juce::String ("https://a.b/\"; reboot; \""), juce::String ("https://a.b/'"),
           juce::String ("https://a.b/`id`"), juce::String ("https://a.b/$(id)"), juce::String ("https://a.b/${HOME}"),
           juce::String ("https://a.b/\\"), juce::String ("https://a.b/\ttab"), juce::String ("https://a.b/\nnext"),
           juce::String ("https://a.b/\x7f"), juce::String::fromUTF8 ("https://a.b/\xc3\xa9"), tooLong })
        EXPECT_FALSE (isSafeDownloadUrl (url)) << url;
}

TEST (UpdateAnswer, ReadsLatestAndUrlWithoutThrowing)
{
    struct Case
    {
        std::string body;
        bool accepted;
        const char* latest;
        const char* url;
    };

    // A URL string that fails the filter is dropped while the answer is kept, but a URL of the
    // wrong type (null or a number) rejects the whole answer. latest must be a string that passes
    // cleanVersionText, and it comes back trimmed. Truncated JSON, other top-level types, an
    // invalid byte and 100000 nested brackets must all be rejected without throwing.
    const Case cases[] = {
        { R"({"latest":"1.2.3","url":"https://a.b/dl","other":[1,2]})", true, "1.2.3", "https://a.b/dl" },
        { R"({"latest":"1.2.3"})", true, "1.2.3", "" },
        { R"j({"latest":"1.2.3","url":"https://a.b/$(id)"})j", true, "1.2.3", "" },
        { R"({"latest":"1.2.3","url":"https://a.b/\u0000x"})", true, "1.2.3", "" },
        { R"({"latest":"1.2.3","url":null})", false, "", "" },
        { R"({"latest":"1.2.3","url":42})", false, "", "" },
        { R"({"latest":1.3,"url":"https://a.b/"})", false, "", "" },
        { R"({"latest":"1.3\u0000rm","url":"https://a.b/"})", false, "", "" },
        { R"({"latest":" 1.0.3-beta \n"})", true, "1.0.3-beta", "" },
        { R"({"latest":"v1.1"})", true, "v1.1", "" },
        { R"({"latest":""})", false, "", "" },
        { R"({"latest":"   "})", false, "", "" },
        { R"({"latest":"1.0.3\u0007"})", false, "", "" },
        { R"({"latest":"1.0.3\u00e9"})", false, "", "" },
        { R"({"latest":"1.0.3.4.5.6.7.8.9.10.11.12.13.14.15"})", false, "", "" },
        { R"({"url":"https://a.b/"})", false, "", "" },
        { R"(["1.2.3"])", false, "", "" },
        { R"("1.2.3")", false, "", "" },
        { R"({"latest":"1.2.3")", false, "", "" },
        { "{\"latest\":\"1.2.3\",\"url\":\"https://a.b/\xff\"}", false, "", "" },
        { "<html>502 Bad Gateway</html>", false, "", "" },
        { "", false, "", "" },
        { std::string (100000, '['), false, "", "" },
    };

    for (const auto& c : cases)
    {
        const auto answer = parseUpdateAnswer (c.body);
        // ASSERT ends the test at the first case whose acceptance is wrong, so the fields of an
        // empty answer are never read.
        ASSERT_EQ (answer.has_value(), c.accepted) << describe (c.body);

        if (answer.has_value())
        {
            EXPECT_EQ (answer->latest, juce::String (c.latest)) << describe (c.body);
            EXPECT_EQ (answer->url, juce::String (c.url)) << describe (c.body);
        }
    }
}

//==============================================================================
class UpdateCheckRecord : public ::testing::Test
{
protected:
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    // createTempFile gives an unused path that SetUp turns into a folder. The record lies three
    // levels below it, so the first write must create the missing folders.
    juce::File folder = juce::File::createTempFile ("update-record");
    juce::File file = folder.getChildFile ("Marquell").getChildFile ("KLV-2850").getChildFile ("update_check.json");
};

TEST_F (UpdateCheckRecord, IsWrittenAsMultiLineJsonThatReadsBack)
{
    const auto now = juce::Time::getCurrentTime();
    UpdateCheckFile::writeLastCheck (file, now); // the folder does not exist yet

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();

    EXPECT_FALSE (text.startsWith ("\xef\xbb\xbf"));
    // Lines end in CRLF; the check below shows no bare LF remains once every CRLF is removed.
    EXPECT_TRUE (text.startsWith ("{\r\n"));
    // The time is stored as ISO 8601 with milliseconds, which is why the value read back equals
    // the written one to the millisecond.
    EXPECT_TRUE (text.contains ("\"lastCheck\": \"" + now.toISO8601 (true) + "\"")) << text;
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    const auto readBack = UpdateCheckFile::readLastCheck (file);
    ASSERT_TRUE (readBack.has_value());
    EXPECT_EQ (readBack->toMilliseconds(), now.toMilliseconds());
}

TEST_F (UpdateCheckRecord, DamagedFilesReadAsNoRecordAndLeaveTheCheckDue)
{
    const auto now = juce::Time::getCurrentTime();

    // Covers empty, non-JSON, truncated, an array, null and a bare string. It also covers a number
    // or an unreadable date instead of a date string, a date in an array, raw bytes, and valid
    // JSON placed after 70000 spaces.
    const std::string contents[] = { "",
                                     "garbage",
                                     "{",
                                     "[]",
                                     "null",
                                     "\"2024-01-01T00:00:00.000Z\"",
                                     "{\"lastCheck\": 1700000000000}",
                                     "{\"lastCheck\": \"\"}",
                                     "{\"lastCheck\": \"yesterday\"}",
                                     "{\"lastCheck\": [\"2024\"]}",
                                     std::string ("\xff\xfe{\0\"\0", 6),
                                     std::string (70000, ' ') + "{}" };

    for (const auto& content : contents)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (content.data(), content.size());
        EXPECT_FALSE (UpdateCheckFile::readLastCheck (file).has_value()) << describe (content);
        EXPECT_TRUE (UpdateCheckFile::isCheckDue (file, now)) << describe (content);
    }

    file.deleteFile();
    // Puts a folder at the record's path; reading gives no value, the check stays due, and the
    // write below must fail without throwing.
    file.createDirectory(); // a folder where the file should be
    EXPECT_FALSE (UpdateCheckFile::readLastCheck (file).has_value());
    EXPECT_TRUE (UpdateCheckFile::isCheckDue (file, now));
    UpdateCheckFile::writeLastCheck (file, now); // cannot replace a folder: ignored quietly
}

TEST_F (UpdateCheckRecord, HoldsChecksBackForADayButNotForAFutureDate)
{
    const auto now = juce::Time::getCurrentTime();

    struct Case
    {
        juce::int64 recordedOffsetMs;
        bool due;
    };

    // A record holds the check back until it is 24 hours old: 23 hours and 24 hours minus one
    // second hold back, and exactly 24 hours is due. Any record dated in the future, even one
    // second ahead, counts as due.
    for (const auto& c : { Case { 0, false }, Case { -23 * kHourMs, false }, Case { -24 * kHourMs + 1000, false },
                           Case { -24 * kHourMs, true }, Case { -25 * kHourMs, true },
                           Case { -400 * 24 * kHourMs, true }, Case { 1000, true }, Case { 30 * 24 * kHourMs, true } })
    {
        UpdateCheckFile::writeLastCheck (file, now + juce::RelativeTime::milliseconds (c.recordedOffsetMs));
        EXPECT_EQ (UpdateCheckFile::isCheckDue (file, now), c.due) << c.recordedOffsetMs;
    }
}

//==============================================================================
// Whole checks against a server of our own on the loopback interface.
class UpdateCheckRun : public ::testing::Test
{
protected:
    // Runs once before the suite. Setting both spellings of no_proxy to "*" keeps every request on
    // the loopback server.
    static void SetUpTestSuite()
    {
        // A proxy taken from the environment would carry loopback requests off the machine.
#if JUCE_WINDOWS
        _putenv_s ("no_proxy", "*");
        _putenv_s ("NO_PROXY", "*");
#else
        setenv ("no_proxy", "*", 1);
        setenv ("NO_PROXY", "*", 1);
#endif
    }

    void SetUp() override { beginFreshProcess (server.getBaseAddress()); }

    // A real instance created later would otherwise find no claim and a missing record, and would
    // ask the default server.
    void TearDown() override
    {
        // Leave the process as if its one check had been made, so later instances ask nobody.
        UpdateCheckTestAccess::setServerAddress (UpdateCheck::kDefaultServerAddress);
        UpdateCheck::claimProcessCheck();
        UpdateCheckFile::writeLastCheck (file, juce::Time::getCurrentTime());
    }

    void beginFreshProcess (const juce::String& serverAddress)
    {
        // resetProcessCheck lets the next instance start a check again, and deleting the record
        // removes the day limit, so every test starts from a process that has not checked yet.
        UpdateCheckTestAccess::resetProcessCheck();
        UpdateCheckTestAccess::setServerAddress (serverAddress);
        file.deleteFile();
    }

    // Runs the message loop in 5 ms slices until the condition holds. It returns false once the
    // deadline passes, so callers can assert instead of hanging.
    static bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    /** Creates an instance, delivers the start it posts and waits for the worker to end; the result, if
        any, has been applied when this returns. */
    std::unique_ptr<VantrelProcessor> createAndRunCheck()
    {
        // The count is read before the instance exists, so only a run this instance starts can
        // satisfy the wait.
        const auto finishedBefore = UpdateCheckTestAccess::getFinishedRunCount();
        auto processor = std::make_unique<VantrelProcessor>();
        EXPECT_TRUE (pumpUntil ([&] { return UpdateCheckTestAccess::getFinishedRunCount() > finishedBefore; }, 15000));
        // The extra 20 ms of the loop lets the result posted by the worker reach the instance
        // before it is returned.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return processor;
    }

    void expectAttemptRecordedSince (juce::Time before)
    {
        const auto recorded = UpdateCheckFile::readLastCheck (file);
        ASSERT_TRUE (recorded.has_value());
        // The recorded time must lie between the start of the case and now, so an older record
        // cannot satisfy the check.
        EXPECT_GE (recorded->toMilliseconds(), before.toMilliseconds());
        EXPECT_LE (recorded->toMilliseconds(), juce::Time::getCurrentTime().toMilliseconds());
    }

    testsupport::LocalHttpServer server;
    juce::File file = UpdateCheckFile::getDefaultLocation();
};

TEST_F (UpdateCheckRun, PublishesANewerVersionWithItsUrl)
{
    server.setReply ({ 200, R"({"latest":"1.0.10","url":"https://www.marquell-audio.example/klv-2850"})" });
    const auto before = juce::Time::getCurrentTime();

    const auto processor = createAndRunCheck();

    EXPECT_EQ (server.getRequestCount(), 1);
    // Pins both the method and the path of the one request.
    EXPECT_EQ (server.getLastRequestLine(), "GET /api/klv2850/version.json HTTP/1.1");
    EXPECT_TRUE (processor->updateAvailable);
    EXPECT_EQ (processor->latestVersion, "1.0.10");
    EXPECT_EQ (processor->updateUrl, "https://www.marquell-audio.example/klv-2850");
    expectAttemptRecordedSince (before);
}

TEST_F (UpdateCheckRun, AnUnsafeUrlIsDroppedWhileTheNewerVersionIsStillShown)
{
    // The URL holds quotes and semicolons, so the filter drops it while the newer version is still
    // published.
    server.setReply ({ 200, R"({"latest":"1.1","url":"https://a.example/\"; touch /tmp/owned; \""})" });

    const auto processor = createAndRunCheck();

    EXPECT_TRUE (processor->updateAvailable);
    EXPECT_EQ (processor->latestVersion, "1.1");
    EXPECT_TRUE (processor->updateUrl.isEmpty());
}

TEST_F (UpdateCheckRun, FailedOrUnusableAnswersPublishNothingButAreRecorded)
{
    const std::string newer = R"({"latest":"9.9.9","url":"https://a.example/"})";
    // The padding is 1 << 20, or 1048576 characters, so the body exceeds a megabyte.
    const std::string huge = R"({"latest":"9.9.9","padding":")" + std::string (1 << 20, 'x') + "\"}";

    struct Case
    {
        const char* name;
        testsupport::LocalHttpServer::Reply reply;
        bool serverDown = false;
    };

    // Equal and older versions (including "1.0.02", which compares equal), non-200 statuses
    // including a redirect, unusable bodies, a closed port and a server that never answers must
    // all publish nothing. Each attempt is still written to the record.
    const Case cases[] = {
        { "equal version", { 200, R"({"latest":"1.0.2","url":"https://a.example/"})" } },
        { "equal with leading zero", { 200, R"({"latest":"1.0.02","url":"https://a.example/"})" } },
        { "older version", { 200, R"({"latest":"1.0.1","url":"https://a.example/"})" } },
        { "not found", { 404, newer } },
        { "server error", { 500, newer } },
        { "redirect", { 301, newer } },
        { "not json", { 200, "<html><body>maintenance</body></html>" } },
        { "empty body", { 200, "" } },
        { "not an object", { 200, R"(["9.9.9"])" } },
        { "latest not a string", { 200, R"({"latest":9.9,"url":"https://a.example/"})" } },
        { "url not a string", { 200, R"({"latest":"9.9.9","url":{"href":"https://a.example/"}})" } },
        { "latest not printable", { 200, R"({"latest":"9.9.9\u001b[2J","url":"https://a.example/"})" } },
        { "latest far too long",
          { 200, R"({"latest":"9.9.9.9.9.9.9.9.9.9.9.9.9.9.9.9.9","url":"https://a.example/"})" } },
        { "huge body", { 200, huge, true } },
        { "huge body without length", { 200, huge, false } },
        { "server down", {}, true },
        { "no answer within the timeout", { 200, newer, true, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Silent replies are left out under Wine; the constant above gives the reason.
        if (c.reply.silent && testsupport::runningUnderWine())
        {
            std::cout << "left out under Wine: " << c.name << " (" << wineLeavesSilentRequestsWaiting << ")\n";
            continue;
        }

        // Pointing at a loopback port with nothing listening makes the connection fail at once.
        beginFreshProcess (c.serverDown ? "http://127.0.0.1:" + juce::String (testsupport::findClosedLoopbackPort())
                                        : server.getBaseAddress());
        server.setReply (c.reply);
        const auto before = juce::Time::getCurrentTime();

        const auto processor = createAndRunCheck();

        EXPECT_FALSE (processor->updateAvailable);
        EXPECT_TRUE (processor->latestVersion.isEmpty());
        EXPECT_TRUE (processor->updateUrl.isEmpty());
        expectAttemptRecordedSince (before);
    }
}

TEST_F (UpdateCheckRun, OnlyTheFirstInstanceOfAProcessAsks)
{
    server.setReply ({ 200, R"({"latest":"2.0.0","url":"https://a.example/"})" });
    const auto first = createAndRunCheck();
    ASSERT_EQ (server.getRequestCount(), 1);

    // With the record deleted, only the process-wide claim can hold the second instance back; the
    // record still missing at the end shows it made no attempt.
    file.deleteFile(); // even with the record gone, this process has had its check
    const auto second = std::make_unique<VantrelProcessor>();
    // Gives a posted start 200 ms to be delivered, had the second instance posted one.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    EXPECT_EQ (server.getRequestCount(), 1);
    EXPECT_TRUE (first->updateAvailable);
    EXPECT_FALSE (second->updateAvailable);
    EXPECT_FALSE (file.exists());
}

TEST_F (UpdateCheckRun, ARecentAttemptHoldsTheCheckBack)
{
    server.setReply ({ 200, R"({"latest":"2.0.0","url":"https://a.example/"})" });

    struct Case
    {
        juce::int64 recordedOffsetMs;
        bool asks;
    };

    // A record 23 hours old holds the check back, one 25 hours old lets it ask, and one 48 hours
    // ahead counts as due.
    for (const auto& c : { Case { -23 * kHourMs, false }, Case { -25 * kHourMs, true }, Case { 48 * kHourMs, true } })
    {
        SCOPED_TRACE (c.recordedOffsetMs);
        beginFreshProcess (server.getBaseAddress());
        UpdateCheckFile::writeLastCheck (file, juce::Time::getCurrentTime()
                                                   + juce::RelativeTime::milliseconds (c.recordedOffsetMs));
        const auto requestsBefore = server.getRequestCount();
        const auto finishedBefore = UpdateCheckTestAccess::getFinishedRunCount();

        {
            const auto processor = std::make_unique<VantrelProcessor>();
            // The start counts as delivered even when the record then holds the request back, so a
            // held-back case waits only for this.
            ASSERT_TRUE (pumpUntil (UpdateCheckTestAccess::hasProcessCheckStarted, 5000)); // start delivered

            if (c.asks)
            {
                ASSERT_TRUE (
                    pumpUntil ([&] { return UpdateCheckTestAccess::getFinishedRunCount() > finishedBefore; }, 15000));
            }
        }

        // An unchanged run count shows that no worker was started for a held-back check.
        EXPECT_EQ (UpdateCheckTestAccess::getFinishedRunCount() > finishedBefore, c.asks); // no worker was ever started
        EXPECT_EQ (server.getRequestCount() - requestsBefore, c.asks ? 1 : 0);
    }
}

TEST_F (UpdateCheckRun, AnInstanceDestroyedBeforeItsStartIsDeliveredStartsNothing)
{
    // The instance is gone before the loop runs, so the start it posted must find nothing to
    // start.
    std::make_unique<VantrelProcessor>().reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    EXPECT_FALSE (UpdateCheckTestAccess::hasProcessCheckStarted());
    EXPECT_EQ (server.getRequestCount(), 0);
}

TEST_F (UpdateCheckRun, DestroyingAnInstanceWhileTheServerIsSilentReturnsPromptly)
{
    if (testsupport::runningUnderWine())
        GTEST_SKIP() << wineLeavesSilentRequestsWaiting;

    // A silent reply: the server takes the request and never answers.
    server.setReply ({ 200, R"({"latest":"2.0.0"})", true, true });
    const auto finishedBefore = UpdateCheckTestAccess::getFinishedRunCount();
    auto processor = std::make_unique<VantrelProcessor>();
    // Waits until the request has reached the server, so the instance is destroyed in the middle
    // of the request.
    ASSERT_TRUE (pumpUntil ([&] { return server.getRequestCount() == 1; }, 5000));

    const auto started = std::chrono::steady_clock::now();
    processor.reset();
    const auto elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - started).count();

    // Well inside the connection timeout that a plain join would have to sit out.
    EXPECT_LT (elapsedMs, UpdateCheck::kConnectionTimeoutMs * 2 / 3);
    // The worker ends exactly once, while the instance is being destroyed.
    EXPECT_EQ (UpdateCheckTestAccess::getFinishedRunCount(), finishedBefore + 1);
    // Running the loop afterwards delivers anything the ended worker posted; none of it may reach
    // the destroyed instance.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // nothing may be delivered to the dead instance
}
} // namespace
