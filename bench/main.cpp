// pelbench: proxy building against vipsthumbnail and ImageMagick, screen composition against a
// screen copy, arrival latency through a real folder watch (also beside busy programs), and card
// dumps: their pace, the show's beside them, and the memory they leave.
//   pelbench run <corpus folder> [work folder]   the full run (scripts/bench)
//   pelbench ci                                  the same on two generated photos
//   pelbench screens <proxy folder>              only the screen composition figures
//   pelbench dump <corpus> <work> [photos]       only the card dump figures
//   pelbench cut-proxies <corpus> <work> [photos]  only the figures of proxies safe from a power failure
//   pelbench priority <corpus> <work>            only the figures the workers' priority decides
//   pelbench memory <corpus> <work> [photos]     only the memory a dump leaves and its give-back
//   pelbench two-shows <corpus> <work> [w h s]   only two shows with arrivals against one show
//   pelbench build <folder> <threads>            (internal) one proxy pass, timed, with peak memory
//   pelbench build-full <folder>...              (internal) the same at full size, one pass per folder at once
//   pelbench give-back <card> <work> <w> <h> <looks> <new|old> [ms]  (internal) shows' memory through a dump of the card
//   pelbench shows <corpus> <work> <shows> <seconds>  (internal) one or two running shows with arrivals, their stills and fades
#include "Measure.h"

#include "editor/SettingsRow.h"
#include "grids/AddRowGrid.h"
#include "grids/TwoUpGrid.h"
#include "intake/ConversionService.h"
#include "intake/FSEvents.h"
#include "intake/FolderUpdate.h"
#include "intake/PhotoFiles.h"
#include "intake/ProxyBuilder.h"
#include "intake/ProxyConversion.h"
#include "intake/ThumbUpdate.h"
#include "operator/PreviewLetterBox.h"
#include "platform/Application.h"
#include "platform/Blend.h"
#include "platform/Canvas.h"
#include "platform/Database.h"
#include "platform/Jpeg.h"
#include "platform/PhotoFile.h"
#include "platform/MessageBox.h"
#include "platform/PictureFile.h"
#include "platform/Timer.h"
#include "settings/Items.h"
#include "settings/PrefsModule.h"
#include "show/CrossFade.h"
#include "show/FeatureScreen.h"
#include "show/OnePhotoScreen.h"
#include "show/ShowOperator.h"
#include "show/SlideShowWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <climits>
#include <cstring>
#include <malloc.h>
#include <sys/resource.h>
#include <mutex>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>
#include <algorithm>
#include <unistd.h>
#include <fcntl.h>

using namespace bench;

namespace {

constexpr int kLongSide = 1400;
constexpr int kQuality = 75;
constexpr int kWatchLatency = 1000;

QByteArray withOrientation6(const QByteArray& jpeg)
{
    // APP1 "Exif", little-endian TIFF, IFD0 with one entry: Orientation (SHORT) = 6.
    static const char tiff[] = "II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0";
    const QByteArray payload = QByteArray("Exif\0\0", 6) + QByteArray(tiff, sizeof tiff - 1);
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char((payload.size() + 2) >> 8));
    segment.append(char((payload.size() + 2) & 0xFF));
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A photo-like picture: gradients, shapes and grain, so that JPEG has real work to do.
QImage syntheticPhoto(int w, int h, quint32 seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(30, 60, 120));
    g.setColorAt(0.5, QColor(200, 160, 90));
    g.setColorAt(1, QColor(20, 90, 40));
    p.fillRect(image.rect(), g);
    QRandomGenerator rng(seed);
    for (int i = 0; i < 60; ++i) {
        p.setBrush(QColor::fromRgb(rng.generate() | 0xFF000000u));
        p.setPen(Qt::NoPen);
        const int r = int(rng.bounded(w / 6)) + 10;
        p.drawEllipse(QPoint(int(rng.bounded(w)), int(rng.bounded(h))), r, r);
    }
    p.end();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = int(rng.bounded(24)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255), std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return image;
}

