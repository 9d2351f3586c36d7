// An update server that misbehaves in ways a plain wrong answer does not: a body far larger than
// any the check expects, and redirects that never end. The check must give no notice, end within
// moments and keep its memory, and the program goes on.
#include "shell/AutoUpdater.h"

#include "platform/Http.h"

#include "BuildSettings.h"
#include "support/LoopbackHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

const std::string Word = BuildSettings::ReachabilityWord;

long peakResidentKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string feedOf(const std::string& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pellucarte>" + children + "</pellucarte>\n";
}

// Runs one check to its end, as the program starts it, and tells whether it raised the notice.
bool checkAgainst(const LoopbackHttpServer& server)
{
    UpdateNotice::instance().resetForTest();
    auto check = std::make_shared<AutoUpdater>();
    check->urltext = Word;
    check->urltest = server.base() + "/xml/who.txt";
    check->updateurl = server.base() + "/xml/pellucarte.xml";
    check->shortversion = "1.0";
    check->Run();
    EXPECT_TRUE(check->Wait(20000));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return UpdateNotice::instance().isRaised();
}

TEST(MisbehavingUpdateServer, AHugeBodyIsNoAnswerAndIsNotKept)
{
    // A reachability file that starts with the word, and a feed with a newer version, each followed
    // by a gigabyte of blanks: read whole, either would cost that much memory.
    const size_t blanks = size_t(1) << 30;
    // A body within the bound is read as before (and the network layer is warmed up by it).
    LoopbackHttpServer normal;
    normal.route("/xml/who.txt", 200, Word);
    normal.route("/xml/pellucarte.xml", 200, feedOf("<version>9.9</version>") + std::string(100000, ' '));
    EXPECT_TRUE(checkAgainst(normal));

    const struct {
        const char* name;
        const char* paddedPath;
    } cases[] = {
        {"huge reachability file", "/xml/who.txt"},
        {"huge feed", "/xml/pellucarte.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server;
        server.route("/xml/who.txt", 200, Word);
        server.route("/xml/pellucarte.xml", 200, feedOf("<version>9.9</version>"));
        const std::string path = c.paddedPath;
        server.routePadded(path, path == "/xml/who.txt" ? Word : feedOf("<version>9.9</version>"), blanks);
        const long before = peakResidentKb();
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(checkAgainst(server));
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_LT(peakResidentKb() - before, 64 * 1024) << "the body was not read whole";
    }
}

TEST(MisbehavingUpdateServer, ARedirectLoopEndsWithoutNotice)
{
    LoopbackHttpServer server;
    server.redirect("/xml/who.txt", server.base() + "/xml/elsewhere.txt");
    server.redirect("/xml/elsewhere.txt", server.base() + "/xml/who.txt");
    server.route("/xml/pellucarte.xml", 200, feedOf("<version>9.9</version>"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(checkAgainst(server));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_LT(server.requestCount(), 100) << "the redirects are not followed for ever";

    // A feed that redirects to itself gives no notice either.
    LoopbackHttpServer selfish;
    selfish.route("/xml/who.txt", 200, Word);
    selfish.redirect("/xml/pellucarte.xml", selfish.base() + "/xml/pellucarte.xml");
    EXPECT_FALSE(checkAgainst(selfish));
}

TEST(MisbehavingUpdateServer, BinaryGarbageIsNoAnswer)
{
    std::string garbage;
    for (int i = 0; i < 4096; ++i) garbage += char((i * 7919) & 0xff);
    LoopbackHttpServer server;
    server.route("/xml/who.txt", 200, Word);
    server.route("/xml/pellucarte.xml", 200, "<?xml" + garbage);
    EXPECT_FALSE(checkAgainst(server));
    server.route("/xml/who.txt", 200, garbage);
    EXPECT_FALSE(checkAgainst(server));
}

}
