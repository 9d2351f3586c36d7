/*
 * Runs proxy passes over temporary folders and checks which photos get a proxy, in what order they
 * are announced, and what happens to damaged, stale or foreign files. Folder supplies the photos
 * and the proxy subfolder, and Arrivals records what a builder reports through its hooks.
 * ProxyStart is used where the test goes on after a finished pass; startPass is used for
 * overlapping passes, which the test then waits for. Later tests cover the memory budget that
 * conversions share, and several rely on failure records that outlive a single builder.
 */
#include "intake/ConversionService.h"
#include "intake/PhotoFiles.h"
#include "intake/ProxyThread.h"
#include "intake/ThumbUpdate.h"
#include "platform/Jpeg.h"

#include "support/ConversionGate.h"
#include "support/FilePermissions.h"
#include "support/JpegFixtures.h"
#include "support/QtPrint.h"
#include "support/Wait.h"

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>
#include <gtest/gtest.h>
#include <thread>
#include <sys/stat.h>

using namespace intake;

namespace {

// The default is a flat 4:3 picture, so a pass with long side 100 turns it into 100 x 75.
QByteArray photoBytes(QColor colour = QColor(200, 60, 60), int w = 320, int h = 240)
{
    return fixtures::makeJpeg(fixtures::flat(w, h, colour));
}

struct Folder {
    QTemporaryDir tmp;
    // Initialised from tmp, so tmp has to stay declared before it.
    QDir dir {tmp.path()};
    QString path(const QString& name) const { return dir.filePath(name); }
    QString proxy(const QString& name) const { return dir.filePath("proxy/" + name); }
    void put(const QString& name, const QByteArray& bytes = photoBytes()) const { ASSERT_TRUE(fixtures::writeFile(path(name), bytes)); }
    // Makes the proxy folder on demand; a test that calls only put() leaves that to the pass.
    void putProxy(const QString& name, const QByteArray& bytes = photoBytes()) const
    {
        dir.mkpath("proxy");
        ASSERT_TRUE(fixtures::writeFile(proxy(name), bytes));
    }
    // Uses the listing that includes hidden entries, so a leftover temporary file would show up in
    // the comparisons.
    QStringList proxyEntries() const
    {
        QStringList names;
        for (const QFileInfo& e : folderListing(dir.filePath("proxy"))) names << e.fileName();
        return names;
    }
};

// The hooks keep a pointer to this object, so it must stay at its address for as long as a builder
// may call them.
struct Arrivals {
    QStringList names;
    QStringList paths;
    QStringList failed;
    ProxyBuilder::Hooks hooks()
    {
        ProxyBuilder::Hooks h;
        // Name and path are added in the same call, so equal indexes in the two lists belong to
        // one proxy.
        h.newProxy = [this](const QString& name, const QString& path) { names << name; paths << path; };
        h.failed = [this](const QString& photo, const std::string&) { failed << QFileInfo(photo).fileName(); };
        return h;
    }
};

TEST(PhotoFiles, TheFileRule)
{
    Folder f;
    // The name must end in "jpg" in any case, even without a dot, must not end in "-d.jpg" and
    // must not start with a dot.
    const struct {
        const char* name;
        bool photo;
    } cases[] = {
        {"a.jpg", true}, {"B.JPG", true}, {"c.Jpg", true}, {"xjpg", true}, {"jpg", true},
        {"d.jpeg", false}, {"e-d.jpg", false}, {"f-D.JPG", false}, {"g.jpg.txt", false}, {"notes.txt", false},
        {".hidden.jpg", false},
    };
    for (const auto& c : cases) {
        // One byte is enough, as this rule does not look at the content.
        f.put(c.name, "x");
        EXPECT_EQ(isPhoto(QFileInfo(f.path(c.name))), c.photo) << c.name;
    }
    // A folder is no photo, even with a fitting name.
    ASSERT_TRUE(f.dir.mkdir("folder.jpg"));
    EXPECT_FALSE(isPhoto(QFileInfo(f.path("folder.jpg"))));
}

TEST(PhotoFiles, ListingIsCaseInsensitiveNameOrder)
{
    Folder f;
    for (const char* name : {"b.jpg", "A.jpg", "c.JPG", "a2.jpg", ".z.jpg", "B-d.jpg"}) f.put(name, "x");
    f.dir.mkdir("proxy");
    QStringList listed;
    for (const QFileInfo& e : folderListing(f.dir.path())) listed << e.fileName();
    // The dot sorts before digits and letters and the hyphen before the dot, so "A.jpg" precedes
    // "a2.jpg" and "B-d.jpg" precedes "b.jpg".
    EXPECT_EQ(listed, (QStringList {".z.jpg", "A.jpg", "a2.jpg", "B-d.jpg", "b.jpg", "c.JPG", "proxy"}));
    QStringList photos;
    for (const QString& p : photosIn(f.dir.path())) photos << QFileInfo(p).fileName();
    EXPECT_EQ(photos, (QStringList {"A.jpg", "a2.jpg", "b.jpg", "c.JPG"}));
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(photosIn(f.path("missing")).isEmpty());
}

TEST(ProxyPass, NewProxiesInListingOrderWhateverFinishesFirst)
{
    Folder f;
    // A large photo first, so that a parallel pass finishes the small ones before it.
    f.put("a big.jpg", photoBytes(Qt::darkCyan, 3000, 2000));
    // Already in listing order, which ignores case: an order by character code would put "F.jpg"
    // before "c.JPG".
    const QStringList names = {"B.jpg", "c.JPG", "d e ñ ü 写真.jpg", "e.jpg", "F.jpg"};
    for (const QString& n : names) f.put(n);
    // From here on come entries that must not get a proxy: a wrong suffix, the "-d" ending, a
    // hidden file and a photo in a subfolder, which is not searched.
    f.put("skip.jpeg");
    f.put("skip-d.jpg");
    f.put(".skip.jpg");
    f.dir.mkpath("sub");
    f.put("sub/inner.jpg");

    ThumbUpdate builder(200, 75);
    // With several threads the small photos can finish while the large one is still being
    // converted, yet they have to be announced after it.
    builder.setThreads(4);
    Arrivals arrivals;
    builder.setHooks(arrivals.hooks());
    builder.ProxyStart(f.dir.path());

    EXPECT_EQ(arrivals.names, QStringList {"a big.jpg"} + names);
    ASSERT_EQ(arrivals.paths.size(), arrivals.names.size());
    for (int i = 0; i < arrivals.names.size(); ++i) {
        EXPECT_EQ(arrivals.paths[i], QFileInfo(f.proxy(arrivals.names[i])).absoluteFilePath());
        const auto decoded = platform::decodeJpegFile(arrivals.paths[i]);
        ASSERT_TRUE(decoded) << arrivals.names[i].toStdString();
        // The longer side is brought to 200, so 3000 x 2000 and 320 x 240 pass the same check.
        EXPECT_EQ(std::max(decoded.picture.width(), decoded.picture.height()), 200);
    }
    EXPECT_EQ(f.proxyEntries(), QStringList {"a big.jpg"} + names) << "nothing else written, no temporary left";
    EXPECT_TRUE(arrivals.failed.isEmpty());
}

TEST(ProxyPass, TwoPassesOverOneFolderConvertEachPhotoOnce)
{
    // Two shows watching one folder: both passes list the same new photos at once.
    const QStringList names = {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg", "g.jpg", "h.jpg"};
    Folder folder;
    for (const QString& name : names) folder.put(name);
    ConversionGate gate;
    gate.open(20);   // conversions overlap long enough for a second one of a photo to be seen
    std::vector<std::unique_ptr<ThumbUpdate>> passes;
    // Sized before any hooks are taken, because growing the vector would move the objects the
    // hooks point to.
    std::vector<Arrivals> arrivals(2);
    int ended = 0;
    for (size_t i = 0; i < arrivals.size(); ++i) {
        // The builders are held in the vector because startPass returns before its pass has ended.
        passes.push_back(std::make_unique<ThumbUpdate>(160, 75));
        passes[i]->setHooks(arrivals[i].hooks());
        passes[i]->startPass(folder.dir.path(), [&](const std::string&) { ++ended; });
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return ended == 2; }, 60000));
    // Eight photos seen by two passes must give 8 conversions, not 16.
    EXPECT_EQ(gate.arrivals(), names.size()) << "no photo is decoded and encoded twice";
    // Which pass gets which photo is left open; the joined and sorted lists have to hold each name
    // exactly once.
    QStringList written = arrivals[0].names + arrivals[1].names;
    written.sort();
    EXPECT_EQ(written, names) << "each new proxy is one show's new arrival";
    EXPECT_EQ(folder.proxyEntries(), names);
}