// A 24-megapixel photo stored on its side (6000 x 4000) with EXIF orientation 6, from a photo.
bool makeRotatedPhoto(const QString& from, const QString& to)
{
    const auto decoded = platform::decodeJpegFile(from);
    if (!decoded) return false;
    const QImage stored = decoded.picture.image().scaled(6000, 4000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return writeBytes(to, withOrientation6(platform::encodeJpeg(stored, 90)));
}

// Runs the event loop, asleep between events as the program's is, until done() or the limit (ms;
// below 0: none). A loop that polls with a time-out spins and takes a core from the conversions.
void runEventsUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer limit;
    limit.start();
    QTimer look;   // wakes the loop to look at done() now and then
    look.start(50);
    while (!done() && (limitMs < 0 || limit.elapsed() < limitMs)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One proxy pass over each folder, all at once on the shared workers, printed for the parent
// process to read. Full size is the "Use Original Size and Quality" pass; two folders at full size
// are two shows' passes at the same time, under the one memory budget.
int buildPass(const QStringList& folders, int threads, bool fullSize)
{
    std::vector<std::unique_ptr<intake::ProxyBuilder>> builders;
    int written = 0, failed = 0, ended = 0;
    intake::ProxyBuilder::Hooks hooks;
    hooks.newProxy = [&](const QString&, const QString&) { ++written; };
    hooks.failed = [&](const QString& photo, const std::string& why) {
        ++failed;
        std::fprintf(stderr, "failed: %s: %s\n", qPrintable(photo), why.c_str());
    };
    const double start = nowMs();
    for (const QString& folder : folders) {
        QDir(intake::proxyFolderOf(folder)).removeRecursively();
        builders.push_back(std::make_unique<intake::ProxyBuilder>(intake::ProxySettings {kLongSide, fullSize ? 100 : kQuality, fullSize}));
        if (!fullSize) builders.back()->setThreads(threads);
        builders.back()->setHooks(hooks);
        builders.back()->startPass(folder, [&](const std::string&) { ++ended; });
    }
    runEventsUntil([&] { return ended >= int(folders.size()); }, -1);
    const double ms = nowMs() - start;
    std::printf("BUILD ms=%.1f written=%d failed=%d peakkb=%ld\n", ms, written, failed, peakResidentKb());
    return 0;
}

struct BuildFigures {
    double ms = 0;
    int written = 0;
    long peakKb = 0;
};

// The key=value figures of the line that starts with `tag` in what a command of ours printed.
QHash<QString, QString> figuresOf(const QString& output, const QString& tag)
{
    QHash<QString, QString> figures;
    for (const QString& line : output.split('\n')) {
        if (!line.startsWith(tag + ' ')) continue;
        for (const QString& kv : line.mid(tag.size() + 1).split(' ')) figures.insert(kv.section('=', 0, 0), kv.section('=', 1));
    }
    return figures;
}

// The figures of the BUILD line a build command prints.
BuildFigures buildFiguresOf(const QString& output)
{
    const QHash<QString, QString> figures = figuresOf(output, "BUILD");
    return {figures.value("ms").toDouble(), figures.value("written").toInt(), figures.value("peakkb").toLong()};
}

BuildFigures runOurBuild(const QString& folder, int threads, bool oneCore)
{
    const ProcessRun run = runProcess(QCoreApplication::applicationFilePath(),
                                      {"build", folder, QString::number(threads)}, oneCore);
    const BuildFigures f = buildFiguresOf(run.output);
    if (!run.ok) reportLine("our build failed: " + run.output.trimmed());
    return f;
}

void warmCache(const QStringList& photos)
{
    for (const QString& p : photos) {
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            while (!f.read(1 << 20).isEmpty()) {}
    }
}

// Full-size proxies of photos of 24 megapixels and more, at least one for every core, in a
// process of their own so that its peak resident memory is theirs alone.
void fullSizeFigure(const QString& source, const QString& work)
{
    constexpr qint64 kLeastPixels = 24'000'000;
    constexpr long kTargetMb = 1024;
    QStringList large;
    for (const QString& photo : intake::photosIn(source)) {
        const std::optional<QSize> size = platform::jpegSize(photo);
        if (size && qint64(size->width()) * size->height() >= kLeastPixels) large << photo;
    }
    if (large.isEmpty()) {
        reportLine("full-size proxies, all cores: no photo of 24 megapixels or more, skipped");
        return;
    }
    // Two shows' folders, each with at least one large photo for every core.
    const QStringList folders = {QDir(work).filePath("fullsize-1"), QDir(work).filePath("fullsize-2")};
    const int count = std::max<int>(int(large.size()), cores());
    for (const QString& folder : folders) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (int i = 0; i < count; ++i)
            QFile::link(large[i % large.size()], QDir(folder).filePath(QStringLiteral("large-%1.jpg").arg(i, 3, 10, QLatin1Char('0'))));
    }
    warmCache(large);
    const ProcessRun run = runProcess(QCoreApplication::applicationFilePath(), QStringList {"build-full"} + folders, false);
    const BuildFigures f = buildFiguresOf(run.output);
    const int all = count * int(folders.size());
    if (!run.ok || f.written != all) reportLine("full-size build failed: " + run.output.trimmed());
    const long peakMb = f.peakKb / 1024;
    reportLine(QStringLiteral("full-size proxies, all cores, two passes at once: %1 photos of %2 distinct (24 megapixels or more), "
                              "%3 ms/photo, peak resident memory %4 MB (target at most %5 MB: %6)")
                   .arg(all).arg(large.size()).arg(f.ms / all, 0, 'f', 1).arg(peakMb).arg(kTargetMb)
                   .arg(peakMb <= kTargetMb ? QStringLiteral("met") : QStringLiteral("MISSED")));
}

// Photos are read into memory before they are decoded, so that one rewritten meanwhile cannot
// fault the reader: that copy against the conversion it feeds, on the largest photo.
void readFigure(const QStringList& photos)
{
    QString largest;
    qint64 most = -1;
    for (const QString& photo : photos) {
        const qint64 size = QFileInfo(photo).size();
        if (size > most) {
            most = size;
            largest = photo;
        }
    }
    if (largest.isEmpty()) return;
    const double read = medianMs(11, [&] { platform::readFileBytes(largest); });
    const double convert = medianMs(5, [&] { intake::convertPhoto(largest, {kLongSide, kQuality, false}); });
    reportRatio(QStringLiteral("reading a photo of %1 MB into memory vs its proxy conversion").arg(double(most) / 1e6, 0, 'f', 1),
                read, convert, 0.1);
}

void proxyFigures(const QString& source, const QString& work)
{
    const QStringList photos = intake::photosIn(source);
    const int n = int(photos.size());
    reportLine(QStringLiteral("corpus: %1 photos, %2 cores, long side %3, quality %4").arg(n).arg(cores()).arg(kLongSide).arg(kQuality));
    if (n == 0) return;
    warmCache(photos);

    const BuildFigures one = runOurBuild(source, 1, true);
    const BuildFigures all = runOurBuild(source, 0, false);
    const double oursOne = one.ms / n, oursAll = all.ms / n;
    reportLine(QStringLiteral("ours, one core: %1 ms/photo (%2 written); all cores: %3 ms/photo")
                   .arg(oursOne, 0, 'f', 1).arg(one.written).arg(oursAll, 0, 'f', 1));
    reportLine(QStringLiteral("ours, peak resident memory over the corpus: %1 MB on one core, %2 MB on all cores")
                   .arg(one.peakKb / 1024).arg(all.peakKb / 1024));

    const QString vips = findTool({"vipsthumbnail"});
    if (vips.isEmpty()) {
        reportLine("vipsthumbnail: not installed, skipped (scripts/bench installs libvips-tools)");
    } else {
        const QString out = QDir(work).filePath("vips");
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        const QString target = out + "/%s.jpg[Q=" + QString::number(kQuality) + "]";
        double total = 0;
        for (const QString& photo : photos)
            total += runProcess(vips, {"-s", QString::number(kLongSide), "-o", target, photo}, true, {"VIPS_CONCURRENCY=1"}).ms;
        reportRatio("proxy per photo, one core vs vipsthumbnail", oursOne, total / n, 0.6);

        const QString list = QDir(work).filePath("photos.list");
        QFile listFile(list);
        if (listFile.open(QIODevice::WriteOnly)) listFile.write(photos.join(QChar(0)).toLocal8Bit() + QByteArray(1, 0));
        listFile.close();
        const ProcessRun spread = runProcess("xargs", {"-0", "-a", list, "-P", QString::number(cores()), "-n", "1", vips,
                                                       "-s", QString::number(kLongSide), "-o", target}, false);
        reportRatio("proxy per photo, all cores vs vipsthumbnail with xargs -P", oursAll, spread.ms / n, 0.8);
    }

    const QString magick = findTool({"convert-im6.q16", "convert-im6", "magick"});
    if (magick.isEmpty()) {
        reportLine("ImageMagick: not installed, skipped");
    } else {
        const QString out = QDir(work).filePath("magick");
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        double total = 0;
        int i = 0;
        for (const QString& photo : photos) {
            total += runProcess(magick, {photo, "-auto-orient", "-resize", QStringLiteral("%1x%1").arg(kLongSide), "-quality",
                                         QString::number(kQuality), QDir(out).filePath(QStringLiteral("%1.jpg").arg(i++))},
                                true, {"MAGICK_THREAD_LIMIT=1"}).ms;
        }
        reportRatio("proxy per photo, one core vs ImageMagick convert", oursOne, total / n, 0.2);
    }
}

void screenFigures(const QString& proxyFolder)
{
    QString photo;
    const QStringList proxies = intake::photosIn(proxyFolder);
    std::vector<platform::FolderItem> files;
    for (int i = 0; i < 6; ++i)
        if (!proxies.isEmpty()) files.emplace_back(proxies[i % proxies.size()].toStdString());
    if (!proxies.isEmpty()) photo = proxies.first();
    if (photo.isEmpty()) {
        reportLine("screen composition: no proxy to compose, skipped");
        return;
    }
    ScreenDecorations deco;
    const QString res = QStringLiteral(PEL_BENCH_RESOURCES);
    deco.RightShadow = platform::openPicture(res + "/RightShadow.jpg");
    deco.LowerShadow = platform::openPicture(res + "/LowerShadow.jpg");
    deco.CornerShadow = platform::openPicture(res + "/CornerShadow.jpg");
    deco.TheShadowRight = platform::openPicture(res + "/TheShadowRight.jpg");
    deco.TheShadowLower = platform::openPicture(res + "/TheShadowLower.jpg");
    deco.TheShadowCorner = platform::openPicture(res + "/TheShadowCorner.jpg");
    deco.TextBacking = platform::openPicture(res + "/Text-Backing.png");

    for (const QSize screen : {QSize(1920, 1080), QSize(3840, 2160)}) {
        const QString at = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        ShowSettings settings;
        settings.Columns = 1;
        settings.Shrink = 40;
        settings.Header = 60;
        settings.DropShadow = true;
        settings.FileName = true;
        settings.TextFont = "DejaVu Sans";
        settings.TextSize = 30;
        settings.TextAlign = "Center";
        settings.TextbackingVal = true;
        settings.Background = platform::Picture(syntheticPhoto(screen.width(), screen.height(), 3));
        ScreenSetup setup {settings, deco, screen.width(), screen.height(), false};

        const platform::Picture screenPicture(syntheticPhoto(screen.width(), screen.height(), 5));
        const double copy = medianMs(21, [&] {
            QImage c = screenPicture.image().copy();
            c.bits();
        });
        platform::Picture composed;
        const double one = medianMs(5, [&] { composed = composeOnePhotoFile(photo.toStdString(), setup, CaptionRule::OnePhoto); });
        if (composed.isNull()) reportLine("one-photo screen " + at + ": composition gave no picture");
        reportLine(QStringLiteral("one-photo screen %1 (background, shadow, caption, proxy decode): %2 ms, %3 screen copies")
                       .arg(at).arg(one, 0, 'f', 1).arg(one / copy, 0, 'f', 1));
        ShowSettings gridSettings = settings;
        gridSettings.Columns = 3;
        gridSettings.Rows = 2;
        gridSettings.Shrink = 20;
        ScreenSetup gridSetup {gridSettings, deco, screen.width(), screen.height(), false};
        platform::Picture grid;
        const double three = medianMs(5, [&] {
            int index = 0, rows = 2;
            GridShow show {files, index, rows, gridSetup};
            grid = AddRowGrid(show);
        });
        if (grid.isNull()) reportLine("three-per-row grid " + at + ": composition gave no picture");
        reportLine(QStringLiteral("three-per-row grid screen %1 (2 rows, shadows, captions, six proxy decodes): %2 ms, %3 screen copies")
                       .arg(at).arg(three, 0, 'f', 1).arg(three / copy, 0, 'f', 1));
        // One step as the show takes it: the frame blended, then painted over the window's backing
        // store (32 bits a pixel, as on a 24-bit screen).
        const platform::Picture older(syntheticPhoto(screen.width(), screen.height(), 7));
        const double blend = medianMs(11, [&] { platform::Blend(screenPicture, 0.6, older, 0.4); });
        QImage backing(screen, QImage::Format_RGB32);
        const double step = medianMs(11, [&] {
            const platform::Picture frame = crossFadeFrame(screenPicture, older, 6);
            QPainter painter(&backing);
            painter.drawImage(0, 0, frame.image());
        });
        reportLine(QStringLiteral("cross-fade step %1: %2 ms blend, %3 ms with painting, %4 screen copies (%5 the 30 ms between steps)")
                       .arg(at).arg(blend, 0, 'f', 1).arg(step, 0, 'f', 1).arg(step / copy, 0, 'f', 1)
                       .arg(step < 15 ? QStringLiteral("well inside") : step < 30 ? QStringLiteral("inside") : QStringLiteral("MISSED:")));
    }
}

// A set as an event runs it: three photos a row, two rows, shadows and captions on a backing.
ShowSettings ordinaryGridSettings()
{
    ShowSettings s;
    s.Columns = 3;
    s.Rows = 2;
    s.Shrink = 10;
    s.Header = 40;
    s.FileName = true;
    s.DropShadow = true;
    s.TextSize = 24;
    s.TextbackingVal = true;
    s.TextAlign = "Left";
    return s;
}

// Settings sets with absurd stored numbers (typed or damaged) compose every screen kind in about
// the time of an ordinary set: the worst of them against an ordinary decorated set, on the same
// proxies. A caption drawn at the editor's largest size (where a larger stored one is drawn) costs
// 5 to 15 times an ordinary one, more with the long file names of camera photos; a stalled step
// would cost hundreds.
void absurdSettingsFigure(const QString& proxyFolder)
{
    const QStringList proxies = intake::photosIn(proxyFolder);
    if (proxies.isEmpty()) {
        reportLine("screens of absurd settings: no proxy to compose, skipped");
        return;
    }
    std::vector<platform::FolderItem> files(1);   // the empty entry first, as a show's list has it
    for (int i = 0; i < 6; ++i) files.emplace_back(proxies[i % proxies.size()].toStdString());
    const ScreenDecorations decorations = projectDecorations();
    const ShowSettings ordinary = ordinaryGridSettings();
    // What the show holds after reading such rows (a stored shrink below 0 is read as none).
    const struct {
        const char* name;
        void (*set)(ShowSettings&);
    } absurd[] = {
        {"header of the smallest number", [](ShowSettings& s) { s.Header = INT_MIN; }},
        {"header of the largest number", [](ShowSettings& s) { s.Header = INT_MAX; }},
        {"shrink of the largest number", [](ShowSettings& s) { s.Shrink = INT_MAX; }},
        {"billions of photos per row and rows", [](ShowSettings& s) { s.Columns = s.Rows = INT_MAX; }},
        {"a caption size of millions", [](ShowSettings& s) { s.TextSize = 5'000'000; }},
        {"landscape fill", [](ShowSettings& s) { s.MaxLandscape = s.Landscapefill = true; }},
    };
    // One step of each screen kind, on a landscape and on a standing monitor.
    const auto everyScreen = [&](const ShowSettings& settings) {
        for (bool portrait : {false, true}) {
            const ScreenSetup setup {settings, decorations, 1920, 1080, portrait};
            OneUpGrid(files[1].AbsolutePath(), setup);
            FeatureScreen(files[2].AbsolutePath(), setup);
            for (int columns : {2, 3}) {
                ShowSettings grid = settings;
                if (columns == 2) grid.Columns = 2;
                const ScreenSetup gridSetup {grid, decorations, 1920, 1080, portrait};
                int index = 1, rows = grid.Rows;
                GridShow show {files, index, rows, gridSetup};
                columns == 2 ? TwoUpGrid(show) : AddRowGrid(show);
            }
        }
    };
    const double reference = medianMs(5, [&] { everyScreen(ordinary); });
    double worst = 0;
    QString worstName;
    for (const auto& a : absurd) {
        ShowSettings settings = ordinary;
        a.set(settings);
        const double ms = medianMs(5, [&] { everyScreen(settings); });
        if (ms > worst) {
            worst = ms;
            worstName = a.name;
        }
    }
    reportRatio(QStringLiteral("every screen kind of the slowest absurd settings set (%1) vs an ordinary set").arg(worstName),
                worst, reference, 30.0);
}

struct LatencyView : intake::FolderUpdateView {
    double rescannedAt = 0;
    void recordNewArrival(const QString&, const QString&) override {}
    void showBusyIndicator() override {}
    void rescan() override { rescannedAt = nowMs(); }
};

// A show's folder watch on `watched`, reporting to `view` and building proxies of `longSide`;
// started, or none when it could not start.
std::unique_ptr<intake::FSEvents> showWatch(const QString& watched, intake::FolderUpdateView& view, int longSide = kLongSide)
{
    auto watch = std::make_unique<intake::FSEvents>(watched, kWatchLatency);
    watch->setShowState([watched, longSide] { return intake::FSEvents::ShowState {watched, longSide, kQuality}; });
    watch->setView([&view]() -> intake::FolderUpdateView* { return &view; });
    if (!watch->Start()) return nullptr;
    return watch;
}

void latencyFigure(const QString& photo, const QString& work)
{
    // One proxy build of the same photo, alone.
    const QString single = QDir(work).filePath("single");
    double build = 0;
    const int runs = 3;
    for (int i = -1; i < runs; ++i) {
        QDir(single).removeRecursively();
        QDir().mkpath(single + "/proxy");
        QFile::copy(photo, single + "/p.jpg");
        const double start = nowMs();
        intake::writeProxy(single + "/p.jpg", {kLongSide, kQuality, false});
        if (i >= 0) build += nowMs() - start;   // the first is a warm-up
    }
    build /= runs;

    const QString watched = QDir(work).filePath("watched");
    QDir(watched).removeRecursively();
    // The show's folder was chosen before: its making would be one more report, and a rescan
    // that ends the next arrival's wait early.
    QDir().mkpath(watched + "/proxy");
    LatencyView view;
    const auto watch = showWatch(watched, view);
    if (!watch) {
        reportLine("arrival latency: the folder watch did not start");
        return;
    }
    double beyond = 0;
    for (int i = 0; i < runs; ++i) {
        view.rescannedAt = 0;
        const double start = nowMs();
        QFile::copy(photo, QDir(watched).filePath(QStringLiteral("arrival %1.jpg").arg(i)));
        runEventsUntil([&] { return view.rescannedAt != 0; }, 60000);
        beyond += view.rescannedAt - start - kWatchLatency;
    }
    beyond /= runs;
    reportRatio("arrival latency beyond the 1.0 s watch latency vs one proxy build", beyond, build, 1.5);
}

// A card of photos copied from the corpus once, and the show folder it is dumped into: all at once,
// as a photographer empties a card.
struct CardDump {
    QString card, watched;
    QStringList names;
    CardDump(const QStringList& photos, const QString& work, int count, const QString& name = "card")
        : card(QDir(work).filePath(name)), watched(QDir(work).filePath(name + "-dump"))
    {
        QDir(card).removeRecursively();
        QDir().mkpath(card);
        for (int i = 0; i < count && !photos.isEmpty(); ++i) {
            names << QStringLiteral("DSC_%1.jpg").arg(i, 4, 10, QChar('0'));
            QFile::copy(photos[i % photos.size()], QDir(card).filePath(names.last()));
        }
        warmCache(intake::photosIn(card));
    }
    ~CardDump()
    {
        QDir(card).removeRecursively();
        QDir(watched).removeRecursively();
    }
    CardDump(const CardDump&) = delete;
    CardDump& operator=(const CardDump&) = delete;
    int count() const { return int(names.size()); }
};

// What a card dump's folder reports do, as a show window would see them.
struct DumpView : intake::FolderUpdateView {
    QString showFolder;
    double dumpStart = 0, passStart = 0, inUpdates = 0, lastRescan = 0, lastArrival = 0;
    int passes = 0, arrivals = 0;
    void recordNewArrival(const QString&, const QString&) override
    {
        ++arrivals;
        lastArrival = nowMs();
    }
    void showBusyIndicator() override { passStart = nowMs(); }
    void rescan() override
    {
        intake::photosIn(showFolder);   // what the show's rescan costs
        lastRescan = nowMs();
        inUpdates += lastRescan - passStart;
        ++passes;
    }
};

// Dumps the card into a newly chosen show folder under a folder watch and runs the event loop
// until every photo has its proxy and the watch has stayed quiet for a while. False when the
// watch did not start.
bool dumpCard(const CardDump& dump, DumpView& view)
{
    QDir(dump.watched).removeRecursively();
    QDir().mkpath(dump.watched + "/proxy");   // the show's folder was chosen before the dump
    view.showFolder = dump.watched + "/proxy";
    const auto watch = showWatch(dump.watched, view);
    if (!watch) return false;
    view.dumpStart = nowMs();
    for (const QString& name : dump.names) QFile::copy(QDir(dump.card).filePath(name), QDir(dump.watched).filePath(name));
    runEventsUntil([&] { return view.arrivals >= dump.count() && nowMs() - view.lastRescan > 3 * kWatchLatency; }, 300000);
    return true;
}

// The card dump's passes, from the first report to the last rescan, against one pass that builds
// the same proxies; and the longest the main thread went without running a 30 ms timer meanwhile,
// against the fade's 30 ms period.
void cardDumpFigure(const CardDump& dump)
{
    constexpr int kFadePeriod = 30;
    if (dump.count() == 0) return;
    // The reference pass runs before and after the dump; their mean evens out a machine that
    // speeds up or slows down meanwhile.
    const auto referencePass = [&] {
        QDir(intake::proxyFolderOf(dump.card)).removeRecursively();
        const double start = nowMs();
        intake::ThumbUpdate(kLongSide, kQuality).ProxyStart(dump.card);
        return nowMs() - start;
    };
    double onePass = referencePass();

    DumpView view;
    // The fade's timer, standing in for everything the main thread must keep doing meanwhile.
    double lastTick = 0, longestGap = 0;
    QTimer fade;
    fade.setTimerType(Qt::PreciseTimer);
    QObject::connect(&fade, &QTimer::timeout, [&] {
        const double now = nowMs();
        if (lastTick > 0 && view.passStart > 0) longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    fade.start(kFadePeriod);
    if (!dumpCard(dump, view)) {
        reportLine("card dump: the folder watch did not start");
        return;
    }
    fade.stop();
    onePass = (onePass + referencePass()) / 2;
    reportRatio(QStringLiteral("card dump: folder passes for %1 photos copied in at once, first report to last rescan "
                               "(folder passes: %2) vs one pass")
                    .arg(dump.count()).arg(view.passes),
                view.inUpdates, onePass, 1.2);
    reportRatio(QStringLiteral("card dump, longest main-thread stall: %1 photos copied in at once, longest time between two "
                               "ticks of a %2 ms timer vs the fade's %2 ms period")
                    .arg(dump.count()).arg(kFadePeriod),
                longestGap, kFadePeriod, 5);
}

// Programs that want every core at normal priority, as a photo editor exporting beside the show
// does: shell loops in this session, started here and killed when this goes.
class BusyPrograms {
public:
    static constexpr int kCount = 8;
    BusyPrograms()
    {
        for (int i = 0; i < kCount; ++i) {
            auto loop = std::make_unique<QProcess>();
            loop->start("sh", {"-c", "while :; do :; done"});
            if (loop->waitForStarted(30000)) loops_.push_back(std::move(loop));
        }
        // A moment for the scheduler to spread them over the cores.
        runEventsUntil([] { return false; }, 500);
    }
    ~BusyPrograms()
    {
        for (const auto& loop : loops_) {
            loop->kill();
            loop->waitForFinished(30000);
        }
    }
    BusyPrograms(const BusyPrograms&) = delete;
    BusyPrograms& operator=(const BusyPrograms&) = delete;
    int running() const { return int(loops_.size()); }

private:
    std::vector<std::unique_ptr<QProcess>> loops_;
};

// One photo copied into a running show's folder: from its copy to its proxy on the show's thread,
// beside the busy programs against an otherwise idle machine. The two kinds of run take turns, so
// that a machine whose load drifts weighs on both.
void busyArrivalFigure(const QString& photo, const QString& work)
{
    struct ArrivalView : intake::FolderUpdateView {
        double arrivedAt = 0, rescannedAt = 0;
        void recordNewArrival(const QString&, const QString&) override { arrivedAt = nowMs(); }
        void showBusyIndicator() override {}
        void rescan() override { rescannedAt = nowMs(); }
    } view;
    const QString watched = QDir(work).filePath("watched-beside");
    QDir(watched).removeRecursively();
    QDir().mkpath(watched + "/proxy");
    const auto watch = showWatch(watched, view);
    if (!watch) {
        reportLine("arrival beside busy processes: the folder watch did not start");
        return;
    }
    std::vector<double> idle, beside;
    int arrival = 0, loops = 0;
    for (int round = 0; round < 3; ++round) {
        for (const bool busy : {false, true}) {
            std::optional<BusyPrograms> programs;
            if (busy) loops = programs.emplace().running();
            view.arrivedAt = view.rescannedAt = 0;
            const double start = nowMs();
            QFile::copy(photo, QDir(watched).filePath(QStringLiteral("arrival %1.jpg").arg(arrival++)));
            // Until the pass has ended, so that the next arrival starts a pass of its own.
            runEventsUntil([&] { return view.rescannedAt != 0; }, 300000);
            (busy ? beside : idle).push_back((view.arrivedAt > 0 ? view.arrivedAt : nowMs()) - start);
        }
    }
    reportRatio(QStringLiteral("arrival beside %1 busy processes vs idle: one photo copied into a running show's folder, "
                               "copy to proxy, median of %2 (the busy ones %3 to %4 ms)")
                    .arg(loops).arg(beside.size()).arg(*std::min_element(beside.begin(), beside.end()), 0, 'f', 0)
                    .arg(*std::max_element(beside.begin(), beside.end()), 0, 'f', 0),
                median(beside), median(idle), 2.0);
}

// A card dumped into a running show's folder: from the copy's start to its last proxy on the
// show's thread, beside the busy programs against an otherwise idle machine, taking turns.
void busyDumpFigure(const CardDump& dump)
{
    if (dump.count() == 0) return;
    std::vector<double> idle, beside;
    int loops = 0;
    for (int round = 0; round < 2; ++round) {
        for (const bool busy : {false, true}) {
            std::optional<BusyPrograms> programs;
            if (busy) loops = programs.emplace().running();
            DumpView view;
            if (!dumpCard(dump, view)) {
                reportLine("card dump beside busy processes: the folder watch did not start");
                return;
            }
            if (view.arrivals < dump.count())
                reportLine(QStringLiteral("card dump beside busy processes: only %1 of %2 proxies").arg(view.arrivals).arg(dump.count()));
            (busy ? beside : idle).push_back(view.lastArrival - view.dumpStart);
        }
    }
    reportRatio(QStringLiteral("%1-photo dump beside %2 busy processes vs idle: copy's start to the last proxy, median of %3")
                    .arg(dump.count()).arg(loops).arg(beside.size()),
                median(beside), median(idle), 4.0);
}

// Proxies that a power failure cannot leave cut short. A card dump's pass with each proxy synced
// before it takes its name, against the old way (renamed unsynced), taking turns; and the walk
// that finds the photos without a whole proxy (at Start, and on the main thread at every pass),
// over the card's folder and over a night's folder of ten times as many photos: at every pass
// against the old way (its name alone), and the first look at each proxy, out of the page cache,
// against a fade frame. A quick run times each way of the pass once.
void cutProxyFigures(const CardDump& dump, bool quick = false)
{
    if (dump.count() == 0) return;
    const auto pass = [&](bool synced) {
        QDir(intake::proxyFolderOf(dump.card)).removeRecursively();
        ::sync();   // what the run before left to write is not this run's
        intake::ProxySettings settings {kLongSide, kQuality, false};
        settings.synced = synced;
        intake::ProxyBuilder builder(settings);
        const double start = nowMs();
        builder.ProxyStart(dump.card);
        return nowMs() - start;
    };
    std::vector<double> synced, unsynced;
    for (int run = 0; run < (quick ? 1 : 4); ++run) {
        // Each way first in turn: the page cache and the disk's own state favour neither.
        const bool syncedFirst = run % 2 == 1;
        (syncedFirst ? synced : unsynced).push_back(pass(syncedFirst));
        (syncedFirst ? unsynced : synced).push_back(pass(!syncedFirst));
    }
    reportRatio(QStringLiteral("card dump, proxies synced before they take their names: one pass over %1 photos vs "
                               "the same pass renaming them unsynced (the old way)").arg(dump.count()),
                median(synced), median(unsynced), 1.25);

    // A night's folder: the card's photos and proxies again under other names (hard links).
    const QString night = dump.card + "-night";
    QDir(night).removeRecursively();
    QDir().mkpath(night + "/proxy");
    for (int copy = 0; copy < 10; ++copy) {
        for (const QString& name : dump.names) {
            const QString as = QStringLiteral("%1-%2").arg(copy).arg(name);
            ::link(QFile::encodeName(QDir(dump.card).filePath(name)).constData(), QFile::encodeName(QDir(night).filePath(as)).constData());
            ::link(QFile::encodeName(QDir(intake::proxyFolderOf(dump.card)).filePath(name)).constData(),
                   QFile::encodeName(QDir(intake::proxyFolderOf(night)).filePath(as)).constData());
        }
    }
    const auto byNameOnly = [](const QString& folder) {
        const QSet<QString> proxies = intake::proxyNames(folder);
        const QFileInfoList entries = intake::folderListing(folder);
        return std::any_of(entries.begin(), entries.end(),
                           [&](const QFileInfo& e) { return intake::isPhoto(e) && !proxies.contains(e.fileName()); });
    };
    const auto outOfCache = [](const QString& folder) {
        for (const QString& proxy : intake::photosIn(intake::proxyFolderOf(folder))) {
            const int fd = ::open(QFile::encodeName(proxy).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    };
    for (const QString& folder : {dump.card, night}) {
        const QStringList photos = intake::photosIn(folder);
        // Once a proxy has been found whole, a pass looks only at whether it has changed since.
        const double oldWay = medianMs(9, [&] { byNameOnly(folder); });
        const double everyPass = medianMs(9, [&] { intake::hasPhotoWithoutProxy(folder); });
        reportRatio(QStringLiteral("photos without a whole proxy, at every pass over %1 photos with theirs: each proxy looked "
                                   "at vs its name alone (the old way)").arg(photos.size()),
                    everyPass, oldWay, 3);
        // The first look at each proxy in a run of the program (a Start after a power failure).
        std::vector<double> firstLook;
        for (int run = 0; run < 5; ++run) {
            outOfCache(folder);
            const double start = nowMs();
            for (const QString& photo : photos) intake::isCutProxy(intake::proxyPathFor(photo));
            firstLook.push_back(nowMs() - start + oldWay);
        }
        reportRatio(QStringLiteral("photos without a whole proxy, the first look at %1 proxies out of the page cache: each "
                                   "proxy's first and last bytes read vs the fade's 30 ms frame").arg(photos.size()),
                    median(firstLook), 30, 10);
    }
    QDir(night).removeRecursively();
}

// The audience screen keeps its pace through a card dump: the show's thread composes a
// three-per-row grid screen again and again while the workers convert the dump; its slowest
// composition against the cross-fade the audience would see it in (the old figure, against the same
// composition with no dump running, goes beside it). The workers share the cores with the show's
// thread, so it is their priority that decides how long the show waits for a core.
void gridDuringDumpFigure(const CardDump& dump, const QString& proxyFolder)
{
    const QStringList proxies = intake::photosIn(proxyFolder);
    if (dump.count() == 0 || proxies.isEmpty()) {
        reportLine("grid screen during a card dump: no photo or proxy, skipped");
        return;
    }
    std::vector<platform::FolderItem> files(1);   // the empty entry first, as a show's list has it
    for (int i = 0; i < 6; ++i) files.emplace_back(proxies[i % proxies.size()].toStdString());
    const ScreenSetup setup {ordinaryGridSettings(), projectDecorations(), 1920, 1080, false};
    const auto compose = [&] {
        int index = 1, rows = 2;
        GridShow show {files, index, rows, setup};
        return AddRowGrid(show);
    };
    if (compose().isNull()) reportLine("grid screen during a card dump: composition gave no picture");
    const double quietBefore = medianMs(11, compose);

    DumpView view;
    std::vector<double> during;
    QTimer again;   // one composition after another, with the events between them
    QObject::connect(&again, &QTimer::timeout, [&] {
        const bool converting = view.passStart > 0 && view.arrivals < dump.count();
        const double start = nowMs();
        compose();
        if (converting) during.push_back(nowMs() - start);
    });
    again.start(0);
    if (!dumpCard(dump, view)) {
        reportLine("grid screen during a card dump: the folder watch did not start");
        return;
    }
    again.stop();
    const double quiet = (quietBefore + medianMs(11, compose)) / 2;
    if (during.empty()) {
        reportLine("grid screen during a card dump: the dump was over before a composition");
        return;
    }
    std::sort(during.begin(), during.end());
    // What the audience would see: a screen late by half a cross-fade still changes in its time.
    constexpr double kCrossFadeMs = kCrossFadeFrames * 30;
    reportRatio(QStringLiteral("three-per-row grid screen 1920x1080 during a card dump of %1 photos: the slowest of %2 "
                               "compositions (their median %3 ms; %4 times the median with no dump, %5 ms) vs the cross-fade")
                    .arg(dump.count()).arg(during.size()).arg(during[during.size() / 2], 0, 'f', 1)
                    .arg(during.back() / quiet, 0, 'f', 2).arg(quiet, 0, 'f', 1),
                during.back(), kCrossFadeMs, 0.5);
}

bool oldWay = false;

// What gives the conversions' memory back in this process: the program's way, or the old one.
std::function<void()> benchGiveBack()
{
    if (oldWay) return [] { ::malloc_trim(0); };
    return [] { intake::ConversionService::shared().giveMemoryBack(); };
}

// The page faults of the calling thread so far.
long threadFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// What a show looks like in the give-back figures: a three-per-row grid of the newest proxies, or
// the newest proxy alone, as a one-photo look composes it.
enum class Look { Grid, OnePhoto };

ShowSettings onePhotoSettings()
{
    ShowSettings s = ordinaryGridSettings();
    s.Columns = s.Rows = 1;
    s.TextAlign = "Center";
    s.FeaturePhoto = true;
    return s;
}

// One show on a screen of its own, as the show window runs it: at every tick it composes its look
// from the newest proxies of its folder and fades it in over the last screen, 30 ms a frame, painted
// into a backing store of the screen's size. Each composition and frame is timed on the main thread.
class BenchShow : public QObject {
public:
    struct Timed {
        double start, ms;
        long faults = 0;   // the main thread's page faults meanwhile
    };

    BenchShow(const QString& watched, QSize screen, Look look, int tickMs, int firstTickMs)
        : watched_(watched), look_(look), settings_(look == Look::Grid ? ordinaryGridSettings() : onePhotoSettings()),
          decorations_(projectDecorations()), backing_(screen, QImage::Format_RGB32), screen_(screen)
    {
        view_.proxies = intake::photosIn(intake::proxyFolderOf(watched));
        connect(&frames_, &QTimer::timeout, this, [this] { frame(); });
        connect(&tick_, &QTimer::timeout, this, [this] { step(); });
        QTimer::singleShot(firstTickMs, this, [this, tickMs] {
            step();
            tick_.start(tickMs);
        });
    }

    bool watch() { return (watch_ = showWatch(watched_, view_, screen_.width())) != nullptr; }
    qsizetype proxies() const { return view_.proxies.size(); }
    double lastArrival() const { return view_.lastArrival; }
    std::vector<Timed> compositions, frameTimes;

private:
    struct View : intake::FolderUpdateView {
        QStringList proxies;
        double lastArrival = 0;
        void recordNewArrival(const QString&, const QString& proxyPath) override
        {
            proxies << proxyPath;
            lastArrival = nowMs();
        }
        void showBusyIndicator() override {}
        void rescan() override {}
    };

    void step()
    {
        if (view_.proxies.isEmpty()) return;
        const double start = nowMs();
        const long faults = threadFaults();
        const ScreenSetup setup {settings_, decorations_, screen_.width(), screen_.height(), false};
        if (look_ == Look::Grid) {
            std::vector<platform::FolderItem> files(1);   // the empty entry first, as a show's list has it
            for (qsizetype i = std::max<qsizetype>(0, view_.proxies.size() - 6); i < view_.proxies.size(); ++i)
                files.emplace_back(view_.proxies[i].toStdString());
            int index = 1, rows = 2;
            GridShow show {files, index, rows, setup};
            fadeTo_ = AddRowGrid(show);
        } else {
            fadeTo_ = OneUpGrid(view_.proxies.last().toStdString(), setup);
        }
        fadeFrom_ = crossFadeStart(fadeTo_, shown_);
        frame_ = 0;
        frames_.start(30);
        compositions.push_back({start, nowMs() - start, threadFaults() - faults});
    }

    void frame()
    {
        const double start = nowMs();
        const platform::Picture picture = crossFadeFrame(fadeTo_, fadeFrom_, frame_);
        QPainter(&backing_).drawImage(0, 0, picture.image());
        if (++frame_ >= kCrossFadeFrames) {
            frames_.stop();
            shown_ = fadeTo_;
            fadeFrom_ = fadeTo_ = {};
        }
        frameTimes.push_back({start, nowMs() - start});
    }

    const QString watched_;
    const Look look_;
    const ShowSettings settings_;
    const ScreenDecorations decorations_;
    QImage backing_;
    const QSize screen_;
    View view_;
    std::unique_ptr<intake::FSEvents> watch_;
    platform::Picture shown_, fadeFrom_, fadeTo_;
    int frame_ = kCrossFadeFrames;
    QTimer frames_, tick_;
};

// Shows running on screens of the given size while a card is dumped into each one's folder, in a
// process of their own, printed for the parent process to read: the process's resident memory as
// the median of a window before the dump and of a window from 10 s after the last proxy, and what
// the main thread went through while the conversions' memory was given back: its longest frame or
// malloc over the give-back, and its slowest composition in the 5 s after it (a show whose own
// memory was given back as well takes it all again, page by page). `looks` is "grid", "one" or
// "grid+one" (two shows).
int giveBackCommand(const QString& card, const QString& work, QSize screen, const QString& looks, int windowMs)
{
    constexpr int kTick = 3000, kAfter = 10000;
    const QStringList photos = intake::photosIn(card);
    std::vector<std::unique_ptr<BenchShow>> shows;
    int n = 0;
    for (const QString& look : looks.split('+')) {
        const QString watched = QDir(work).filePath(QStringLiteral("giveback-%1-%2").arg(screen.width()).arg(++n));
        QDir(watched).removeRecursively();
        QDir().mkpath(watched);
        // The show's first photos, with their proxies, as the folder choice left them.
        for (int i = 0; i < 6 && i < photos.size(); ++i)
            QFile::copy(photos[i], QDir(watched).filePath(QStringLiteral("first-%1.jpg").arg(i)));
        intake::ThumbUpdate(screen.width(), kQuality).ProxyStart(watched);
        shows.push_back(std::make_unique<BenchShow>(watched, screen, look == "one" ? Look::OnePhoto : Look::Grid, kTick,
                                                    (n - 1) * kTick / 2));
    }

    // The main thread's own mallocs, as any handler of the show's makes them.
    std::vector<BenchShow::Timed> mallocs;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const double start = nowMs();
        void* block = std::malloc(256 << 10);
        std::memset(block, 1, 256 << 10);
        std::free(block);
        mallocs.push_back({start, nowMs() - start});
    });
    probe.start(10);
    std::vector<std::pair<double, double>> givenBack;   // start and end of each give-back
    std::mutex givenBackLock;
    auto& service = intake::ConversionService::shared();
    service.setGiveBack([&, giveBack = benchGiveBack()] {
        const double start = nowMs();
        giveBack();
        std::lock_guard lock(givenBackLock);
        givenBack.emplace_back(start, nowMs());
    });
    std::vector<std::pair<double, long>> resident;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] { resident.emplace_back(nowMs(), residentKb()); });
    sample.start(100);
    const auto medianKb = [&](double from, double to) {
        std::vector<double> kb;
        for (const auto& [at, value] : resident)
            if (at >= from && at < to) kb.push_back(double(value));
        return long(median(kb));
    };

    // The shows settle before the window before the dump.
    runEventsUntil([] { return false; }, 2 * kTick + windowMs);
    const double dumpAt = nowMs();
    for (const auto& show : shows)
        if (!show->watch()) return 1;
    qsizetype all = 0;
    for (const auto& show : shows) all += show->proxies() + photos.size();
    for (int i = 1; i <= n; ++i)
        for (const QString& photo : photos)
            QFile::copy(photo, QDir(work).filePath(QStringLiteral("giveback-%1-%2/%3").arg(screen.width()).arg(i).arg(QFileInfo(photo).fileName())));
    const auto proxies = [&] {
        qsizetype count = 0;
        for (const auto& show : shows) count += show->proxies();
        return count;
    };
    runEventsUntil([&] { return proxies() >= all; }, 900000);
    double lastProxy = 0;
    for (const auto& show : shows) lastProxy = std::max(lastProxy, show->lastArrival());
    runEventsUntil([&] { return nowMs() >= lastProxy + kAfter + windowMs; }, -1);
    probe.stop();
    sample.stop();
    std::lock_guard lock(givenBackLock);
    // What the main thread did through each give-back after the dump's last proxy, against what the
    // same kind of handler took after the dump: the longest it was held beyond that; and the page
    // faults of the first composition after it, against a composition's before the dump.
    std::vector<std::vector<BenchShow::Timed>> kinds {mallocs, {}, {}};
    for (const auto& show : shows) {
        kinds[1].insert(kinds[1].end(), show->frameTimes.begin(), show->frameTimes.end());
        kinds[2].insert(kinds[2].end(), show->compositions.begin(), show->compositions.end());
    }
    double held = 0, givingMs = 0;
    long faultsAfter = 0;
    int giveBacks = 0;
    for (const auto& [from, to] : givenBack) {
        if (from < lastProxy) continue;   // one between the passes of the dump
        ++giveBacks;
        givingMs += to - from;
        for (const auto& kind : kinds) {
            std::vector<double> usual;
            for (const auto& t : kind)
                if (t.start >= lastProxy) usual.push_back(t.ms);
            const double typical = median(usual);
            for (const auto& t : kind)
                if (t.start < to && t.start + t.ms > from) held = std::max(held, t.ms - typical);
        }
        for (const auto& show : shows) {
            const auto first = std::find_if(show->compositions.begin(), show->compositions.end(),
                                            [&](const BenchShow::Timed& c) { return c.start + c.ms > from; });
            if (first != show->compositions.end()) faultsAfter = std::max(faultsAfter, first->faults);
        }
    }
    std::vector<double> faultsBefore;
    for (const auto& c : kinds[2])
        if (c.start < dumpAt) faultsBefore.push_back(double(c.faults));
    long peak = 0;
    for (const auto& [at, kb] : resident) peak = std::max(peak, kb);
    std::printf("GIVEBACK before=%ld after=%ld peak=%ld givebacks=%d givingms=%.1f heldms=%.1f faultsbefore=%.0f "
                "faultsafter=%ld proxies=%lld of %lld\n",
                medianKb(dumpAt - windowMs, dumpAt), medianKb(lastProxy + kAfter, lastProxy + kAfter + windowMs), peak,
                giveBacks, givingMs, held, median(faultsBefore), faultsAfter, static_cast<long long>(proxies()),
                static_cast<long long>(all));
    return 0;
}

// Resident memory of running shows 10 s after a card dump's last proxy against before the dump, and
// what giving the conversions' memory back costs the show's thread, at 1920x1080 and 3840x2160: a
// three-per-row grid, a one-photo look, and both at once (two shows, the card dumped into each
// folder), each beside the old way (two malloc arenas, malloc_trim after every pass) measured in
// the same run. Windows of 10 s; a quick run takes one grid at 1920x1080 with windows of 3 s.
void memoryAfterDumpFigure(const CardDump& dump, const QString& work, bool quick)
{
    constexpr long kTargetMb = 100;
    constexpr double kFadeFrameMs = 30;
    const std::vector<QSize> screens = quick ? std::vector<QSize> {{1920, 1080}} : std::vector<QSize> {{1920, 1080}, {3840, 2160}};
    const QStringList looks = quick ? QStringList {"grid"} : QStringList {"grid", "one", "grid+one"};
    const auto lookName = [](const QString& look) {
        return look == "grid" ? QStringLiteral("three-per-row grid") : look == "one" ? QStringLiteral("one-photo look")
                                                                                    : QStringLiteral("two shows (grid and one-photo)");
    };
    for (const QSize screen : screens) {
        for (const QString& look : looks) {
            QHash<QString, QHash<QString, QString>> figures;
            bool ok = true;
            for (const QString scheme : {"new", "old"}) {
                const ProcessRun run = runProcess(QCoreApplication::applicationFilePath(),
                                                  {"give-back", dump.card, work, QString::number(screen.width()),
                                                   QString::number(screen.height()), look, scheme, QString::number(quick ? 3000 : 10000)},
                                                  false);
                figures[scheme] = figuresOf(run.output, "GIVEBACK");
                if (!run.ok || figures[scheme].value("before").toLong() == 0) {
                    reportLine("give-back after a card dump: the show's process failed: " + run.output.trimmed());
                    ok = false;
                }
            }
            if (!ok) continue;
            const auto mb = [&](const char* scheme, const char* key) { return figures[scheme].value(key).toLong() / 1024; };
            const auto ms = [&](const char* scheme, const char* key) { return figures[scheme].value(key).toDouble(); };
            const long more = mb("new", "after") - mb("new", "before"), oldMore = mb("old", "after") - mb("old", "before");
            reportLine(QStringLiteral("resident memory 10 s after a %1-photo dump vs before it, %2x%3, %4 (proxies %2 wide): "
                                      "%5 MB against %6 MB, %7 MB more (peak %8 MB; target at most %9 MB more: %10); "
                                      "the old way %11 MB against %12 MB, %13 MB more (peak %14 MB)")
                           .arg(dump.count()).arg(screen.width()).arg(screen.height()).arg(lookName(look))
                           .arg(mb("new", "after")).arg(mb("new", "before")).arg(more).arg(mb("new", "peak")).arg(kTargetMb)
                           .arg(more <= kTargetMb ? QStringLiteral("met") : QStringLiteral("MISSED"))
                           .arg(mb("old", "after")).arg(mb("old", "before")).arg(oldMore).arg(mb("old", "peak")));
            reportLine(QStringLiteral("giving the dump's memory back, %1x%2, %3: the main thread held beyond its usual through it "
                                      "at most %4 ms (the give-back took %5 ms; target at most one %6 ms fade frame: %7), its "
                                      "first composition after it %8 page faults against %9 before the dump; the old way %10 ms "
                                      "through a give-back of %11 ms, %12 page faults against %13")
                           .arg(screen.width()).arg(screen.height()).arg(lookName(look))
                           .arg(ms("new", "heldms"), 0, 'f', 1).arg(ms("new", "givingms"), 0, 'f', 1).arg(kFadeFrameMs, 0, 'f', 0)
                           .arg(ms("new", "heldms") <= kFadeFrameMs ? QStringLiteral("met") : QStringLiteral("MISSED"))
                           .arg(ms("new", "faultsafter"), 0, 'f', 0).arg(ms("new", "faultsbefore"), 0, 'f', 0)
                           .arg(ms("old", "heldms"), 0, 'f', 1).arg(ms("old", "givingms"), 0, 'f', 1)
                           .arg(ms("old", "faultsafter"), 0, 'f', 0).arg(ms("old", "faultsbefore"), 0, 'f', 0));
        }
    }
}

// One or two real show windows on screens of their own, in a process with those screens (offscreen),
// while photos arrive in their folders: show 1 a three-per-row grid of two rows, show 2 one photo
// a screen featuring arrivals, both every 3 s, proxies as wide as the screen, a photo copied every
// 2.5 s into each show's folder in turn (with one show, into its folder every other turn). Each
// show's canvas is watched: the longest it stood still (no new picture painted), and how long its
// fades took from their first frame to their last. Printed for the parent process to read.
int showsCommand(const QString& corpus, const QString& work, int shows, int seconds)
{
    constexpr int kInterval = 3, kArrivalEvery = 2500, kWarmUp = 5000, kFirst = 12;
    platform::MessageBoxScript::enable(true);
    const QStringList photos = intake::photosIn(corpus);
    const QSize screen = QGuiApplication::screens().value(0) ? QGuiApplication::screens()[0]->size() : QSize();
    if (photos.isEmpty() || QGuiApplication::screens().size() < shows || screen.isEmpty()) return 1;
    const QString folders[2] = {QDir(work).filePath("shows-a"), QDir(work).filePath("shows-b")};
    for (int show = 0; show < 2; ++show) {
        QDir(folders[show]).removeRecursively();
        QDir().mkpath(folders[show]);
        for (int i = 0; i < kFirst; ++i)
            QFile::copy(photos[(2 * i + show) % photos.size()], QDir(folders[show]).filePath(QStringLiteral("first-%1.jpg").arg(i, 3, 10, QChar('0'))));
        intake::ThumbUpdate(screen.width(), kQuality).ProxyStart(folders[show]);
    }

    auto db = std::make_shared<platform::Database>(QDir(work).filePath("shows.db").toStdString());
    QFile::remove(QDir(work).filePath("shows.db"));
    if (!db->CreateDatabaseFile() || !db->SQLExecute(PrefsModule::SettingsTableStatement)) return 1;
    for (const bool grid : {true, false}) {
        SettingsRow set;
        set.SettingsName = grid ? "Grid" : "Featured";
        set.Columns = grid ? 3 : 1;
        set.Rows = grid ? 2 : 1;
        set.Shrink = 10;
        set.FileName = true;
        set.DropShadow = true;
        set.Fontsize = 24;
        set.TextAlign = "Center";
        set.FeaturePhoto = !grid;
        if (!insertSettingsRow(*db, set)) return 1;
    }
    if (!db->Commit()) return 1;
    PrefsModule::PelSettingsDB = db;
    Items::Reset();
    Items::WatchDirectory = platform::FolderItem(folders[0].toStdString());
    Items::WatchDirectory1 = platform::FolderItem(folders[1].toStdString());
    Items::MaxThumbSize1 = Items::MaxThumbSize2 = screen.width();
    Items::CompressionSet1 = Items::CompressionSet2 = kQuality;

    // The operator's panels: each show on its own monitor, and the preview letter-boxed as the
    // operator window draws it.
    struct Panel : ShowOperator {
        int monitor(int show) override { return show; }
        std::string intervalText(int) override { return std::to_string(kInterval); }
        std::string settingsName(int show) override { return show == 1 ? "Grid" : "Featured"; }
        void bringForward() override {}
        void bringForwardBehindKeyboard() override {}
        void enableSteering(int) override {}
        void showClosed(int) override {}
        void setBusy(int, bool) override {}
        void preview(int, const platform::Picture& screen) override { letterBoxed(screen, 350, 219); }
    } panel;
    setShowOperator(&panel);

    // What each show's canvas paints: a still ends when another picture is painted; a fade runs
    // from its first frame to the frame that is the new screen itself.
    struct Watch : QObject {
        class SlideShowWindow* window = nullptr;
        double from = 1e300, lastChange = 0, longest = 0, fadeStart = 0;   // nothing counts before `from`
        qint64 painted = 0;
        std::vector<double> fades;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() != QEvent::Paint || !window->FinalImage) return false;
            const qint64 key = window->FinalImage.image().cacheKey();
            if (key == painted) return false;
            painted = key;
            const double now = nowMs();
            if (now >= from && lastChange >= from) longest = std::max(longest, now - lastChange);
            lastChange = now;
            // The fade's last frame is painted once its timer has stopped.
            const bool whole = window->TransitionTImer->Mode() == 0;
            if (fadeStart == 0 && !whole) fadeStart = now;
            if (whole && fadeStart > 0) {
                if (fadeStart >= from) fades.push_back(now - fadeStart);
                fadeStart = 0;
            }
            return false;
        }
    } watches[2];
    for (int show = 1; show <= shows; ++show) {
        class SlideShowWindow& window = SlideShowWindowOf(show);
        watches[show - 1].window = &window;
        window.Canvas1->installEventFilter(&watches[show - 1]);
        if (!window.run(platform::FolderItem(intake::proxyFolderOf(folders[show - 1]).toStdString()))) return 1;
    }

    int arrived = 0;
    QTimer arrivals;
    QObject::connect(&arrivals, &QTimer::timeout, [&] {
        const int turn = arrived++;
        const int show = turn % 2;
        if (show >= shows) return;
        const QString photo = photos[(turn * 7 + 3) % photos.size()];
        QFile::copy(photo, QDir(folders[show]).filePath(QStringLiteral("arrival-%1.jpg").arg(turn, 4, 10, QChar('0'))));
    });
    arrivals.start(kArrivalEvery);
    const double start = nowMs();
    for (Watch& w : watches) w.from = start + kWarmUp;
    runEventsUntil([&] { return nowMs() - start >= kWarmUp + seconds * 1000.0; }, -1);
    arrivals.stop();
    const double end = nowMs();
    for (int show = 1; show <= shows; ++show) {
        Watch& w = watches[show - 1];
        // A still that lasts to the end counts too.
        w.longest = std::max(w.longest, end - std::max(w.lastChange, w.from));
        std::sort(w.fades.begin(), w.fades.end());
        std::printf("SHOW%d longest=%.0f fades=%zu fadeMedian=%.0f fadeMax=%.0f\n", show, w.longest, w.fades.size(),
                    w.fades.empty() ? 0.0 : w.fades[w.fades.size() / 2], w.fades.empty() ? 0.0 : w.fades.back());
        SlideShowWindowOf(show).Close();
    }
    runEventsUntil([] { return false; }, 100);
    setShowOperator(nullptr);
    PrefsModule::PelSettingsDB.reset();
    return 0;
}

