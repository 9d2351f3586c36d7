// Writes the fuzzers' starting corpora: fuzz_seeds <photo folder> <settings folder>.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

#include "JpegFixtures.h"
#include "SettingsRecordInput.h"
#include "editor/SettingsRow.h"

namespace {

// Replaces a file of the same name; a partial write counts as a failure.
bool write(const QString& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(QDir(folder).filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray photo(fixtures::JpegKind kind, int w = 48, int h = 32)
{
    return fixtures::makeJpeg(fixtures::quadrants(w, h, Qt::red, Qt::green, Qt::blue, Qt::yellow), kind, 80);
}

}

int main(int argc, char** argv)
{
    // Has to be set before the application object exists, since Qt picks its platform plugin while
    // constructing it; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application is built, because Qt removes the arguments it recognises from
    // argc and argv.
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <photo folder> <settings folder>\n");
        return 2;
    }
    const QString photos = QString::fromLocal8Bit(argv[1]), rows = QString::fromLocal8Bit(argv[2]);
    // The result is not looked at here: a folder that could not be made shows up as failed writes
    // below.
    QDir().mkpath(photos);
    QDir().mkpath(rows);
    using fixtures::JpegKind;
    // Collected with &=, which does not short-circuit, so one failed file does not stop the others
    // and still makes the exit code 1.
    bool ok = true;
    const std::pair<const char*, JpegKind> kinds[] = {{"baseline", JpegKind::Baseline},
                                                      {"progressive", JpegKind::Progressive},
                                                      {"grey", JpegKind::Grayscale},
                                                      {"cmyk", JpegKind::AdobeCmyk}};
    for (const auto& [name, kind] : kinds) ok &= write(photos, QString("%1.jpg").arg(name), photo(kind));
    const QByteArray plain = photo(JpegKind::Baseline, 40, 64);
    // EXIF defines orientations 1 to 8. Each is written on a tall baseline photo (40 x 64) and on
    // a wide progressive one (48 x 32).
    for (int orientation = 1; orientation <= 8; ++orientation) {
        ok &= write(photos, QString("exif-ii-%1.jpg").arg(orientation), fixtures::withExifOrientation(plain, orientation));
        ok &= write(photos, QString("exif-mm-%1.jpg").arg(orientation),
                    fixtures::withExifOrientation(photo(JpegKind::Progressive), orientation, true));
    }
    ok &= write(photos, "exif-ifd1.jpg", fixtures::withExifOrientation(plain, 6, false, fixtures::ExifPlace::Ifd1Only));
    ok &= write(photos, "extraneous.jpg", fixtures::withExtraneousBytes(plain));
    // The header claims 9000 x 7000 while the data holds a 40 x 64 picture.
    ok &= write(photos, "claims-large.jpg", fixtures::withClaimedSize(plain, 9000, 7000));

    // Settings rows: each layout, both truth forms, pictures, captions in every alignment.
    const std::string picture = photo(JpegKind::Baseline, 32, 20).toStdString();
    const char* aligns[] = {"Left", "Center", "Right", ""};
    for (int i = 0; i < 8; ++i) {
        SettingsRow row;
        row.SettingsName = "Set " + std::to_string(i);
        // Columns and Rows cycle at different lengths, so the eight rows get eight different
        // layouts: i = 3 gives 4 x 1, i = 5 gives 2 x 3.
        row.Columns = i % 4 + 1;
        row.Rows = i % 3 + 1;
        row.Shrink = i * 7;
        row.FileName = i % 2 == 0;
        row.Suffix = i % 3 == 0;
        row.DropShadow = i % 2 == 1;
        row.MaxLandscape = i & 2;
        row.LandscapeFill = i & 4;
        row.Header = i * 5;
        row.Font = i % 2 ? "DejaVu Sans" : "Select Font...";
        row.Fontsize = 8 + i * 4;
        row.TextAlign = aligns[i % 4];
        row.CyanVal = i * 12;
        row.MagentaVal = 100 - i * 12;
        row.YellowVal = 50;
        // Bold, italic and underline follow the three bits of i, so all eight combinations occur;
        // i = 5 is bold and underlined.
        row.BoldVal = i & 1;
        row.ItalicVal = i & 2;
        row.UnderlineVal = i & 4;
        row.TextBackingVal = i % 3 != 0;
        row.FeaturePhoto = true;
        // Together the two tests cover each case: rows 0 and 6 have no picture, 3 only a
        // background, 2 and 4 only a holding picture, and 1, 5 and 7 both.
        if (i % 2) row.Background = picture;
        if (i % 3) row.HoldingImage = picture;
        fuzzinput::SettingsRecord record;
        // Both sizes stay even and below 518, so halving them into one byte loses nothing: 236 is
        // written as 114 and read as 236.
        record.screenWidth = 96 + i * 20;
        record.screenHeight = 64 + i * 10;
        record.portrait = i == 5;
        // The record keeps only the values, so their place in the list is what ties them to a
        // column.
        for (auto& [column, value] : settingsColumns(row)) record.values.push_back(value);
        const std::string bytes = fuzzinput::writeSettingsRecord(record);
        ok &= write(rows, QString("row-%1").arg(i), QByteArray::fromStdString(bytes));
    }
    return ok ? 0 : 1;
}
