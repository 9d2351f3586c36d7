/*
 * These tests run a FolderWatch on real temporary folders and compare the paths it hands to its
 * callback with the changes made on disk. A Recorder stores every batch in order of arrival. Each
 * test that expects reports attaches it before Start, changes files, then waits on a condition
 * over the batches. Where nothing more should come, the test instead pumps events for several
 * latencies and checks that the record did not grow.
 */
#include "platform/FolderWatch.h"

#include "support/EventWait.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>

using platform::FolderWatch;

namespace {

// The attached callback holds this object's address, so a Recorder must stay in place for as long
// as the watch can report.
struct Recorder {
    QList<QStringList> batches;
    QStringList all() const
    {
        // Duplicates are kept, so a path reported twice counts twice in size() and shows up in an
        // exact comparison.
        QStringList paths;
        for (const auto& b : batches) paths += b;
        return paths;
    }
    // Whether a batch from the `from`th on holds the path.
    bool reported(const QString& path, qsizetype from = 0) const
    {
        // A `from` equal to the number of batches is valid and gives false until another batch
        // arrives.
        for (qsizetype i = from; i < batches.size(); ++i)
            if (batches[i].contains(path)) return true;
        return false;
    }
    void attach(FolderWatch& watch)
    {
        watch.setCallback([this](const QStringList& paths) { batches.append(paths); });
    }
};

// Milliseconds. The fixed pumping times below are multiples of this, so a short latency keeps the
// tests quick and a change here scales them along.
constexpr int kLatency = 100;
// The limit for reports that must come, wide enough for a slow machine. It is passed to the
// condition waits, not to the fixed pumping.
constexpr int kGenerous = 30000;

TEST(FolderWatch, MissingFolderDoesNotStart)
{
    QTemporaryDir dir;
    FolderWatch watch(dir.filePath("gone"), kLatency);
    // The parent exists but "gone" was never made, so Start must return false and leave the watch
    // not running.
    EXPECT_FALSE(watch.Start());
    EXPECT_FALSE(watch.isRunning());
    FolderWatch onFile(QString(), kLatency);
    EXPECT_FALSE(onFile.Start());
}

TEST(FolderWatch, ReportsNewFilesInOneBatchOnTheMainThread)
{
    QTemporaryDir dir;
    // The production latency: both files surely fall into one batch even on a busy machine.
    FolderWatch watch(dir.path(), 1000);
    Recorder rec;
    rec.attach(watch);
    ASSERT_TRUE(watch.Start());

    QFile a(dir.filePath("a.jpg")), b(dir.filePath("b.jpg"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    // Creating, writing and closing are separate changes to a.jpg, yet the comparison below allows
    // its path only once in the batch.
    a.write("x");
    a.close();
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.close();
    ASSERT_TRUE(fixtures::waitUntil([&] { return !rec.batches.isEmpty(); }, kGenerous));
    EXPECT_EQ(rec.batches.first(), (QStringList {dir.filePath("a.jpg"), dir.filePath("b.jpg")}))
        << "both gathered, each once, in the order they changed";
}

TEST(FolderWatch, AFileWrittenInSeveralWritesIsReportedAgainWhenComplete)
{
    QTemporaryDir dir;
    FolderWatch watch(dir.path(), kLatency);
    Recorder rec;
    rec.attach(watch);
    ASSERT_TRUE(watch.Start());

    const QString path = dir.filePath("slow.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("part one");
    // QFile buffers writes, so without the flush the data might not reach the file before close
    // and the test would not see a file half written.
    file.flush();
    ASSERT_TRUE(fixtures::waitUntil([&] { return rec.batches.size() == 1; }, kGenerous)) << "creation";
    for (int i = 0; i < 3; ++i) {
        file.write(" more");
        file.flush();
        // Each pause is twice the latency, so a report caused by the write before it would have
        // time to arrive and be counted.
        fixtures::pumpEvents(2 * kLatency);
    }
    EXPECT_EQ(rec.batches.size(), 1) << "writing alone while the file is open reports nothing";
    file.close();
    ASSERT_TRUE(fixtures::waitUntil([&] { return rec.batches.size() == 2; }, kGenerous)) << "closed after writing";
    EXPECT_EQ(rec.batches.last(), QStringList {path});

    // Written again in place (a copier that reopens the file).
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Append keeps the earlier content, so this covers a change to a finished file rather than a
    // new one.
    file.write(" end");
    file.close();
    ASSERT_TRUE(fixtures::waitUntil([&] { return rec.batches.size() == 3; }, kGenerous));
}

TEST(FolderWatch, ReportsDeletionAndMovesButNotSubFolderContents)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(dir.path()).mkdir("proxy"));
    // The temporary QFile closes when the statement ends, leaving an empty file. Everything made
    // before Start must stay out of the reports.
    ASSERT_TRUE(QFile(dir.filePath("gone.jpg")).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile(elsewhere.filePath("in.jpg")).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile(dir.filePath("out.jpg")).open(QIODevice::WriteOnly));

    FolderWatch watch(dir.path(), kLatency);
    Recorder rec;
    rec.attach(watch);
    ASSERT_TRUE(watch.Start());

    ASSERT_TRUE(QFile(dir.filePath("proxy/inside.jpg")).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::remove(dir.filePath("gone.jpg")));
    // A move across the folder's edge shows only one side here: in.jpg arrives and out.jpg below
    // leaves, each reported by its path in the watched folder.
    ASSERT_TRUE(QFile::rename(elsewhere.filePath("in.jpg"), dir.filePath("in.jpg")));
    ASSERT_TRUE(QFile::rename(dir.filePath("out.jpg"), elsewhere.filePath("out.jpg")));
    ASSERT_TRUE(fixtures::waitUntil([&] { return rec.all().size() >= 3; }, kGenerous));
    // Three paths are in by now. The extra time lets an unwanted fourth, such as proxy/inside.jpg,
    // arrive before the comparison.
    fixtures::pumpEvents(3 * kLatency);
    QStringList seen = rec.all();
    // The order among the three changes is not part of what is checked, only that each appears
    // exactly once.
    seen.sort();
    EXPECT_EQ(seen, (QStringList {dir.filePath("gone.jpg"), dir.filePath("in.jpg"), dir.filePath("out.jpg")}));
}

// The watched path loses its folder and gets one again, in the ways a photographer's archiving or
// a sync client does it. Each time, files put at the path afterwards are reported, the folder that
// left the path is no longer watched, and nothing makes the folder but the test.
TEST(FolderWatch, FollowsThePathWhenItsFolderIsReplaced)
{
    using Step = std::function<bool(QDir base)>;
    // The helpers return steps to be run later on a case's own base folder. They capture bare
    // pointers, which works because the names are string literals.
    const auto mkdir = [](const char* name) { return [name](QDir base) { return base.mkdir(name); }; };
    const auto rename = [](const char* from, const char* to) {
        // The system's rename: it puts a link in place of another in one step.
        return [from, to](QDir base) {
            return std::rename(QFile::encodeName(base.filePath(from)).constData(), QFile::encodeName(base.filePath(to)).constData()) == 0;
        };
    };
    const auto link = [](const char* target, const char* name) {
        return [target, name](QDir base) { return QFile::link(base.filePath(target), base.filePath(name)); };
    };
    // The second step runs only if the first succeeded, and the result is true only if both did.
    const auto both = [](Step a, Step b) { return [a, b](QDir base) { return a(base) && b(base); }; };
    const Step removeEvent = [](QDir base) { return QDir(base.filePath("event")).removeRecursively(); };
    const Step folder = mkdir("event");
    const struct {
        const char* what;
        Step start;    // makes "event", and whatever else the case needs
        Step away;     // takes the folder off the path; none when the swap is one step
        Step back;     // puts a folder at the path
        // Where the new file is really written. For a link this is its target: elsewhere/new.jpg
        // is written, but event/new.jpg must be reported.
        const char* writeIn;
        const char* left;   // the folder that left the path, when it is still there
    } cases[] = {
        {"deleted and made again", folder, removeEvent, folder, "event", nullptr},
        {"deleted and made again at once", folder, nullptr, both(removeEvent, folder), "event", nullptr},
        {"moved away, another put in place", both(folder, mkdir("other")), rename("event", "event.old"),
         rename("other", "event"), "event", "event.old"},
        {"moved away, a link put in place", both(folder, mkdir("elsewhere")), rename("event", "event.old"),
         link("elsewhere", "event"), "elsewhere", "event.old"},
        {"a link pointed at another folder",
         both(both(mkdir("first"), link("first", "event")), both(mkdir("second"), link("second", "next"))), nullptr,
         rename("next", "event"), "second", "first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        QDir base(dir.path());
        const QString path = base.filePath("event");
        ASSERT_TRUE(c.start(base));
        testsupport::LogCapture log;
        FolderWatch watch(path, kLatency);
        Recorder rec;
        rec.attach(watch);
        ASSERT_TRUE(watch.Start());

        // An empty step tests false. In those cases the path is swapped in one go, so there is no
        // stretch without a folder to check.
        if (c.away) {
            ASSERT_TRUE(c.away(base));
            ASSERT_TRUE(fixtures::waitUntil([&] { return rec.all().contains(path); }, kGenerous)) << "the folder's going";
            // Several rounds of the path check pass with no folder there, time enough for a
            // wrongly made one to appear.
            fixtures::pumpEvents(3 * FolderWatch::kPathCheckMs);
            EXPECT_FALSE(QFileInfo::exists(path)) << "the watch never makes the folder";
            EXPECT_TRUE(watch.isRunning());
        }
        // The folder's going has already reported this same path, so only batches from here on can
        // prove that its return was reported.
        const qsizetype reportsBefore = rec.batches.size();
        ASSERT_TRUE(c.back(base));
        // Writing before the new folder is watched could lose the event for new.jpg, so the test
        // waits for the log message first.
        ASSERT_TRUE(fixtures::waitUntil([&] { return log.count({path, "watched again"}) == 1; }, kGenerous)) << "watched again";
        ASSERT_TRUE(fixtures::waitUntil([&] { return rec.reported(path, reportsBefore); }, kGenerous))
            << "reported, so that what is already in it is seen";

        // Written before new.jpg, so a watch still on the old folder would have had its chance to
        // report by the time new.jpg is seen.
        if (c.left) ASSERT_TRUE(QFile(base.filePath(QString(c.left) + "/old.jpg")).open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile(base.filePath(QString(c.writeIn) + "/new.jpg")).open(QIODevice::WriteOnly));
        ASSERT_TRUE(fixtures::waitUntil([&] { return rec.all().contains(path + "/new.jpg"); }, kGenerous));
        fixtures::pumpEvents(2 * kLatency);
        EXPECT_FALSE(rec.all().contains(path + "/old.jpg")) << "the folder that left no longer concerns the path";
        // Exactly one of each message, also for the one-step swaps. The captured log is printed
        // when the count differs.
        EXPECT_EQ(log.count({path, "is gone"}), 1) << log.lines().join("\n").toStdString();
        EXPECT_EQ(log.count({path, "watched again"}), 1) << log.lines().join("\n").toStdString();
    }
}

TEST(FolderWatch, StopEndsReports)
{
    QTemporaryDir dir;
    // Held by pointer so that the test can destroy the watch while the Recorder lives on.
    auto watch = std::make_unique<FolderWatch>(dir.path(), kLatency);
    Recorder rec;
    rec.attach(*watch);
    ASSERT_TRUE(watch->Start());
    // No events are pumped between this change and Stop, so its report is still pending when the
    // watch stops.
    ASSERT_TRUE(QFile(dir.filePath("a.jpg")).open(QIODevice::WriteOnly));
    watch->Stop();   // also drops what was gathered but not yet reported
    ASSERT_TRUE(QFile(dir.filePath("b.jpg")).open(QIODevice::WriteOnly));
    fixtures::pumpEvents(4 * kLatency);
    EXPECT_TRUE(rec.batches.isEmpty());

    // A stopped watch can be started again. The second round repeats the check with destruction in
    // place of Stop.
    ASSERT_TRUE(watch->Start());
    ASSERT_TRUE(QFile(dir.filePath("c.jpg")).open(QIODevice::WriteOnly));
    watch.reset();   // the destructor stops
    fixtures::pumpEvents(4 * kLatency);
    EXPECT_TRUE(rec.batches.isEmpty());
}

}