TEST(ProxyPass, AnExistingProxyIsNeverOverwritten)
{
    Folder f;
    f.put("a.jpg", photoBytes(Qt::red));
    f.put("b.jpg", photoBytes(Qt::blue));
    // Differs from the red photo in colour and size, so any rebuilding would change the bytes.
    const QByteArray other = photoBytes(Qt::yellow, 40, 30);   // whole, though not what a pass would make
    f.putProxy("a.jpg", other);
    ThumbUpdate builder(100, 75);
    Arrivals arrivals;
    builder.setHooks(arrivals.hooks());
    builder.ProxyStart(f.dir.path());
    EXPECT_EQ(fixtures::readFile(f.proxy("a.jpg")), other);
    EXPECT_EQ(arrivals.names, QStringList {"b.jpg"});

    // A photo changed in place keeps its old proxy.
    const QByteArray before = fixtures::readFile(f.proxy("b.jpg"));
    // The name already has a proxy, and a pass does not compare the contents of the two.
    f.put("b.jpg", photoBytes(Qt::green));
    ThumbUpdate(100, 75).ProxyStart(f.dir.path());
    EXPECT_EQ(fixtures::readFile(f.proxy("b.jpg")), before);
}

namespace {

// What tells a file that was rewritten or replaced from one left alone.
struct FileStamp {
    // Changes when a file is replaced by another one under the same name, even with equal bytes.
    ino_t inode = 0;
    // Changes when a file is rewritten in place, which the inode alone would not show.
    timespec changed {};
    QByteArray bytes;
    bool operator==(const FileStamp& o) const
    {
        return inode == o.inode && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec && bytes == o.bytes;
    }
};

FileStamp stampOf(const QString& path)
{
    struct stat st {};
    // Looks at a link itself and not at its target. A missing file gives an empty stamp, so
    // comparing two stamps does not prove that the file exists.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {st.st_ino, st.st_mtim, fixtures::readFile(path)};
}

}

