#include "platform/Resample.h"

#include "platform/LargeBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Weights in 256ths: a weighed byte then fits 16 bits, so the channels of a pixel are blended two
// at a time in one 32-bit word, and a row's bytes eight at a time in a 64-bit one.
constexpr int kShift = 8;
constexpr int32_t kOne = 1 << kShift;

// For each target pixel along one side: the first source pixel it takes from, and the weights of
// that pixel and the ones after it, summing to kOne.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> offset;   // where a target pixel's weights start in weights
    std::vector<int32_t> weights;
};

Taps tapsFor(int from, int to)
{
    Taps taps;
    taps.first.reserve(to);
    taps.count.reserve(to);
    taps.offset.reserve(to);
    const double scale = double(from) / double(to);
    std::vector<double> w;
    for (int i = 0; i < to; ++i) {
        w.clear();
        int first = 0;
        if (scale >= 1.0) {
            // The source span this target pixel covers, each source pixel weighed by its overlap.
            const double lo = i * scale, hi = std::min(double(from), (i + 1) * scale);
            first = std::min(from - 1, int(lo));
            const int last = std::clamp(int(std::ceil(hi)) - 1, first, from - 1);
            for (int s = first; s <= last; ++s) w.push_back(std::max(0.0, std::min(hi, s + 1.0) - std::max(lo, double(s))));
        } else {
            // Pixel centres line up; between two source centres the blend is linear.
            const double x = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(from - 1));
            first = std::min(int(x), from - 1);
            const double t = x - first;
            w.push_back(1.0 - t);
            if (first + 1 < from) w.push_back(t);
        }
        double total = 0;
        for (double v : w) total += v;
        taps.first.push_back(first);
        taps.count.push_back(int(w.size()));
        taps.offset.push_back(int(taps.weights.size()));
        // Rounded as running sums: the weights stay at or above zero and add up to exactly kOne, so
        // a flat area keeps its colour.
        double running = 0;
        int32_t given = 0;
        for (double v : w) {
            running += v;
            const auto upTo = int32_t(std::lround(running / total * kOne));
            taps.weights.push_back(upTo - given);
            given = upTo;
        }
    }
    return taps;
}

// Weights are never negative and sum to kOne, so a result never leaves 0..255.
inline uint8_t toByte(int32_t accumulated) { return uint8_t((accumulated + kOne / 2) >> kShift); }

// Blends the source rows a target row takes from into one row, eight bytes at a time: the even
// and the odd bytes of a word each in 16-bit lanes that the weighed sum cannot overflow.
void blendRows(const QImage& image, int first, int count, const int32_t* weights, uint8_t* __restrict row, size_t bytes,
               std::vector<const uint8_t*>& lines, std::vector<uint64_t>& weight)
{
    constexpr uint64_t kLanes = 0x00ff00ff00ff00ffull, kHalf = 0x0080008000800080ull;
    lines.resize(size_t(count));
    weight.resize(size_t(count));
    for (int k = 0; k < count; ++k) {
        lines[k] = image.constScanLine(first + k);
        weight[k] = uint64_t(weights[k]);
    }
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t even = 0, odd = 0;
        for (int k = 0; k < count; ++k) {
            uint64_t word;
            std::memcpy(&word, lines[k] + i, 8);
            even += (word & kLanes) * weight[k];
            odd += ((word >> 8) & kLanes) * weight[k];
        }
        const uint64_t blended = (((even + kHalf) >> kShift) & kLanes) | ((odd + kHalf) & (kLanes << 8));
        std::memcpy(row + i, &blended, 8);
    }
    for (; i < bytes; ++i) {
        int32_t sum = 0;
        for (int k = 0; k < count; ++k) sum += weights[k] * lines[k][i];
        row[i] = toByte(sum);
    }
}

// Across a row of grey bytes.
void resampleGrey(const uint8_t* __restrict row, uint8_t* __restrict target, const Taps& across, int width)
{
    for (int x = 0; x < width; ++x) {
        const int32_t* w = across.weights.data() + across.offset[x];
        const uint8_t* from = row + across.first[x];
        int32_t sum = 0;
        for (int k = 0; k < across.count[x]; ++k) sum += w[k] * from[k];
        target[x] = toByte(sum);
    }
}

// Across a row of 32-bit pixels: the first and third bytes in one word, the second and fourth in
// another, each in a 16-bit lane that the weighed sum cannot overflow.
void resamplePixels(const uint8_t* __restrict row, uint8_t* __restrict target, const Taps& across, int width)
{
    const auto* pixels = reinterpret_cast<const uint32_t*>(row);
    auto* out = reinterpret_cast<uint32_t*>(target);
    for (int x = 0; x < width; ++x) {
        const int32_t* w = across.weights.data() + across.offset[x];
        const uint32_t* from = pixels + across.first[x];
        uint32_t even = 0, odd = 0;
        for (int k = 0; k < across.count[x]; ++k) {
            const uint32_t weight = uint32_t(w[k]);
            even += (from[k] & 0x00ff00ffu) * weight;
            odd += ((from[k] >> 8) & 0x00ff00ffu) * weight;
        }
        even = ((even + 0x00800080u) >> kShift) & 0x00ff00ffu;
        odd = (odd + 0x00800080u) & 0xff00ff00u;
        out[x] = even | odd;
    }
}

int channelsOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return 4;
    case QImage::Format_Grayscale8:
        return 1;
    default:
        return 0;
    }
}

}

QImage resampled(const QImage& image, QSize size)
{
    if (image.isNull() || size.isEmpty()) return {};
    if (channelsOf(image.format()) == 0) return resampled(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), size);
    if (image.size() == size) return image;

    const int channels = channelsOf(image.format());
    const int srcW = image.width(), srcH = image.height();
    const int dstW = size.width(), dstH = size.height();
    QImage out = LargeBlocks::newImage(size, image.format());
    if (out.isNull()) return {};
    const Taps across = tapsFor(srcW, dstW);
    const Taps down = tapsFor(srcH, dstH);

    // One target row at a time: the source rows it takes from are blended into one row, which is
    // then resampled across. Only a row's worth of memory is needed beside the two pictures.
    const size_t bytes = size_t(srcW) * channels;
    std::vector<uint8_t> row(bytes);
    std::vector<const uint8_t*> lines;
    std::vector<uint64_t> weights;
    for (int y = 0; y < dstH; ++y) {
        blendRows(image, down.first[y], down.count[y], down.weights.data() + down.offset[y], row.data(), bytes, lines, weights);
        if (channels == 4)
            resamplePixels(row.data(), out.scanLine(y), across, dstW);
        else
            resampleGrey(row.data(), out.scanLine(y), across, dstW);
    }
    return out;
}

}
