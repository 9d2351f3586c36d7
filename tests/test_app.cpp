#include "editor/SettingsRow.h"
#include "platform/Application.h"
#include "platform/Database.h"
#include "platform/Exceptions.h"
#include "platform/Menu.h"
#include "platform/MessageBox.h"
#include "platform/Png.h"
#include "platform/ProcessMark.h"
#include "platform/SystemInfo.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "shell/App.h"
#include "shell/AutoUpdater.h"
#include "shell/ErrorLog.h"
#include "support/FilePermissions.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <fstream>
#include <iterator>
#include <thread>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::FolderItem;
using platform::MessageBoxScript;

using testsupport::writeFile;
using testsupport::readFile;
using testsupport::tree;

namespace {

constexpr const char* TestKey = "zYxWvUtSrQpOnMlKjIhGfEdCbA98";
const std::string Reinstall = "Essential components have been moved or deleted.\nPlease reinstall your software.";

fs::path documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

fs::path preferences()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
}

// Every test starts as a first start: no settings folder, no older folder, no logs, no messages.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset()
    {
        App().Release();
        App().checker.reset();
        App().AboutPageBG = App().SplashScreenBG = App().AppBadge = platform::Picture();
        std::error_code ec;
        fs::remove_all(documents(), ec);
        fs::remove_all(preferences() / "Pellucarte Prefs", ec);
        MessageBoxScript::clear();
    }
};

// ---- the settings folder ----

