// The generated resource folder: the pictures the program's code relies on have the shapes it
// relies on (shadow pairs, key positions, transparency), and the resource database opens with the
// build's key only.
#include "editor/KeyboardLayout.h"

#include "BuildSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>
#include <algorithm>
#include <cstring>

namespace {

QString resourceFolder() { return QCoreApplication::applicationDirPath() + "/../Resources"; }

QImage load(const char* name)
{
    QImage img(resourceFolder() + "/" + name);
    EXPECT_FALSE(img.isNull()) << name;
    return img;
}

int grey(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)); }

}

TEST(Resources, ShadowColourPiecesHaveTheirMaskPartnersSizes)
{
    const std::pair<const char*, const char*> pairs[] = {
        {"RightShadow.jpg", "TheShadowRight.jpg"},
        {"LowerShadow.jpg", "TheShadowLower.jpg"},
        {"CornerShadow.jpg", "TheShadowCorner.jpg"},
    };
    for (const auto& [mask, colour] : pairs) EXPECT_EQ(load(mask).size(), load(colour).size()) << colour;
    EXPECT_EQ(load("RightShadow.jpg").width(), load("LowerShadow.jpg").height());
    EXPECT_EQ(load("CornerShadow.jpg").size(), QSize(load("RightShadow.jpg").width(), load("LowerShadow.jpg").height()));
}

TEST(Resources, ShadowMasksAreDarkAtThePhotoEdgeAndWhiteOutside)
{
    // Black is opaque shadow: the strip must be darkest where it touches the photo and let the
    // background through at its outer edge, or the shadow ends in a hard line.
    const QImage right = load("RightShadow.jpg");
    const int mid = right.height() / 2, last = right.width() - 1;
    EXPECT_LT(grey(right, 0, mid), 110);
    EXPECT_GT(grey(right, last, mid), 235);
    for (int x = 1; x <= last; ++x) EXPECT_GE(grey(right, x, mid) + 6, grey(right, x - 1, mid)) << x;

    const QImage lower = load("LowerShadow.jpg");
    EXPECT_LT(grey(lower, lower.width() / 2, 0), 110);
    EXPECT_GT(grey(lower, lower.width() / 2, lower.height() - 1), 235);

    const QImage corner = load("CornerShadow.jpg");
    EXPECT_LT(grey(corner, 0, 0), 110);
    EXPECT_GT(grey(corner, corner.width() - 1, corner.height() - 1), 235);
}

TEST(Resources, TextBackingCarriesTransparency)
{
    const QImage backing = load("Text-Backing.png");
    ASSERT_TRUE(backing.hasAlphaChannel());
    const int alpha = qAlpha(backing.pixel(backing.width() / 2, backing.height() / 2));
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 255);
    EXPECT_EQ(qAlpha(backing.pixel(0, 0)), 0);   // rounded corner
}

TEST(Resources, PicturesHaveTheSizesOfTheControlsThatShowThem)
{
    const struct { const char* name; QSize size; } cases[] = {
        {"keyboard.jpg", {KeyboardLayout::Width, KeyboardLayout::Height}},
        {"Pellucarte_No_Preview.jpg", {350, 219}},
        {"splashscreen.jpg", {419, 420}},
        {"keyboard_Icon.jpg", {29, 13}},
        {"Expand.jpg", {25, 19}}, {"Contract.jpg", {25, 19}},
        {"RemoveBtn.png", {14, 14}}, {"RemoveBtn_Over.png", {14, 14}},
        {"bold_off_icon.jpg", {25, 20}}, {"right_align_on_icon.jpg", {25, 20}},
        {"1.png", {25, 25}}, {"4a.png", {25, 25}},
        {"pellucarte_wizard_window.png", {128, 119}},
    };
    for (const auto& c : cases) EXPECT_EQ(load(c.name).size(), c.size) << c.name;
    // The holding page is centred at its own size on the show screen: it must fit the smallest one.
    const QImage holding = load("Pellucarte-Holding-Page.png");
    EXPECT_LE(holding.width(), 1024);
    EXPECT_LE(holding.height(), 768);
    // The silhouette is stretched over preview cells up to 300 x 300.
    const QImage silhouette = load("Large-Silhouette.jpg");
    EXPECT_GE(std::min(silhouette.width(), silhouette.height()), 300);
}

