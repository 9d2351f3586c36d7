#include "intake/ProxyBuilder.h"

#include "intake/ConversionService.h"
#include "intake/PhotoFiles.h"
#include "platform/Turn.h"

#include <QDir>
#include <QSet>
#include <QMetaObject>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace intake {

// What the workers give back: one slot per folder entry.
struct ConversionResults {
    enum State : char { Pending, Done, Dropped };
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<State> state;
    std::vector<ProxyResult> byEntry;
};

struct ProxyBuilder::Pass {
    QFileInfoList entries;
    std::vector<bool> converting;   // entries handed to the workers
    std::shared_ptr<ConversionResults> results = std::make_shared<ConversionResults>();
    std::shared_ptr<ConversionService::Batch> batch;
    qsizetype next = 0;             // the next entry to call back
    int written = 0;
    bool usable = true;             // the proxy folder takes proxies
    bool cancelled = false;         // set when the builder lets go: from then on, never touch it
    bool delivering = false;
    QString folder;
    std::string stoppedBy;
    std::function<void(const std::string&)> ended;
};

ProxyBuilder::ProxyBuilder(ProxySettings settings)
    : settings_(settings), receiver_(nullptr, [](QObject* receiver) { receiver->deleteLater(); })
{
}

ProxyBuilder::~ProxyBuilder() { cancelPass(); }