TEST_F(AppTest, FolderCheckTable)
{
    const fs::path prefs = documents() / "Pellucarte Prefs";
    const fs::path partial = documents() / ".Pellucarte Prefs.partial";
    const fs::path old = preferences() / "Pellucarte Prefs";
    const fs::path outside = preferences() / "outside";
    auto makeOld = [&] {
        fs::create_directories(old / "nested" / "deeper");
        writeFile(old / "Pellucarte Settings.db", "settings");
        writeFile(old / "nested" / "deeper" / "note.txt", "deep");
    };
    const std::set<std::string> wholeCopy = {"Pellucarte Settings.db", "nested", "nested/deeper", "nested/deeper/note.txt"};
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool ok;
        std::optional<std::set<std::string>> prefsAfter;   // none: no settings folder
        bool oldKept;
        const char* reason;                                 // in the one message of a failed move
    } cases[] = {
        {"settings folder present: the older one is left alone",
         [&] { fs::create_directories(prefs); writeFile(prefs / "mine.db", "mine"); makeOld(); },
         true, std::set<std::string>{"mine.db"}, true, nullptr},
        {"first start without an older folder", [] {}, true, std::set<std::string>{}, false, nullptr},
        {"older folder with nested folders: copied, then deleted", makeOld, true, wholeCopy, false, nullptr},
        {"a file that cannot be copied: no settings folder, the older one kept",
         [&] { makeOld(); fs::permissions(old / "Pellucarte Settings.db", fs::perms::none, fs::perm_options::replace); },
         false, std::nullopt, true, "\"Pellucarte Settings.db\" could not be copied: Permission denied."},
        {"the leftover of a move that was cut off is not taken for the copy",
         [&] {
             makeOld();
             fs::create_directories(partial / "nested");
             writeFile(partial / "Pellucarte Settings.db", "sett");
             writeFile(outside / "keep.txt", "keep");
             fs::create_directory_symlink(outside, partial / "nested" / "link");
         },
         true, wholeCopy, false, nullptr},
    };
    for (const auto& c : cases) {
        reset();
        fs::remove_all(outside);
        c.arrange();
        bool ok;
        {
            ObeyFilePermissions obey;
            ok = App().FolderCheck();
        }
        EXPECT_EQ(ok, c.ok) << c.what;
        EXPECT_EQ(fs::is_directory(prefs), c.prefsAfter.has_value()) << c.what;
        if (c.prefsAfter) EXPECT_EQ(tree(prefs), *c.prefsAfter) << c.what;
        if (c.prefsAfter && c.prefsAfter->count("Pellucarte Settings.db"))
            EXPECT_EQ(readFile(prefs / "Pellucarte Settings.db"), "settings") << c.what;
        EXPECT_FALSE(fs::exists(fs::symlink_status(partial))) << c.what << ": the temporary copy is gone";
        for (const auto& entry : fs::directory_iterator(documents()))
            EXPECT_EQ(entry.path().filename(), "Pellucarte Prefs") << c.what << ": nothing of the move is left beside it";
        EXPECT_EQ(fs::exists(old), c.oldKept) << c.what;
        if (fs::exists(old / "Pellucarte Settings.db"))
            fs::permissions(old / "Pellucarte Settings.db", fs::perms::owner_all, fs::perm_options::replace);
        if (c.oldKept) EXPECT_EQ(readFile(old / "Pellucarte Settings.db"), "settings") << c.what;
        if (fs::exists(outside)) EXPECT_EQ(readFile(outside / "keep.txt"), "keep") << c.what << ": a link was followed";
        const std::vector<std::string> shown = MessageBoxScript::shownTexts();
        if (!c.reason) {
            EXPECT_TRUE(shown.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_NE(shown[0].find(c.reason), std::string::npos) << shown[0];
        EXPECT_NE(shown[0].find(old.string()), std::string::npos) << shown[0];
    }
    fs::remove_all(outside);
}

TEST_F(AppTest, WithoutADocumentsFolderTheOpenSequenceStopsAtItsFirstStep)
{
    // A file where the Documents folder should be: it can be neither found nor made.
    writeFile(documents(), "not a folder");
    EXPECT_FALSE(App().Event_Open());
    EXPECT_NE(App().exitCode(), 0);
    EXPECT_EQ(MessageBoxScript::shownTexts().size(), 1u);
    EXPECT_FALSE(PrefsModule::PelSettingsDB);
    EXPECT_FALSE(App().checker);
    fs::remove(documents());
}

// ---- the home folder ----

std::string accountHome()
{
    const passwd* account = ::getpwuid(::getuid());
    return account && account->pw_dir ? account->pw_dir : "";
}

// A start with HOME unset or empty (`env -u HOME`), in a child process: the account's home folder
// from the password database is everybody's home, Qt's standard folders included.
TEST(HomeFolder, WithoutHomeTheAccountsHomeFolderIsUsed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string account = accountHome();
    if (account.empty()) GTEST_SKIP() << "the account running the tests has no home folder";
    struct Case { const char* what; const char* home; std::string expected; } cases[] = {
        {"HOME unset", nullptr, account},
        {"HOME empty", "", account},
        {"HOME set", "/srv/elsewhere", "/srv/elsewhere"},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                if (c.home) ::setenv("HOME", c.home, 1);
                else ::unsetenv("HOME");
                platform::SettleHomeFolder();
                const std::string home = qEnvironmentVariable("HOME").toStdString();
                const std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
                std::fprintf(stderr, "HOME %s, Documents %s\n", home.c_str(), documents.c_str());
                std::_Exit(home == c.expected && documents == c.expected + "/Documents" ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.what;
    }
}

// Without any home folder nothing is made at the file system's root: the start ends with its
// message, and no error log is written either.
TEST_F(AppTest, WithoutAnyHomeFolderTheStartEndsWithItsMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (fs::exists("/Documents")) GTEST_SKIP() << "this machine has a /Documents folder of its own";
    struct Case { const char* what; bool unknownAccount; } cases[] = {
        {"HOME unset", false},
        {"HOME unset, for an account without a home folder", true},
    };
    for (const Case& c : cases) {
        if (c.unknownAccount && ::geteuid() != 0) continue;   // only root can become such an account
        EXPECT_EXIT(
            {
                ::unsetenv("HOME");
                if (c.unknownAccount) {
                    uid_t unknown = 61000;
                    while (::getpwuid(unknown)) ++unknown;
                    if (::setgid(unknown) != 0 || ::setuid(unknown) != 0) std::_Exit(2);
                    platform::SettleHomeFolder();
                }
                const bool opened = App().Event_Open();
                const auto shown = MessageBoxScript::shownTexts();
                const bool logged = ErrorLog::append(QDateTime::currentDateTime(), nullptr, ErrorLog::MachineInfo{});
                for (const std::string& text : shown) std::fprintf(stderr, "shown: %s\n", text.c_str());
                std::_Exit(!opened && App().exitCode() != 0 && !logged &&
                                   shown == std::vector<std::string>{"The Documents folder could not be found or created."}
                               ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.what;
        EXPECT_FALSE(fs::exists("/Documents")) << c.what;
    }
}

// ---- the resource database ----

// PNG bytes of a 4x3 red picture whose top-left pixel is transparent.
std::string pngWithTransparency()
{
    platform::Picture picture(4, 3);
    picture.image().fill(qRgb(255, 0, 0));
    picture.mask().scanLine(0)[0] = 255;
    return platform::encodePng(picture);
}

enum class Resource { Valid, WrongKey, NoTable, NoRow, EmptyBadge, Missing };

FolderItem makeResourceDatabase(const fs::path& folder, Resource kind)
{
    const fs::path file = folder / "checker";
    if (kind == Resource::Missing) return FolderItem(file.string());
    platform::Database db(file.string());
    db.setEncryptionKey(std::string(kind == Resource::WrongKey ? "a-different-key-of-28-chars!" : TestKey));
    EXPECT_TRUE(db.CreateDatabaseFile());
    if (kind == Resource::NoTable) {
        EXPECT_TRUE(db.SQLExecute("CREATE TABLE other (x)"));
    } else {
        EXPECT_TRUE(db.SQLExecute("CREATE TABLE checker (AboutPageBG BLOB, Splash BLOB, Badge BLOB)"));
        const std::string png = pngWithTransparency();
        if (kind != Resource::NoRow)
            EXPECT_TRUE(db.InsertRecord("checker", {{"AboutPageBG", platform::SqlValue::bytes(png)},
                                                    {"Splash", platform::SqlValue::bytes(png)},
                                                    {"Badge", platform::SqlValue::bytes(kind == Resource::EmptyBadge ? "" : png)}}));
    }
    EXPECT_TRUE(db.Commit());
    return FolderItem(file.string());
}

TEST_F(AppTest, CheckPointTable)
{
    struct Case {
        const char* what;
        Resource kind;
        bool ok;
        bool databaseReport;   // the database-error report comes before the message
        bool about, splash, badge;
    } cases[] = {
        {"valid", Resource::Valid, true, false, true, true, true},
        {"empty badge", Resource::EmptyBadge, true, false, true, true, false},
        {"wrong key", Resource::WrongKey, false, true, false, false, false},
        {"no table", Resource::NoTable, false, false, false, false, false},
        {"table without a row", Resource::NoRow, false, false, false, false, false},
        {"missing file", Resource::Missing, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        reset();
        QTemporaryDir folder;
        const FolderItem file = makeResourceDatabase(folder.path().toStdString(), c.kind);
        EXPECT_EQ(App().CheckPoint(file, TestKey), c.ok) << c.what;

        std::vector<std::string> expected;
        if (c.databaseReport) expected.push_back("Database Error: 26\n\nfile is encrypted or is not a database");
        if (!c.ok) expected.push_back(Reinstall);
        EXPECT_EQ(MessageBoxScript::shownTexts(), expected) << c.what;

        EXPECT_EQ(!App().AboutPageBG.isNull(), c.about) << c.what;
        EXPECT_EQ(!App().SplashScreenBG.isNull(), c.splash) << c.what;
        EXPECT_EQ(!App().AppBadge.isNull(), c.badge) << c.what;
        if (c.splash) {
            // The PNG's transparency became the mask.
            ASSERT_TRUE(App().SplashScreenBG.hasMask());
            EXPECT_EQ(App().SplashScreenBG.mask().constScanLine(0)[0], 255) << c.what;
            EXPECT_EQ(App().SplashScreenBG.mask().constScanLine(0)[1], 0) << c.what;
        }
    }
}

// ---- the open sequence ----

// Stands for the update server: counts the connections the update check makes.
class UpdateServer {
public:
    UpdateServer()
    {
        server_.listen(QHostAddress::LocalHost);
        qputenv("PELLUCARTE_UPDATE_BASE", "http://127.0.0.1:" + QByteArray::number(server_.serverPort()));
    }
    ~UpdateServer() { qputenv("PELLUCARTE_UPDATE_BASE", "http://127.0.0.1:9"); }

    bool contacted(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (server_.hasPendingConnections()) {
                delete server_.nextPendingConnection();
                return true;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            server_.waitForNewConnection(20);
        }
        return false;
    }

private:
    QTcpServer server_;
};

void waitForChecksToEnd()
{
    QDeadlineTimer deadline(5000);
    while (AutoUpdater::Running() > 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST_F(AppTest, FirstStartRunsTheWholeSequence)
{
    if (!fs::exists(platform::ResourcesFolder().Child("checker").AbsolutePath()))
        GTEST_SKIP() << "the build made no resource database";
    platform::MenuBar bar;
    bar.AddMenu("HelpMenu", "Help").Append(std::make_unique<platform::MenuItem>(
        platform::MenuItem::Kind::Plain, "HelpCheckforUpdates", "Check for Updates...", "", true));
    bar.Find("HelpCheckforUpdates")->setEnabled(false);
    platform::Application::instance()->setMenuBar(&bar);

    UpdateServer server;
    const auto timeout = AutoUpdater::RequestTimeout;
    AutoUpdater::RequestTimeout = std::chrono::milliseconds(300);
    const bool opened = App().Event_Open();
    platform::Application::instance()->setMenuBar(nullptr);
    ASSERT_TRUE(opened) << (MessageBoxScript::shownTexts().empty() ? "" : MessageBoxScript::shownTexts().front());
    EXPECT_EQ(App().exitCode(), 0);
    EXPECT_TRUE(MessageBoxScript::shownTexts().empty());
    EXPECT_TRUE(fs::exists(documents() / "Pellucarte Prefs" / "Pellucarte Settings.db"));
    EXPECT_TRUE(fs::exists(documents() / "Pellucarte Prefs" / "Startup.db"));
    EXPECT_TRUE(PrefsModule::PelSettingsDB && PrefsModule::PelSettingsDB->isConnected());
    EXPECT_TRUE(PrefsModule::StartUpDB && PrefsModule::StartUpDB->isConnected());
    EXPECT_TRUE(App().checker && App().checker->isConnected());
    EXPECT_FALSE(App().SplashScreenBG.isNull());
    EXPECT_FALSE(App().AboutPageBG.isNull());
    EXPECT_TRUE(bar.Find("HelpCheckforUpdates")->Enabled());
    EXPECT_TRUE(server.contacted(5000)) << "the update check did not start";
    waitForChecksToEnd();
    AutoUpdater::RequestTimeout = timeout;
}

// The settings of an older installation: several sets, a few megabytes together, and the start-up
// state, in the older folder. The sets as written, with their IDs.
std::vector<SettingsRow> makeOlderSettings(const fs::path& old)
{
    fs::create_directories(old);
    std::vector<SettingsRow> sets;
    PrefsModule::PelSettingsDB = std::make_shared<platform::Database>((old / "Pellucarte Settings.db").string());
    PrefsModule::StartUpDB = std::make_shared<platform::Database>((old / "Startup.db").string());
    EXPECT_TRUE(PrefsModule::CreateSettingsDatabaseFile() && PrefsModule::CreateStartupDatabaseFile());
    platform::Database& db = *PrefsModule::PelSettingsDB;
    for (int i = 0; i < 4; ++i) {
        SettingsRow set;
        set.SettingsName = "Look " + std::to_string(i + 1);
        set.Columns = i + 1;
        // A background picture's worth of bytes that no file system shrinks.
        set.Background.resize(800 * 1024);
        uint32_t x = 2463534242u + uint32_t(i);
        for (char& b : set.Background) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            b = char(x);
        }
        EXPECT_TRUE(insertSettingsRow(db, set));
        set.ID = db.LastRowID();
        sets.push_back(set);
    }
    EXPECT_TRUE(db.Commit());
    EXPECT_TRUE(PrefsModule::StartUpDB->InsertRecord("Setup", {{"SettingsOne", "Look 2"}}) && PrefsModule::StartUpDB->Commit());
    PrefsModule::PelSettingsDB.reset();
    PrefsModule::StartUpDB.reset();
    return sets;
}

// Documents on a small file system of its own (root only) with 2 MB free, and settings of more
// than 3 MB to move there: the move fails part way, and nothing of it may stay, or every later
// start would take the part for damaged settings.
TEST_F(AppTest, AMoveOntoAFullDiskLeavesNothingAndIsMadeWholeAtTheNextStartWithRoom)
{
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    if (!fs::exists(platform::ResourcesFolder().Child("checker").AbsolutePath()))
        GTEST_SKIP() << "the build made no resource database";
    const fs::path old = preferences() / "Pellucarte Prefs";
    const std::vector<SettingsRow> sets = makeOlderSettings(old);
    ASSERT_GT(fs::file_size(old / "Pellucarte Settings.db"), 3u << 20);
    const std::string oldSettings = readFile(old / "Pellucarte Settings.db");
    const std::string oldStartup = readFile(old / "Startup.db");

    fs::create_directories(documents());
    if (::mount("tmpfs", documents().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8m,mode=0755") != 0)
        GTEST_SKIP() << "no small file system to be had: " << std::strerror(errno);
    struct Unmount {
        fs::path path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount {documents()};
    const fs::path filler = documents() / "filler";
    writeFile(filler, std::string(6u << 20, 'x'));

    UpdateServer server;
    EXPECT_FALSE(App().Event_Open());
    EXPECT_NE(App().exitCode(), 0);
    const std::vector<std::string> shown = MessageBoxScript::shownTexts();
    ASSERT_EQ(shown.size(), 1u) << "no database message follows: the databases were not opened";
    EXPECT_NE(shown[0].find("No space left on device"), std::string::npos) << shown[0];
    EXPECT_EQ(tree(documents()), std::set<std::string>{"filler"}) << "no part of the move is left";
    EXPECT_EQ(readFile(old / "Pellucarte Settings.db"), oldSettings);
    EXPECT_EQ(readFile(old / "Startup.db"), oldStartup);
    EXPECT_FALSE(PrefsModule::PelSettingsDB);
    EXPECT_FALSE(server.contacted(300)) << "no update check after a failed start";

    // Room is made; the next start moves the settings, whole.
    App().Release();
    MessageBoxScript::clear();
    fs::remove(filler);
    const auto timeout = AutoUpdater::RequestTimeout;
    AutoUpdater::RequestTimeout = std::chrono::milliseconds(300);
    const bool opened = App().Event_Open();
    ASSERT_TRUE(opened) << (MessageBoxScript::shownTexts().empty() ? "" : MessageBoxScript::shownTexts().front());
    EXPECT_TRUE(MessageBoxScript::shownTexts().empty());
    EXPECT_FALSE(fs::exists(old));
    for (const SettingsRow& set : sets)
        EXPECT_EQ(readSettingsRow(*PrefsModule::PelSettingsDB, std::to_string(set.ID)), set) << set.SettingsName;
    auto state = PrefsModule::StartUpDB->SQLSelect("SELECT SettingsOne FROM Setup");
    ASSERT_TRUE(state && !state->Eof());
    EXPECT_EQ(state->Field("SettingsOne").StringValue(), "Look 2");
    state->Close();
    waitForChecksToEnd();
    AutoUpdater::RequestTimeout = timeout;
    App().Release();
}

// The settings folder as a whole move leaves it: both databases, every set of the older folder
// and the start-up state readable, the database undamaged, nothing else beside it in Documents
// (no unfinished copy, no lock) and the older folder gone.
void expectMovedWhole(const std::vector<SettingsRow>& sets, const std::string& what)
{
    const fs::path prefs = documents() / "Pellucarte Prefs";
    EXPECT_EQ(tree(documents()), (std::set<std::string>{"Pellucarte Prefs", "Pellucarte Prefs/Pellucarte Settings.db",
                                                         "Pellucarte Prefs/Startup.db"}))
        << what;
    EXPECT_FALSE(fs::exists(preferences() / "Pellucarte Prefs")) << what;
    {
        platform::Database db((prefs / "Pellucarte Settings.db").string());
        ASSERT_TRUE(db.Connect()) << what;
        auto check = db.SQLSelect("PRAGMA integrity_check");
        ASSERT_TRUE(check && !check->Eof()) << what << ": " << db.ErrorMessage();
        EXPECT_EQ(check->IdxField(1).StringValue(), "ok") << what;
    }
    ASSERT_TRUE(PrefsModule::LoadSettingsDB() && PrefsModule::LoadStartupDB()) << what;
    for (const SettingsRow& set : sets)
        EXPECT_EQ(readSettingsRow(*PrefsModule::PelSettingsDB, std::to_string(set.ID)), set) << what << ": " << set.SettingsName;
    auto state = PrefsModule::StartUpDB->SQLSelect("SELECT SettingsOne FROM Setup");
    ASSERT_TRUE(state && !state->Eof()) << what;
    EXPECT_EQ(state->Field("SettingsOne").StringValue(), "Look 2") << what;
    state->Close();
    App().Release();
}

// A start of the program as far as its settings folder, in a process of its own (see
// helpers/settings_move.cpp): it pauses in the middle of copying the settings database until
// it is let go on, and a message box it shows waits for an answer.
class MovingStart {
public:
    MovingStart(const std::string& name, const fs::path& marks, const QStringList& options = {})
        : name_(name), marks_(marks)
    {
        process_.setStandardErrorFile(QString::fromStdString((marks / (name + ".log")).string()));
        process_.start(PEL_SETTINGS_MOVE,
                       QStringList{QString::fromStdString(name), QString::fromStdString(marks.string())} + options);
    }
    ~MovingStart()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(30000);
        }
    }

    const std::string& name() const { return name_; }
    bool paused() const { return fs::exists(marks_ / (name_ + ".paused")); }
    bool waiting() const { return readFile(marks_ / (name_ + ".log")).find("this one waits for it") != std::string::npos; }
    bool finished() { return process_.state() == QProcess::NotRunning || process_.waitForFinished(0); }
    void goOn() { writeFile(marks_ / (name_ + ".go"), ""); }
    void kill()
    {
        process_.kill();
        process_.waitForFinished(30000);
    }
    // Waits for the end; the exit code and what it showed, or -1 when it did not end in time.
    int end(std::string* shown)
    {
        if (!process_.waitForFinished(120000) || process_.exitStatus() != QProcess::NormalExit) return -1;
        *shown = process_.readAllStandardOutput().toStdString();
        return process_.exitCode();
    }
    std::string log() const { return readFile(marks_ / (name_ + ".log")); }
    // The texts of its windows on screen now.
    std::string screen() const { return readFile(marks_ / (name_ + ".screen")); }
    // The text of the message box it waits on; "" while none is up.
    std::string box() const { return fs::exists(marks_ / (name_ + ".answer")) ? "" : readFile(marks_ / (name_ + ".box")); }
    void answer() { writeFile(marks_ / (name_ + ".answer"), ""); }

private:
    std::string name_;
    fs::path marks_;
    QProcess process_;
};

const std::string WaitingNote = "Another copy of Pellucarte is moving your settings to";

// A slow first start (a large database) invites a second double-click: two copies start the move
// on one home at once. One copy moves the settings while the other waits, whatever happens to the
// first in the middle; the folder put in place is always a whole copy, and the older folder goes
// only after that. No copy says anything that is not so.
TEST_F(AppTest, TwoCopiesStartedAtOnceMoveTheSettingsOnceAndWhole)
{
    enum class Then { GoesOn, IsKilled };
    struct Case {
        const char* what;
        int copies;
        Then first;   // what happens to the copy that was first to copy
    } cases[] = {
        {"the first copy finishes; the other finds the move done", 2, Then::GoesOn},
        {"the first copy is killed in the middle; the other moves the settings", 2, Then::IsKilled},
        {"a lone copy is killed in the middle; the next start moves the settings", 1, Then::IsKilled},
    };
    const fs::path old = preferences() / "Pellucarte Prefs";
    for (const Case& c : cases) {
        reset();
        const std::vector<SettingsRow> sets = makeOlderSettings(old);
        const std::string oldSettings = readFile(old / "Pellucarte Settings.db");
        QTemporaryDir markDir;
        const fs::path marks = markDir.path().toStdString();

        std::vector<std::unique_ptr<MovingStart>> starts;
        for (int i = 0; i < c.copies; ++i) starts.push_back(std::make_unique<MovingStart>(i == 0 ? "A" : "B", marks));
        auto pausedOne = [&]() -> MovingStart* {
            for (auto& start : starts)
                if (start->paused()) return start.get();
            return nullptr;
        };
        // Either may be first; the other has to wait for it (or, wrongly, copies too or ends).
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                MovingStart* first = pausedOne();
                if (!first) return false;
                for (auto& other : starts)
                    if (other.get() != first && !other->waiting() && !other->paused() && !other->finished()) return false;
                return true;
            },
            120000))
            << c.what;
        MovingStart* first = pausedOne();
        for (auto& other : starts) {
            if (other.get() == first) continue;
            EXPECT_FALSE(other->paused()) << c.what << ": two copies copied at once";
            EXPECT_TRUE(other->waiting()) << c.what << ": " << other->log();
            // Not a black screen: after a moment the waiting copy says what it waits for.
            EXPECT_TRUE(testsupport::waitUntil([&] { return other->screen().find(WaitingNote) != std::string::npos; }, 60000))
                << c.what << ": " << other->screen();
        }

        std::string shown;
        if (c.first == Then::GoesOn) {
            first->goOn();
            EXPECT_EQ(first->end(&shown), 0) << c.what;
            EXPECT_EQ(shown, "") << c.what;
        } else {
            first->kill();
        }
        if (c.copies == 1) {
            // Cut off with nobody waiting: the older folder is as it was, and no settings folder.
            EXPECT_EQ(readFile(old / "Pellucarte Settings.db"), oldSettings) << c.what;
            EXPECT_FALSE(fs::exists(documents() / "Pellucarte Prefs")) << c.what;
            starts.push_back(std::make_unique<MovingStart>("next", marks));
        }
        for (auto& other : starts) {
            if (other.get() == first) continue;
            // The waiting copy copies only when the first was cut off (and pauses in the middle too).
            other->goOn();
            EXPECT_EQ(other->end(&shown), 0) << c.what << ": " << other->log();
            EXPECT_EQ(shown, "") << c.what;
            EXPECT_EQ(other->paused(), c.first == Then::IsKilled) << c.what;
            EXPECT_EQ(other->screen(), "") << c.what << ": the waiting window went when the wait ended";
        }
        expectMovedWhole(sets, c.what);
    }
}

// A move that fails says so only after it has let go of the lock: a copy started meanwhile must not
// wait, with nothing on screen, until someone answers the first copy's message. It tries the move
// itself and says why it failed too; nothing of either copy is left, and the older folder is kept.
TEST_F(AppTest, ACopyWhoseMoveFailsLetsTheOthersGoOnWhileItsMessageIsUp)
{
    const fs::path old = preferences() / "Pellucarte Prefs";
    makeOlderSettings(old);
    // Listed after the databases, so both copies pause in the middle first.
    writeFile(old / "zz unreadable", "x");
    fs::permissions(old / "zz unreadable", fs::perms::none, fs::perm_options::replace);
    const std::string oldSettings = readFile(old / "Pellucarte Settings.db");
    QTemporaryDir markDir;
    const fs::path marks = markDir.path().toStdString();
    MovingStart a("A", marks, {"obey"}), b("B", marks, {"obey"});
    ASSERT_TRUE(testsupport::waitUntil([&] { return (a.paused() && b.waiting()) || (b.paused() && a.waiting()); }, 120000))
        << a.log() << b.log();
    MovingStart& first = a.paused() ? a : b;
    MovingStart& second = a.paused() ? b : a;

    first.goOn();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !first.box().empty(); }, 60000)) << first.log();
    // The first copy's message is up and unanswered: the second goes on all the same.
    ASSERT_TRUE(testsupport::waitUntil([&] { return second.paused(); }, 60000))
        << "the second copy still waits while the first one's message is up: " << second.log();
    second.goOn();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !second.box().empty(); }, 60000)) << second.log();
    EXPECT_FALSE(first.box().empty()) << "the first message is still unanswered";
    for (MovingStart* start : {&first, &second}) {
        EXPECT_NE(start->box().find("\"zz unreadable\" could not be copied: Permission denied."), std::string::npos)
            << start->box();
        EXPECT_EQ(start->screen(), "") << "no waiting window is left beside the message";
        start->answer();
        std::string shown;
        EXPECT_EQ(start->end(&shown), 1) << start->log();
    }
    EXPECT_EQ(tree(documents()), std::set<std::string>{}) << "no part of either move is left";
    EXPECT_EQ(readFile(old / "Pellucarte Settings.db"), oldSettings);
}