// A power failure while proxies are written leaves them empty, cut short, or at their size but
// never written (zeros); each is made again at the next pass, and a whole proxy is not touched.
TEST(ProxyPass, AProxyCutShortIsMadeAgainAndAWholeOneStaysAsItIs)
{
    const QByteArray whole = photoBytes(Qt::yellow, 40, 30);
    // Each entry is a proxy that exists by name but lacks its start, its end or both.
    const struct {
        const char* name;
        QByteArray proxy;
    } cut[] = {
        {"empty.jpg", QByteArray()},
        {"cut.jpg", whole.left(whole.size() / 2)},
        {"two bytes.jpg", whole.left(2)},
        {"zeros.jpg", QByteArray(whole.size(), '\0')},
        {"no start.jpg", QByteArray(2, '\0') + whole.mid(2)},
    };
    Folder f;
    QStringList remade;
    for (const auto& c : cut) {
        f.put(c.name);
        f.putProxy(c.name, c.proxy);
        remade << c.name;
    }
    // Puts the names into the case-insensitive order in which a pass announces them.
    remade.sort(Qt::CaseInsensitive);
    f.put("whole.jpg");
    f.putProxy("whole.jpg", whole);
    // Not a file of ours to judge: left as it is.
    f.put("link.jpg");
    // If the link were followed, its empty target would look like a proxy cut short and be made
    // again.
    f.putProxy("empty target", {});
    ASSERT_TRUE(QFile::link("empty target", f.proxy("link.jpg")));
    // Taken before the pass, so that even a rewrite with the same content would be noticed.
    const FileStamp wholeBefore = stampOf(f.proxy("whole.jpg")), linkBefore = stampOf(f.proxy("link.jpg"));

    // A damaged proxy counts as a missing one here, although each photo has an entry of its name.
    EXPECT_TRUE(hasPhotoWithoutProxy(f.dir.path())) << "a Start runs a pass for them";
    ThumbUpdate builder(100, 75);
    Arrivals arrivals;
    builder.setHooks(arrivals.hooks());
    builder.ProxyStart(f.dir.path());

    EXPECT_EQ(arrivals.names, remade) << "they join the show as new arrivals";
    EXPECT_TRUE(arrivals.failed.isEmpty()) << arrivals.failed.join(", ").toStdString();
    for (const auto& c : cut) {
        const auto decoded = platform::decodeJpegFile(f.proxy(c.name));
        ASSERT_TRUE(decoded) << c.name << ": " << decoded.error;
        EXPECT_EQ(decoded.picture.width(), 100) << c.name;
    }
    EXPECT_EQ(stampOf(f.proxy("whole.jpg")), wholeBefore) << "the same file, unchanged";
    EXPECT_EQ(stampOf(f.proxy("link.jpg")), linkBefore);
    EXPECT_TRUE(QFileInfo(f.proxy("link.jpg")).isSymLink());
    // The link's empty target does not count as missing either, or this would stay true for good.
    EXPECT_FALSE(hasPhotoWithoutProxy(f.dir.path()));
    EXPECT_EQ(f.proxyEntries(), (QStringList {"cut.jpg", "empty target", "empty.jpg", "link.jpg", "no start.jpg", "two bytes.jpg",
                                              "whole.jpg", "zeros.jpg"}))
        << "no temporary file left";

    // Made whole, they stay as they are too.
    const FileStamp remadeBefore = stampOf(f.proxy("cut.jpg"));
    // Empties the lists but keeps the object, so hooks that point to it remain valid.
    arrivals = {};
    ThumbUpdate again(100, 75);
    again.setHooks(arrivals.hooks());
    again.ProxyStart(f.dir.path());
    EXPECT_TRUE(arrivals.names.isEmpty());
    EXPECT_EQ(stampOf(f.proxy("cut.jpg")), remadeBefore);
}