TEST(Resources, KeyboardPictureShowsAKeyUnderEveryZoneAndNoneBetween)
{
    const QImage kb = load("keyboard.jpg");
    ASSERT_EQ(kb.size(), QSize(KeyboardLayout::Width, KeyboardLayout::Height));
    const auto light = [&](int x, int y) { return grey(kb, x, y) > 150; };
    const auto zones = KeyboardLayout::zones();
    for (const auto& z : zones) {
        const std::string name(z.name);
        // Key face well inside the zone (clear of the legend in the middle of letter keys).
        EXPECT_TRUE(light(z.left + 4, z.top + 5)) << name;
        EXPECT_TRUE(light(z.left + z.width - 5, z.top + KeyboardLayout::KeyHeight - 6)) << name;
    }
    // Between neighbours of one row, and beside the first key of rows 2 to 5, lies the background.
    for (size_t i = 0; i + 1 < zones.size(); ++i) {
        const auto& a = zones[i];
        const auto& b = zones[i + 1];
        if (a.row != b.row || b.left - (a.left + a.width) < 3) continue;
        const int gapX = (a.left + a.width + b.left) / 2;
        EXPECT_FALSE(light(gapX, a.top + KeyboardLayout::KeyHeight / 2)) << std::string(a.name) << "|" << std::string(b.name);
        EXPECT_EQ(KeyboardLayout::zoneAt(gapX, a.top + KeyboardLayout::KeyHeight / 2), nullptr);
    }
    const auto& q = *std::find_if(zones.begin(), zones.end(), [](const auto& z) { return z.name == "key_q"; });
    EXPECT_FALSE(light(q.left / 2, q.top + 20));
    EXPECT_EQ(KeyboardLayout::zoneAt(q.left / 2, q.top + 20), nullptr);
    EXPECT_EQ(KeyboardLayout::zoneAt(q.left + 1, q.top + 1), &q);
}

TEST(Resources, ResourceDatabaseOpensWithTheBuildKeyOnly)
{
    const QByteArray path = QFile::encodeName(resourceFolder() + "/checker");
    auto open = [&](const char* key, QList<QImage>* pictures) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_key(db, key, int(std::strlen(key)));
        sqlite3_stmt* select = nullptr;
        const bool ok = sqlite3_prepare_v2(db, "SELECT AboutPageBG, Splash, Badge FROM checker", -1, &select, nullptr) == SQLITE_OK
                        && sqlite3_step(select) == SQLITE_ROW;
        for (int i = 0; ok && pictures && i < 3; ++i) {
            const auto* bytes = static_cast<const uchar*>(sqlite3_column_blob(select, i));
            pictures->append(QImage::fromData(bytes, sqlite3_column_bytes(select, i), "PNG"));
        }
        sqlite3_finalize(select);
        sqlite3_close(db);
        return ok;
    };
    EXPECT_FALSE(open("AAAAAAAAAAAAAAAAAAAAAAAAAAAA", nullptr));
    QList<QImage> pictures;
    ASSERT_TRUE(open(BuildSettings::ResourceKey, &pictures));
    ASSERT_EQ(pictures.size(), 3);
    for (const QImage& img : pictures) {
        ASSERT_FALSE(img.isNull());
        ASSERT_TRUE(img.hasAlphaChannel());
        // Shaped windows: see-through corners, opaque middle.
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(img.pixel(img.width() / 2, img.height() / 2)), 255);
    }
    EXPECT_EQ(pictures[0].size(), QSize(419, 420));
    EXPECT_EQ(pictures[1].size(), QSize(419, 420));
}
