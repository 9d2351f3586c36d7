/*
 * Exercises the FolderItem wrapper against real files in temporary folders, then the special
 * folders, text output, machine information and ordered dictionary. The tests built on the fixture
 * start from a fresh tree and compare what FolderItem reports with what std::filesystem sees on
 * disk. A failed operation returns false and leaves an errno value in LastErrorCode(), which is
 * read from the same object right after the call. Item and TrueItem give two views of one entry,
 * through a link or at the link itself, and much of the expected behaviour for deleting and
 * copying turns on that difference.
 */
#include "platform/FolderItem.h"
#include "platform/OrderedDict.h"
#include "platform/SystemInfo.h"
#include "platform/TextOutputStream.h"
#include "support/FilePermissions.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::FolderItem;

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// A folder with files, a hidden file, a sub-folder and links to a folder, to a file and to nothing.
class FolderItemTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so a test may delete or add entries without affecting
    // the next one.
    void SetUp() override
    {
        root = fs::path(dir.path().toStdString());
        fs::create_directory(root / "sub");
        writeFile(root / "sub" / "inner.txt", "inner");
        writeFile(root / "b.txt", "bee");
        writeFile(root / "A.txt", "ay");
        writeFile(root / ".hidden", "h");
        fs::create_directory_symlink(root / "sub", root / "link-to-sub");
        fs::create_symlink(root / "b.txt", root / "link-to-file");
        // Nothing called "nowhere" is made; a symbolic link can be created without its target
        // existing.
        fs::create_symlink(root / "nowhere", root / "broken");
    }

    // Owns the tree on disk and removes it when the fixture is destroyed; root is only a path into
    // it.
    QTemporaryDir dir;
    fs::path root;
};

// Seven entries lie directly under root. The file inner.txt is one level further down and does not
// count.
TEST_F(FolderItemTest, ListsEntriesInNameOrderWithoutRegardToCase)
{
    FolderItem folder(root.string());
    ASSERT_EQ(folder.Count(), 7);
    std::vector<std::string> names;
    // Indexes run from 1 to Count(), so with seven entries both 0 and 8 are out of range and give
    // a null item.
    for (int i = 1; i <= folder.Count(); ++i) names.push_back(folder.TrueItem(i).Name());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "A.txt", "b.txt", "broken", "link-to-file", "link-to-sub", "sub"}));
    EXPECT_TRUE(folder.TrueItem(0).isNull());
    EXPECT_TRUE(folder.TrueItem(8).isNull());
    EXPECT_TRUE(folder.Item(8).isNull());
}

// Each row sets what Item gives for an entry beside what TrueItem gives at the same index. For
// "link-to-sub" Item arrives at sub and is a directory, while TrueItem stays at the link and is
// not. For "broken" Item does not exist, yet TrueItem does, because the link itself is there.
TEST_F(FolderItemTest, ItemFollowsLinksAndTrueItemDoesNot)
{
    FolderItem folder(root.string());
    struct Case {
        const char* name;
        bool itemExists, itemDirectory;
        const char* itemPath;     // where Item leads, relative to the folder
        bool trueExists, trueDirectory, visible;
    } cases[] = {
        {".hidden", true, false, ".hidden", true, false, false},
        {"A.txt", true, false, "A.txt", true, false, true},
        {"broken", false, false, "broken", true, false, true},
        {"link-to-file", true, false, "b.txt", true, false, true},
        {"link-to-sub", true, true, "sub", true, false, true},
        {"sub", true, true, "sub", true, true, true},
    };
    const int count = folder.Count();
    for (const auto& c : cases) {
        // Zero is not a valid index, so it serves as the mark for a name that was not found.
        int index = 0;
        for (int i = 1; i <= count; ++i)
            if (folder.TrueItem(i).Name() == c.name) index = i;
        ASSERT_NE(index, 0) << c.name;
        const FolderItem item = folder.Item(index);
        const FolderItem link = folder.TrueItem(index);
        EXPECT_EQ(item.Exists(), c.itemExists) << c.name;
        EXPECT_EQ(item.Directory(), c.itemDirectory) << c.name;
        EXPECT_EQ(item.AbsolutePath(), (root / c.itemPath).string()) << c.name;
        EXPECT_EQ(link.Exists(), c.trueExists) << c.name;
        EXPECT_EQ(link.Directory(), c.trueDirectory) << c.name;
        EXPECT_EQ(link.AbsolutePath(), (root / c.name).string()) << c.name;
        EXPECT_EQ(link.Visible(), c.visible) << c.name;
    }
    // A link to a folder, followed, lists the folder's entries.
    EXPECT_EQ(FolderItem((root / "link-to-sub").string()).Count(), 1);
}

