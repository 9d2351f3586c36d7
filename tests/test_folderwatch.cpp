#include "platform/FolderWatch.h"

#include "support/EventWait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::FolderWatch;

namespace {

struct Recorder {
    QList<QStringList> batches;
    QStringList all() const
    {
        QStringList paths;
        for (const auto& b : batches) paths += b;
        return paths;
    }
    void attach(FolderWatch& watch)
    {
        watch.setCallback([this](const QStringList& paths) { batches.append(paths); });
    }
};

constexpr int kLatency = 100;
constexpr int kGenerous = 5000;

TEST(FolderWatch, MissingFolderDoesNotStart)
{
    QTemporaryDir dir;
    FolderWatch watch(dir.filePath("gone"), kLatency);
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
    file.flush();
    ASSERT_TRUE(fixtures::waitUntil([&] { return rec.batches.size() == 1; }, kGenerous)) << "creation";
    for (int i = 0; i < 3; ++i) {
        file.write(" more");
        file.flush();
        fixtures::pumpEvents(2 * kLatency);
    }
    EXPECT_EQ(rec.batches.size(), 1) << "writing alone while the file is open reports nothing";
    file.close();
    ASSERT_TRUE(fixtures::waitUntil([&] { return rec.batches.size() == 2; }, kGenerous)) << "closed after writing";
    EXPECT_EQ(rec.batches.last(), QStringList {path});

    // Written again in place (a copier that reopens the file).
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(" end");
    file.close();
    ASSERT_TRUE(fixtures::waitUntil([&] { return rec.batches.size() == 3; }, kGenerous));
}

TEST(FolderWatch, ReportsDeletionAndMovesButNotSubFolderContents)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(dir.path()).mkdir("proxy"));
    ASSERT_TRUE(QFile(dir.filePath("gone.jpg")).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile(elsewhere.filePath("in.jpg")).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile(dir.filePath("out.jpg")).open(QIODevice::WriteOnly));

    FolderWatch watch(dir.path(), kLatency);
    Recorder rec;
    rec.attach(watch);
    ASSERT_TRUE(watch.Start());

    ASSERT_TRUE(QFile(dir.filePath("proxy/inside.jpg")).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::remove(dir.filePath("gone.jpg")));
    ASSERT_TRUE(QFile::rename(elsewhere.filePath("in.jpg"), dir.filePath("in.jpg")));
    ASSERT_TRUE(QFile::rename(dir.filePath("out.jpg"), elsewhere.filePath("out.jpg")));
    ASSERT_TRUE(fixtures::waitUntil([&] { return rec.all().size() >= 3; }, kGenerous));
    fixtures::pumpEvents(3 * kLatency);
    QStringList seen = rec.all();
    seen.sort();
    EXPECT_EQ(seen, (QStringList {dir.filePath("gone.jpg"), dir.filePath("in.jpg"), dir.filePath("out.jpg")}));
}

TEST(FolderWatch, StopEndsReports)
{
    QTemporaryDir dir;
    auto watch = std::make_unique<FolderWatch>(dir.path(), kLatency);
    Recorder rec;
    rec.attach(*watch);
    ASSERT_TRUE(watch->Start());
    ASSERT_TRUE(QFile(dir.filePath("a.jpg")).open(QIODevice::WriteOnly));
    watch->Stop();   // also drops what was gathered but not yet reported
    ASSERT_TRUE(QFile(dir.filePath("b.jpg")).open(QIODevice::WriteOnly));
    fixtures::pumpEvents(4 * kLatency);
    EXPECT_TRUE(rec.batches.isEmpty());

    ASSERT_TRUE(watch->Start());
    ASSERT_TRUE(QFile(dir.filePath("c.jpg")).open(QIODevice::WriteOnly));
    watch.reset();   // the destructor stops
    fixtures::pumpEvents(4 * kLatency);
    EXPECT_TRUE(rec.batches.isEmpty());
}

}
