#include "support/OffscreenScreens.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <qpa/qplatformnativeinterface.h>

#include <stdexcept>

namespace testsupport {

namespace {

// The offscreen platform's own entry points for its configuration (its screens), which it hands
// out by name; each takes the native interface itself as its last argument.
using Get = QJsonObject (*)(QPlatformNativeInterface*);
using Set = void (*)(const QJsonObject&, QPlatformNativeInterface*);

template <class F>
F entry(const char* name)
{
    if (QGuiApplication::platformName() != "offscreen") throw std::runtime_error("not the offscreen platform");
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    void* found = native ? native->nativeResourceForIntegration(name) : nullptr;
    if (!found) throw std::runtime_error(std::string("the offscreen platform has no ") + name);
    return reinterpret_cast<F>(found);
}

std::vector<TestScreen> screensOf(const QJsonObject& configuration)
{
    std::vector<TestScreen> screens;
    for (const QJsonValue& v : configuration["screens"].toArray()) {
        const QJsonObject o = v.toObject();
        screens.push_back({o["name"].toString(), QRect(o["x"].toInt(), o["y"].toInt(), o["width"].toInt(), o["height"].toInt())});
    }
    return screens;
}

}

std::vector<TestScreen> startingScreens()
{
    static const std::vector<TestScreen> first =
        screensOf(entry<Get>("configuration")(QGuiApplication::platformNativeInterface()));
    return first;
}

void setOffscreenScreens(const std::vector<TestScreen>& screens)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    const QJsonObject configuration = entry<Get>("configuration")(native);
    startingScreens();   // kept before the first change
    auto apply = [&](const std::vector<TestScreen>& list) {
        QJsonArray array;
        for (const TestScreen& s : list)
            array.append(QJsonObject{{"name", s.name}, {"x", s.rect.x()}, {"y", s.rect.y()}, {"width", s.rect.width()},
                                     {"height", s.rect.height()}, {"logicalDpi", 96}, {"logicalBaseDpi", 96}, {"dpr", 1}});
        QJsonObject changed = configuration;
        changed["screens"] = array;
        entry<Set>("setConfiguration")(changed, native);
    };
    // The platform keeps the screens it has in their order and adds new ones last: to get this
    // order, the screens after the longest common start are unplugged first.
    const std::vector<TestScreen> now = screensOf(configuration);
    size_t kept = 0;
    while (kept < now.size() && kept < screens.size() && now[kept].name == screens[kept].name && now[kept].rect == screens[kept].rect)
        ++kept;
    if (kept < now.size() && kept > 0) apply({screens.begin(), screens.begin() + static_cast<std::ptrdiff_t>(kept)});
    apply(screens);
}

}
