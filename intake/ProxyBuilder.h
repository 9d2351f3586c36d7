#pragma once
#include "intake/ProxyConversion.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace intake {

// The proxy pass over one source folder, shared by the first build (ProxyThread) and the
// folder-watch update (ThumbUpdate, ThumbUpdate1). The conversions run on the process's shared
// workers (ConversionService); what the caller sees (progress, new proxies, failures) is called
// back on the calling thread, one entry after the other in listing order, as if the entries had
// been converted one by one. ProxyStart waits for the whole pass; startPass returns at once and
// lets the calling thread's event loop bring the results.
class ProxyBuilder {
public:
    struct Hooks {
        // After each folder entry, converted or skipped: entries seen so far, and of how many.
        std::function<void(int done, int count)> progress;
        // A proxy this pass wrote: its name (the photo's) and absolute path.
        std::function<void(const QString& name, const QString& proxyPath)> newProxy;
        // A photo that got no proxy this time (does not decode, still being copied, unwritable);
        // not one that left the folder meanwhile.
        std::function<void(const QString& photoPath, const std::string& why)> failed;
    };

    explicit ProxyBuilder(ProxySettings settings);
    virtual ~ProxyBuilder();
    ProxyBuilder(const ProxyBuilder&) = delete;
    ProxyBuilder& operator=(const ProxyBuilder&) = delete;

    const ProxySettings& settings() const { return settings_; }
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    // How many of the shared workers this pass may use at once; 0: all of them.
    void setThreads(int threads) { threads_ = threads; }

    // Creates the "proxy" sub-folder when missing and gives every photo without a proxy its proxy.
    virtual void ProxyStart(const QString& folder);

    // The same pass without waiting: the callbacks come through this thread's event loop, and
    // `ended` after the last of them, with what stopped the pass early (empty when nothing did).
    // A pass started before is cancelled first.
    void startPass(const QString& folder, std::function<void(const std::string& stoppedBy)> ended);
    // Ends a pass started so: conversions not begun are dropped and nothing more is called back;
    // those under way finish on their workers (a proxy is put in place whole or not at all). The
    // builder may be destroyed from inside one of its callbacks: that cancels too.
    void cancelPass();
    bool passRunning() const { return pass_ != nullptr; }

    // The scaling to the builder's long side (the whole picture, stretched, smoothly).
    platform::Picture ResizeImages(const platform::Picture& picture) const;
    // The quarter-turn helper: 90 clockwise, 180 half, 270 counter-clockwise, any other value the
    // picture itself. Turning no picture by 90, 180 or 270 throws std::invalid_argument.
    static platform::Picture RotateImage(const platform::Picture& picture, int degrees);

protected:
    // The pass without anything around it; gives the number of proxies written.
    int buildProxies(const QString& folder);
    // Called in listing order on the calling thread; by default they call the hooks.
    virtual void proxyWritten(const QString& name, const QString& proxyPath);
    virtual void photoFailed(const QString& photoPath, const std::string& why);
    // At the start of each pass: whether proxies can be written in the proxy folder (`why` empty)
    // or not, with the system's reason; then the pass converts nothing.
    virtual void proxyFolderChecked(const QString& proxyFolder, const std::string& why);

private:
    struct Pass;
    std::shared_ptr<Pass> beginPass(const QString& folder, bool waited);
    // Calls back the results that are in, in listing order; true when every entry has been.
    bool deliver(const std::shared_ptr<Pass>& pass);
    void deliverAndEnd();
    void endPass(Pass& pass);

    ProxySettings settings_;
    Hooks hooks_;
    int threads_ = 0;
    std::shared_ptr<Pass> pass_;
    std::unique_ptr<QObject, void (*)(QObject*)> receiver_;
};

}
