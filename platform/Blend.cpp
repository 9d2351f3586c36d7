#include "platform/Blend.h"

#include <cmath>

namespace platform {

namespace {

constexpr int kLongestSide = 32767;

bool blendable(const Picture& p)
{
    return !p.isNull() && p.width() <= kLongestSide && p.height() <= kLongestSide;
}

}

int blendWeight(double weight)
{
    const double w = std::trunc(weight * 1024.0);
    if (!(w == w)) return 0;
    if (w > 1 << 20) return 1 << 20;
    if (w < -(1 << 20)) return -(1 << 20);
    return int(w);
}

Picture Blend(const Picture& newer, double newWeight, const Picture& older, double oldWeight)
{
    if (!blendable(newer) || !blendable(older) || newer.image().size() != older.image().size()) return {};
    const int64_t wn = blendWeight(newWeight), wo = blendWeight(oldWeight);
    auto channel = [&](int n, int o) -> uint32_t {
        const int64_t v = n * wn + o * wo;
        if (v >= 262144) return 255;
        if (v <= 0) return 0;
        return uint32_t(v / 1024);
    };
    Picture out(newer.width(), newer.height());
    for (int y = 0; y < out.height(); ++y) {
        const auto* n = reinterpret_cast<const QRgb*>(newer.image().constScanLine(y));
        const auto* o = reinterpret_cast<const QRgb*>(older.image().constScanLine(y));
        auto* d = reinterpret_cast<QRgb*>(out.image().scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            d[x] = qRgb(int(channel(qRed(n[x]), qRed(o[x]))), int(channel(qGreen(n[x]), qGreen(o[x]))),
                        int(channel(qBlue(n[x]), qBlue(o[x]))));
    }
    return out;
}

}
