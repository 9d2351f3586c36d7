#pragma once
#include <QImage>
#include <QSize>

namespace platform {

// A smooth resample on the calling thread alone: an area average where a side shrinks, a linear
// blend where it grows. Qt's smooth scaling hands parts of a large picture to Qt's shared thread
// pool and waits for them; the show's own drawing uses that pool, so a conversion worker that
// scaled through Qt would make the audience screen wait behind it, at the pool's priority rather
// than the worker's. RGB32, the premultiplied 32-bit formats and 8-bit grey keep their format;
// any other is converted to premultiplied ARGB32 first. A null picture or an empty size gives null.
QImage resampled(const QImage& image, QSize size);

}