// Two shows on two screens of the given size, photos arriving in both folders, against show 1
// alone with its arrivals: show 1's longest still (its interval is 3 s; the target is the interval
// and one second more), and the longest fade of either show against the fade's 330 ms.
void twoShowsFigure(const QString& corpus, const QString& work, QSize screen, int seconds)
{
    constexpr double kInterval = 3000, kFade = kCrossFadeFrames * 30;
    const QString config = QDir(work).filePath(QStringLiteral("screens-%1.json").arg(screen.width()));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write(QStringLiteral(R"({ "synchronousWindowSystemEvents": true, "screens": [
  { "name": "One", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 },
  { "name": "Two", "x": %1, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })")
                   .arg(screen.width()).arg(screen.height()).toUtf8());
    file.close();
    QHash<QString, QString> figures[3];   // show 2 beside show 1; show 1 alone; show 1 beside show 2
    for (const int shows : {1, 2}) {
        const ProcessRun run = runProcess(QCoreApplication::applicationFilePath(),
                                          {"shows", corpus, work, QString::number(shows), QString::number(seconds)}, false,
                                          {"QT_QPA_PLATFORM=offscreen:configfile=" + config});
        if (!run.ok) {
            reportLine("two shows with arrivals: the shows' process failed: " + run.output.trimmed());
            return;
        }
        figures[shows] = figuresOf(run.output, "SHOW1");
        if (shows == 2) figures[0] = figuresOf(run.output, "SHOW2");
    }
    const QString at = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
    const double alone = figures[1].value("longest").toDouble(), beside = figures[2].value("longest").toDouble();
    reportRatio(QStringLiteral("two %1 shows (a three-per-row grid, a one-photo look featuring arrivals, 3 s each) with a photo "
                               "every 2.5 s into their folders in turn: show 1's longest still (show 2's %2 ms) vs show 1 alone "
                               "with its arrivals (%3 ms; the interval and 1 s is %4 ms)")
                    .arg(at).arg(figures[0].value("longest")).arg(alone, 0, 'f', 0).arg(kInterval + 1000, 0, 'f', 0),
                beside, alone, (kInterval + 1000) / kInterval);
    const double fadeMost = std::max(figures[2].value("fadeMax").toDouble(), figures[0].value("fadeMax").toDouble());
    reportRatio(QStringLiteral("two %1 shows with arrivals: the longest fade of either show, first frame to last (medians %2 and "
                               "%3 ms over %4 and %5 fades) vs the fade's 330 ms")
                    .arg(at).arg(figures[2].value("fadeMedian")).arg(figures[0].value("fadeMedian"))
                    .arg(figures[2].value("fades")).arg(figures[0].value("fades")),
                fadeMost, kFade, 1.5);
}

