#pragma once
#include <string>
#include <vector>

namespace platform {

// The installed font families in the platform's order, as the framework's FontCount / Font(i) list them.
std::vector<std::string> installedFonts();

}
