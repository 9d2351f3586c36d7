// The picture accessors: one load per run, the same picture for every caller, and a retry while the
// file is missing or unreadable.
#include "shell/ProjectPictures.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PictureSlots : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ProjectPictures::setFolderForTest(dir_.path());
        ProjectPictures::forgetAllForTest();
    }
    void TearDown() override
    {
        ProjectPictures::setFolderForTest("");
        ProjectPictures::forgetAllForTest();
    }
    void put(const char* name, const char* format, QColor colour = Qt::red)
    {
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(dir_.path() + "/" + name, format));
    }
    void putBytes(const char* name, const QByteArray& bytes)
    {
        QFile f(dir_.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir_;
};

}

TEST(ProjectPictures, EveryAccessorFindsItsGeneratedFile)
{
    ProjectPictures::forgetAllForTest();
    EXPECT_EQ(ProjectPictures::all().size(), 42u);
    for (const auto& entry : ProjectPictures::all()) {
        const platform::Picture& picture = entry.get();
        EXPECT_FALSE(picture.isNull()) << entry.accessor << " " << entry.fileName;
    }
    // A PNG's transparency arrives as the mask; a JPEG has none.
    EXPECT_TRUE(ProjectPictures::TextBacking().hasMask());
    EXPECT_FALSE(ProjectPictures::keyboard1().hasMask());
    // File names do not follow the accessor names everywhere.
    EXPECT_EQ(ProjectPictures::keyboard1().width(), 809);
    EXPECT_EQ(ProjectPictures::step2a().width(), 25);
    EXPECT_EQ(ProjectPictures::splashscreen2().image().size(), QSize(419, 420));
}

TEST_F(PictureSlots, LoadedPictureStaysTheSameWhenTheFileChangesOrGoes)
{
    put("Expand.jpg", "JPG");
    const qint64 first = ProjectPictures::Expand().image().cacheKey();
    EXPECT_EQ(ProjectPictures::Expand().image().cacheKey(), first);
    EXPECT_EQ(&ProjectPictures::Expand(), &ProjectPictures::Expand());

    put("Expand.jpg", "JPG", Qt::blue);
    EXPECT_EQ(ProjectPictures::Expand().image().cacheKey(), first);
    QFile::remove(dir_.path() + "/Expand.jpg");
    EXPECT_EQ(ProjectPictures::Expand().image().cacheKey(), first);
    EXPECT_GT(qRed(ProjectPictures::Expand().image().pixel(3, 3)), 200);
}

TEST_F(PictureSlots, MissingOrUnreadableFileIsTriedAgainAtEveryCall)
{
    EXPECT_TRUE(ProjectPictures::Play_Btn().isNull());
    EXPECT_TRUE(ProjectPictures::Play_Btn().isNull());
    put("Play_Btn.png", "PNG");
    EXPECT_FALSE(ProjectPictures::Play_Btn().isNull());

    putBytes("Contract.jpg", "this is no picture");
    EXPECT_TRUE(ProjectPictures::Contract().isNull());
    putBytes("Contract.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4));   // a JPEG that stops after its first marker
    EXPECT_TRUE(ProjectPictures::Contract().isNull());
    put("Contract.jpg", "JPG");
    EXPECT_EQ(ProjectPictures::Contract().image().size(), QSize(8, 6));
}

TEST_F(PictureSlots, FilesAreToldApartByContentNotName)
{
    put("Next_Btn.png", "JPG");   // JPEG bytes under a PNG name still load
    EXPECT_FALSE(ProjectPictures::Next_Btn().isNull());
}

TEST_F(PictureSlots, MaskAddedByACallerStaysWithTheCachedPicture)
{
    put("Text-Backing.png", "JPG");   // no transparency: no mask until a caller asks for one
    ASSERT_FALSE(ProjectPictures::TextBacking().hasMask());
    ProjectPictures::TextBacking().mask(true).fill(128);
    ASSERT_TRUE(ProjectPictures::TextBacking().hasMask());
    EXPECT_EQ(qGray(ProjectPictures::TextBacking().mask().pixel(0, 0)), 128);
}
