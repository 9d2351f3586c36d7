/*
 * Keeps a tab bar and a stack of pages in step. The bar holds the current index, and its change
 * signal switches the stack before calling onChange, so a click and setValue take the same path.
 * The panel paints the frame itself, beneath both children, and lays them out again on each
 * resize.
 */
#include "platform/TabPanel.h"

#include <QPainter>
#include <QStackedWidget>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

namespace platform {

TabPanel::TabPanel(QWidget* parent, const std::string& name, int left, int top, int width, int height,
                   const std::vector<std::string>& captions)
    : QWidget(parent), Control(this, name, left, top, width, height),
      bar_(new QTabBar(this)), stack_(new QStackedWidget(this))
{
    markContainer(stack_);
    // Each caption adds one tab and one page, so a tab's index is also its page's.
    for (const std::string& caption : captions) {
        bar_->addTab(qs(caption));
        auto* page = new QWidget(stack_);
        markContainer(page);
        stack_->addWidget(page);
    }
    bar_->setDrawBase(false);
    // Connected after the loop, since adding the first tab already changes the bar's index; the
    // stack shows its first page by itself, so both start at 0.
    connect(bar_, &QTabBar::currentChanged, this, [this](int page) {
        stack_->setCurrentIndex(page);
        if (onChange) onChange();
    });
    layoutParts();
}

int TabPanel::Value() const { return bar_->currentIndex(); }
void TabPanel::setValue(int page)
{
    if (page >= 0 && page < bar_->count()) bar_->setCurrentIndex(page);
}
int TabPanel::PanelCount() const { return bar_->count(); }
QWidget* TabPanel::Page(int page) const { return stack_->widget(page); }
std::string TabPanel::Caption(int page) const { return ss(bar_->tabText(page)); }

void TabPanel::layoutParts()
{
    stack_->setGeometry(0, 0, width(), height());
    // The stack sizes just the page it shows, so the hidden ones are sized here too.
    for (int i = 0; i < stack_->count(); ++i) stack_->widget(i)->setGeometry(0, 0, width(), height());
    const QSize hint = bar_->sizeHint();
    const int barWidth = std::min(hint.width(), width());
    // Centred: a 240-wide bar in a 400-wide panel starts at 80. A bar wider than the panel is cut
    // to its width.
    bar_->setGeometry((width() - barWidth) / 2, 0, barWidth, hint.height());
    bar_->raise();
}

void TabPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void TabPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame's top edge runs behind the middle of the tabs: a bar 30 high puts it at 15.
    const int top = bar_->height() / 2;
    frame.rect = QRect(0, top, width(), height() - top);
    frame.tabBarSize = bar_->size();
    frame.tabBarRect = bar_->geometry();
    frame.shape = QTabBar::RoundedNorth;
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

}
