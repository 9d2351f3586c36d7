/*
 * Draws plain text through QLabel while keeping the caller's text apart from what is shown. The
 * style setters copy the current font, change one property and set it back; the FontChange event
 * that follows refits the height through fitLineHeight. A press offered to onMouseDown decides,
 * through claimed_, whether the left release goes to onMouseUp or to QLabel.
 */
#include "platform/Label.h"

#include "platform/Fonts.h"

#include <QApplication>
#include <QMouseEvent>

namespace platform {

Label::Label(QWidget* parent, const std::string& name, int left, int top, int width, int height,
             const std::string& text)
    : QLabel(parent), Control(this, name, left, top, width, height)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Align::Left);
    setText(text);
    fitLineHeight();
}

// text_ keeps the text as given, so Text() still returns the trailing breaks that the drawn copy
// loses.
void Label::setText(const std::string& text)
{
    text_ = text;
    // Line breaks at the end draw nothing under top-aligned text; shown, they would count as lines
    // when a multi-line text is fitted to its place, and shrink it for nothing.
    QString shown = displayText(text);
    while (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
    QLabel::setText(shown);
}

void Label::setBold(bool on)
{
    QFont f = font();
    f.setBold(on);
    setFont(f);
}

void Label::setItalic(bool on)
{
    QFont f = font();
    f.setItalic(on);
    setFont(f);
}

void Label::setUnderline(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void Label::setTextSize(int pixels)
{
    QFont f = font();
    const QFont system = QApplication::font(this);
    // A QFont sized in points reports a pixelSize of -1, so the system size is copied in the unit
    // it was set in.
    if (pixels > 0) f.setPixelSize(pixels);
    else if (system.pixelSize() > 0) f.setPixelSize(system.pixelSize());
    else f.setPointSizeF(system.pointSizeF());
    setFont(f);
}

void Label::setTextColor(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    // Must follow the line above, which sets the colour for all groups, the disabled one included.
    p.setColor(QPalette::Disabled, QPalette::WindowText, colour.lighter(160));
    setPalette(p);
}

void Label::setAlignment(Align align)
{
    const Qt::Alignment h = align == Align::Center ? Qt::AlignHCenter : align == Align::Right ? Qt::AlignRight : Qt::AlignLeft;
    QLabel::setAlignment(h | Qt::AlignTop);
}

void Label::setMultiline(bool on)
{
    setWordWrap(on);
    fitLineHeight();
}

void Label::fitLineHeight()
{
    const QMargins m = contentsMargins();
    const int line = fontMetrics().height() + m.top() + m.bottom() + 2 * margin();
    // A 17 pixel line in a 13 pixel place gives an overhang of 4. Wrapped text gets none:
    // showEvent shrinks its font instead.
    setOverhang(wordWrap() ? 0 : line - Height());
}

void Label::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitLineHeight();
}

void Label::showEvent(QShowEvent* event)
{
    // A multi-line text that needs more lines than its place holds would lose its last line.
    if (wordWrap()) shrinkFontToFit(*this, [this] { return heightForWidth(width()) <= height(); });
    else fitLineHeight();
    QLabel::showEvent(event);
}

void Label::mousePressEvent(QMouseEvent* event)
{
    claimed_ = false;
    if (event->button() == Qt::LeftButton && onMouseDown) {
        const QPoint p = event->position().toPoint();
        claimed_ = onMouseDown(p.x(), p.y());
        if (claimed_) { event->accept(); return; }
    }
    QLabel::mousePressEvent(event);
}

void Label::mouseReleaseEvent(QMouseEvent* event)
{
    if (claimed_ && event->button() == Qt::LeftButton) {
        claimed_ = false;
        event->accept();
        // Qt keeps sending the mouse to the pressed widget, so this point may lie outside the
        // label.
        const QPoint p = event->position().toPoint();
        if (onMouseUp) onMouseUp(p.x(), p.y());
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

}
