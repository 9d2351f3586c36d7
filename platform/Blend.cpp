#include "platform/Blend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr int kLongestSide = 32767;
constexpr int kWeightLimit = 1 << 20;
constexpr int32_t kSaturated = 262144;   // 256 * 1024: this and above is 255

// A picture this large is split into bands of rows blended on several cores at once.
constexpr qint64 kBandPixels = 1 << 19;
constexpr int kMostBands = 4;

bool blendable(const Picture& p)
{
    return !p.isNull() && p.width() <= kLongestSide && p.height() <= kLongestSide;
}

// With channels of 0..255 and weights within +-2^20, n * wn + o * wo stays inside +-2^30, so 32-bit
// arithmetic is exact; v / 1024 for 0 < v < 262144 is v >> 10, and clamping v to 0..262143 first
// gives 0 for v <= 0 and 255 for v >= 262144.
inline uint32_t blendChannel(uint32_t n, uint32_t o, int32_t wn, int32_t wo, int shift)
{
    const int32_t v = int32_t((n >> shift) & 0xFFu) * wn + int32_t((o >> shift) & 0xFFu) * wo;
    return uint32_t(std::clamp(v, int32_t(0), kSaturated - 1) >> 10) << shift;
}

inline uint32_t blendPixel(uint32_t n, uint32_t o, int32_t wn, int32_t wo)
{
    return 0xFF000000u | blendChannel(n, o, wn, wo, 16) | blendChannel(n, o, wn, wo, 8) | blendChannel(n, o, wn, wo, 0);
}

// Blocks of eight pixels with a fixed count, which the compiler turns into vector instructions even
// at -O2; the AVX2 copy is picked at load time on processors that have it.
__attribute__((target_clones("avx2", "default")))
void blendRow(const uint32_t* __restrict n, const uint32_t* __restrict o, uint32_t* __restrict d, int width,
              int32_t wn, int32_t wo)
{
    constexpr int kBlock = 8;
    int x = 0;
    for (; x + kBlock <= width; x += kBlock)
        for (int k = 0; k < kBlock; ++k) d[x + k] = blendPixel(n[x + k], o[x + k], wn, wo);
    for (; x < width; ++x) d[x] = blendPixel(n[x], o[x], wn, wo);
}

// Rows of three pictures of one size, reached without QImage's scanLine(), which counts detaches
// and so must not run on several threads at once.
struct Planes {
    const uchar* newer;
    const uchar* older;
    uchar* out;
    qsizetype newerStride, olderStride, outStride;
    int width;
};

void blendRows(const Planes& p, int32_t wn, int32_t wo, int from, int to)
{
    for (int y = from; y < to; ++y)
        blendRow(reinterpret_cast<const uint32_t*>(p.newer + y * p.newerStride),
                 reinterpret_cast<const uint32_t*>(p.older + y * p.olderStride),
                 reinterpret_cast<uint32_t*>(p.out + y * p.outStride), p.width, wn, wo);
}

int bandsFor(const QImage& out)
{
    const qint64 pixels = qint64(out.width()) * out.height();
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    return int(std::clamp<qint64>(pixels / kBandPixels, 1, std::min({kMostBands, cores, out.height()})));
}

}

int blendWeight(double weight)
{
    const double w = std::trunc(weight * 1024.0);
    if (!(w == w)) return 0;
    if (w > kWeightLimit) return kWeightLimit;
    if (w < -kWeightLimit) return -kWeightLimit;
    return int(w);
}

Picture Blend(const Picture& newer, double newWeight, const Picture& older, double oldWeight)
{
    if (!blendable(newer) || !blendable(older) || newer.image().size() != older.image().size()) return {};
    const int32_t wn = blendWeight(newWeight), wo = blendWeight(oldWeight);
    // Every pixel is written below, so the new picture is not filled first.
    QImage out(newer.width(), newer.height(), QImage::Format_RGB32);
    if (out.isNull()) return {};
    const Planes planes {newer.image().constBits(), older.image().constBits(), out.bits(),
                         newer.image().bytesPerLine(), older.image().bytesPerLine(), out.bytesPerLine(), out.width()};

    const int bands = bandsFor(out);
    const int height = out.height();
    std::vector<std::thread> helpers;
    int first = 0;   // the rows before this one run on helper threads
    for (int b = 1; b < bands; ++b) {
        const int from = height * (b - 1) / bands, to = height * b / bands;
        try {
            helpers.emplace_back([&planes, wn, wo, from, to] { blendRows(planes, wn, wo, from, to); });
        } catch (const std::system_error&) {
            break;   // no thread to be had: this thread does the rest
        }
        first = to;
    }
    blendRows(planes, wn, wo, first, height);
    for (std::thread& t : helpers) t.join();
    return Picture(std::move(out));
}

}
