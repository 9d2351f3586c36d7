// The background update check against a web server on 127.0.0.1: which answers raise the notice,
// that it is raised on the main thread, and that a silent server only costs the time-out.
#include "shell/AutoUpdater.h"

#include "platform/Http.h"
#include "platform/Xml.h"

#include "BuildSettings.h"
#include "support/LoopbackHttpServer.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const std::string Word = BuildSettings::ReachabilityWord;

using testsupport::waitUntil;

std::string feedOf(const std::string& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<pellucarte>" + children + "</pellucarte>\n";
}

class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        UpdateNotice::instance().resetForTest();
        connection_ = QObject::connect(&UpdateNotice::instance(), &UpdateNotice::raised, [this] {
            ++raisedCount_;
            raisedOnMainThread_ = QThread::currentThread() == QCoreApplication::instance()->thread();
        });
    }
    void TearDown() override
    {
        QObject::disconnect(connection_);
        AutoUpdater::RequestTimeout = std::chrono::milliseconds(30000);
    }

    std::shared_ptr<AutoUpdater> checkOn(const LoopbackHttpServer& server, const std::string& version)
    {
        auto check = std::make_shared<AutoUpdater>();
        check->urltext = Word;
        check->urltest = server.base() + "/xml/who.txt";
        check->updateurl = server.base() + "/xml/pellucarte.xml";
        check->downloadurl = server.base() + "/downloads/pellucartemacos.zip";
        check->shortversion = version;
        return check;
    }

    // Runs one check on its own thread and waits for it (and for what it posted to the main thread).
    bool runCheck(const std::shared_ptr<AutoUpdater>& check)
    {
        check->Run();
        EXPECT_TRUE(check->Wait(60000));
        testsupport::runEventsFor(20);
        return UpdateNotice::instance().isRaised();
    }

    QMetaObject::Connection connection_;
    int raisedCount_ = 0;
    bool raisedOnMainThread_ = false;
};

}

TEST(VersionCompare, NumberByNumber)
{
    const struct { const char* candidate; const char* current; bool newer; } cases[] = {
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"1.2", "1.2", false},
        {"1.2", "1.2.0", false},
        {"1.2.0", "1.2", false},
        {"1.2.1", "1.2", true},
        {"2", "1.99.99", true},
        {"1.02", "1.2", false},
        {"10.0", "9.0", true},
        {" 1.5 ", "1.4", true},
        {"", "1.0", false},
        {"1.0.0", "", true},
        {"0.1", "", true},
        {"1.5b", "1.5", false},   // a letter suffix adds nothing to the number
        {"99999999999999999999.0", "1.0", true},
    };
    for (const auto& c : cases) EXPECT_EQ(IsNewerVersion(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
}

TEST(Xml, ParsesRootChildrenAndTheirText)
{
    const auto root = platform::parseXml("<?xml version=\"1.0\"?><feed><version a=\"1\"> 1.2 </version><x><version>3</version></x>"
                                         "<version>&lt;4&gt;</version></feed>");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name, "feed");
    ASSERT_EQ(root->children.size(), 3u);
    EXPECT_EQ(root->children[0].text, " 1.2 ");
    EXPECT_EQ(root->children[1].children.at(0).text, "3");
    EXPECT_EQ(root->children[2].text, "<4>");

    for (const char* bad : {"", "not xml", "<?xml version=\"1.0\"?>", "<a><b></a>", "<a></a><b></b>"})
        EXPECT_FALSE(platform::parseXml(bad)) << bad;
}

