/*
 * Lists the font families as UTF-8 strings, and lowers a widget's pixel size step by step until
 * the caller's test passes.
 */
#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QWidget>
#include <QStringList>

namespace platform {

std::vector<std::string> installedFonts()
{
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families()) names.push_back(family.toStdString());
    return names;
}

void shrinkFontToFit(QWidget& widget, const std::function<bool()>& fits)
{
    QFont f = widget.font();
    // A font set in points reports a pixelSize() of -1, so its resolved size is used.
    int px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    while (px > 8 && !fits()) {
        f.setPixelSize(--px);
        widget.setFont(f);
    }
}

}
