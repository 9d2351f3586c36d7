// A photographer re-exports an edited photo under the same name, or a copy replaces a file of that
// name, while the intake or a show reads it: the file grows and shrinks under the reader. Every
// reader gives a picture or a failure (tried again later), and the process lives on.
#include "editor/EditorPreviews.h"
#include "grids/AddRowGrid.h"
#include "intake/PhotoFiles.h"
#include "intake/ProxyConversion.h"
#include "intake/ProxyThread.h"
#include "platform/Jpeg.h"
#include "show/FeatureScreen.h"
#include "show/OnePhotoScreen.h"

#include "support/JpegFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Rewritten in place, as an editor saving over the file does: same file, cut to nothing, then
// written anew.
void rewrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

const ShowSettings kSettings = [] {
    ShowSettings s;
    s.Columns = 3;
    return s;
}();
const ScreenDecorations kNoDecorations;
const ScreenSetup kScreen {kSettings, kNoDecorations, 800, 600, false};

struct Reader {
    const char* name;
    // Whether it gave a picture; a picture must be a whole one of the expected size.
    std::function<bool(const QString& path)> read;
};

bool screenRead(const platform::Picture& screen)
{
    if (screen.isNull()) return false;
    EXPECT_EQ(screen.image().size(), QSize(800, 600));
    return true;
}

const Reader kReaders[] = {
    {"proxy pass",
     [](const QString& path) {
         // The pass as the first build runs it over the photo's folder, its proxy taken away after
         // each round so that every round converts.
         const QString proxy = intake::proxyPathFor(path);
         intake::ProxyThread(300, 75, false).ProxyStart(QFileInfo(path).absolutePath());
         const platform::JpegDecoded written = platform::decodeJpegFile(proxy);
         QFile::remove(proxy);
         if (!written) return false;
         EXPECT_EQ(written.picture.image().size(), QSize(300, 200));
         return true;
     }},
    {"proxy conversion",
     [](const QString& path) {
         const intake::Converted proxy = intake::convertPhoto(path, {300, 75, false});
         if (proxy.picture.isNull()) return false;
         EXPECT_EQ(proxy.picture.image().size(), QSize(300, 200));
         return true;
     }},
    {"one-photo screen", [](const QString& path) { return screenRead(OneUpGrid(path.toStdString(), kScreen)); }},
    {"feature screen", [](const QString& path) { return screenRead(FeatureScreen(path.toStdString(), kScreen)); }},
    {"three-per-row grid",
     [](const QString& path) {
         const std::vector<platform::FolderItem> files(3, platform::FolderItem(path.toStdString()));
         int index = 0, rows = 1;
         GridShow show {files, index, rows, kScreen};
         return screenRead(AddRowGrid(show));
     }},
    {"picker", [](const QString& path) { return pictureBytesOfFile(path).has_value(); }},
};

}

TEST(PhotoRewrittenWhileRead, EveryReaderGivesAPictureOrAFailureAndTheProcessLives)
{
    // Both 3:2, so that a proxy of either has the same size.
    const QByteArray larger = fixtures::makeJpeg(fixtures::grainy(2400, 1600, 1), fixtures::JpegKind::Baseline, 95);
    const QByteArray smaller = fixtures::makeJpeg(fixtures::grainy(600, 400, 2), fixtures::JpegKind::Baseline, 80);
    QTemporaryDir dir;
    const QString path = dir.filePath("DSC_0042.jpg");
    ASSERT_TRUE(fixtures::writeFile(path, larger));

    std::atomic<bool> done {false};
    std::atomic<int> rewrites {0};
    std::thread editor([&] {
        for (int i = 0; !done && i < 1'000'000; ++i) {
            rewrite(path, i % 2 ? smaller : larger);
            ++rewrites;
        }
    });
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round)
        for (const Reader& reader : kReaders) reader.read(path);
    done = true;
    editor.join();
    EXPECT_GT(rewrites, 1);

    // Left alone, the photo reads again everywhere.
    ASSERT_TRUE(fixtures::writeFile(path, larger));
    for (const Reader& reader : kReaders) EXPECT_TRUE(reader.read(path)) << reader.name;
}