// Links to the corpus's photos in the work folder: proxies go beside them, never into the corpus.
QString linkCorpus(const QString& source, const QString& work)
{
    const QString linked = QDir(work).filePath("src");
    QDir(linked).removeRecursively();
    QDir().mkpath(linked);
    for (const QString& photo : intake::photosIn(source))
        QFile::link(photo, QDir(linked).filePath(QFileInfo(photo).fileName()));
    return linked;
}

// A quick run (the CI run, among the tests) leaves out what would load the machine other work
// shares, and takes the show's memory on one screen size only.
int runCommand(const QString& source, QString work, int dumpSize = 200, bool quick = false)
{
    QTemporaryDir tmp;
    if (work.isEmpty()) work = tmp.path();
    QDir().mkpath(work);
    const QString linked = linkCorpus(source, work);

    proxyFigures(linked, work);
    fullSizeFigure(linked, work);
    readFigure(intake::photosIn(linked));
    screenFigures(intake::proxyFolderOf(linked));
    absurdSettingsFigure(intake::proxyFolderOf(linked));
    QStringList candidates = intake::photosIn(linked).filter(QStringLiteral("rotated"));
    if (candidates.isEmpty()) candidates = intake::photosIn(linked);
    if (!candidates.isEmpty()) latencyFigure(candidates.first(), work);
    if (!quick) {
        if (!candidates.isEmpty()) busyArrivalFigure(candidates.first(), work);
        busyDumpFigure(CardDump(intake::photosIn(linked), work, std::min(dumpSize, 100), "card-beside"));
    } else {
        reportLine("arrivals and card dumps beside busy processes: skipped, the machine is shared with other work");
    }
    const CardDump dump(intake::photosIn(linked), work, dumpSize);
    cardDumpFigure(dump);
    cutProxyFigures(dump, quick);
    gridDuringDumpFigure(dump, intake::proxyFolderOf(linked));
    memoryAfterDumpFigure(dump, work, quick);
    twoShowsFigure(source, work, quick ? QSize(1920, 1080) : QSize(3840, 2160), quick ? 15 : 60);
    return 0;
}

