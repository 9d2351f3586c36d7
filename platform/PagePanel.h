#pragma once
#include <QStackedWidget>
#include <functional>
#include <string>

#include "platform/Control.h"

namespace platform {

// A panel of pages without tabs: only code chooses the page shown. Pages cover the whole panel, so
// controls placed on a page use window-relative positions as everywhere. onChange runs on every
// change of Value.
class PagePanel : public QStackedWidget, public Control {
public:
    PagePanel(QWidget* parent, const std::string& name, int left, int top, int width, int height, int pages);

    std::function<void()> onChange;

    int Value() const { return currentIndex(); }
    void setValue(int page);
    int PanelCount() const { return count(); }
    QWidget* Page(int page) const { return widget(page); }
};

}
