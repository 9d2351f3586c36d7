/*
 * Builds one grid screen in two phases. The photos the cells could need are first decoded in
 * parallel into a list that starts at the show's index, then the calling thread walks the cells in
 * order and draws from that list. Because decoding is finished before drawing starts, the walk
 * that moves the index needs no lock.
 */
#include "grids/GridShow.h"

#include <QString>
#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "grids/MakeGridCell.h"
#include "platform/Graphics.h"
#include "platform/PhotoFile.h"
#include "platform/Turn.h"
#include "show/PhotoFrame.h"
#include "show/SkippedPhotos.h"

using platform::FolderItem;
using platform::Graphics;
using platform::Picture;

namespace {

struct GridPhoto {
    Picture picture;     // none: missing, a folder, or does not decode
    QSize fullSize;
    std::string name;
};

// A null, missing or folder item gives an empty photo without a log line; only a failed decode is
// logged. The caller tells both by the null picture.
GridPhoto loadPhoto(const FolderItem& item, int cell)
{
    GridPhoto photo;
    if (item.isNull() || !item.Exists() || item.Directory()) return photo;
    const QString path = QString::fromStdString(item.AbsolutePath());
    // The cell's size goes to the decoder as the target, so the full size is kept apart for
    // working out the cell's geometry.
    platform::JpegDecoded decoded = platform::decodeUpright(platform::readPhotoFile(path), QSize(cell, cell));
    if (!decoded) {
        logSkippedPhoto(path, decoded.error);
        return photo;
    }
    photo.picture = std::move(decoded.picture);
    photo.fullSize = decoded.fullSize;
    photo.name = item.Name();
    return photo;
}

// Every file the grid may look at, decoded side by side on the machine's cores.
std::vector<GridPhoto> loadPhotos(const std::vector<FolderItem>& files, int from, int count, int cell)
{
    std::vector<GridPhoto> photos(std::max(count, 0));
    // Each thread draws its next number from this counter, so no two write the same element, and
    // the list is sized beforehand so that it never moves under them.
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++) {
            // Nothing may leave a thread: a photo that runs out of memory is one that does not decode.
            try {
                photos[i] = loadPhoto(files[from + i], cell);
            } catch (const std::exception& e) {
                logSkippedPhoto(QString::fromStdString(files[from + i].AbsolutePath()), e.what());
            }
        }
    };
    // hardware_concurrency() may return 0, which counts as 1. The calling thread works too, so the
    // pool gets one thread fewer: 8 cores and 3 photos make 2 extra threads.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(count, 1));
    std::vector<std::thread> pool;
    try {
        for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: those made and this one share the photos.
    }
    work();
    // The threads use this function's locals by reference, so all must end before it returns.
    for (auto& t : pool) t.join();
    return photos;
}

}

Picture fillGrid(GridShow& show, const GridLayout& layout, const CaptionWidthRule& captionWidth)
{
    const ScreenSetup& setup = show.setup;
    const ShowSettings& set = setup.settings;
    if (layout.W < 1 || layout.H < 1) return {};
    Picture screen(layout.W, layout.H);
    if (!set.Background.isNull())
        Graphics(screen).DrawPicture(set.Background, 0, 0, layout.W, layout.H, 0, 0, set.Background.width(),
                                     set.Background.height());
    const int RS = rightShadowWidth(setup.decorations), LS = lowerShadowHeight(setup.decorations);

    const int last = int(show.files.size()) - 1;
    const int first = std::max(show.index, 0);
    const long long places = (long long)layout.rows * layout.columns;
    // With 10 files, index 7 and a 2 x 2 layout, the 3 files left are loaded rather than 4; an
    // index past the end gives 0.
    const int count = int(std::clamp<long long>(std::min<long long>(places, last - first + 1), 0, last + 1));
    const std::vector<GridPhoto> photos = loadPhotos(show.files, first, count, layout.cell);
    // The list starts at the clamped first index, so a negative show index fails here instead of
    // reading before it.
    auto usable = [&](int i) { return i >= first && i < first + count && !photos[i - first].picture.isNull(); };
    auto draw = [&](int r, int c) {
        const GridPhoto& photo = photos[show.index - first];
        const Picture cell = MakeGridCell(photo.name, photo.picture, photo.fullSize, layout.cell, RS, LS, setup,
                                          captionWidth(r, c));
        Graphics(screen).DrawPicture(cell, layout.x[c], layout.y[r - 1]);
    };

    // Cancels the step the first row takes, so that the first cell shows the file at the entry
    // index.
    show.index -= 1;
    for (int r = 1; r <= layout.rows; ++r) {
        show.index += 1;
        if (show.index > last || !usable(show.index)) break;
        draw(r, 0);
        for (int c = 1; c < layout.columns; ++c) {
            show.index += 1;
            // The next row steps on from the file that ended this one, so a bad photo is passed
            // over and not tried again.
            if (show.index > last || !usable(show.index)) break;
            draw(r, c);
        }
    }
    return setup.portrait ? platform::turnClockwise(screen) : screen;
}
