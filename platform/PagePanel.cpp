/*
 * Fills a stacked widget with a fixed number of empty pages, switches between them by index and
 * passes each change on to onChange.
 */
#include "platform/PagePanel.h"

namespace platform {

PagePanel::PagePanel(QWidget* parent, const std::string& name, int left, int top, int width, int height, int pages)
    : QStackedWidget(parent), Control(this, name, left, top, width, height)
{
    for (int i = 0; i < pages; ++i) {
        auto* page = new QWidget(this);
        markContainer(page);
        addWidget(page);
    }
    connect(this, &QStackedWidget::currentChanged, this, [this] { if (onChange) onChange(); });
}

void PagePanel::setValue(int page)
{
    // An index outside the pages leaves the current page showing.
    if (page >= 0 && page < count()) setCurrentIndex(page);
}

}
