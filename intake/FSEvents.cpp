#include "intake/FSEvents.h"

#include "intake/FolderUpdate.h"
#include "intake/PhotoFiles.h"
#include "intake/ThumbUpdate.h"
#include "settings/Items.h"

#include <QMetaObject>

namespace intake {

FSEvents::FSEvents(const QString& folder, int latencyMs, QObject* parent) : FSEvents(1, folder, latencyMs, parent) {}

FSEvents::FSEvents(int show, const QString& folder, int latencyMs, QObject* parent)
    : QObject(parent), show_(show)
{
    makeWatch(folder, latencyMs);
}

void FSEvents::makeWatch(const QString& folder, int latencyMs)
{
    watch_ = std::make_unique<platform::FolderWatch>(folder, latencyMs);
    watch_->setCallback([this](const QStringList& paths) {
        const int count = int(paths.size());
        for (int i = 0; i < count; ++i) Event_Callback(i, count, paths[i], 0, nextEventId_++);
    });
}

bool FSEvents::WatchFolder(const QString& folder)
{
    // Changes of the old folder not yet reported go with its watch, and so does its update.
    endUpdate();
    const int latencyMs = watch_->latencyMs();
    watch_->Stop();
    makeWatch(folder, latencyMs);
    return watch_->Start();
}

FSEvents::~FSEvents() = default;

bool FSEvents::Start() { return watch_->Start(); }

void FSEvents::Stop()
{
    watch_->Stop();
    endUpdate();
}

void FSEvents::endUpdate()
{
    updateDue_ = false;
    if (!update_) return;
    update_->cancelPass();
    // This may be called from inside one of the update's own callbacks: it goes from the event loop.
    QMetaObject::invokeMethod(this, [ended = std::shared_ptr<ThumbUpdate>(std::move(update_))] {}, Qt::QueuedConnection);
}
bool FSEvents::isRunning() const { return watch_->isRunning(); }
const QString& FSEvents::folder() const { return watch_->folder(); }

FSEvents::ShowState FSEvents::showState() const
{
    if (state_) return state_();
    if (show_ == 2)
        return {QString::fromStdString(Items::WatchDirectory1.AbsolutePath()), Items::MaxThumbSize2, Items::CompressionSet2};
    return {QString::fromStdString(Items::WatchDirectory.AbsolutePath()), Items::MaxThumbSize1, Items::CompressionSet1};
}

void FSEvents::Event_Callback(int index, int count, const QString&, int, quint64)
{
    updateDue_ = true;
    if (index + 1 < count) return;   // the rest of the batch is still to be told
    runFolderUpdates();
}

void FSEvents::catchUp()
{
    const QString folder = showState().watchedFolder;
    if (folder.isEmpty() || !hasPhotoWithoutProxy(folder)) return;
    updateDue_ = true;
    runFolderUpdates();
}

void FSEvents::setHeld(bool held)
{
    held_ = held;
    if (!held_) runFolderUpdates();
}

FSEvents::Hold::Hold(FSEvents* watch) : watch_(watch)
{
    if (watch_) watch_->setHeld(true);
}

FSEvents::Hold::~Hold()
{
    if (watch_) watch_->setHeld(false);
}

void FSEvents::runFolderUpdates()
{
    if (update_ || held_) return;   // it runs once more when the update under way, or the hold, ends
    while (updateDue_) {
        updateDue_ = false;
        if (startOneUpdate()) return;
    }
}

bool FSEvents::startOneUpdate()
{
    FolderUpdateView* view = view_ ? view_() : nullptr;
    if (!view) return false;
    const ShowState state = showState();
    if (state.watchedFolder.isEmpty()) return false;
    update_ = show_ == 1 ? std::make_unique<ThumbUpdate>(state.longSide, state.qualitySetting)
                         : std::make_unique<ThumbUpdate1>(state.longSide, state.qualitySetting);
    const quint64 number = ++updates_;
    startFolderUpdate(*update_, state.watchedFolder, view_, [this, number] { updateEnded(number); });
    return true;
}

void FSEvents::updateEnded(quint64 number)
{
    // Called from inside the update's builder: it goes, and the next update starts, from the event loop.
    QMetaObject::invokeMethod(this, [this, number] {
        if (number != updates_) return;   // stopped meanwhile, and maybe started again
        update_.reset();
        runFolderUpdates();
    }, Qt::QueuedConnection);
}

}
