/*
 * Builds a captioned, framed group box that is both a Qt widget and a Control.
 */
#include "platform/GroupBox.h"

namespace platform {

GroupBox::GroupBox(QWidget* parent, const std::string& name, int left, int top, int width, int height,
                   const std::string& caption)
    : QGroupBox(qs(caption), parent), Control(this, name, left, top, width, height)
{
    setFlat(false);
}

}
