#include "platform/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform {

namespace {

constexpr int kShift = 14;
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
        int32_t sum = 0;
        size_t heaviest = 0;
        for (size_t k = 0; k < w.size(); ++k) {
            const auto weight = int32_t(std::lround(w[k] / total * kOne));
            taps.weights.push_back(weight);
            sum += weight;
            if (w[k] > w[heaviest]) heaviest = k;
        }
        // Rounding must not brighten or darken a flat area.
        taps.weights[taps.offset.back() + heaviest] += kOne - sum;
    }
    return taps;
}

uint8_t toByte(int64_t accumulated)
{
    return uint8_t(std::clamp<int64_t>((accumulated + kOne / 2) >> kShift, 0, 255));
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
    QImage out(size, image.format());
    if (out.isNull()) return {};
    const Taps across = tapsFor(srcW, dstW);
    const Taps down = tapsFor(srcH, dstH);

    // One target row at a time: the source rows it takes from are blended into one row, which is
    // then resampled across. Only a row's worth of memory is needed beside the two pictures.
    std::vector<int32_t> sums(size_t(srcW) * channels);
    std::vector<uint8_t> row(size_t(srcW) * channels);
    for (int y = 0; y < dstH; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        const int32_t* wy = down.weights.data() + down.offset[y];
        for (int k = 0; k < down.count[y]; ++k) {
            const uint8_t* line = image.constScanLine(down.first[y] + k);
            const int32_t weight = wy[k];
            for (size_t i = 0; i < sums.size(); ++i) sums[i] += weight * line[i];
        }
        for (size_t i = 0; i < row.size(); ++i) row[i] = toByte(sums[i]);

        uint8_t* target = out.scanLine(y);
        for (int x = 0; x < dstW; ++x) {
            const int32_t* wx = across.weights.data() + across.offset[x];
            const uint8_t* from = row.data() + size_t(across.first[x]) * channels;
            for (int c = 0; c < channels; ++c) {
                int64_t accumulated = 0;
                for (int k = 0; k < across.count[x]; ++k) accumulated += int64_t(wx[k]) * from[k * channels + c];
                target[x * channels + c] = toByte(accumulated);
            }
        }
    }
    return out;
}

}
