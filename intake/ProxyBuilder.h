#pragma once
#include "intake/ProxyConversion.h"

#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace intake {

// The proxy pass over one source folder, shared by the first build (ProxyThread) and the
// folder-watch update (ThumbUpdate, ThumbUpdate1). It is synchronous for its caller: ProxyStart
// returns when every photo has been seen. Inside, the conversions are spread over the cores;
// what the caller sees (progress, new proxies, failures) is called back on the calling thread, one
// entry after the other in listing order, as if the entries had been converted one by one.
class ProxyBuilder {
public:
    struct Hooks {
        // After each folder entry, converted or skipped: entries seen so far, and of how many.
        std::function<void(int done, int count)> progress;
        // A proxy this pass wrote: its name (the photo's) and absolute path.
        std::function<void(const QString& name, const QString& proxyPath)> newProxy;
        // A photo that got no proxy this time (does not decode, still being copied, unwritable).
        std::function<void(const QString& photoPath, const std::string& why)> failed;
    };

    explicit ProxyBuilder(ProxySettings settings);
    virtual ~ProxyBuilder() = default;

    const ProxySettings& settings() const { return settings_; }
    void setHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    // 0: all cores.
    void setThreads(int threads) { threads_ = threads; }
    // What the conversions of a pass may hold at once: full-size photos of tens of megapixels run
    // fewer at a time, proxies at a long side run on every core.
    static constexpr qint64 kMemoryBudget = qint64(768) << 20;
    void setMemoryBudget(qint64 bytes) { budget_ = std::make_shared<MemoryBudget>(bytes); }
    const MemoryBudget& memoryBudget() const { return *budget_; }

    // Creates the "proxy" sub-folder when missing and gives every photo without a proxy its proxy.
    virtual void ProxyStart(const QString& folder);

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

private:
    ProxySettings settings_;
    Hooks hooks_;
    int threads_ = 0;
    std::shared_ptr<MemoryBudget> budget_ = std::make_shared<MemoryBudget>(kMemoryBudget);
};

}