// Only the card dump's figures, on proxies built first.
int dumpCommand(const QString& source, const QString& work, int dumpSize)
{
    QDir().mkpath(work);
    const QString linked = linkCorpus(source, work);
    intake::ThumbUpdate(kLongSide, kQuality).ProxyStart(linked);
    const CardDump dump(intake::photosIn(linked), work, dumpSize);
    cardDumpFigure(dump);
    gridDuringDumpFigure(dump, intake::proxyFolderOf(linked));
    memoryAfterDumpFigure(dump, work, false);
    return 0;
}

// Only the memory a card dump leaves and what giving it back costs the shows.
int memoryCommand(const QString& source, const QString& work, int dumpSize)
{
    QDir().mkpath(work);
    const CardDump dump(intake::photosIn(linkCorpus(source, work)), work, dumpSize);
    memoryAfterDumpFigure(dump, work, false);
    return 0;
}

// The figures a worker priority rule decides: arrivals and dumps beside busy programs, and the
// grid screen during a dump.
int priorityCommand(const QString& source, const QString& work)
{
    QDir().mkpath(work);
    const QString linked = linkCorpus(source, work);
    intake::ThumbUpdate(kLongSide, kQuality).ProxyStart(linked);
    QStringList candidates = intake::photosIn(linked).filter(QStringLiteral("rotated"));
    if (candidates.isEmpty()) candidates = intake::photosIn(linked);
    if (!candidates.isEmpty()) busyArrivalFigure(candidates.first(), work);
    busyDumpFigure(CardDump(intake::photosIn(linked), work, 100, "card-beside"));
    const CardDump dump(intake::photosIn(linked), work, 200);
    gridDuringDumpFigure(dump, intake::proxyFolderOf(linked));
    return 0;
}

