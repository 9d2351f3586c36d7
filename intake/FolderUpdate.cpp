#include "intake/FolderUpdate.h"

#include "intake/ThumbUpdate.h"

#include <QLoggingCategory>

namespace intake {

Q_DECLARE_LOGGING_CATEGORY(lcIntake)

namespace {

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

void runFolderUpdate(ThumbUpdate& builder, const QString& folder, FolderUpdateView& view)
{
    ProxyBuilder::Hooks hooks;
    hooks.newProxy = [&view](const QString& name, const QString& proxyPath) {
        view.redrawBusyLabel();
        view.recordNewArrival(name, proxyPath);
    };
    builder.setHooks(std::move(hooks));
    guarded("showing the indicator", [&] { view.showBusyIndicator(); });
    guarded("the proxy pass", [&] { builder.ProxyStart(folder); });
    guarded("the rescan", [&] { view.rescan(); });
}

}
