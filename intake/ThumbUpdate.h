#pragma once
#include "intake/ProxyBuilder.h"

namespace intake {

// The proxy builder of a folder report of show 1 (ThumbUpdate1: show 2). Its pass never stops at
// a photo: one that fails is skipped and logged (once per file, until it succeeds), and the stale
// proxies are removed after the pass whatever happened in it.
class ThumbUpdate : public ProxyBuilder {
public:
    // Show 1's long side and quality setting as they are now (Items.MaxThumbSize1, CompressionSet1).
    ThumbUpdate();
    // longSide and the quality setting (before the quality rule) of the show.
    ThumbUpdate(int longSide, int qualitySetting);

    void ProxyStart(const QString& folder) override;
    // The same pass without holding the calling thread (startPass): the stale proxies are removed
    // when its conversions are done, then `ended` runs.
    void startUpdate(const QString& folder, std::function<void()> ended);
    // Removes the proxies whose photo has left the folder; gives how many. A "proxy" that is a
    // link is left alone, and logged once.
    int CleanUp(const QString& folder);

    // Photos whose failure has been logged and that have not succeeded since (for the tests).
    static bool failureLogged(const QString& photoPath);
    // Proxy folders that could not be used, logged and not working since (for the tests).
    static bool proxyFolderFailureLogged(const QString& proxyFolder);

protected:
    ThumbUpdate(int show, int longSide, int qualitySetting);
    int show() const { return show_; }
    void proxyWritten(const QString& name, const QString& proxyPath) override;
    void photoFailed(const QString& photoPath, const std::string& why) override;
    void proxyFolderChecked(const QString& proxyFolder, const std::string& why) override;

private:
    void passEnded(const QString& folder, const std::string& stoppedBy);
    int show_;
};

class ThumbUpdate1 : public ThumbUpdate {
public:
    // Show 2's long side and quality setting as they are now (Items.MaxThumbSize2, CompressionSet2).
    ThumbUpdate1();
    ThumbUpdate1(int longSide, int qualitySetting) : ThumbUpdate(2, longSide, qualitySetting) {}
};

}
