/*
 * Runs folder deletion and folder copying against real files in a temporary folder. The fixture
 * builds a small tree with nested folders and links that lead to a second tree beside it, so
 * following a link instead of handling it as a link shows up as damage or extra files there.
 * Failures are provoked with owners and permission bits, and the calls that should hit them run in
 * a short scope that makes the process obey those permissions.
 */
#include "settings/Items.h"
#include "support/FilePermissions.h"
#include "support/Files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::FolderItem;

using testsupport::writeFile;
using testsupport::readFile;
using testsupport::tree;

namespace {

// Has to differ from the user the deletion runs as: the owner of a file in a sticky folder may
// delete it.
constexpr uid_t Nobody = 65534;

class ItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = fs::path(dir.path().toStdString());
        fs::create_directories(base / "outside" / "inner");
        writeFile(base / "outside" / "target.txt", "target");
        writeFile(base / "outside" / "inner" / "deep.txt", "deep");
    }

    // old/: a.txt b.txt c.txt, link -> outside/target.txt, linkdir -> outside, sub/x.txt, sub/deeper/y.txt
    fs::path makeOld()
    {
        // Each file holds its own name as text, so a copy can be checked by content. The tree must
        // not exist yet: creating a symlink over an existing one throws.
        const fs::path old = base / "old";
        fs::create_directories(old / "sub" / "deeper");
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeFile(old / name, name);
        writeFile(old / "sub" / "x.txt", "x");
        writeFile(old / "sub" / "deeper" / "y.txt", "y");
        fs::create_symlink(base / "outside" / "target.txt", old / "link");
        fs::create_directory_symlink(base / "outside", old / "linkdir");
        return old;
    }

    // Makes old/b.txt undeletable for a caller that obeys permissions: old becomes a sticky folder
    // owned by another user, and b.txt that user's. Needs root; false when it cannot be arranged.
    static bool makeStuck(const fs::path& old)
    {
        if (geteuid() != 0) return false;
        if (chown(old.c_str(), Nobody, Nobody) != 0 || chown((old / "b.txt").c_str(), Nobody, Nobody) != 0)
            return false;
        // Everyone may write to the folder, but the sticky bit lets only the owner of a file or of
        // the folder remove an entry. So a.txt, still the test's own, can go while b.txt cannot.
        fs::permissions(old, fs::perms::all | fs::perms::sticky_bit);
        return true;
    }

    QTemporaryDir dir;
    fs::path base;
};

TEST_F(ItemsTest, DeleteEntireFolderTable)
{
    const std::set<std::string> outside = {"inner", "inner/deep.txt", "target.txt"};
    // A failure comes back as an errno value, even when the deletion goes on. When it stops, a.txt
    // is already gone and everything from b.txt onwards is left; when it continues, only b.txt
    // stays, and with it old, which is not empty.
    struct Case {
        const char* what;
        bool stuck;
        bool continueIfErrors;
        int32_t result;
        std::set<std::string> left;   // what remains inside old; "." for old itself
    } cases[] = {
        {"everything deletable", false, false, 0, {}},
        {"everything deletable, continuing", false, true, 0, {}},
        {"stops at the first failing file", true, false, EPERM,
         {".", "b.txt", "c.txt", "link", "linkdir", "sub", "sub/deeper", "sub/deeper/y.txt", "sub/x.txt"}},
        {"goes on past a failing file", true, true, EPERM, {".", "b.txt"}},
    };
    for (const auto& c : cases) {
        const fs::path old = makeOld();
        // The stuck cases come last because a skip leaves the whole test: without root the first
        // two have still run.
        if (c.stuck && !makeStuck(old)) GTEST_SKIP() << "an undeletable file needs root here";
        int32_t result;
        {
            // Root would otherwise delete b.txt regardless. The scope ends before the checks and
            // the clean-up, which need the usual rights.
            ObeyFilePermissions obey;
            result = Items::DeleteEntireFolder(FolderItem(old.string()), c.continueIfErrors);
        }
        EXPECT_EQ(result, c.result) << c.what;
        std::set<std::string> left = tree(old);
        // Looks at old itself without following it, since a deletion that fails must also leave
        // the folder.
        if (fs::exists(fs::symlink_status(old))) left.insert(".");
        EXPECT_EQ(left, c.left) << c.what;
        // Links were deleted as links: what they point to is untouched.
        EXPECT_EQ(tree(base / "outside"), outside) << c.what;
        // Clears what a failing case left, so that makeOld can create its links again in the next
        // round.
        std::error_code ec;
        fs::remove_all(old, ec);
    }
}

TEST_F(ItemsTest, DeleteEntireFolderOnNothingAndOnAnEmptyFolder)
{
    EXPECT_EQ(Items::DeleteEntireFolder(FolderItem(), false), 0);
    EXPECT_EQ(Items::DeleteEntireFolder(FolderItem((base / "missing").string()), true), 0);

    fs::create_directory(base / "empty");
    EXPECT_EQ(Items::DeleteEntireFolder(FolderItem((base / "empty").string()), false), 0);
    EXPECT_FALSE(fs::exists(base / "empty"));

    // An empty folder whose parent refuses the deletion gives that deletion's code.
    fs::create_directories(base / "locked" / "empty");
    // Read and execute let the parent be searched, but without write no entry can be removed from
    // it, which gives EACCES and not the EPERM of a sticky folder.
    fs::permissions(base / "locked", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    {
        ObeyFilePermissions obey;
        EXPECT_EQ(Items::DeleteEntireFolder(FolderItem((base / "locked" / "empty").string()), false), EACCES);
    }
    fs::permissions(base / "locked", fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_TRUE(fs::exists(base / "locked" / "empty"));
}

TEST_F(ItemsTest, MoveFilesReproducesNestedFoldersAndCopiesLinksAsLinks)
{
    const fs::path old = makeOld();
    // A link to an ancestor would copy for ever if it were followed.
    fs::create_directory_symlink(old, old / "sub" / "loop");
    fs::create_directory(base / "new");

    EXPECT_TRUE(Items::MoveFiles(FolderItem(old.string()), FolderItem((base / "new").string())));
    EXPECT_EQ(tree(base / "new"), tree(old));
    EXPECT_EQ(readFile(base / "new" / "sub" / "deeper" / "y.txt"), "y");
    for (const char* link : {"link", "linkdir", "sub/loop"}) {
        EXPECT_TRUE(fs::is_symlink(base / "new" / link)) << link;
        // Compares the stored targets, so the copied sub/loop still points to old and not to its
        // counterpart under new.
        EXPECT_EQ(fs::read_symlink(base / "new" / link), fs::read_symlink(old / link)) << link;
    }
    // Nothing moved: the source is as it was.
    EXPECT_EQ(readFile(old / "a.txt"), "a.txt");
}

TEST_F(ItemsTest, MoveFilesTellsWhenACopyFailedAndCopiesTheRest)
{
    const fs::path old = makeOld();
    // With no permission bits b.txt cannot be opened for reading, so its copy fails while its
    // neighbours can still be copied.
    fs::permissions(old / "b.txt", fs::perms::none, fs::perm_options::replace);
    fs::create_directory(base / "new");
    bool complete;
    {
        ObeyFilePermissions obey;
        complete = Items::MoveFiles(FolderItem(old.string()), FolderItem((base / "new").string()));
    }
    fs::permissions(old / "b.txt", fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_FALSE(complete);
    EXPECT_EQ(readFile(base / "new" / "c.txt"), "c.txt");
    EXPECT_EQ(readFile(base / "new" / "sub" / "deeper" / "y.txt"), "y");
}

}