TEST_F(FolderItemTest, DeleteReportsErrorCodes)
{
    FolderItem folder(root.string());

    // Child gives an item even when nothing of that name is on disk; the failure only shows when
    // Delete is called.
    FolderItem missing = folder.Child("missing");
    EXPECT_FALSE(missing.Delete());
    EXPECT_EQ(missing.LastErrorCode(), ENOENT);

    FolderItem full = folder.Child("sub");
    EXPECT_FALSE(full.Delete());
    // The folder sub still holds inner.txt: Delete does not take a folder's contents with it.
    EXPECT_EQ(full.LastErrorCode(), ENOTEMPTY);

    // Deleting a link removes the link, never what it points to.
    int linkIndex = 0;
    for (int i = 1; i <= folder.Count(); ++i)
        if (folder.TrueItem(i).Name() == "link-to-sub") linkIndex = i;
    // Taken through TrueItem because Item would lead to sub, and the delete would then be aimed at
    // the folder.
    FolderItem link = folder.TrueItem(linkIndex);
    EXPECT_TRUE(link.Delete());
    EXPECT_EQ(link.LastErrorCode(), 0);
    // symlink_status looks at the link itself instead of following it, so this asks whether the
    // link has gone, not whether its target has.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "link-to-sub")));
    EXPECT_TRUE(fs::exists(root / "sub" / "inner.txt"));

    // A file in a folder without write permission stays.
    fs::permissions(root / "sub", fs::perms::owner_read | fs::perms::owner_exec);
    {
        ObeyFilePermissions obey;
        FolderItem locked = folder.Child("sub").Child("inner.txt");
        // Removing a name needs write permission on the folder that holds it, not on the file,
        // which is why sub and not inner.txt was made read-only.
        EXPECT_FALSE(locked.Delete());
        EXPECT_EQ(locked.LastErrorCode(), EACCES);
    }
    // Write permission is given back so that the temporary tree can be removed when the fixture
    // ends.
    fs::permissions(root / "sub", fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(root / "sub" / "inner.txt"));

    FolderItem file = folder.Child("A.txt");
    EXPECT_TRUE(file.Delete());
    EXPECT_EQ(file.LastErrorCode(), 0);
    EXPECT_FALSE(file.Exists());
}

TEST_F(FolderItemTest, CreateAndCopy)
{
    FolderItem folder(root.string());
    FolderItem made = folder.Child("made");
    EXPECT_TRUE(made.CreateAsFolder());
    EXPECT_TRUE(made.Directory());
    // The second call finds the name taken and fails with EEXIST; an existing folder does not
    // count as success.
    EXPECT_FALSE(made.CreateAsFolder());
    EXPECT_EQ(made.LastErrorCode(), EEXIST);

    // Only the last level is ever made: with "none" absent, "deeper" fails with ENOENT and no
    // parents are filled in.
    FolderItem inMissing = folder.Child("none").Child("deeper");
    EXPECT_FALSE(inMissing.CreateAsFolder());
    EXPECT_EQ(inMissing.LastErrorCode(), ENOENT);

    // A link is copied as the file it points to.
    FolderItem link = folder.Child("link-to-file");
    EXPECT_TRUE(link.CopyFileTo(made));
    EXPECT_FALSE(fs::is_symlink(root / "made" / "link-to-file"));
    // The copy is named after the link, though its bytes are those of b.txt.
    EXPECT_EQ(readFile((root / "made" / "link-to-file").string()), "bee");

    FolderItem missing = folder.Child("missing");
    EXPECT_FALSE(missing.CopyFileTo(made));
    EXPECT_EQ(missing.LastErrorCode(), ENOENT);
    // Child follows the link when copying, so the absent target is reported. The loop below takes
    // the same link through TrueItem and succeeds.
    FolderItem broken = folder.Child("broken");
    EXPECT_FALSE(broken.CopyFileTo(made));
    EXPECT_EQ(broken.LastErrorCode(), ENOENT);

    // A link taken as itself is copied as a link, broken or not.
    for (int i = 1; i <= folder.Count(); ++i) {
        // Copies land in made, one level down, so the count and the indexes of root stay the same
        // while the loop runs.
        const FolderItem item = folder.TrueItem(i);
        if (item.Name() != "broken" && item.Name() != "link-to-sub") continue;
        EXPECT_TRUE(item.CopyFileTo(made)) << item.Name();
        EXPECT_TRUE(fs::is_symlink(root / "made" / item.Name())) << item.Name();
        // The stored targets are compared: the copied link must lead where the original does,
        // without being rewritten for its new folder.
        EXPECT_EQ(fs::read_symlink(root / "made" / item.Name()), fs::read_symlink(root / item.Name()));
    }
}