TEST_F(UpdateCheck, AnswersOfTheServerDecideTheNotice)
{
    const struct {
        const char* name;
        int whoStatus;
        std::string who;
        int feedStatus;
        std::string feed;
        const char* appVersion;
        bool raised;
    } cases[] = {
        {"newer version", 200, Word, 200, feedOf("<version>1.6</version>"), "1.5", true},
        {"equal version", 200, Word, 200, feedOf("<version>1.5</version>"), "1.5", false},
        {"older version", 200, Word, 200, feedOf("<version>1.4.9</version>"), "1.5", false},
        {"1.9 is older than 1.10", 200, Word, 200, feedOf("<version>1.9</version>"), "1.10", false},
        {"1.10 is newer than 1.9", 200, Word, 200, feedOf("<version>1.10</version>"), "1.9", true},
        {"any newer child counts", 200, Word, 200, feedOf("<version>1.0</version><version>9.9</version>"), "1.5", true},
        {"blanks around the version", 200, Word, 200, feedOf("<version>\n  1.6\n</version>"), "1.5", true},
        {"version with an attribute", 200, Word, 200, feedOf("<version channel=\"main\">1.6</version>"), "1.5", true},
        {"version deeper than the root's children", 200, Word, 200, feedOf("<release><version>9.9</version></release>"), "1.5", false},
        {"no version child", 200, Word, 200, feedOf("<notes>9.9</notes>"), "1.5", false},
        {"word in capitals", 200, QString::fromStdString(Word).toUpper().toStdString(), 200, feedOf("<version>1.6</version>"), "1.5", true},
        {"wrong word", 200, "somethingelsewhat", 200, feedOf("<version>1.6</version>"), "1.5", false},
        {"word with a trailing line end", 200, Word + "\n", 200, feedOf("<version>1.6</version>"), "1.5", false},
        {"word with a trailing blank", 200, Word + " ", 200, feedOf("<version>1.6</version>"), "1.5", false},
        {"empty reachability file", 200, "", 200, feedOf("<version>1.6</version>"), "1.5", false},
        {"reachability file missing", 404, Word, 200, feedOf("<version>1.6</version>"), "1.5", false},
        {"feed missing", 200, Word, 404, feedOf("<version>1.6</version>"), "1.5", false},
        {"feed not XML", 200, Word, 200, "version=1.6", "1.5", false},
        {"feed with a blank before the declaration", 200, Word, 200, " " + feedOf("<version>1.6</version>"), "1.5", false},
        {"feed with a byte-order mark", 200, Word, 200, "\xEF\xBB\xBF" + feedOf("<version>1.6</version>"), "1.5", false},
        {"feed cut off", 200, Word, 200, "<?xml version=\"1.0\"?><pellucarte><version>1.6</version>", "1.5", false},
    };
    LoopbackHttpServer server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateNotice::instance().resetForTest();
        raisedCount_ = 0;
        server.clearRoutes();
        server.route("/xml/who.txt", c.whoStatus, c.who);
        server.route("/xml/pellucarte.xml", c.feedStatus, c.feed);
        EXPECT_EQ(runCheck(checkOn(server, c.appVersion)), c.raised);
        EXPECT_EQ(raisedCount_, c.raised ? 1 : 0);
        if (c.raised) EXPECT_TRUE(raisedOnMainThread_);
    }
}

