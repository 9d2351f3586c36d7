#pragma once
#include <QGroupBox>
#include <string>

#include "platform/Control.h"

namespace platform {

// A group box, a parent for other controls. Disabling it disables what it holds; enabling it again
// gives each control back its own state (one that was disabled by itself stays disabled).
class GroupBox : public QGroupBox, public Control {
public:
    GroupBox(QWidget* parent, const std::string& name, int left, int top, int width, int height,
             const std::string& caption = {});

    std::string Caption() const { return ss(title()); }
    void setCaption(const std::string& caption) { setTitle(qs(caption)); }
};

}
