#pragma once
#include <QWidget>
#include <string>

#include "platform/Control.h"

class QTimer;

namespace platform {

// The spinning progress wheel (16 x 16): turns while it is shown and the event loop runs.
class BusyWheel : public QWidget, public Control {
public:
    BusyWheel(QWidget* parent, const std::string& name, int left, int top, int width = 16, int height = 16);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* timer_;
    int step_ = 0;
};

}