TEST(ProxyPass, StaleProxiesGoAndEverythingElseInTheProxyFolderStays)
{
    Folder f;
    f.put("kept.jpg");
    f.dir.mkdir("folder-now.jpg");   // a folder of the proxy's name counts as present
    f.put(".hidden-source.jpg");     // so does an invisible entry
    // The first six names are matched against the source folder; the entries added after them are
    // not photos by the file rule, so the clean-up has to leave them alone.
    for (const char* name : {"kept.jpg", "gone1.jpg", "gone2.jpg", "folder-now.jpg", "hidden-source.jpg", ".hidden-source.jpg"})
        f.putProxy(name);
    f.putProxy("notes.txt", "text");
    f.putProxy("other-d.jpg");
    f.putProxy(".invisible.jpg");
    f.dir.mkpath("proxy/sub.jpg");

    ThumbUpdate builder(100, 75);
    // Of ten entries three go, gone1.jpg, gone2.jpg and hidden-source.jpg, and seven stay.
    EXPECT_EQ(builder.CleanUp(f.dir.path()), 3);
    EXPECT_EQ(f.proxyEntries(), (QStringList {".hidden-source.jpg", ".invisible.jpg", "folder-now.jpg", "kept.jpg",
                                              "notes.txt", "other-d.jpg", "sub.jpg"}))
        << "the adjacent gone1/gone2 and hidden-source (no such source) are removed";

    // A source folder that cannot be read removes nothing.
    EXPECT_EQ(builder.CleanUp(f.path("missing")), 0);
}

TEST(ProxyPass, RenamedPhotoGetsANewProxyAndLosesTheOld)
{
    Folder f;
    f.put("old name.jpg");
    ThumbUpdate(100, 75).ProxyStart(f.dir.path());
    ASSERT_TRUE(QFile::rename(f.path("old name.jpg"), f.path("new name.jpg")));
    // One pass both builds the proxy for the new name and removes the one whose photo is no longer
    // there.
    ThumbUpdate(100, 75).ProxyStart(f.dir.path());
    EXPECT_EQ(f.proxyEntries(), QStringList {"new name.jpg"});
}

