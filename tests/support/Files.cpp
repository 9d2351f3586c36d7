/*
 * Reads and writes whole files as raw bytes and lists a directory tree.
 */
#include "support/Files.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace testsupport {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> tree(const fs::path& root)
{
    std::set<std::string> out;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(root, ec))) return out;
    // An error ends the walk and leaves the paths gathered so far. For root /a, the file /a/b/c
    // adds b and b/c.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        out.insert(it->path().lexically_relative(root).string());
    return out;
}

}
