#include "support/OffscreenScreens.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <qpa/qplatformnativeinterface.h>

#include <stdexcept>

#include "platform/Screens.h"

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

namespace {

// The platform's screens become these. It compares them by name: those it has keep their place
// (a changed rectangle is taken silently), the others are removed or added last.
void configure(const QJsonObject& configuration, const std::vector<TestScreen>& screens)
{
    QJsonArray array;
    for (const TestScreen& s : screens)
        array.append(QJsonObject{{"name", s.name}, {"x", s.rect.x()}, {"y", s.rect.y()}, {"width", s.rect.width()},
                                 {"height", s.rect.height()}, {"logicalDpi", 96}, {"logicalBaseDpi", 96}, {"dpr", 1}});
    QJsonObject changed = configuration;
    changed["screens"] = array;
    entry<Set>("setConfiguration")(changed, QGuiApplication::platformNativeInterface());
}

QJsonObject configurationNow()
{
    startingScreens();   // kept before the first change
    return entry<Get>("configuration")(QGuiApplication::platformNativeInterface());
}

}

void setOffscreenScreens(const std::vector<TestScreen>& screens)
{
    const QJsonObject configuration = configurationNow();
    // The platform keeps the screens it has in their order and adds new ones last, several at once
    // in an order of its own: to get this order, the screens after the longest common start are
    // unplugged first, then plugged one after the other.
    const std::vector<TestScreen> now = screensOf(configuration);
    size_t kept = 0;
    while (kept < now.size() && kept < screens.size() && now[kept].name == screens[kept].name && now[kept].rect == screens[kept].rect)
        ++kept;
    auto first = [&](size_t n) { return std::vector<TestScreen>(screens.begin(), screens.begin() + static_cast<std::ptrdiff_t>(n)); };
    if (kept < now.size() && kept > 0) configure(configuration, first(kept));
    for (size_t n = kept == 0 ? screens.size() : kept + 1; n <= screens.size(); ++n) configure(configuration, first(n));
}

void unplugOffscreenScreen(const QString& name)
{
    const QJsonObject configuration = configurationNow();
    std::vector<TestScreen> kept = screensOf(configuration);
    std::erase_if(kept, [&](const TestScreen& s) { return s.name == name; });
    configure(configuration, kept);
}

QRect screenRect(int index)
{
    const auto s = platform::Screen(index);
    return s ? QRect(s->Left, s->Top, s->Width, s->Height) : QRect();
}

}