TEST(ProxyPass, ATruncatedPhotoGetsNoProxyUntilItIsComplete)
{
    Folder f;
    const QByteArray whole = photoBytes(Qt::red, 640, 480);
    // Two thirds of the bytes stand for a photo that is still being copied into the folder.
    f.put("growing.jpg", whole.left(whole.size() * 2 / 3));
    f.put("ok.jpg");

    ThumbUpdate first(100, 75);
    Arrivals arrivals;
    first.setHooks(arrivals.hooks());
    first.ProxyStart(f.dir.path());
    EXPECT_EQ(arrivals.names, QStringList {"ok.jpg"});
    // The failure is reported for this photo alone; the other one still gets its proxy in the same
    // pass.
    EXPECT_EQ(arrivals.failed, QStringList {"growing.jpg"});
    EXPECT_EQ(f.proxyEntries(), QStringList {"ok.jpg"}) << "no partial proxy and no temporary file";
    EXPECT_TRUE(ThumbUpdate::failureLogged(f.path("growing.jpg")));

    f.put("growing.jpg", whole.left(whole.size() - 1));   // all but the last byte
    ThumbUpdate(100, 75).ProxyStart(f.dir.path());
    // A JPEG ends with a two-byte marker, so even one missing byte means that the file is not
    // complete.
    EXPECT_FALSE(QFileInfo::exists(f.proxy("growing.jpg")));

    f.put("growing.jpg", whole);
    ThumbUpdate done(100, 75);
    Arrivals later;
    done.setHooks(later.hooks());
    done.ProxyStart(f.dir.path());
    EXPECT_EQ(later.names, QStringList {"growing.jpg"});
    EXPECT_TRUE(platform::decodeJpegFile(f.proxy("growing.jpg")));
    // A successful conversion clears the record, so a later failure of the same photo would be
    // logged anew.
    EXPECT_FALSE(ThumbUpdate::failureLogged(f.path("growing.jpg")));
}

TEST(ProxyPass, ANonJpegNamedJpgIsSkippedAndLoggedOnceWhileTheRestAreBuilt)
{
    Folder f;
    f.put("a.jpg");
    f.put("b.jpg", "GIF89a not a jpeg");
    f.put("c.jpg");
    int messages = 0;
    // Qt takes a plain function pointer as its handler, so the lambda cannot capture the local
    // counter and reaches it through this static pointer.
    static int* counter = nullptr;
    counter = &messages;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg && text.contains("b.jpg")) ++*counter;
    });
    for (int report = 0; report < 3; ++report) {
        // Each round uses a new builder, so the single warning shows that the record of logged
        // failures is not kept in the builder.
        ThumbUpdate builder(100, 75);
        Arrivals arrivals;
        builder.setHooks(arrivals.hooks());
        builder.ProxyStart(f.dir.path());
        EXPECT_EQ(arrivals.failed, QStringList {"b.jpg"}) << "tried again at every report";
        // Later rounds find these two proxies in place and announce nothing.
        if (report == 0) EXPECT_EQ(arrivals.names, (QStringList {"a.jpg", "c.jpg"}));
    }
    // Put back before the local counter goes out of scope, as the handler writes to it.
    qInstallMessageHandler(previous);
    EXPECT_EQ(messages, 1) << "logged once per file, not at every report";
    EXPECT_EQ(f.proxyEntries(), (QStringList {"a.jpg", "c.jpg"}));
}

TEST(ProxyPass, FirstBuildCountsEveryEntryAndKeepsFullSize)
{
    Folder f;
    f.put("a.jpg", photoBytes(Qt::red, 640, 480));
    f.put("b.txt", "x");
    f.put("c.jpg", "broken");
    f.putProxy("stale.jpg");
    // With the last argument true the photo keeps its size: the result is 640 x 480 in spite of
    // the long side of 200.
    ProxyThread builder(200, 75, true);
    std::vector<std::pair<int, int>> progress;
    ProxyBuilder::Hooks hooks;
    // Progress goes by folder entries and not by photos, so the text file, the broken photo and
    // the proxy folder each advance it too.
    hooks.progress = [&](int done, int count) { progress.emplace_back(done, count); };
    builder.setHooks(hooks);
    builder.ProxyStart(f.dir.path());
    // a.jpg, b.txt, c.jpg and the proxy folder itself.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>> {{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    const auto decoded = platform::decodeJpegFile(f.proxy("a.jpg"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.picture.image().size(), QSize(640, 480));
    EXPECT_TRUE(QFileInfo::exists(f.proxy("stale.jpg"))) << "the first build removes nothing";
    // The broken photo still counted as a step, but it leaves no proxy behind.
    EXPECT_FALSE(QFileInfo::exists(f.proxy("c.jpg")));
}

