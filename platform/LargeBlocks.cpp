#include "platform/LargeBlocks.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace platform {

namespace {

// Blocks are mapped in whole huge pages: a block of another size fits more often, and where the
// system lets a mapping have huge pages, each takes one fault instead of 512.
constexpr size_t kGrain = size_t(2) << 20;

thread_local LargeBlocks* used = nullptr;

struct ImageBlock {
    LargeBlocks* owner;
    LargeBlocks::Block block;
};

void letImageGo(void* info)
{
    auto* image = static_cast<ImageBlock*>(info);
    image->owner->letGo(image->block);
    delete image;
}

}

LargeBlocks::~LargeBlocks() { giveBack(); }

LargeBlocks::Use::Use(LargeBlocks& blocks) : before_(used) { used = &blocks; }
LargeBlocks::Use::~Use() { used = before_; }

LargeBlocks* LargeBlocks::current() { return used; }

LargeBlocks::Block LargeBlocks::take(size_t bytes)
{
    if (bytes == 0 || bytes > size_t(1) << 40) return {};
    const size_t wanted = (bytes + kGrain - 1) / kGrain * kGrain;
    {
        std::lock_guard lock(lock_);
        // The smallest kept block that holds it.
        auto best = kept_.end();
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (it->size >= wanted && (best == kept_.end() || it->size < best->size)) best = it;
        if (best != kept_.end()) {
            const Block block = *best;
            kept_.erase(best);
            keptBytes_ -= qint64(block.size);
            return block;
        }
    }
    void* at = ::mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return {};
    ::madvise(at, wanted, MADV_HUGEPAGE);   // a hint: refused where the system has no huge pages
    return {at, wanted};
}

void LargeBlocks::letGo(Block block)
{
    if (!block.at) return;
    {
        std::lock_guard lock(lock_);
        if (qint64(block.size) <= kLargestKept && keptBytes_ + qint64(block.size) <= kMostKept) {
            kept_.push_back(block);
            keptBytes_ += qint64(block.size);
            return;
        }
    }
    ::munmap(block.at, block.size);
}

void LargeBlocks::giveBack()
{
    std::vector<Block> going;
    {
        std::lock_guard lock(lock_);
        going.swap(kept_);
        keptBytes_ = 0;
    }
    // Outside the lock: a conversion that starts meanwhile maps a block of its own.
    for (const Block& block : going) ::munmap(block.at, block.size);
}

qint64 LargeBlocks::keptBytes() const
{
    std::lock_guard lock(lock_);
    return keptBytes_;
}

QImage LargeBlocks::newImage(QSize size, QImage::Format format)
{
    LargeBlocks* owner = current();
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bytesPerLine = (qint64(size.width()) * depth + 31) / 32 * 4;
    if (!owner || size.isEmpty() || depth <= 0 || bytesPerLine * size.height() < kLeast) return QImage(size, format);
    if (bytesPerLine > INT_MAX) return {};
    const Block block = owner->take(size_t(bytesPerLine) * size_t(size.height()));
    if (!block.at) return {};
    QImage image(static_cast<uchar*>(block.at), size.width(), size.height(), bytesPerLine, format, letImageGo,
                 new ImageBlock {owner, block});
    return image;
}

LargeBlocks::Bytes::~Bytes()
{
    if (owned_) owner_->letGo(block_);
}

LargeBlocks::Bytes::Bytes(Bytes&& other) noexcept
    : owner_(other.owner_), owned_(other.owned_), block_(other.block_), plain_(std::move(other.plain_)), size_(other.size_)
{
    other.owned_ = false;
    other.block_ = {};
    other.size_ = 0;
}

bool LargeBlocks::Bytes::resize(qsizetype size)
{
    if (size < 0) return false;
    if (!owner_ || (!owned_ && size < kLeast)) {
        plain_.resize(size);
        size_ = plain_.size();
        return size_ == size;
    }
    if (!owned_ || size_t(size) > block_.size) {
        const Block bigger = owner_->take(size_t(size));
        if (!bigger.at) return false;
        std::memcpy(bigger.at, owned_ ? block_.at : plain_.constData(), size_t(size_));
        if (owned_) owner_->letGo(block_);
        plain_ = QByteArray();
        block_ = bigger;
        owned_ = true;
    }
    size_ = size;
    return true;
}

}

// libjpeg's own large objects (a progressive photo's coefficients, tens of megabytes) are asked of
// these two functions, which the library leaves to its user to supply: on a thread that uses large
// blocks they come from them too; elsewhere from malloc, as libjpeg's own would take them.
namespace {

struct alignas(std::max_align_t) JpegLarge {
    platform::LargeBlocks* owner;   // none when from malloc
    platform::LargeBlocks::Block block;
};

}

extern "C" void* jpeg_get_large(void*, size_t size)
{
    JpegLarge head {size >= size_t(platform::LargeBlocks::kLeast) ? platform::used : nullptr, {}};
    if (head.owner) head.block = head.owner->take(sizeof(JpegLarge) + size);
    if (!head.block.at) head.owner = nullptr;
    void* at = head.owner ? head.block.at : std::malloc(sizeof(JpegLarge) + size);
    if (!at) return nullptr;
    std::memcpy(at, &head, sizeof head);
    return static_cast<char*>(at) + sizeof(JpegLarge);
}

extern "C" void jpeg_free_large(void*, void* object, size_t)
{
    if (!object) return;
    void* at = static_cast<char*>(object) - sizeof(JpegLarge);
    JpegLarge head;
    std::memcpy(&head, at, sizeof head);
    if (head.owner) head.owner->letGo(head.block);
    else std::free(at);
}
