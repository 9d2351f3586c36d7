// A settings set as it comes out of the settings database, whatever the row holds: every column
// with any storage class and any value is stored in a real Setup table, read back the way the
// editor reads a set (by its ID) and the way a show reads it (by name), and the show's values are
// then composed on a small screen by every composer a show uses, as its window would.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "SettingsRecordInput.h"
#include "editor/EditorPreviews.h"
#include "editor/SettingsRow.h"
#include "grids/AddRowGrid.h"
#include "grids/TwoUpGrid.h"
#include "platform/Database.h"
#include "platform/FolderItem.h"
#include "platform/Jpeg.h"
#include "settings/PrefsModule.h"
#include "show/FeatureScreen.h"
#include "show/HoldingPicture.h"
#include "show/OnePhotoScreen.h"
#include "show/ShowSettingsRead.h"

namespace {

struct Fixture {
    QTemporaryDir folder;
    platform::Database db{":memory:"};
    std::vector<std::string> columns;
    std::vector<platform::FolderItem> files;   // the show's list: the empty entry, then photos
    ScreenDecorations decorations;
    platform::Picture holdingBuiltIn;
};

Fixture* fixture = nullptr;

QImage grey(int w, int h, int level)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(level, level, level));
    return image;
}

std::string writePhoto(const QString& name, int w, int h)
{
    const QString path = fixture->folder.filePath(name);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    if (!platform::encodeJpegFile(image, path, 90)) std::abort();
    return path.toStdString();
}

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // The composers log every photo they skip; the fuzzer's output stays readable without them.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    fixture = new Fixture;
    if (!fixture->db.CreateDatabaseFile() || !fixture->db.SQLExecute(PrefsModule::SettingsTableStatement)
        || !fixture->db.Commit())
        std::abort();
    for (const auto& column : settingsColumns(SettingsRow {})) fixture->columns.push_back(column.first);
    fixture->files = {platform::FolderItem(), platform::FolderItem(writePhoto("wide.jpg", 40, 24)),
                      platform::FolderItem(writePhoto("tall.jpg", 18, 36)),
                      platform::FolderItem(fixture->folder.filePath("gone.jpg").toStdString()),
                      platform::FolderItem(writePhoto("square.jpg", 20, 20))};
    // Stand-ins for the project's shadow pieces and text backing, so the decorated paths run too.
    ScreenDecorations& d = fixture->decorations;
    d.RightShadow = platform::Picture(grey(6, 48, 120));
    d.LowerShadow = platform::Picture(grey(48, 6, 120));
    d.CornerShadow = platform::Picture(grey(6, 6, 160));
    d.TheShadowRight = platform::Picture(grey(6, 48, 40));
    d.TheShadowLower = platform::Picture(grey(48, 6, 40));
    d.TheShadowCorner = platform::Picture(grey(6, 6, 40));
    d.TextBacking = platform::Picture(grey(32, 16, 0));
    fixture->holdingBuiltIn = platform::Picture(grey(30, 20, 200));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = *fixture;
    const fuzzinput::SettingsRecord record = fuzzinput::readSettingsRecord(data, size, f.columns.size());
    std::vector<std::pair<std::string, platform::SqlValue>> row;
    for (size_t i = 0; i < f.columns.size(); ++i) row.emplace_back(f.columns[i], record.values[i]);

    struct Rollback {
        platform::Database& db;
        ~Rollback() { db.Rollback(); }
    } rollback {f.db};
    if (!f.db.InsertRecord("Setup", row)) return 0;
    const std::string id = std::to_string(f.db.LastRowID());

    // The editor's read, and the thumbnails it shows of the stored pictures.
    const std::optional<SettingsRow> edited = readSettingsRow(f.db, id);
    if (!edited) std::abort();
    ThumbResizeJPG(QByteArrayView(edited->Background.data(), qsizetype(edited->Background.size())), 60, 60);
    ThumbResizeJPG(QByteArrayView(edited->HoldingImage.data(), qsizetype(edited->HoldingImage.size())), 60, 60);

    // The show's read by name; a name stored as bytes is no text and finds no set.
    const QSize screen = record.portrait ? QSize(record.screenHeight, record.screenWidth)
                                         : QSize(record.screenWidth, record.screenHeight);
    const std::optional<ShowSettings> settings = readShowSettings(f.db, edited->SettingsName, screen);
    if (!settings) return 0;

    const ScreenSetup setup {*settings, f.decorations, record.screenWidth, record.screenHeight, record.portrait};
    const platform::Picture page = holdingPage(f.holdingBuiltIn, record.screenWidth, record.screenHeight);
    holdingPicture(settings->HoldingImage, page, record.screenWidth, record.screenHeight);
    OneUpGrid(f.files[1].AbsolutePath(), setup);
    FeatureScreen(f.files[2].AbsolutePath(), setup);
    int rows = settings->Rows;
    for (int start : {1, 3}) {
        int index = start;
        GridShow grid {f.files, index, rows, setup};
        if (settings->Columns == 2) TwoUpGrid(grid);
        else AddRowGrid(grid);
        if (index < start) std::abort();   // every grid looks at its first place
    }
    return 0;
}