// The unfinished copies of the settings move beside the settings folder.
std::set<std::string> unfinishedCopies()
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(documents()))
        if (entry.path().filename().string().rfind(".Pellucarte Prefs.partial", 0) == 0) names.insert(entry.path().filename());
    return names;
}

void setTreeTime(const fs::path& root, fs::file_time_type time)
{
    for (const auto& entry : fs::recursive_directory_iterator(root)) fs::last_write_time(entry.path(), time);
    fs::last_write_time(root, time);
}

// Where no lock can be had (a folder or a link that stays at the lock's name; a file system
// without locks), copies started at once each copy into a folder of their own, and none removes
// another's copy while that one runs. The copy of a copy that was killed is removed at a later
// start once its maker is gone; where the system does not tell who made it, once it lay untouched
// for a day.
TEST_F(AppTest, WithoutTheLockCopiesAtOnceKeepApartAndTheCopyOfAKilledOneGoesLater)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> blockLock;
        bool processesKnown;   // the system tells which processes run
    } cases[] = {
        {"a folder at the lock's name", [](const fs::path& lock) { fs::create_directory(lock); }, true},
        {"a link at the lock's name", [](const fs::path& lock) { fs::create_symlink("elsewhere", lock); }, true},
        {"a folder at the lock's name, no word of the processes", [](const fs::path& lock) { fs::create_directory(lock); },
         false},
    };
    const fs::path old = preferences() / "Pellucarte Prefs";
    const fs::path lockName = documents() / ".Pellucarte Prefs.lock";
    for (const Case& c : cases) {
        reset();
        const std::vector<SettingsRow> sets = makeOlderSettings(old);
        fs::create_directories(documents());
        c.blockLock(lockName);
        QTemporaryDir markDir;
        const fs::path marks = markDir.path().toStdString();
        const QStringList options = c.processesKnown ? QStringList{} : QStringList{"hide-proc"};

        MovingStart a("A", marks, options);
        ASSERT_TRUE(testsupport::waitUntil([&] { return a.paused() || a.finished(); }, 120000)) << c.what;
        std::string shown;
        if (a.finished() && a.end(&shown) == 3) GTEST_SKIP() << "this process cannot hide /proc from its helper";
        ASSERT_TRUE(a.paused()) << c.what << ": " << a.log();
        const std::set<std::string> firstCopy = unfinishedCopies();
        ASSERT_EQ(firstCopy.size(), 1u) << c.what;
        MovingStart b("B", marks, options);
        ASSERT_TRUE(testsupport::waitUntil([&] { return b.paused() || b.finished() || !b.box().empty(); }, 120000)) << c.what;
        EXPECT_TRUE(b.paused()) << c.what << ": the second copy did not copy beside the first: " << b.log()
                                << b.box();
        EXPECT_FALSE(b.waiting()) << c.what;
        const std::set<std::string> bothCopies = unfinishedCopies();
        EXPECT_EQ(bothCopies.size(), 2u) << c.what << ": one copy took or removed the other's folder";
        EXPECT_TRUE(std::includes(bothCopies.begin(), bothCopies.end(), firstCopy.begin(), firstCopy.end())) << c.what;

        // The first is killed in the middle; the second puts its whole copy in place.
        a.kill();
        b.goOn();
        EXPECT_EQ(b.end(&shown), 0) << c.what << ": " << b.log();
        EXPECT_EQ(shown, "") << c.what;
        EXPECT_EQ(unfinishedCopies(), firstCopy) << c.what << ": only the killed copy's folder is left";

        // A later start, with the settings folder in place.
        testsupport::LogCapture log;
        ASSERT_TRUE(App().FolderCheck()) << c.what;
        if (!c.processesKnown) {
            EXPECT_EQ(unfinishedCopies(), firstCopy) << c.what << ": a copy of a maker nobody can tell stays a while";
            setTreeTime(documents() / *firstCopy.begin(), fs::file_time_type::clock::now() - std::chrono::hours(48));
            ASSERT_TRUE(App().FolderCheck()) << c.what;
        }
        EXPECT_EQ(unfinishedCopies(), std::set<std::string>{}) << c.what;
        EXPECT_EQ(log.lines().size(), 0) << c.what << ": " << log.lines().join("\n").toStdString();
        EXPECT_TRUE(MessageBoxScript::shownTexts().empty()) << c.what;
        fs::remove(lockName);
        expectMovedWhole(sets, c.what);
    }
}