// A copy onto a small file system of its own (root only) that has less room than the file: the
// copy fails with the system's reason and leaves no part of the file behind.
TEST_F(FolderItemTest, ACopyThatDoesNotFitLeavesNoPartOfIt)
{
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    fs::create_directory(root / "small");
    // Even root may be refused a mount, for instance inside a container, so a refusal skips the
    // test instead of failing it.
    if (::mount("tmpfs", (root / "small").c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") != 0)
        GTEST_SKIP() << "no small file system to be had: " << std::strerror(errno);
    // Unmounts on every way out of the test body. As a local it is destroyed before the fixture
    // removes its tree, and MNT_DETACH takes the mount out of the tree even if something still has
    // it open.
    struct Unmount {
        fs::path path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount {root / "small"};
    // 400 KiB cannot fit into 256 KiB, whereas the 100 KiB file can.
    writeFile(root / "big.db", std::string(400 * 1024, 'b'));
    writeFile(root / "fits.db", std::string(100 * 1024, 'f'));
    const FolderItem small((root / "small").string());

    const FolderItem big((root / "big.db").string());
    EXPECT_FALSE(big.CopyFileTo(small));
    EXPECT_EQ(big.LastErrorCode(), ENOSPC);
    EXPECT_FALSE(fs::exists(root / "small" / "big.db"));

    const FolderItem fits((root / "fits.db").string());
    // Had a large part of big.db stayed behind, this 100 KiB copy could run out of room as well.
    EXPECT_TRUE(fits.CopyFileTo(small));
    EXPECT_EQ(readFile(root / "small" / "fits.db"), readFile(root / "fits.db"));
}

// A settings file written to while it is copied (another program still saving it): the copy has
// neither the old file nor the new one, so it fails and leaves nothing.
TEST_F(FolderItemTest, ACopyOfAFileThatChangesSizeMeanwhileFailsAndLeavesNothing)
{
    constexpr int64_t Size = 200 * 1024;   // a few pieces of the copy
    struct Case {
        const char* what;
        // Compared for equality with the count given to the hook, so the copy must report progress
        // at exactly 65536 bytes and at 204800, the full Size. If the piece size changes so that
        // 65536 is no longer reached, the ASSERT on changed fails.
        int64_t after;                     // bytes copied when the file changes
        std::function<void(const fs::path&)> change;
    } cases[] = {
        {"grows by a byte in the middle", 64 * 1024,
         [](const fs::path& file) { std::ofstream(file, std::ios::app) << 'x'; }},
        {"grows after its last byte was copied", Size,
         [](const fs::path& file) { std::ofstream(file, std::ios::app) << "more"; }},
        {"shrinks to half in the middle", 64 * 1024, [](const fs::path& file) { fs::resize_file(file, Size / 2); }},
        {"is emptied in the middle", 64 * 1024, [](const fs::path& file) { fs::resize_file(file, 0); }},
    };
    const FolderItem made(root.string() + "/made");
    ASSERT_TRUE(made.CreateAsFolder());
    for (const auto& c : cases) {
        const fs::path source = root / "settings.db";
        // Written anew for each case, since the one before left the file longer or shorter than
        // Size.
        writeFile(source, std::string(Size, 's'));
        bool changed = false;
        platform::setCopyProgressHook([&](const std::string& from, int64_t copied) {
            // Changes the source once, at the chosen count; progress on other files or at other
            // counts is ignored.
            if (from != source.string() || copied != c.after || changed) return;
            c.change(source);
            changed = true;
        });
        const FolderItem file(source.string());
        const bool copied = file.CopyFileTo(made);
        // The hook holds references to locals of this pass, so it is cleared before they go out of
        // scope.
        platform::setCopyProgressHook({});
        ASSERT_TRUE(changed) << c.what;
        EXPECT_FALSE(copied) << c.what;
        // All four cases give EIO, even the one that grows after all 204800 bytes were copied:
        // reaching the old end of the file is not enough for success.
        EXPECT_EQ(file.LastErrorCode(), EIO) << c.what;
        EXPECT_TRUE(fs::is_empty(root / "made")) << c.what << ": no part of the copy is left";
    }
}

// Two kinds of absence are told apart. An item with a path but nothing on disk keeps its name and
// parent, while a default-made item has no path and answers with null items and a count of 0.
TEST_F(FolderItemTest, MissingFolderAndNoItem)
{
    FolderItem missing((root / "missing").string());
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.Directory());
    EXPECT_EQ(missing.Count(), 0);
    EXPECT_TRUE(missing.Item(1).isNull());
    EXPECT_EQ(missing.Name(), "missing");
    EXPECT_EQ(missing.Parent().AbsolutePath(), root.string());

    FolderItem none;
    EXPECT_FALSE(none.Exists());
    EXPECT_EQ(none.Count(), 0);
    EXPECT_TRUE(none.Child("x").isNull());
    EXPECT_TRUE(none.Parent().isNull());
    // The top folder has no parent, so code that climbs with Parent() ends at a null item.
    EXPECT_TRUE(FolderItem("/").Parent().isNull());
    // Paths are normalised: root/sub/../ comes out as root, without the trailing slash.
    EXPECT_EQ(FolderItem((root / "sub" / "..").string() + "/").AbsolutePath(), root.string());
}

TEST(SpecialFolders, DocumentsIsCreatedAndResourcesSitBesideTheExecutableFolder)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir(documents).removeRecursively();
    const FolderItem docs = platform::DocumentsFolder();
    ASSERT_FALSE(docs.isNull());
    EXPECT_TRUE(docs.Directory());
    EXPECT_EQ(docs.AbsolutePath(), documents.toStdString());

    EXPECT_FALSE(platform::PreferencesFolder().isNull());
    // Test executables live in build/tests, the program in build/bin: both find build/Resources.
    EXPECT_EQ(platform::ResourcesFolder().AbsolutePath(),
              platform::ExecutableFolder().Parent().Child("Resources").AbsolutePath());
    EXPECT_TRUE(platform::ResourcesFolder().Directory());
}

TEST(TextOutputStream, CreatesAndAppends)
{
    QTemporaryDir dir;
    const FolderItem file(dir.filePath("log.txt").toStdString());
    {
        // The braces destroy this stream, with no explicit Close, before Append opens the same
        // file; the text checked at the end needs "one" to be on disk.
        auto out = platform::TextOutputStream::Create(file);
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->WriteLine("one"));
    }
    auto out = platform::TextOutputStream::Append(file);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->Write("two"));
    EXPECT_TRUE(out->Close());
    // A closed stream refuses the write by returning false, and the file below shows that nothing
    // was added.
    EXPECT_FALSE(out->Write("after close"));
    EXPECT_EQ(readFile(file.AbsolutePath()), "one\ntwo");

    // With the folder missing the file cannot be opened, which shows as an empty result and not as
    // an exception.
    EXPECT_FALSE(platform::TextOutputStream::Append(FolderItem(dir.filePath("no/such/folder.txt").toStdString())));
}

