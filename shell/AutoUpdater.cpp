/*
 * Asks the update server whether a newer version exists and, if so, raises a notice on the main
 * thread. StartCheck fills in a check and runs it; Event_Run then reads a short test file and,
 * only if that holds the expected word, the XML feed with the versions. A failed request or
 * unreadable feed counts as no newer version. A shared counter tells how many checks are
 * unfinished.
 */
#include "shell/AutoUpdater.h"

#include "platform/Application.h"
#include "platform/Http.h"
#include "platform/Xml.h"

#include "BuildSettings.h"

#include <QCoreApplication>
#include <QString>

UpdateNotice& UpdateNotice::instance()
{
    // Made once, by whichever thread asks first, and never deleted. Moving it gives it to the
    // application's thread; without an application object it stays with the thread that made it.
    static UpdateNotice* notice = [] {
        auto* n = new UpdateNotice;
        if (QCoreApplication::instance()) n->moveToThread(QCoreApplication::instance()->thread());
        return n;
    }();
    return *notice;
}

void UpdateNotice::raise()
{
    if (raised_) return;
    // Set before the signal goes out, so a handler that calls raise() again does not emit a second
    // one.
    raised_ = true;
    emit raised();
}

// Applies to each of the two requests separately, not to the check as a whole.
std::chrono::milliseconds AutoUpdater::RequestTimeout{30000};

namespace {
std::atomic<int> unfinished{0};
}

AutoUpdater::AutoUpdater() : shortversion(BuildSettings::ShortVersion)
{
    Priority = 1;
    // Counted from construction, so Running() includes a check that has not started yet.
    ++unfinished;
}

AutoUpdater::~AutoUpdater() { finished(); }

void AutoUpdater::finished()
{
    // Both the end of Event_Run and the destructor come here; the exchange lets only the first of
    // them lower the count.
    if (counted_.exchange(false)) --unfinished;
}

int AutoUpdater::Running() { return unfinished.load(); }

namespace {

bool sameTextIgnoringCase(std::string_view a, std::string_view b)
{
    return QString::fromUtf8(a.data(), qsizetype(a.size()))
               .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
}

// The digits of a version part without leading zeros, so that parts compare by length, then by digit.
std::string_view numberOf(std::string_view part)
{
    // "12b3" gives "12" and "007" gives "7", while "0", "beta" and an absent part all give empty
    // text and so count as equal. Nothing is converted to an integer, so a long part cannot
    // overflow.
    size_t end = 0;
    while (end < part.size() && part[end] >= '0' && part[end] <= '9') ++end;
    part = part.substr(0, end);
    while (!part.empty() && part.front() == '0') part.remove_prefix(1);
    return part;
}

// Cuts the first part off version itself: "1.4.2" returns "1" and leaves "4.2". Without a dot the
// whole text is returned and version becomes empty.
std::string_view nextPart(std::string_view& version)
{
    const size_t dot = version.find('.');
    const std::string_view part = version.substr(0, dot);
    version = dot == std::string_view::npos ? std::string_view{} : version.substr(dot + 1);
    return part;
}

std::string_view trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

}

bool IsNewerVersion(std::string_view candidate, std::string_view current)
{
    // A blank or line end before the number would make numberOf stop at once and read the first
    // part as zero.
    candidate = trimmed(candidate);
    current = trimmed(current);
    // Runs until both are used up, the shorter one supplying empty parts. "1.10" is newer than
    // "1.9" because "10" has more digits than "9"; "2.0" and "2" are equal, so the result is
    // false.
    while (!candidate.empty() || !current.empty()) {
        const std::string_view a = numberOf(nextPart(candidate)), b = numberOf(nextPart(current));
        if (a.size() != b.size()) return a.size() > b.size();
        if (a != b) return a > b;
    }
    return false;
}

std::string UpdateServerBase()
{
    const QByteArray env = qgetenv("PELLUCARTE_UPDATE_BASE");
    // An unset and an empty variable both select the built-in base. Trailing slashes are then
    // removed because the paths added to it begin with one.
    std::string base = env.isEmpty() ? std::string(BuildSettings::UpdateBase) : env.toStdString();
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string UpdatePackageURL() { return UpdateServerBase() + "/downloads/pellucartemacos.zip"; }

bool AutoUpdater::FeedNamesNewerVersion() const
{
    if (urltest.empty()) return false;
    const std::string word = platform::httpGet(urltest, RequestTimeout);
    // The whole body must be the word: a line end after it makes the bodies differ.
    if (word.empty() || !sameTextIgnoringCase(word, urltext)) return false;

    if (updateurl.empty()) return false;
    const std::string feed = platform::httpGet(updateurl, RequestTimeout);
    // The feed must start with the XML declaration at its very first byte; even a blank before it
    // ends the check.
    if (feed.size() < 5 || !sameTextIgnoringCase(std::string_view(feed).substr(0, 5), "<?xml")) return false;
    const auto root = platform::parseXml(feed);
    if (!root) return false;

    bool newer = false;
    // Only direct children of the root are looked at, and one newer version among them is enough,
    // in whatever order they stand.
    for (const platform::XmlElement& child : root->children) {
        if (sameTextIgnoringCase(child.name, "version") && IsNewerVersion(child.text, shortversion))
            newer = true;
        Yield();
    }
    return newer;
}

void AutoUpdater::Event_Run()
{
    struct Done {
        AutoUpdater* check;
        ~Done() { check->finished(); }   // also when the check throws
    } done{this};
    // The posted call captures nothing, so it does not depend on this check still existing. It is
    // posted before done lowers the count.
    if (FeedNamesNewerVersion()) platform::postToMainThread([] { UpdateNotice::instance().raise(); });
}

std::shared_ptr<AutoUpdater> AutoUpdater::StartCheck(int32_t notify)
{
    const std::string base = UpdateServerBase();
    auto check = std::make_shared<AutoUpdater>();
    check->notify = notify;
    check->urltext = BuildSettings::ReachabilityWord;
    check->urltest = base + "/xml/who.txt";
    check->updateurl = base + "/xml/pellucarte.xml";
    check->downloadurl = notify == 1 ? base + "/downloads.html" : UpdatePackageURL();
    // Must come last, since Event_Run reads the addresses and the word set above.
    check->Run();
    return check;
}