// What a cut-off move left beside the settings folder, at the next start that moves the settings:
// removed when nobody can be writing it, kept while its maker runs. One that cannot be removed (a
// run under sudo left it) is named in one log line and stops neither the move nor the start.
TEST_F(AppTest, LeftoversOfCutOffMovesGoWhenNobodyWritesThemAndNeverStopTheStart)
{
    enum class Lock { Held, Blocked };
    struct Case {
        const char* what;
        std::string name;
        Lock lock;
        bool untouchedForDays;
        bool removable;
        bool removed;
    } cases[] = {
        {"an older name, under the lock", ".Pellucarte Prefs.partial", Lock::Held, false, true, true},
        {"an older name with a random part, under the lock", ".Pellucarte Prefs.partial-0123456789abcdef", Lock::Held,
         false, true, true},
        {"an older name without the lock: it may be a copy under way",
         ".Pellucarte Prefs.partial-0123456789abcdef", Lock::Blocked, false, true, false},
        {"an older name without the lock, untouched for days", ".Pellucarte Prefs.partial-0123456789abcdef",
         Lock::Blocked, true, true, true},
        {"a running maker's, under the lock", ".Pellucarte Prefs.partial-" + platform::CurrentProcessMark() + "-00000000000000aa",
         Lock::Held, true, true, false},
        {"a running maker's, without the lock",
         ".Pellucarte Prefs.partial-" + platform::CurrentProcessMark() + "-00000000000000aa", Lock::Blocked, true, true,
         false},
        {"one that cannot be removed, under the lock", ".Pellucarte Prefs.partial-0123456789abcdef", Lock::Held, false,
         false, false},
        {"one that cannot be removed, without the lock", ".Pellucarte Prefs.partial-0123456789abcdef", Lock::Blocked,
         true, false, false},
    };
    const fs::path old = preferences() / "Pellucarte Prefs";
    for (const Case& c : cases) {
        reset();
        fs::create_directories(old);
        writeFile(old / "Pellucarte Settings.db", "settings");
        const fs::path leftover = documents() / c.name;
        fs::create_directories(leftover);
        writeFile(leftover / "Pellucarte Settings.db", "sett");
        if (c.untouchedForDays) setTreeTime(leftover, fs::file_time_type::clock::now() - std::chrono::hours(72));
        if (!c.removable) fs::permissions(leftover, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
        if (c.lock == Lock::Blocked) fs::create_directory(documents() / ".Pellucarte Prefs.lock");

        testsupport::LogCapture log;
        bool ok;
        {
            ObeyFilePermissions obey;
            ok = App().FolderCheck();
        }
        EXPECT_TRUE(ok) << c.what;
        EXPECT_TRUE(MessageBoxScript::shownTexts().empty()) << c.what << ": " << MessageBoxScript::shownTexts().front();
        EXPECT_EQ(readFile(documents() / "Pellucarte Prefs" / "Pellucarte Settings.db"), "settings") << c.what;
        EXPECT_FALSE(fs::exists(old)) << c.what;
        EXPECT_EQ(fs::exists(leftover), !c.removed) << c.what;
        const int named = log.count({QString::fromStdString(leftover.string())});
        EXPECT_EQ(named, c.removable ? 0 : 1) << c.what << ": " << log.lines().join("\n").toStdString();
        if (!c.removable) EXPECT_EQ(log.count({"could not be removed", "Permission denied"}), 1) << c.what;
        if (fs::exists(leftover)) fs::permissions(leftover, fs::perms::owner_all, fs::perm_options::replace);
    }
}

// A named pipe or socket some program left in the older folder is no data of the user's: the move
// passes over each with a log line naming it, and moves everything else.
TEST_F(AppTest, PipesAndSocketsInTheOlderFolderArePassedOverAndTheRestMoved)
{
    const fs::path old = preferences() / "Pellucarte Prefs";
    const std::vector<SettingsRow> sets = makeOlderSettings(old);
    ASSERT_EQ(::mkfifo((old / "odd.fifo").c_str(), 0644), 0) << std::strerror(errno);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (old / "odd.sock").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ::close(listener);

    testsupport::LogCapture log;
    EXPECT_TRUE(App().FolderCheck());
    EXPECT_TRUE(MessageBoxScript::shownTexts().empty()) << MessageBoxScript::shownTexts().front();
    for (const fs::path odd : {old / "odd.fifo", old / "odd.sock"})
        EXPECT_EQ(log.count({QString::fromStdString(odd.string())}), 1) << log.lines().join("\n").toStdString();
    EXPECT_EQ(log.lines().size(), 2) << log.lines().join("\n").toStdString();
    expectMovedWhole(sets, "pipe and socket beside the databases");
}

TEST_F(AppTest, AFailedStepEndsTheSequenceBeforeTheNextOnes)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool startupMade;
        bool checkerOpened;
    } cases[] = {
        {"settings database is no database",
         [] {
             fs::create_directories(documents() / "Pellucarte Prefs");
             writeFile(documents() / "Pellucarte Prefs" / "Pellucarte Settings.db", std::string(1024, 'q'));
         },
         false, false},
        {"start-up database is no database",
         [] {
             fs::create_directories(documents() / "Pellucarte Prefs");
             writeFile(documents() / "Pellucarte Prefs" / "Startup.db", std::string(1024, 'q'));
         },
         true, false},
    };
    for (const auto& c : cases) {
        reset();
        c.arrange();
        UpdateServer server;
        EXPECT_FALSE(App().Event_Open()) << c.what;
        EXPECT_NE(App().exitCode(), 0) << c.what;
        EXPECT_EQ(MessageBoxScript::shownTexts().back(), "There is a problem with your settings file.") << c.what;
        EXPECT_EQ(fs::exists(documents() / "Pellucarte Prefs" / "Startup.db"), c.startupMade) << c.what;
        EXPECT_EQ(bool(App().checker), c.checkerOpened) << c.what;
        EXPECT_FALSE(server.contacted(300)) << c.what << ": no update check after a failed start";
    }
}

