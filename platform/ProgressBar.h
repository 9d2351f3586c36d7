#pragma once
#include <QProgressBar>
#include <string>

#include "platform/Control.h"

namespace platform {

// A progress bar. A new value is painted at once, so the bar moves while the main thread is busy
// with the work it measures.
class ProgressBar : public QProgressBar, public Control {
public:
    ProgressBar(QWidget* parent, const std::string& name, int left, int top, int width, int height);

    int Maximum() const { return maximum(); }
    void setMaximum(int maximum);
    int Value() const { return value(); }
    void setValue(int value);
};

}