// Only the figures of proxies a power failure cannot cut short.
int cutProxiesCommand(const QString& source, const QString& work, int dumpSize)
{
    QDir().mkpath(work);
    const QString linked = linkCorpus(source, work);
    cutProxyFigures(CardDump(intake::photosIn(linked), work, dumpSize));
    return 0;
}

int ciCommand()
{
    QTemporaryDir tmp;
    const QString corpus = QDir(tmp.path()).filePath("corpus");
    QDir().mkpath(corpus);
    writeBytes(corpus + "/landscape.jpg", platform::encodeJpeg(syntheticPhoto(4000, 3000, 1), 90));
    writeBytes(corpus + "/rotated-0.jpg", withOrientation6(platform::encodeJpeg(syntheticPhoto(3000, 2000, 2), 90)));
    return runCommand(corpus, QDir(tmp.path()).filePath("work"), 24, true);
}

int makeRotatedCommand(const QString& corpus, int count)
{
    QStringList made;
    for (const QString& photo : intake::photosIn(corpus)) {
        if (made.size() >= count) break;
        if (QFileInfo(photo).fileName().startsWith("rotated-")) continue;
        const QString to = QDir(corpus).filePath(QStringLiteral("rotated-%1.jpg").arg(made.size()));
        if (QFileInfo::exists(to) || makeRotatedPhoto(photo, to)) made << to;
    }
    std::printf("%lld rotated photos\n", static_cast<long long>(made.size()));
    return 0;
}

}