// Counts the warnings that hold a text while it lives.
struct WarningsWith {
    // Static because the handler cannot capture anything, which allows one such object at a time.
    static inline QString text;
    static inline int count = 0;
    // Given back by the destructor, also when a test ends early.
    QtMessageHandler previous;
    explicit WarningsWith(const QString& t)
    {
        text = t;
        count = 0;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtWarningMsg && message.contains(text)) ++count;
        });
    }
    ~WarningsWith() { qInstallMessageHandler(previous); }
};

TEST(ProxyPass, AProxyFolderThatCannotBeUsedStopsThePassWithOneLineUntilItWorksAgain)
{
    // Without write permission the proxy folder cannot be created, while read and execute still
    // let the photos be listed.
    const auto setWritable = [](const Folder& f, bool writable) {
        QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        ASSERT_TRUE(QFile::setPermissions(f.dir.path(), writable ? p | QFileDevice::WriteOwner : p));
    };
    const struct {
        const char* what;
        // mend has to undo spoil completely, so that the next pass works and the temporary folder
        // can be deleted at the end.
        std::function<void(const Folder&)> spoil, mend;
        const char* reason;
    } cases[] = {
        {"a read-only source folder", [&](const Folder& f) { setWritable(f, false); }, [&](const Folder& f) { setWritable(f, true); },
         "Permission denied"},
        {"a file named \"proxy\"", [](const Folder& f) { f.put("proxy", "a file where the folder should be"); },
         [](const Folder& f) { QFile::remove(f.path("proxy")); }, "File exists"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        f.put("a.jpg");
        f.put("b.jpg");
        // Each call uses a new builder, so a warning held back on the second report depends on a
        // record kept outside it.
        const auto pass = [&] {
            ThumbUpdate builder(100, 75);
            Arrivals arrivals;
            builder.setHooks(arrivals.hooks());
            ObeyFilePermissions obey;
            builder.ProxyStart(f.dir.path());
            return arrivals;
        };
        // The text includes the path of this folder, so warnings about other files are not
        // counted.
        WarningsWith line(f.path("proxy") + ": " + c.reason);
        c.spoil(f);
        for (int report = 0; report < 3; ++report) {
            const Arrivals arrivals = pass();
            EXPECT_TRUE(arrivals.names.isEmpty());
            EXPECT_TRUE(arrivals.failed.isEmpty()) << "no photo is blamed";
        }
        EXPECT_EQ(WarningsWith::count, 1) << "one line for the folder, not one per report or photo";
        EXPECT_TRUE(ThumbUpdate::proxyFolderFailureLogged(f.path("proxy")));

        // Once the user mends the folder, the next report catches up.
        c.mend(f);
        // Both photos arrive in the first pass after the repair, as none was marked as failed
        // while the folder was unusable.
        EXPECT_EQ(pass().names, (QStringList {"a.jpg", "b.jpg"}));
        EXPECT_FALSE(ThumbUpdate::proxyFolderFailureLogged(f.path("proxy")));

        // It worked in between, so a new failure is told again.
        ASSERT_TRUE(QDir(f.path("proxy")).removeRecursively());
        c.spoil(f);
        pass();
        EXPECT_EQ(WarningsWith::count, 2);
        c.mend(f);
    }
}

TEST(ProxyMemory, WhatAConversionHoldsFollowsTheDecodedSize)
{
    constexpr qint64 MB = 1 << 20;
    const struct {
        const char* what;
        QSize stored;
        ProxySettings settings;
        // In bytes: file size plus 4 bytes for each pixel of the decoded and the finished picture.
        // For 640 x 480 that is 10,485,760 + 4 * (307,200 + 1,960,000) = 19,554,560.
        qint64 expected;
    } cases[] = {
        // File, full-size decode and its turned copy: 4 bytes a pixel each.
        {"24 megapixels at full size", {6000, 4000}, {1400, 100, true}, 10 * MB + 4 * (24'000'000LL + 24'000'000LL)},
        // Decoded at 2/8 (1500 x 1000 is the smallest eighth not below 1400 x 933), then 1400 x 1400 at most.
        {"24 megapixels at long side 1400", {6000, 4000}, {1400, 75, false}, 10 * MB + 4 * (1'500'000LL + 1'960'000LL)},
        {"a small photo is decoded whole", {640, 480}, {1400, 75, false}, 10 * MB + 4 * (307'200LL + 1'960'000LL)},
    };
    for (const auto& c : cases) EXPECT_EQ(conversionCost(c.stored, 10 * MB, c.settings), c.expected) << c.what;
}

TEST(ProxyMemory, TheBudgetNeverGivesOutMoreThanItHolds)
{
    MemoryBudget budget(300);
    std::atomic<int> holding {0}, most {0};
    std::vector<std::thread> workers;
    // Six threads ask for 100 each from a budget of 300, so three can hold a lease while the
    // others wait.
    for (int t = 0; t < 6; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // The share goes back when the lease is destroyed at the end of the loop body.
                const MemoryBudget::Lease lease = budget.take(100);
                const int now = ++holding;
                // Raises the maximum without a lock. If another thread changed it first, the
                // exchange fails and loads the new value into seen; the loop ends once that is not
                // below now.
                for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {}
                // Lowered while the lease is still held, so the count never exceeds the number of
                // leases given out.
                --holding;
            }
        });
    }
    for (auto& w : workers) w.join();
    EXPECT_LE(most, 3);
    EXPECT_LE(budget.peakTaken(), 300);
    // More than the whole budget: waits for the others, then runs alone.
    { const MemoryBudget::Lease huge = budget.take(5000); }
    // A request for 5000 is booked as the whole 300, otherwise it could never be met.
    EXPECT_EQ(budget.peakTaken(), 300);
    // And gives it all back.
    const MemoryBudget::Lease all = budget.take(300);
}

