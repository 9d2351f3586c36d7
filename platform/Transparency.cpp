/*
 * Prepares a Qt widget for a see-through background and paints images into it, with a test flag
 * that makes the preparation fail on demand.
 */
#include "platform/Transparency.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <atomic>

#include "platform/Control.h"

namespace platform {

namespace {
std::atomic<bool> refused{false};
}

intptr_t MakeWindowTransparent(QWidget* window)
{
    if (!window || refused) return 0;
    window->setAttribute(Qt::WA_TranslucentBackground, true);
    window->setAttribute(Qt::WA_NoSystemBackground, true);
    window->setAutoFillBackground(false);
    // The handle is the widget's own address, non-zero because null was turned away above.
    return reinterpret_cast<intptr_t>(window);
}

void setTransparencyRefusedForTest(bool refuse) { refused = refuse; }

QImage CGImageFromPicture(const Picture& picture) { return drawableImage(picture); }

void DrawIntoTransparent(QPainter& g, const QRectF& rect, const QImage& image)
{
    g.save();
    // Source mode replaces the old pixels, alpha included; blending a transparent colour with
    // SourceOver would leave them unchanged.
    g.setCompositionMode(QPainter::CompositionMode_Source);
    g.fillRect(rect, Qt::transparent);
    g.setCompositionMode(QPainter::CompositionMode_SourceOver);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(rect, image);
    g.restore();
}

}