TEST(SystemInfo, ReadsThisMachine)
{
    EXPECT_FALSE(platform::SystemInfo::OSVersion().empty());
    // The bound is 67108864 bytes, so a memory size given in megabytes by mistake would fail.
    EXPECT_GT(platform::SystemInfo::PhysicalMemory(), 64.0 * 1024 * 1024);
    EXPECT_FALSE(platform::SystemInfo::CPUBrand().empty());
    const double hz = platform::SystemInfo::CPUSpeed();
    // A result of -1 is accepted in place of a speed. Otherwise the figure must be in hertz: 3000,
    // meant as megahertz, would fail.
    EXPECT_TRUE(hz == -1 || hz > 1e6) << hz;
}

// Positions count from 0 here, unlike the indexes of FolderItem, which begin at 1.
TEST(OrderedDict, KeepsFirstInsertionOrder)
{
    platform::OrderedDict<std::string, std::string> d;
    d.set("b.jpg", "/p/b.jpg");
    d.set("a.jpg", "/p/a.jpg");
    d.set("c.jpg", "/p/c.jpg");
    d.set("b.jpg", "/q/b.jpg");   // replaced in place, keeps its position
    ASSERT_EQ(d.Count(), 3);
    EXPECT_EQ(d.Key(0), "b.jpg");
    EXPECT_EQ(d.Value("b.jpg"), "/q/b.jpg");
    EXPECT_EQ(d.Key(1), "a.jpg");

    EXPECT_TRUE(d.Remove(d.Key(0)));
    EXPECT_FALSE(d.Remove("b.jpg"));
    EXPECT_FALSE(d.HasKey("b.jpg"));
    // Later entries move up by one: a.jpg goes from 1 to 0 and c.jpg from 2 to 1, which leaves
    // position 2 out of range.
    EXPECT_EQ(d.Key(0), "a.jpg");
    EXPECT_EQ(d.Key(1), "c.jpg");
    EXPECT_THROW(d.Key(2), std::out_of_range);
    EXPECT_THROW(d.Value("zzz"), std::out_of_range);
}

}