TEST(ProxyMemory, FullSizeConversionsOfAPassShareTheBudget)
{
    const QStringList names = {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"};
    Folder first, second;
    for (const Folder* f : {&first, &second})
        for (const QString& name : names) f->put(name, photoBytes(Qt::red, 400, 300));
    // The cost of one photo, worked out for full size like the passes below; the photos are made
    // alike, so it stands for each of them.
    const qint64 one = conversionCost({400, 300}, QFileInfo(first.path("a.jpg")).size(), {200, 100, true});
    ConversionService& service = ConversionService::shared();
    // The service is shared by the whole process, so its normal budget has to come back even when
    // an ASSERT leaves the test early.
    struct Restore {
        ~Restore() { ConversionService::shared().setMemoryBudget(ConversionService::kMemoryBudget); }
    } restore;

    const struct {
        const char* what;
        std::vector<const Folder*> folders;
    } cases[] = {
        {"one pass", {&first}},
        {"two passes at once", {&first, &second}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Proxies from the first case would leave the first folder with nothing to convert in the
        // second.
        for (const Folder* f : c.folders) QDir(f->path("proxy")).removeRecursively();
        // Room for one photo and a half: they run one at a time, and each still gets its proxy.
        service.setMemoryBudget(one * 3 / 2);
        // Each conversion lingers while it holds its pixels alone, so that one let in beside it is seen.
        ConversionGate gate;
        gate.open(30);
        std::vector<std::unique_ptr<ProxyThread>> builders;
        std::vector<Arrivals> arrivals(c.folders.size());
        int ended = 0;
        for (size_t i = 0; i < c.folders.size(); ++i) {
            builders.push_back(std::make_unique<ProxyThread>(200, 75, true));
            // Six threads for six photos, so that memory and not the thread count is what holds
            // conversions back.
            builders[i]->setThreads(6);
            builders[i]->setHooks(arrivals[i].hooks());
            builders[i]->startPass(c.folders[i]->dir.path(), [&](const std::string&) { ++ended; });
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return ended == int(c.folders.size()); }, 60000));
        // Waiting for memory must neither drop a photo nor change the order in which a pass
        // announces them.
        for (const Arrivals& a : arrivals) EXPECT_EQ(a.names, names);
        EXPECT_EQ(gate.arrivals(), int(names.size() * c.folders.size()));
        EXPECT_EQ(gate.mostAtOnce(), 1) << "only one conversion holds its full-size pixels at a time";
        // Two conversions would take twice the share, more than the one and a half available, so
        // the peak stays at exactly one.
        EXPECT_EQ(service.memoryBudget()->peakTaken(), one) << "each conversion takes its share, and only one fits";
    }
}

}
