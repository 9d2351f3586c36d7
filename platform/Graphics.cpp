#include "platform/Graphics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform {

namespace {

int clampByte(int v) { return std::clamp(v, 0, 255); }

int fractionToByte(double f)
{
    if (!(f == f)) f = 0;   // NaN
    return clampByte(int(std::lround(255.0 * (1.0 - std::clamp(f, 0.0, 1.0)))));
}

QColor qColour(Colour c) { return QColor(c.r, c.g, c.b); }

QString qText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The part of the source inside sourceRect as one image carrying the source's mask as alpha.
QImage sourcePart(const Picture& source, const QRect& r)
{
    // All of a source needs no copy first: an unmasked one is shared as it is.
    if (r == source.image().rect()) {
        if (!source.hasMask()) return source.image();
        if (source.mask().size() == source.image().size()) return source.toArgb();
    }
    const QImage colour = source.image().copy(r);
    if (!source.hasMask()) return colour;
    Picture part(colour);
    part.setMask(source.mask().copy(r));
    return part.toArgb();
}

template <typename Pixel>
void floodFill(QImage& img, int x0, int y0, Pixel with)
{
    const int w = img.width(), h = img.height();
    // scanLine() checks for sharing on every call; the rows are reached from bits() instead.
    uchar* const bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    auto row = [&](int y) { return reinterpret_cast<Pixel*>(bits + y * stride); };
    const Pixel old = row(y0)[x0];
    if (old == with) return;
    // A plane all of the old value (a new mask, say) is filled whole, without tracing runs.
    const std::vector<Pixel> plain(size_t(w), old);
    int same = 0;
    while (same < h && std::memcmp(row(same), plain.data(), plain.size() * sizeof(Pixel)) == 0) ++same;
    if (same == h) {
        for (int y = 0; y < h; ++y) std::fill_n(row(y), w, with);
        return;
    }
    // Scanline fill: each stacked seed fills its whole run, then seeds the runs above and below.
    std::vector<std::pair<int, int>> seeds{{x0, y0}};
    while (!seeds.empty()) {
        auto [x, y] = seeds.back();
        seeds.pop_back();
        Pixel* const line = row(y);
        if (line[x] != old) continue;
        int left = x, right = x;
        while (left > 0 && line[left - 1] == old) --left;
        while (right < w - 1 && line[right + 1] == old) ++right;
        std::fill(line + left, line + right + 1, with);
        for (int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= h) continue;
            const Pixel* const next = row(ny);
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                const bool match = next[i] == old;
                if (match && !inRun) seeds.emplace_back(i, ny);
                inRun = match;
            }
        }
    }
}

}

Colour RGB(int r, int g, int b) { return {clampByte(r), clampByte(g), clampByte(b)}; }

Colour CMY(double cyan, double magenta, double yellow)
{
    return {fractionToByte(cyan), fractionToByte(magenta), fractionToByte(yellow)};
}

Graphics::Graphics(Picture& target) : Graphics(target, false) {}

Graphics::Graphics(Picture& target, bool mask) : target_(&target), mask_(mask)
{
    if (mask_) target_->mask(true);
}

Graphics Graphics::Mask(Picture& target) { return Graphics(target, true); }

QImage& Graphics::plane() { return mask_ ? target_->mask(true) : target_->image(); }

int Graphics::Width() const { return target_->width(); }
int Graphics::Height() const { return target_->height(); }

QFont Graphics::font() const
{
    QFont f;
    if (!TextFont.empty()) f.setFamily(QString::fromStdString(TextFont));
    f.setPixelSize(TextSize > 0 ? TextSize : 12);
    f.setBold(Bold);
    f.setItalic(Italic);
    f.setUnderline(Underline);
    return f;
}

void Graphics::FillRect(int x, int y, int w, int h)
{
    QImage& img = plane();
    if (img.isNull() || w <= 0 || h <= 0) return;
    QPainter p(&img);
    p.fillRect(QRect(x, y, w, h), qColour(ForeColor));
}

void Graphics::DrawRect(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0) return;
    // Four 1-px fills: a painter's outline would cover one column and one row more.
    FillRect(x, y, w, 1);
    FillRect(x, y + h - 1, w, 1);
    FillRect(x, y, 1, h);
    FillRect(x + w - 1, y, 1, h);
}

void Graphics::FloodFill(int x, int y, Colour colour)
{
    QImage& img = plane();
    if (img.isNull() || x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
    if (mask_)
        floodFill<uchar>(img, x, y, uchar(qGray(colour.r, colour.g, colour.b)));
    else
        floodFill<QRgb>(img, x, y, qRgb(colour.r, colour.g, colour.b));
}

void Graphics::DrawPicture(const Picture& source, int x, int y)
{
    DrawPicture(source, x, y, source.width(), source.height(), 0, 0, source.width(), source.height());
}

void Graphics::DrawPicture(const Picture& source, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh)
{
    QImage& img = plane();
    if (img.isNull() || source.isNull() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    // A source rectangle reaching outside the source is cut, and the destination with it.
    const QRect wanted(sx, sy, sw, sh);
    const QRect r = wanted & source.image().rect();
    if (r.isEmpty()) return;
    const double fx = double(dw) / sw, fy = double(dh) / sh;
    const int left = dx + int(std::lround((r.x() - sx) * fx));
    const int top = dy + int(std::lround((r.y() - sy) * fy));
    const int right = dx + int(std::lround((r.x() + r.width() - sx) * fx));
    const int bottom = dy + int(std::lround((r.y() + r.height() - sy) * fy));
    if (right <= left || bottom <= top) return;
    const QRect dest(left, top, right - left, bottom - top);
    if (!dest.intersects(img.rect())) return;
    QImage part = sourcePart(source, r);
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (part.size() == dest.size()) {
        p.drawImage(dest.topLeft(), part);
        return;
    }
    // Mostly off the target (a photo enlarged past the screen's edges): let the painter scale only
    // what shows, rather than building the whole enlargement.
    if (qint64(dest.width()) * dest.height() > 2 * qint64(img.width()) * img.height()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(dest), part, QRectF(part.rect()));
        return;
    }
    p.drawImage(dest.topLeft(), part.scaled(dest.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

int Graphics::TextAscent() const { return QFontMetrics(font()).ascent(); }

int Graphics::TextHeight() const { return QFontMetrics(font()).height(); }

double Graphics::StringWidth(std::string_view text) const
{
    return QFontMetricsF(font()).horizontalAdvance(qText(text));
}

void Graphics::DrawString(std::string_view text, int x, int y)
{
    QImage& img = plane();
    if (img.isNull() || text.empty()) return;
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.setPen(qColour(ForeColor));
    p.drawText(QPoint(x, y), qText(text));
}

}
