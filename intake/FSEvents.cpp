#include "intake/FSEvents.h"

#include "intake/FolderUpdate.h"
#include "intake/ThumbUpdate.h"
#include "settings/Items.h"

#include <QPointer>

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
    // Changes of the old folder not yet reported go with its watch.
    const int latencyMs = watch_->latencyMs();
    watch_->Stop();
    makeWatch(folder, latencyMs);
    return watch_->Start();
}

FSEvents::~FSEvents() = default;

bool FSEvents::Start() { return watch_->Start(); }
void FSEvents::Stop() { watch_->Stop(); }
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

void FSEvents::runFolderUpdates()
{
    if (updating_) return;   // the update under way runs once more when it ends
    // The view's calls may close the show window, and this watch with it.
    QPointer<FSEvents> alive(this);
    updating_ = true;
    struct Done {
        QPointer<FSEvents>& watch;
        ~Done() { if (watch) watch->updating_ = false; }
    } done {alive};
    while (alive && updateDue_) {
        updateDue_ = false;
        runOneUpdate();
    }
}

void FSEvents::runOneUpdate()
{
    FolderUpdateView* view = view_ ? view_() : nullptr;
    if (!view) return;
    const ShowState state = showState();
    if (state.watchedFolder.isEmpty()) return;
    std::unique_ptr<ThumbUpdate> builder = show_ == 1
        ? std::make_unique<ThumbUpdate>(state.longSide, state.qualitySetting)
        : std::make_unique<ThumbUpdate1>(state.longSide, state.qualitySetting);
    runFolderUpdate(*builder, state.watchedFolder, *view);
}

}