TEST_F(UpdateCheck, EmptyAddressesEndTheCheckBeforeAnyRequest)
{
    LoopbackHttpServer server;
    server.route("/xml/who.txt", 200, Word);
    server.route("/xml/pellucarte.xml", 200, feedOf("<version>9.9</version>"));
    AutoUpdater noTest;
    noTest.shortversion = "1.0";
    noTest.urltext = Word;
    noTest.updateurl = server.base() + "/xml/pellucarte.xml";
    EXPECT_FALSE(noTest.FeedNamesNewerVersion());
    EXPECT_EQ(server.requestCount(), 0);

    AutoUpdater noFeed;
    noFeed.shortversion = "1.0";
    noFeed.urltext = Word;
    noFeed.urltest = server.base() + "/xml/who.txt";
    EXPECT_FALSE(noFeed.FeedNamesNewerVersion());
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(UpdateCheck, ServerThatNeverAnswersEndsAfterTheTimeOut)
{
    AutoUpdater::RequestTimeout = std::chrono::milliseconds(400);
    LoopbackHttpServer server;
    server.setHanging(true);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(runCheck(checkOn(server, "1.0")));
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 20000) << "not the default time-out";
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(UpdateCheck, NothingListeningGivesNoNotice)
{
    // The test environment points the update base at a closed port.
    EXPECT_EQ(platform::httpGet(UpdateServerBase() + "/xml/who.txt", std::chrono::milliseconds(3000)), "");
    EXPECT_EQ(platform::httpGet("not a url", std::chrono::milliseconds(100)), "");
}

TEST_F(UpdateCheck, SeveralChecksAtOnceRaiseOneNotice)
{
    LoopbackHttpServer server;
    server.route("/xml/who.txt", 200, Word);
    server.route("/xml/pellucarte.xml", 200, feedOf("<version>2.0</version>"));
    // A check held by a server that never answers, for as long as the test keeps that server.
    auto silent = std::make_unique<LoopbackHttpServer>();
    silent->setHanging(true);
    AutoUpdater::RequestTimeout = std::chrono::minutes(10);
    std::vector<std::shared_ptr<AutoUpdater>> checks{checkOn(*silent, "1.0")};
    for (int i = 0; i < 4; ++i) checks.push_back(checkOn(server, "1.0"));
    for (const auto& check : checks) check->Run();
    EXPECT_EQ(AutoUpdater::Running(), 5);
    EXPECT_TRUE(waitUntil([] { return UpdateNotice::instance().isRaised(); }, 60000));
    EXPECT_FALSE(checks.front()->hasRun()) << "the held check held up no other";
    silent.reset();   // its connection closes: that check ends with no answer
    for (const auto& check : checks) EXPECT_TRUE(check->Wait(60000));
    EXPECT_EQ(AutoUpdater::Running(), 0);
    testsupport::runEventsFor(20);
    EXPECT_EQ(raisedCount_, 1);
    EXPECT_TRUE(raisedOnMainThread_);
    EXPECT_EQ(server.requestCount(), 8);
}

TEST_F(UpdateCheck, StartedCheckAsksTheConfiguredServer)
{
    LoopbackHttpServer server;
    server.route("/xml/who.txt", 200, Word);
    server.route("/xml/pellucarte.xml", 200, feedOf("<version>99.0</version>"));
    const QByteArray saved = qgetenv("PELLUCARTE_UPDATE_BASE");
    qputenv("PELLUCARTE_UPDATE_BASE", QByteArray::fromStdString(server.base() + "/"));
    EXPECT_EQ(UpdatePackageURL(), server.base() + "/downloads/pellucartemacos.zip");
    const auto check = AutoUpdater::StartCheck(0);
    EXPECT_EQ(check->Priority, 1);
    EXPECT_EQ(check->downloadurl, server.base() + "/downloads/pellucartemacos.zip");
    const auto fromOperator = AutoUpdater::StartCheck(1);
    EXPECT_EQ(fromOperator->downloadurl, server.base() + "/downloads.html");
    EXPECT_TRUE(check->Wait(60000));
    EXPECT_TRUE(fromOperator->Wait(60000));
    testsupport::runEventsFor(20);
    qputenv("PELLUCARTE_UPDATE_BASE", saved);
    EXPECT_TRUE(UpdateNotice::instance().isRaised());
    EXPECT_EQ(server.requestCount(), 4);
    EXPECT_EQ(raisedCount_, 1);
}

// The whole program, started as an operator starts it, asks the update server at once: whatever
// configuration folder its environment names.
TEST(StartUpCheck, TheProgramAsksTheServerAsItStarts)
{
    const struct { const char* what; const char* configFolder; } cases[] = {
        {"XDG_CONFIG_HOME unset", nullptr},
        {"XDG_CONFIG_HOME at a folder of its own", "config"},
        {"XDG_CONFIG_HOME at a folder not made yet", "config/not yet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server;
        server.route("/xml/who.txt", 200, Word);
        server.route("/xml/pellucarte.xml", 200, feedOf("<version>99.0</version>"));
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) env.remove(name);
        env.insert("HOME", home.path());
        if (c.configFolder) {
            if (std::string(c.configFolder) == "config") QDir().mkpath(home.filePath(c.configFolder));
            env.insert("XDG_CONFIG_HOME", home.filePath(c.configFolder));
        }
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PELLUCARTE_UPDATE_BASE", QString::fromStdString(server.base()));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QString(PEL_BIN_DIR) + "/pellucarte", {});
        ASSERT_TRUE(program.waitForStarted(30000));
        EXPECT_TRUE(waitUntil([&] { return server.requestCount() >= 2; }, 60000))
            << "requests: " << server.requestCount() << "\n" << program.readAll().toStdString();
        program.terminate();
        if (!program.waitForFinished(30000)) program.kill();
        program.waitForFinished(5000);
    }
}
