/*
 * Runs one folder update against a show's windows: hooks are set and the indicator shown before
 * the builder starts, and its completion triggers the rescan.
 */
#include "intake/FolderUpdate.h"

#include "intake/ThumbUpdate.h"

#include <QLoggingCategory>

namespace intake {

Q_DECLARE_LOGGING_CATEGORY(lcIntake)

namespace {

// Logs a std::exception from a view step instead of passing it on, so the steps after it still
// run.
template <typename Step>
void guarded(const char* what, Step step)
{
    try {
        step();
    } catch (const std::exception& e) {
        qCWarning(lcIntake, "Folder update: %s failed: %s", what, e.what());
    }
}

}

void startFolderUpdate(ThumbUpdate& builder, const QString& folder, std::function<FolderUpdateView*()> view,
                       std::function<void()> ended)
{
    ProxyBuilder::Hooks hooks;
    hooks.newProxy = [view](const QString& name, const QString& proxyPath) {
        if (FolderUpdateView* v = view()) {
            v->redrawBusyLabel();
            v->recordNewArrival(name, proxyPath);
        }
    };
    builder.setHooks(std::move(hooks));
    guarded("showing the indicator", [&] {
        if (FolderUpdateView* v = view()) v->showBusyIndicator();
    });
    builder.startUpdate(folder, [view, ended = std::move(ended)] {
        guarded("the rescan", [&] {
            if (FolderUpdateView* v = view()) v->rescan();
        });
        // Outside the guard above, so a rescan that throws a std::exception still reports the end.
        if (ended) ended();
    });
}

}