TEST_F(AppTest, ReleaseLetsGoOfTheModuleObjects)
{
    ASSERT_TRUE(App().FolderCheck());
    ASSERT_TRUE(PrefsModule::LoadSettingsDB());
    ASSERT_TRUE(PrefsModule::LoadStartupDB());
    Items::WatchDirectory = FolderItem("/tmp");
    Items::WatchDirectory1 = FolderItem("/tmp");
    Items::GetSettingsID = "3";
    PrefsModule::FolderShow1 = FolderItem("/tmp");
    PrefsModule::FolderShow2 = FolderItem("/tmp");
    PrefsModule::PellucarteHoldingPage = platform::Picture(8, 8);
    // An uncommitted change is dropped when its database goes.
    ASSERT_TRUE(PrefsModule::PelSettingsDB->InsertRecord("Setup", {{"SettingsName", "uncommitted"}}));

    App().Release();
    EXPECT_TRUE(Items::WatchDirectory.isNull());
    EXPECT_TRUE(Items::WatchDirectory1.isNull());
    EXPECT_TRUE(Items::GetSettingsID.empty());
    EXPECT_FALSE(PrefsModule::PelSettingsDB);
    EXPECT_FALSE(PrefsModule::StartUpDB);
    EXPECT_TRUE(PrefsModule::FolderShow1.isNull());
    EXPECT_TRUE(PrefsModule::FolderShow2.isNull());
    EXPECT_TRUE(PrefsModule::PellucarteHoldingPage.isNull());

    platform::Database db((documents() / "Pellucarte Prefs" / "Pellucarte Settings.db").string());
    ASSERT_TRUE(db.Connect());
    auto rs = db.SQLSelect("SELECT count(*) AS n FROM Setup");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Field("n").IntegerValue(), 0);
}

