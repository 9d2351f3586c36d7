#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

namespace platform {

// Memory for the large pictures, file reads and libjpeg objects of the threads that use it, mapped
// outside malloc's arenas. A block that is let go is kept for the next one (a card dump's
// conversions take the same sizes again and again, and a block taken anew costs a fault a page)
// until giveBack() unmaps them all. So what a dump used goes back to the system without trimming
// malloc's arenas, which would wait on the show thread's allocations and throw away the pages the
// show uses again at its next step. Thread-safe; a block may be let go on any thread.
class LargeBlocks {
public:
    // What is kept at most, and the largest block kept: one let go beyond them is unmapped at once
    // (while photos keep arriving, what is kept stays until they pause).
    static constexpr qint64 kMostKept = qint64(128) << 20;
    static constexpr qint64 kLargestKept = kMostKept / 2;
    // Anything smaller is left to malloc, as it would be on any other thread.
    static constexpr qint64 kLeast = qint64(1) << 20;

    LargeBlocks() = default;
    ~LargeBlocks();
    LargeBlocks(const LargeBlocks&) = delete;
    LargeBlocks& operator=(const LargeBlocks&) = delete;

    // While one lives, the large pictures and file reads of its thread come from `blocks`.
    class Use {
    public:
        explicit Use(LargeBlocks& blocks);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        LargeBlocks* before_;
    };

    // A block of at least `bytes`, kept or newly mapped; none (at nullptr) when none can be mapped.
    struct Block {
        void* at = nullptr;
        size_t size = 0;
    };
    Block take(size_t bytes);
    void letGo(Block block);
    // Unmaps every block kept.
    void giveBack();
    qint64 keptBytes() const;

    // A picture of this size and format, uninitialised, in a block of the thread's LargeBlocks when
    // it uses some; an ordinary QImage otherwise. A null image when there is no memory for it.
    static QImage newImage(QSize size, QImage::Format format);

    // Bytes that grow as they are read in, in blocks of the thread's LargeBlocks when it uses some.
    class Bytes {
    public:
        Bytes() : owner_(current()) {}
        ~Bytes();
        Bytes(Bytes&& other) noexcept;
        Bytes& operator=(Bytes&&) = delete;
        Bytes(const Bytes&) = delete;
        // Room for `size` bytes, keeping those before; false when there is no memory for it.
        bool resize(qsizetype size);
        void truncate(qsizetype size) { size_ = std::min(size, size_); }
        char* data() { return static_cast<char*>(owned_ ? block_.at : plain_.data()); }
        qsizetype size() const { return size_; }
        QByteArrayView view() const
        {
            return {static_cast<const char*>(owned_ ? block_.at : plain_.constData()), size_};
        }

    private:
        LargeBlocks* owner_;
        bool owned_ = false;
        Block block_;
        QByteArray plain_;
        qsizetype size_ = 0;
    };

private:
    static LargeBlocks* current();
    mutable std::mutex lock_;
    std::vector<Block> kept_;
    qint64 keptBytes_ = 0;
};

}
