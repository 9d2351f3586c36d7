#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/Control.h"

class QStackedWidget;
class QTabBar;

namespace platform {

// A tab panel. Its pages cover the whole panel, so controls placed on a page use the same
// window-relative positions as everywhere; the tabs sit over the top edge. onChange runs on every
// change of the page shown, by the user or by code.
class TabPanel : public QWidget, public Control {
public:
    TabPanel(QWidget* parent, const std::string& name, int left, int top, int width, int height,
             const std::vector<std::string>& captions);

    std::function<void()> onChange;

    int Value() const;
    void setValue(int page);
    int PanelCount() const;
    QWidget* Page(int page) const;   // the parent for that page's controls
    std::string Caption(int page) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutParts();
    QTabBar* bar_;
    QStackedWidget* stack_;
};

}
