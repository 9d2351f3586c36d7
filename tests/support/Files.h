#pragma once
#include <filesystem>
#include <set>
#include <string>

namespace testsupport {

// The whole file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);
// Every path below root (links not followed), relative to root; empty when root is missing.
std::set<std::string> tree(const std::filesystem::path& root);

}