platform::Picture ProxyBuilder::ResizeImages(const platform::Picture& picture) const
{
    const QSize size = proxySize(picture.image().size(), settings_.longSide);
    if (size.isEmpty()) throw std::runtime_error("The picture is too narrow for a proxy of this size.");
    return platform::Picture(picture.image().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

platform::Picture ProxyBuilder::RotateImage(const platform::Picture& picture, int degrees)
{
    if (degrees != 90 && degrees != 180 && degrees != 270) return picture;
    if (picture.isNull()) throw std::invalid_argument("There is no picture to turn.");
    if (degrees == 90) return platform::turnClockwise(picture);
    if (degrees == 180) return platform::turnHalf(picture);
    return platform::turnCounterClockwise(picture);
}

void ProxyBuilder::ProxyStart(const QString& folder)
{
    buildProxies(folder);
}

std::shared_ptr<ProxyBuilder::Pass> ProxyBuilder::beginPass(const QString& folder, bool waited)
{
    auto pass = std::make_shared<Pass>();
    pass->folder = folder;
    const std::string problem = proxyFolderProblem(folder);
    proxyFolderChecked(QFileInfo(proxyFolderOf(folder)).absoluteFilePath(), problem);
    if (!problem.empty()) {
        // Every proxy would fail the same way; a later report tries again.
        pass->usable = false;
        return pass;
    }

    pass->entries = folderListing(folder);
    const QSet<QString> proxies = proxyNames(folder);
    const size_t count = size_t(pass->entries.size());
    pass->converting.assign(count, false);
    pass->results->state.assign(count, ConversionResults::Pending);
    pass->results->byEntry.resize(count);

    pass->batch = ConversionService::shared().newBatch(threads_);
    if (!waited) {
        if (!receiver_) receiver_.reset(new QObject);
        pass->batch->setNotice(receiver_.get(), [this, weak = std::weak_ptr<Pass>(pass)] {
            // A pass that is cancelled has let go of its builder, which may be gone.
            if (const auto p = weak.lock(); p && !p->cancelled) deliverAndEnd();
        });
    }
    for (size_t i = 0; i < count; ++i) {
        const QFileInfo& entry = pass->entries[qsizetype(i)];
        // The proxy test comes first: a photo that has its proxy is never opened.
        if (!isPhoto(entry) || hasProxy(folder, entry.fileName(), proxies)) continue;
        pass->converting[i] = true;
        pass->batch->add([results = pass->results, i, path = entry.absoluteFilePath(), s = settings_](bool run) {
            ProxyResult result;
            if (run) {
                try {
                    const std::shared_ptr<MemoryBudget> budget = ConversionService::shared().memoryBudget();
                    result = writeProxy(path, s, budget.get());
                } catch (const std::exception& e) {   // out of memory on a huge photo, say
                    result.error = e.what();
                }
            }
            {
                std::lock_guard lock(results->lock);
                results->byEntry[i] = std::move(result);
                results->state[i] = run ? ConversionResults::Done : ConversionResults::Dropped;
            }
            results->arrived.notify_all();
        }, proxyPathFor(entry.absoluteFilePath()));
    }
    return pass;
}

bool ProxyBuilder::deliver(const std::shared_ptr<Pass>& pass)
{
    const int count = int(pass->entries.size());
    while (pass->next < count) {
        const qsizetype i = pass->next;
        ConversionResults::State state = ConversionResults::Dropped;
        ProxyResult result;
        if (pass->converting[size_t(i)]) {
            std::lock_guard lock(pass->results->lock);
            state = pass->results->state[size_t(i)];
            if (state == ConversionResults::Pending) return false;
            result = std::move(pass->results->byEntry[size_t(i)]);
        }
        ++pass->next;
        if (state == ConversionResults::Done) {
            if (result.outcome == ProxyOutcome::Written) {
                ++pass->written;
                proxyWritten(pass->entries[i].fileName(), QFileInfo(result.proxyPath).absoluteFilePath());
            } else if (result.outcome == ProxyOutcome::Failed && hasEntryNamed(pass->folder, pass->entries[i].fileName())) {
                // One gone since the listing failed for that alone: its report is on the way.
                photoFailed(pass->entries[i].absoluteFilePath(), result.error);
            }
            if (pass->cancelled) return false;
        }
        if (hooks_.progress) hooks_.progress(int(i) + 1, count);
        if (pass->cancelled) return false;
    }
    return true;
}

void ProxyBuilder::endPass(Pass& pass)
{
    if (!pass.usable) return;
    // The listing cannot show these, and nothing could open them by it either.
    for (const QString& photo : photosWithUndecodableNames(pass.folder)) {
        photoFailed(photo, "its name is not valid in the system's encoding (UTF-8)");
        if (pass.cancelled) return;
    }
}

int ProxyBuilder::buildProxies(const QString& folder)
{
    const std::shared_ptr<Pass> pass = beginPass(folder, true);
    // A callback that throws leaves the conversions not yet begun undone.
    struct DropTheRest {
        Pass& pass;
        ~DropTheRest() { if (pass.batch) pass.batch->cancel(); }
    } dropTheRest {*pass};
    while (!deliver(pass)) {
        ConversionResults& results = *pass->results;
        std::unique_lock lock(results.lock);
        results.arrived.wait(lock, [&] { return results.state[size_t(pass->next)] != ConversionResults::Pending; });
    }
    endPass(*pass);
    return pass->written;
}

void ProxyBuilder::startPass(const QString& folder, std::function<void(const std::string& stoppedBy)> ended)
{
    cancelPass();
    std::shared_ptr<Pass> pass;
    try {
        pass = beginPass(folder, false);
    } catch (const std::exception& e) {   // a folder that cannot be listed, no memory
        pass = std::make_shared<Pass>();
        pass->usable = false;
        pass->stoppedBy = e.what();
    }
    pass->ended = std::move(ended);
    pass_ = pass;
    if (!receiver_) receiver_.reset(new QObject);
    // Even a pass with nothing to convert ends through the event loop, never inside this call.
    QMetaObject::invokeMethod(receiver_.get(), [this, weak = std::weak_ptr<Pass>(pass)] {
        if (const auto p = weak.lock(); p && !p->cancelled) deliverAndEnd();
    }, Qt::QueuedConnection);
}

void ProxyBuilder::deliverAndEnd()
{
    const std::shared_ptr<Pass> pass = pass_;
    // A callback that lets the event loop in comes back here: the call under way goes on.
    if (!pass || pass->delivering) return;
    pass->delivering = true;
    bool all = false;
    try {
        all = deliver(pass) && (endPass(*pass), true);
    } catch (const std::exception& e) {
        if (pass->cancelled) return;
        pass->stoppedBy = e.what();
        all = true;
    }
    if (pass->cancelled) return;   // the builder may be gone
    pass->delivering = false;
    if (!all) return;
    if (pass->batch) pass->batch->cancel();   // what a pass stopped early left queued
    pass_.reset();
    const auto ended = std::move(pass->ended);
    // The last touch of the builder: `ended` may destroy it.
    if (ended) ended(pass->stoppedBy);
}

void ProxyBuilder::cancelPass()
{
    if (!pass_) return;
    pass_->cancelled = true;
    if (pass_->batch) pass_->batch->cancel();
    pass_.reset();
}

}

namespace intake {

void ProxyBuilder::proxyWritten(const QString& name, const QString& proxyPath)
{
    if (hooks_.newProxy) hooks_.newProxy(name, proxyPath);
}

void ProxyBuilder::photoFailed(const QString& photoPath, const std::string& why)
{
    if (hooks_.failed) hooks_.failed(photoPath, why);
}

void ProxyBuilder::proxyFolderChecked(const QString&, const std::string&) {}

}