int main(int argc, char** argv)
{
    // The give-back figures run the old way beside the program's: two malloc arenas, and all of
    // malloc's free memory trimmed after every pass.
    oldWay = argc >= 8 && std::strcmp(argv[1], "give-back") == 0 && std::strcmp(argv[7], "old") == 0;
    if (oldWay) ::mallopt(M_ARENA_MAX, 2);
    else intake::ConversionService::limitMallocArenas();   // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (command == "build" && args.size() >= 3) return buildPass({args[1]}, args[2].toInt(), false);
    if (command == "build-full" && args.size() >= 2) return buildPass(args.mid(1), 0, true);
    if (command == "run" && args.size() >= 2) return runCommand(args[1], args.value(2));
    if (command == "make-rotated" && args.size() >= 2) return makeRotatedCommand(args[1], args.value(2, "3").toInt());
    if (command == "ci") return ciCommand();
    if (command == "give-back" && args.size() >= 7)
        return giveBackCommand(args[1], args[2], QSize(args[3].toInt(), args[4].toInt()), args[5], args.value(7, "10000").toInt());
    if (command == "shows" && args.size() >= 5) return showsCommand(args[1], args[2], args[3].toInt(), args[4].toInt());
    if (command == "two-shows" && args.size() >= 3) {
        twoShowsFigure(args[1], args[2], QSize(args.value(3, "3840").toInt(), args.value(4, "2160").toInt()), args.value(5, "60").toInt());
        return 0;
    }
    if (command == "priority" && args.size() >= 3) return priorityCommand(args[1], args[2]);
    if (command == "dump" && args.size() >= 3) return dumpCommand(args[1], args[2], args.value(3, "200").toInt());
    if (command == "memory" && args.size() >= 3) return memoryCommand(args[1], args[2], args.value(3, "200").toInt());
    if (command == "cut-proxies" && args.size() >= 3) return cutProxiesCommand(args[1], args[2], args.value(3, "200").toInt());
    if (command == "screens" && args.size() >= 2) {
        screenFigures(args[1]);
        return 0;
    }
    std::fprintf(stderr, "usage: pelbench run <corpus> [work] | ci | screens <proxy folder> | dump <corpus> <work> [photos] | "
                         "memory <corpus> <work> [photos] | cut-proxies <corpus> <work> [photos] | "
                         "two-shows <corpus> <work> [w h seconds] | make-rotated <corpus> [count] | build <folder> <threads>\n");
    return 2;
}