// ---- the error log ----

TEST(ErrorLogName, HasNoLeadingZerosAndFollowsTheLocalDate)
{
    struct Case { QDate day; const char* name; } cases[] = {
        {QDate(2014, 3, 7), "Error Log 2014-3-7.Log"},
        {QDate(2014, 12, 25), "Error Log 2014-12-25.Log"},
        {QDate(2015, 1, 1), "Error Log 2015-1-1.Log"},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorLog::fileName(c.day), c.name);
}

TEST_F(AppTest, ErrorLogEntryLayoutAndAppendingAcrossErrorsAndDays)
{
    const ErrorLog::MachineInfo machine{"Debian GNU/Linux 13 (trixie)", 8589934592.0, "AMD EPYC 7B13", 2450000000.0};
    const platform::NilObjectException error("a missing window");
    std::string stack;
    for (const auto& frame : error.Stack()) stack += (stack.empty() ? "" : "\n") + frame;

    const QDateTime morning(QDate(2014, 3, 7), QTime(9, 5, 2));
    const std::string expected = "2014-03-07 09:05:02\n\nNilObjectException\n\n" + stack +
                                 "\n\nDebian GNU/Linux 13 (trixie) RAM: 8192\nAMD EPYC 7B13 2450000000\n"
                                 "_________________________End_________________________\n\n";
    EXPECT_EQ(ErrorLog::entry(morning, &error, machine), expected);

    // The log folder does not exist yet; two errors of the day go into one file, one after midnight
    // into the next day's, and an event without an error adds one empty line.
    ASSERT_TRUE(ErrorLog::append(morning, &error, machine));
    ASSERT_TRUE(ErrorLog::append(QDateTime(QDate(2014, 3, 7), QTime(23, 59, 59)), &error, machine));
    ASSERT_TRUE(ErrorLog::append(QDateTime(QDate(2014, 3, 8), QTime(0, 0, 0)), nullptr, machine));
    const fs::path logs = documents() / "Pellucarte Logs";
    EXPECT_EQ(readFile(logs / "Error Log 2014-3-7.Log"),
              expected + "\n" + ErrorLog::entry(QDateTime(QDate(2014, 3, 7), QTime(23, 59, 59)), &error, machine) + "\n");
    EXPECT_EQ(readFile(logs / "Error Log 2014-3-8.Log"), "\n");
}

