#pragma once
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace platform {

// The installed font families in the platform's order, as the framework's FontCount / Font(i) list them.
std::vector<std::string> installedFonts();

// Steps the widget's font down a pixel at a time until `fits` says its text fits its fixed place
// (never below 8 px): layouts were made for one font, and a wider installed face would cut the text.
void shrinkFontToFit(QWidget& widget, const std::function<bool()>& fits);

}
