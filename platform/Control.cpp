/*
 * Keeps the state and geometry that controls share beside their Qt widget, and holds helpers for
 * pictures, keys and text. Reading a position adds the parent's window origin to the widget's own
 * place, and setBounds subtracts it again, so both directions rest on windowOrigin. The
 * single-value setters all go through setBounds.
 */
#include "platform/Control.h"

#include <QImage>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <vector>

namespace platform {

namespace {
// Each control takes the next number when constructed; runOpenHandlers sorts by it.
std::atomic<uint64_t> nextOrder{1};
const char* const kContainer = "pelContainer";
}

Control::Control(QWidget* self, const std::string& name, int left, int top, int width, int height)
    : self_(self), order_(nextOrder++)
{
    self_->setObjectName(qs(name));
    setBounds(left, top, width, height);
}

Control::~Control() = default;

std::string Control::Name() const { return ss(self_->objectName()); }

// Works up the parent chain: a control answers with Left() and Top(), which call back here for its
// own parent, and a marked page adds its own offset. A widget at x 5 in a group box whose Left()
// is 20 thus reads 25. Null or an unmarked plain widget counts as (0,0) and ends the climb.
QPoint windowOrigin(const QWidget* container)
{
    if (!container) return {};
    if (auto* control = dynamic_cast<const Control*>(container))
        return {control->Left(), control->Top()};
    if (container->property(kContainer).toBool() && container->parentWidget())
        return container->pos() + windowOrigin(container->parentWidget());
    return {};
}

void markContainer(QWidget* page) { page->setProperty(kContainer, true); }

int Control::Left() const { return self_->x() + windowOrigin(self_->parentWidget()).x(); }
int Control::Top() const { return self_->y() + windowOrigin(self_->parentWidget()).y(); }
int Control::Width() const { return self_->width(); }
int Control::Height() const { return self_->height() - overhang_; }

void Control::setBounds(int left, int top, int width, int height)
{
    const QPoint origin = windowOrigin(self_->parentWidget());
    // The reverse of Left() and Top(): left 25 in a parent at 20 gives x 5. Negative sizes become
    // 0, and the overhang is added outside the height that Height() reports.
    self_->setGeometry(left - origin.x(), top - origin.y(), std::max(0, width), std::max(0, height) + overhang_);
}

void Control::setOverhang(int pixels)
{
    // Read before overhang_ changes, because Height() subtracts it. A widget 20 high given an
    // overhang of 4 grows to 24 while Height() stays 20.
    const int height = Height();
    overhang_ = std::max(0, pixels);
    setBounds(Left(), Top(), Width(), height);
}

void Control::setLeft(int left) { setBounds(left, Top(), Width(), Height()); }
void Control::setTop(int top) { setBounds(Left(), top, Width(), Height()); }
void Control::setWidth(int width) { setBounds(Left(), Top(), width, Height()); }
void Control::setHeight(int height) { setBounds(Left(), Top(), Width(), height); }

// isHidden() and, below, WA_ForceDisabled hold the widget's own flag, while isVisible() and
// isEnabled() also depend on its parents.
bool Control::Visible() const { return !self_->isHidden(); }

bool Control::Enabled() const { return !self_->testAttribute(Qt::WA_ForceDisabled); }

std::string Control::HelpTag() const { return helpTag_; }

void Control::setHelpTag(const std::string& tag)
{
    // The tag is kept as given, so HelpTag() returns the original line ends; only the tooltip gets
    // converted text.
    helpTag_ = tag;
    self_->setToolTip(displayText(tag));
}

void runOpenHandlers(QWidget* root)
{
    // The list is complete before the first handler runs, so controls created by a handler are not
    // opened in this pass. It holds plain pointers, so the listed controls must live until the
    // loop ends.
    std::vector<Control*> controls;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* c = dynamic_cast<Control*>(w)) controls.push_back(c);
    std::sort(controls.begin(), controls.end(),
              [](const Control* a, const Control* b) { return a->creationOrder() < b->creationOrder(); });
    for (Control* c : controls)
        if (c->onOpen) c->onOpen();
}

QImage drawableImage(const Picture& picture)
{
    if (picture.isNull()) return {};
    // Plain ARGB32 lets the loop change alpha without touching the colours; the last conversion
    // multiplies them by it.
    QImage out = picture.image().convertToFormat(QImage::Format_ARGB32);
    if (picture.hasMask()) {
        // Scaled to the picture's size so that both have the same rows and columns. It is read as
        // one byte per pixel.
        const QImage mask = picture.mask().scaled(out.size());
        for (int y = 0; y < out.height(); ++y) {
            auto* px = reinterpret_cast<QRgb*>(out.scanLine(y));
            const uchar* m = mask.constScanLine(y);
            for (int x = 0; x < out.width(); ++x) px[x] = qRgba(qRed(px[x]), qGreen(px[x]), qBlue(px[x]), 255 - m[x]);
        }
    }
    return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::string keyText(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return: return std::string(1, '\r');
    case Qt::Key_Enter: return std::string(1, '\x03');
    // Shift+Tab arrives as Backtab and gives the same text as Tab, so telling them apart takes the
    // event's modifiers.
    case Qt::Key_Backspace: return std::string(1, '\x08');
    case Qt::Key_Delete: return std::string(1, '\x7f');
    case Qt::Key_Tab: case Qt::Key_Backtab: return std::string(1, '\t');
    case Qt::Key_Escape: return std::string(1, '\x1b');
    case Qt::Key_Home: return std::string(1, '\x01');
    case Qt::Key_End: return std::string(1, '\x04');
    case Qt::Key_PageUp: return std::string(1, '\x0b');
    case Qt::Key_PageDown: return std::string(1, '\x0c');
    case Qt::Key_Left: return std::string(1, '\x1c');
    case Qt::Key_Right: return std::string(1, '\x1d');
    case Qt::Key_Up: return std::string(1, '\x1e');
    case Qt::Key_Down: return std::string(1, '\x1f');
    default: return ss(event->text());
    }
}

QString displayText(std::string_view text)
{
    QString s = qs(text);
    // The pair goes first; otherwise each CR LF would end up as two line breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

}