TEST_F(AppTest, UncaughtExceptionsFromHandlersAndThreadsReachTheLogWithThisMachinesFacts)
{
    InstallUnhandledErrorLog();
    EXPECT_FALSE(App().Event_UnhandledException(nullptr));
    EXPECT_FALSE(platform::guarded([] { throw platform::OutOfBoundsException("index 7"); }));
    std::thread worker([] {
        try {
            throw platform::NilObjectException("from the update thread");
        } catch (...) {
            platform::reportUnhandled(std::current_exception());
        }
    });
    worker.join();

    const fs::path file = documents() / "Pellucarte Logs" / ErrorLog::fileName(QDate::currentDate());
    QDeadlineTimer deadline(5000);
    while (readFile(file).find("NilObjectException") == std::string::npos && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    const std::string log = readFile(file);
    EXPECT_EQ(log.substr(0, 1), "\n");
    EXPECT_NE(log.find("\n\nOutOfBoundsException\n\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\n\nNilObjectException\n\n"), std::string::npos) << log;
    EXPECT_NE(log.find(platform::SystemInfo::OSVersion() + " RAM: "), std::string::npos) << log;
    EXPECT_NE(log.find("\n" + platform::SystemInfo::CPUBrand() + " "), std::string::npos) << log;
    size_t ends = 0;
    for (size_t at = log.find("_End_"); at != std::string::npos; at = log.find("_End_", at + 1)) ++ends;
    EXPECT_EQ(ends, 2u);
}

}
