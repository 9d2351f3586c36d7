// The whole program as an operator uses it: the real executable under an X server of its own (two
// monitors when the server can give them), a home of its own, driven only through its windows with
// xdotool; what is on the screens is read back from the X server and kept as screenshots.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTransform>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "editor/SettingsRow.h"
#include "operator/CommandWindowLayout.h"
#include "platform/Database.h"
#include "platform/Jpeg.h"
#include "settings/PrefsModule.h"
#include "support/JpegFixtures.h"
#include "support/ScreenFixtures.h"

namespace {

// The operator window's titles: its own, while the thumbnail sheet is down, and after it.
const QString kOperatorWindow = "Pellucarte™ Controls|Thumbnail Image Settings|Slideshow Controls";
// A message box's title (the program's name), the folder chooser's and the picture chooser's.
const QString kMessageBox = "pellucarte";
const QString kFolderChooser = "Find Directory";
const QString kFileChooser = "Open";

constexpr QRect kMonitor1(0, 0, 1920, 1080);
constexpr QRect kMonitor2(1920, 0, 1280, 1024);

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) return false;
        QThread::msleep(100);
    }
    return true;
}

// A monitor as RandR declares it: the first lies on the server's output, the others on none.
struct Monitor {
    QString name;
    QRect rect;
};

// An X server of the test's own, on the first free display, with its monitors side by side when
// RandR lets us declare them (by default the main one and a 1280 x 1024 one).
class XServer {
public:
    explicit XServer(std::vector<Monitor> monitors = {{"PEL-1", kMonitor1}, {"PEL-2", kMonitor2}}) : monitors_(std::move(monitors))
    {
        QRect all;
        for (const Monitor& m : monitors_) all |= m.rect;
        // -noreset: the monitors declared below would go with the server's reset at the last client.
        const QString size = QString("%1x%2x24").arg(all.right() + 1).arg(all.bottom() + 1);
        int fds[2];
        if (::pipe(fds) != 0) return;
        server_.setProgram("Xvfb");
        server_.setArguments({"-displayfd", QString::number(fds[1]), "-screen", "0", size, "-noreset", "-nolisten", "tcp"});
        server_.start();
        ::close(fds[1]);
        QByteArray number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.isEmpty()) return;
        display_ = ":" + QString::fromLatin1(number);
        monitorsDeclared_ = true;
        for (const Monitor& m : monitors_) monitorsDeclared_ = monitorsDeclared_ && plug(m);
        connection_ = XOpenDisplay(display_.toLatin1().constData());
    }
    ~XServer()
    {
        if (connection_) XCloseDisplay(connection_);
        server_.terminate();
        server_.waitForFinished(5000);
    }

    bool ok() const { return connection_ != nullptr; }
    bool monitorsDeclared() const { return monitorsDeclared_; }

    // A monitor plugged in (listed after the others) or pulled out, as RandR sees a loose cable.
    bool plug(const Monitor& m) const
    {
        // The size in millimetres at 96 dots per inch.
        const QString geometry = QString("%1/%2x%3/%4+%5+%6")
                                     .arg(m.rect.width()).arg(m.rect.width() * 254 / 960)
                                     .arg(m.rect.height()).arg(m.rect.height() * 254 / 960)
                                     .arg(m.rect.x()).arg(m.rect.y());
        return xrandr({"--setmonitor", m.name, geometry, m.name == monitors_.front().name ? "screen" : "none"});
    }
    bool unplug(const Monitor& m) const { return xrandr({"--delmonitor", m.name}); }
    const QString& display() const { return display_; }

    // The whole screen as the X server has it now.
    QImage grab() const
    {
        const Window root = DefaultRootWindow(connection_);
        XWindowAttributes attributes;
        XGetWindowAttributes(connection_, root, &attributes);
        XImage* x = XGetImage(connection_, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
        if (!x) return {};
        QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
        // Row by row where the server's pixels are 32-bit RGB (Xvfb's at depth 24): a grab a pixel
        // at a time took long enough on a busy machine for a show to step on meanwhile.
        const bool rows = x->bits_per_pixel == 32 && x->byte_order == LSBFirst && x->red_mask == 0xff0000
                          && x->green_mask == 0xff00 && x->blue_mask == 0xff;
        for (int y = 0; y < attributes.height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            if (rows) {
                std::memcpy(line, x->data + qsizetype(y) * x->bytes_per_line, size_t(attributes.width) * 4);
                for (int px = 0; px < attributes.width; ++px) line[px] |= 0xff000000u;
            } else {
                for (int px = 0; px < attributes.width; ++px) line[px] = 0xff000000u | unsigned(XGetPixel(x, px, y));
            }
        }
        XDestroyImage(x);
        return image;
    }

    // Whether the first window lies above the second (both children of the root, as windows are
    // without a window manager), by their ids as xdotool names them.
    bool above(const QString& upper, const QString& lower) const
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(connection_, DefaultRootWindow(connection_), &root, &parent, &children, &count)) return false;
        // Bottom first.
        int upperAt = -1, lowerAt = -1;
        for (unsigned i = 0; i < count; ++i) {
            if (children[i] == upper.toULong()) upperAt = int(i);
            if (children[i] == lower.toULong()) lowerAt = int(i);
        }
        if (children) XFree(children);
        return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
    }

    // Asks the window to close as a window manager does when its close box is clicked.
    void askToClose(const QString& id) const
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = id.toULong();
        e.xclient.message_type = XInternAtom(connection_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(connection_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(connection_, e.xclient.window, False, NoEventMask, &e);
        XFlush(connection_);
    }

    // One pixel of the screen as the X server has it now: quick enough to follow a cross-fade.
    QRgb pixel(QPoint at) const
    {
        XImage* x = XGetImage(connection_, DefaultRootWindow(connection_), at.x(), at.y(), 1, 1, AllPlanes, ZPixmap);
        if (!x) return 0;
        const QRgb colour = 0xff000000u | unsigned(XGetPixel(x, 0, 0));
        XDestroyImage(x);
        return colour;
    }

private:
    bool xrandr(const QStringList& args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        p.setProcessEnvironment(env);
        p.start("xrandr", args);
        return p.waitForFinished(30000) && p.exitCode() == 0;
    }

    std::vector<Monitor> monitors_;
    QProcess server_;
    QString display_;
    bool monitorsDeclared_ = false;
    Display* connection_ = nullptr;
};

struct WindowPlace {
    QString id;
    QRect rect;
};

// The operator's hands: xdotool on the test's X server.
class Operator {
public:
    explicit Operator(const QString& display) : display_(display) {}

    // Generous: on a busy machine xdotool itself may wait seconds for the CPU.
    QString xdotool(const QStringList& args, int ms = 30000) const
    {
        QProcess p;
        start(p, args);
        p.waitForFinished(ms);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // Starts xdotool and returns at once.
    void start(QProcess& p, const QStringList& args) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
    }

    // The visible windows of this exact title (or any of several, written "a|b").
    std::vector<WindowPlace> windows(const QString& title) const
    {
        return placesOf(xdotool({"search", "--onlyvisible", "--name", "^(" + title + ")$"}).split('\n', Qt::SkipEmptyParts));
    }
    std::vector<WindowPlace> placesOf(const QStringList& ids) const
    {
        std::vector<WindowPlace> found;
        for (const QString& id : ids)
            if (const auto w = placeOf(id)) found.push_back(*w);
        return found;
    }
    // Where the window of that id lies (none when it is too small to be a window one sees).
    std::optional<WindowPlace> placeOf(const QString& id) const
    {
        const QString shell = xdotool({"getwindowgeometry", "--shell", id});
        QMap<QString, int> v;
        for (const QString& line : shell.split('\n')) {
            const QStringList kv = line.split('=');
            if (kv.size() == 2) v[kv[0]] = kv[1].toInt();
        }
        if (v["WIDTH"] <= 1 || v["HEIGHT"] <= 1) return std::nullopt;
        return WindowPlace{id, QRect(v["X"], v["Y"], v["WIDTH"], v["HEIGHT"])};
    }
    std::optional<WindowPlace> window(const QString& title) const
    {
        const std::vector<WindowPlace> found = windows(title);
        if (found.empty()) return std::nullopt;
        return found.front();
    }

    // The window the X server gives the keys to now, by the id a search names it by.
    QString focused() const { return xdotool({"getwindowfocus", "-f"}); }

    std::optional<WindowPlace> waitWindow(const QString& title, int ms = 30000) const
    {
        std::optional<WindowPlace> found;
        waitFor([&] { return (found = window(title)).has_value(); }, ms);
        return found;
    }

    // The program's visible windows, titled or not, by their ids.
    QStringList programsWindows() const
    {
        return xdotool({"search", "--onlyvisible", "--class", "^pellucarte$"}).split('\n', Qt::SkipEmptyParts);
    }

    // Whether the rows of a list are open: a window of the program that goes by the program's name
    // (not found by a search by name, as it has no title of its own).
    bool listOpen() const { return !untitled().empty(); }
    // The splash: the only such window at the start.
    std::optional<WindowPlace> splash() const
    {
        const std::vector<WindowPlace> found = placesOf(untitled());
        if (found.empty()) return std::nullopt;
        return found.front();
    }
    QStringList untitled() const
    {
        QStringList ids;
        for (const QString& id : programsWindows())
            if (xdotool({"getwindowname", id}) == "pellucarte") ids << id;
        return ids;
    }

    bool gone(const QString& title, int ms = 30000) const
    {
        return waitFor([&] { return !window(title).has_value(); }, ms);
    }

    // A click at a point of the window (window coordinates), then a moment for the program.
    void click(const WindowPlace& w, int x, int y, int afterMs = 250) const
    {
        moveTo(w, x, y);
        xdotool({"click", "1"});
        QThread::msleep(afterMs);
    }
    void moveTo(const WindowPlace& w, int x, int y) const
    {
        // A synced move to where the pointer already is waits for a motion that never comes (about
        // 15 s), as a second click on one button would; a pixel aside first makes it a real move.
        xdotool({"mousemove", QString::number(w.rect.x() + x + 1), QString::number(w.rect.y() + y)});
        xdotool({"mousemove", "--sync", QString::number(w.rect.x() + x), QString::number(w.rect.y() + y)});
        QThread::msleep(80);
    }
    // A press at a point of the window and its release with the pointer carried to another point
    // of the screen, as an operator reaching across a wide desk does: the release still acts.
    void pressAndReleaseAt(const WindowPlace& w, int x, int y, QPoint releaseAt) const
    {
        moveTo(w, x, y);
        xdotool({"mousedown", "1"});
        xdotool({"mousemove", "--sync", QString::number(releaseAt.x()), QString::number(releaseAt.y())});
        QThread::msleep(80);
        xdotool({"mouseup", "1"});
        QThread::msleep(250);
    }
    void key(const QString& keys) const
    {
        xdotool({"key", "--clearmodifiers", keys});
        QThread::msleep(250);
    }
    void type(const QString& text) const
    {
        xdotool({"type", "--delay", "30", text});
        QThread::msleep(200);
    }

private:
    QString display_;
};

// The program as a child process with the test's home and server.
class Program {
public:
    Program(const QString& display, const QString& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/.config");
        env.insert("XDG_DATA_HOME", home + "/.local/share");
        env.insert("XDG_CACHE_HOME", home + "/.cache");
        env.insert("XDG_RUNTIME_DIR", home + "/.runtime");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("PELLUCARTE_UPDATE_BASE", "http://127.0.0.1:9");
        env.remove("QT_LOGGING_RULES");
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QString(PEL_BIN_DIR) + "/pellucarte", {});
        process_.waitForStarted(30000);
    }
    ~Program()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000)) process_.kill();
            process_.waitForFinished(2000);
        }
    }
    bool running() { return process_.state() == QProcess::Running; }
    bool waitForExit(int ms) { return process_.waitForFinished(ms); }
    int exitCode() const { return process_.exitCode(); }
    QString output() { return QString::fromLocal8Bit(process_.readAll()); }

private:
    QProcess process_;
};

}

QPoint operatorPoint(const WindowPlace& w, const char* name);

class Acceptance : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool"})
            if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
        server = monitors.empty() ? std::make_unique<XServer>() : std::make_unique<XServer>(monitors);
        ASSERT_TRUE(server->ok()) << "the X server did not start";
        ASSERT_TRUE(server->monitorsDeclared()) << "xrandr could not declare the monitors";
        hands = std::make_unique<Operator>(server->display());
        QDir().mkpath(home.filePath(".runtime"));
        QFile::setPermissions(home.filePath(".runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().mkpath(artifacts);
    }

    // A screenshot of the whole server (or one taken already), kept as an artifact under the stage's name.
    QImage shot(const QString& stage, QImage image = {})
    {
        if (image.isNull()) image = server->grab();
        image.save(QString("%1/acceptance-%2-%3.png").arg(artifacts).arg(++shots_, 2, 10, QChar('0')).arg(stage));
        return image;
    }

    // A click on an operator-window control, found by its name in the layout.
    void clickOperator(const char* name, int afterMs = 250)
    {
        const auto w = hands->waitWindow(kOperatorWindow, 30000);
        ASSERT_TRUE(w);
        const QPoint p = operatorPoint(*w, name);
        hands->click(*w, p.x(), p.y(), afterMs);
    }

    // The settings database of the home, made before the program starts, with the one set
    // "Evening" (one photo a screen).
    void eveningStored()
    {
        const QString prefs = home.filePath("Documents/Pellucarte Prefs");
        ASSERT_TRUE(QDir().mkpath(prefs));
        platform::Database sets((prefs + "/Pellucarte Settings.db").toStdString());
        ASSERT_TRUE(sets.CreateDatabaseFile());
        ASSERT_TRUE(sets.SQLExecute(PrefsModule::SettingsTableStatement));
        SettingsRow set;
        set.SettingsName = "Evening";
        set.Columns = 1;
        set.Rows = 1;
        set.TextAlign = "Center";
        ASSERT_TRUE(insertSettingsRow(sets, set));
        ASSERT_TRUE(sets.Commit());
    }

    QTemporaryDir home;
    std::vector<Monitor> monitors;   // the server's monitors when not the default two
    const QString artifacts = PEL_TEST_ARTIFACTS;
    std::unique_ptr<XServer> server;
    std::unique_ptr<Operator> hands;

private:
    int shots_ = 0;
};

// The centre of an operator-window control, in window coordinates: the layout table's place below
// the window's own menu bar, right-anchored controls kept at their distance from the right edge.
QPoint operatorPoint(const WindowPlace& w, const char* name)
{
    int show = 0;
    const CommandWindowLayout::Place* place = CommandWindowLayout::find(name, &show);
    if (!place) return {};
    const int menuBar = w.rect.height() - CommandWindowLayout::Height;
    int x = place->left + place->width / 2, y = place->top + place->height / 2 + menuBar;
    if (show == 2) {
        x += place->dx2;
        y += place->dy2;
    }
    if (place->rightAnchored) x += w.rect.width() - CommandWindowLayout::NarrowWidth;
    return {x, y};
}

bool mostlyBlack(const QImage& image, const QRect& area)
{
    int dark = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 8)
        for (int x = area.left(); x <= area.right(); x += 8, ++all)
            if (qGray(image.pixel(x, y)) < 16) ++dark;
    return dark > all * 98 / 100;
}

bool near(QRgb a, QColor b, int tolerance = 30)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance
        && std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// The bounding box of the pixels of one colour in an area of the screen.
QRect areaOf(const QImage& image, const QRect& area, QColor colour)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(image.pixel(x, y), colour, 12)) box |= QRect(x, y, 1, 1);
    return box;
}

QRgb centreOf(const QImage& image, const QRect& area) { return image.pixel(area.center()); }

// The colour at a point of the screen once it has stayed unchanged for `stillMs` (a cross-fade
// over; or, for longer than a show's interval, a paused show), however slowly the machine runs;
// the last colour seen, with `settled` false, when it never did within `patienceMs`.
QRgb settledPixel(const XServer& server, QPoint at, int stillMs = 700, int patienceMs = 30000, bool* settled = nullptr)
{
    QRgb last = server.pixel(at);
    QElapsedTimer all, still;
    all.start();
    still.start();
    while (still.elapsed() < stillMs && all.elapsed() < patienceMs) {
        QThread::msleep(20);
        const QRgb now = server.pixel(at);
        if (now != last) {
            last = now;
            still.restart();
        }
    }
    if (settled) *settled = still.elapsed() >= stillMs;
    return last;
}

// Longer than a show's interval (3 s) with its fade: a show that stays this long is paused.
constexpr int kPastAnInterval = 4000;

TEST_F(Acceptance, TheOperatorsRoad)
{
    // The photos waiting in the source folder: flat colours, so what is on screen can be told apart.
    QTemporaryDir photos;
    const QColor colours[] = {QColor(220, 40, 40), QColor(40, 60, 220), QColor(230, 200, 30)};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(fixtures::writeFile(photos.filePath(QString("photo %1.jpg").arg(i + 1)),
                                        fixtures::makeJpeg(fixtures::flat(1200, 800, colours[i]))));
    Program program(server->display(), home.path());
    // The splash comes first, alone, on the main monitor; the operator window opens once it has
    // gone, however late the first drawing comes.
    std::optional<WindowPlace> splash;
    ASSERT_TRUE(waitFor([&] { return (splash = hands->splash()) || hands->window(kOperatorWindow); }, 60000))
        << "no window opened";
    ASSERT_TRUE(splash) << "the splash comes first";
    EXPECT_TRUE(kMonitor1.contains(splash->rect)) << "on the main monitor";
    ASSERT_TRUE(waitFor([&] { return !mostlyBlack(server->grab(), kMonitor1); }, 60000)) << "nothing was drawn";
    shot("splash");
    const auto controls = hands->waitWindow(kOperatorWindow, 60000);
    ASSERT_TRUE(controls) << program.output().toStdString();
    EXPECT_FALSE(hands->splash()) << "the operator window waits for the splash";
    EXPECT_TRUE(kMonitor1.contains(controls->rect)) << "on the main monitor";
    shot("operator-window");

    auto clickOp = [&](const char* name, int afterMs = 250) {
        const auto w = hands->window(kOperatorWindow);
        ASSERT_TRUE(w);
        const QPoint p = operatorPoint(*w, name);
        hands->click(*w, p.x(), p.y(), afterMs);
    };
    // A row of one of the operator's lists, chosen with the keys once the list is open: keys that
    // came before it opened would go to the closed list instead.
    auto chooseOp = [&](const char* name, int downs) {
        clickOp(name, 0);
        ASSERT_TRUE(waitFor([&] { return hands->listOpen(); }, 30000)) << name << " opens";
        for (int i = 0; i < downs; ++i) hands->key("Down");
        hands->key("Return");
        ASSERT_TRUE(waitFor([&] { return !hands->listOpen(); }, 30000)) << name << " closes";
    };

    // A settings set made in the editor, reached from the wizard's link.
    clickOp("PushButton2");
    const auto wizard = hands->waitWindow("Pellucarte Settings");
    ASSERT_TRUE(wizard);
    shot("wizard");
    // The "Preferences Window" link, found by its colour: the fonts decide which line it opens.
    QRect link;
    ASSERT_TRUE(waitFor([&] {
        const QImage window = server->grab().copy(wizard->rect);
        link = {};
        for (int y = 0; y < window.height(); ++y)
            for (int x = 0; x < window.width(); ++x)
                if (window.pixel(x, y) == qRgb(0x0C, 0x4A, 0xA9)) link |= QRect(x, y, 1, 1);
        return !link.isEmpty();
    }, 30000)) << "the link is drawn";
    EXPECT_LE(link.right(), wizard->rect.width() - 2) << "the link stays inside the window";
    hands->click(*wizard, link.center().x(), link.center().y());
    ASSERT_TRUE(hands->waitWindow(kMessageBox)) << "the question is asked";
    shot("leave-wizard-question");
    hands->key("Return");                       // Yes
    const auto editor = hands->waitWindow("Preferences Window");
    ASSERT_TRUE(editor);
    hands->click(*editor, 32 + 8, 475 + 10);    // "Feature Incoming Images"
    shot("editor");
    hands->click(*editor, 408 + 40, 558 + 10);  // Save
    ASSERT_TRUE(hands->gone("Preferences Window"));

    // Show 1: the new set, the second monitor, a folder of photos with its proxies built.
    chooseOp("SettingsPop", 1);
    chooseOp("MonitorPop", 2);
    shot("set-and-monitor-chosen");
    clickOp("PushButton1");
    ASSERT_TRUE(hands->waitWindow("Thumbnail Image Settings", 30000)) << "the sheet is the window's title";
    shot("thumbnail-sheet");
    hands->key("Return");                       // Next, the default button
    const auto chooser = hands->waitWindow(kFolderChooser);
    ASSERT_TRUE(chooser) << "the folder chooser opens";
    // What is typed goes to the window with the keys, however slowly the chooser takes them.
    ASSERT_TRUE(waitFor([&] { return hands->focused() == chooser->id; }, 30000)) << "the chooser has the keys";
    shot("folder-chooser");
    hands->type(photos.path());
    hands->key("Return");
    ASSERT_TRUE(waitFor([&] { return QDir(photos.filePath("proxy")).entryList({"*.jpg"}).size() == 3; }, 60000))
        << "the proxies are built";
    ASSERT_TRUE(hands->waitWindow("Slideshow Controls", 30000)) << "the sheet is gone";
    shot("folder-chosen");

    // Show 1 starts full-screen on the second monitor; the operator window stays on the first.
    clickOp("StartSlideshowBtn");
    const QRect monitor = kMonitor2;
    auto showing = [&](QColor colour) {
        return waitFor([&] { return near(centreOf(server->grab(), monitor), colour); }, 60000);
    };
    // The centre of the show's monitor once it has stopped changing.
    const QPoint centre = monitor.center();
    auto settled = [&]() { return settledPixel(*server, centre); };
    ASSERT_TRUE(showing(colours[0])) << "the first photo is shown";
    QImage screen = shot("show-running");
    EXPECT_FALSE(mostlyBlack(screen, monitor)) << "the composed screen is not blank";
    EXPECT_TRUE(hands->window(kOperatorWindow)) << "the operator window stays in view";

    // A photo arrives while the show runs: it is featured at the next step, alone, in its place.
    const QColor arrivalColour(40, 200, 60);
    ASSERT_TRUE(fixtures::writeFile(photos.filePath("photo 4 arrived.jpg"), fixtures::makeJpeg(fixtures::flat(1200, 800, arrivalColour))));
    // Taken once its fade is over, before the show steps on from it.
    ASSERT_TRUE(waitFor([&] {
        screen = server->grab();
        return near(centreOf(screen, monitor), arrivalColour, 12);
    }, 60000)) << "the arrival is featured";
    shot("arrival-featured", screen);
    EXPECT_TRUE(QFileInfo::exists(photos.filePath("proxy/photo 4 arrived.jpg")));
    {
        // 1280 x 1024 without header or shrink: a 1004 x 669 photo (the shadow's 20 pixels come off
        // the width) in a 1024-square box centred across the screen.
        const QRect placed = areaOf(screen, monitor, arrivalColour).translated(-monitor.topLeft());
        EXPECT_NEAR(placed.width(), 1004, 3);
        EXPECT_NEAR(placed.height(), 669, 3);
        EXPECT_NEAR(placed.left(), 138, 3);
        EXPECT_NEAR(placed.top(), 177, 3);
        EXPECT_TRUE(near(screen.pixel(monitor.left() + 20, monitor.top() + 20), Qt::black)) << "no background: black";
    }

    // Pause: the screen stays past several intervals. Next and previous step by hand.
    // A step may have been fading in when the pause came, and the click may come late.
    clickOp("Playbtn");
    bool stays = false;
    const QRgb paused = settledPixel(*server, centre, kPastAnInterval, 60000, &stays);
    EXPECT_TRUE(stays) << "a paused show stays";
    shot("paused");
    auto changesFrom = [&](QRgb before) {
        return waitFor([&] { return centreOf(server->grab(), monitor) != before; }, 30000);
    };
    auto settlesOn = [&](QRgb colour) {
        return waitFor([&] { return near(centreOf(server->grab(), monitor), QColor(colour), 4); }, 30000);
    };
    {
        // Next: the photo fades in, one frame after the other, for the audience to see. The screen
        // is watched from the moment of the click; the next entry may be the photo just featured
        // (the same picture again), so Next is pressed until another photo comes.
        struct Frame { qint64 ms; QRgb colour; };
        std::vector<Frame> frames;
        QRgb from = paused;
        for (int press = 0; press < 3; ++press) {
            const auto w = hands->window(kOperatorWindow);
            ASSERT_TRUE(w);
            const QPoint nextBtn = operatorPoint(*w, "NextBtn");
            hands->moveTo(*w, nextBtn.x(), nextBtn.y());
            QProcess click;
            hands->start(click, {"click", "1"});
            frames.clear();
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 30000 && (frames.empty() || clock.elapsed() - frames.back().ms < 3000)) {
                const QRgb now = server->pixel(centre);
                if (now != (frames.empty() ? from : frames.back().colour)) frames.push_back({clock.elapsed(), now});
                QThread::usleep(2000);
            }
            click.waitForFinished(30000);
            ASSERT_FALSE(frames.empty()) << "next shows another photo";
            if (!near(frames.back().colour, QColor(from), 30)) break;
            from = frames.back().colour;
        }
        const QRgb to = frames.back().colour;
        ASSERT_FALSE(near(to, QColor(from), 30)) << "next shows another photo";
        // The frames between the two photos, and the time from the first change to the new photo.
        QStringList seen;
        size_t between = 0;
        for (const Frame& f : frames) {
            seen << QString("%1 ms #%2").arg(f.ms).arg(f.colour & 0xffffffu, 6, 16, QChar('0'));
            if (!near(f.colour, QColor(from), 6) && !near(f.colour, QColor(to), 6)) ++between;
        }
        const qint64 span = frames.back().ms - frames.front().ms;
        QFile record(artifacts + "/acceptance-fade.txt");
        if (record.open(QIODevice::WriteOnly | QIODevice::Text)) record.write(seen.join('\n').toUtf8() + '\n');
        EXPECT_GE(between, 4u) << "several distinct frames: " << seen.join(", ").toStdString();
        EXPECT_GE(span, 200) << "a fade that can be seen: " << seen.join(", ").toStdString();
    }
    const QRgb next = settled();
    shot("next");
    clickOp("NextBtn");
    EXPECT_TRUE(changesFrom(next)) << "and the one after it";
    settled();
    shot("next-again");
    clickOp("PrevBtn");
    EXPECT_TRUE(settlesOn(next)) << "previous goes back one";
    shot("previous");
    QThread::msleep(3500);
    EXPECT_TRUE(near(centreOf(server->grab(), monitor), QColor(next), 4)) << "stepping by hand leaves the show paused";
    clickOp("Playbtn");

    // Stop: the show's window goes, the monitor is empty again.
    clickOp("StartSlideshowBtn");
    EXPECT_TRUE(waitFor([&] { return mostlyBlack(server->grab(), kMonitor2); }, 30000)) << "the show's window closed";
    shot("stopped");

    // Quit, saving the choices.
    {
        const auto w = hands->window(kOperatorWindow);
        ASSERT_TRUE(w);
        hands->click(*w, w->rect.width() / 2, w->rect.height() - 8);   // focus, away from the controls
    }
    hands->key("ctrl+q");
    ASSERT_TRUE(hands->waitWindow(kMessageBox)) << "the program asks before it quits";
    QThread::msleep(300);
    shot("save-question");
    hands->key("Return");   // Yes, the default
    ASSERT_TRUE(program.waitForExit(30000)) << "the program quits";
    EXPECT_EQ(program.exitCode(), 0);
    {
        platform::Database startup(home.filePath("Documents/Pellucarte Prefs/Startup.db").toStdString());
        ASSERT_TRUE(startup.Connect());
        auto rows = startup.SQLSelect("SELECT SettingsOne, SettingsOneFolder, SettingsOneMonitor FROM Setup");
        ASSERT_TRUE(rows && !rows->Eof());
        EXPECT_EQ(rows->Field("SettingsOne").StringValue(), "Settings 1");
        EXPECT_EQ(QDir(QString::fromStdString(rows->Field("SettingsOneFolder").StringValue())).canonicalPath(),
                  QDir(photos.path()).canonicalPath());
    }

    // The next start restores show 1 and starts it by itself; the operator window steps aside.
    Program again(server->display(), home.path());
    ASSERT_TRUE(waitFor([&] { return !mostlyBlack(server->grab(), monitor) && !hands->window(kOperatorWindow); }, 60000))
        << again.output().toStdString();
    ASSERT_TRUE(waitFor([&] {
        const QRgb c = centreOf(server->grab(), monitor);
        return near(c, colours[0]) || near(c, colours[1]) || near(c, colours[2]) || near(c, arrivalColour);
    }, 60000)) << "the restored show shows the folder's photos";
    shot("restored-show");
    EXPECT_FALSE(hands->window(kOperatorWindow)) << "hidden once the show started";
}

TEST_F(Acceptance, AStartWithADamagedSettingsFileSaysSoAndEndsWithAnError)
{
    const QString prefs = home.filePath("Documents/Pellucarte Prefs");
    ASSERT_TRUE(QDir().mkpath(prefs));
    const QByteArray damaged("These bytes were a settings database once, before the disk failed.\n");
    ASSERT_TRUE(fixtures::writeFile(prefs + "/Pellucarte Settings.db", damaged));
    Program program(server->display(), home.path());
    // Each message waits for the operator; Return answers it once it is up.
    auto messageUp = [&] { return waitFor([&] { return hands->window(kMessageBox).has_value() || !program.running(); }, 20000); };
    ASSERT_TRUE(messageUp());
    QThread::msleep(300);
    shot("damaged-settings-message");
    EXPECT_TRUE(program.running()) << "the message waits for the operator";
    for (int box = 0; box < 5 && program.running(); ++box) {
        messageUp();
        hands->key("Return");
        program.waitForExit(1500);
    }
    ASSERT_FALSE(program.running()) << "the run ends";
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_FALSE(hands->window(kOperatorWindow)) << "nothing runs on without its settings";
    EXPECT_EQ(fixtures::readFile(prefs + "/Pellucarte Settings.db"), damaged) << "the file is left as it was";
}

// An evening with three monitors: the operator's, a 1920 x 1080 and a 1280 x 1024 projector.
// A monitor on its side with "Portrait Display" on: the restored show composes standing and turns
// each screen for the monitor; a landscape photo shows whole on it, not cut at its sides.
TEST_F(Acceptance, ALandscapePhotoShowsWholeOnAMonitorWithPortraitDisplay)
{
    QTemporaryDir folder;
    ASSERT_TRUE(fixtures::writeFile(folder.filePath("IMG_1.jpg"), fixtures::makeJpeg(fixtures::framedPhoto(1920, 1497))));
    eveningStored();
    const QString prefs = home.filePath("Documents/Pellucarte Prefs");
    platform::Database startup((prefs + "/Startup.db").toStdString());
    ASSERT_TRUE(startup.CreateDatabaseFile());
    ASSERT_TRUE(startup.SQLExecute(PrefsModule::StartupTableStatement));
    ASSERT_TRUE(startup.InsertRecord("Setup", {{"SettingsOne", "Evening"}, {"SettingsOneFolder", folder.path().toStdString()},
                                               {"SettingsOneTimer", "3"}, {"SettingsOneMonitor", "Monitor 2"},
                                               {"SettingsOnePortraitOn", "True"}}));
    ASSERT_TRUE(startup.Commit());

    Program program(server->display(), home.path());
    // Turned back the way the show turned it: the picture as composed, standing.
    auto seenWhole = [&](const QImage& screen) {
        return fixtures::framedPhotoOn(screen.copy(kMonitor2).transformed(QTransform().rotate(-90))).whole;
    };
    ASSERT_TRUE(waitFor([&] { return seenWhole(server->grab()); }, 60000)) << program.output().toStdString();
    settledPixel(*server, kMonitor2.center());
    EXPECT_TRUE(seenWhole(shot("portrait-display"))) << "once the cross-fade is over";
}

class AcceptanceThreeMonitors : public Acceptance {
protected:
    AcceptanceThreeMonitors() { monitors = {kOperatorMonitor, kWideProjector, kSmallProjector}; }

    static inline const Monitor kOperatorMonitor{"PEL-1", QRect(0, 0, 1920, 1080)};
    static inline const Monitor kWideProjector{"PEL-2", QRect(1920, 0, 1920, 1080)};
    static inline const Monitor kSmallProjector{"PEL-3", QRect(3840, 0, 1280, 1024)};

    // The state the last evening saved: show 1 on monitor 3, show 2 on monitor 2, each with its
    // own folder of one photo and the set "Evening" (one photo a screen), both started at the start.
    void lastEveningSaved(const QString& folder1, const QString& folder2)
    {
        eveningStored();
        if (HasFatalFailure()) return;
        const QString prefs = home.filePath("Documents/Pellucarte Prefs");
        platform::Database startup((prefs + "/Startup.db").toStdString());
        ASSERT_TRUE(startup.CreateDatabaseFile());
        ASSERT_TRUE(startup.SQLExecute(PrefsModule::StartupTableStatement));
        ASSERT_TRUE(startup.InsertRecord("Setup", {{"SettingsOne", "Evening"}, {"SettingsOneFolder", folder1.toStdString()},
                                                   {"SettingsOneTimer", "3"}, {"SettingsOneMonitor", "Monitor 3"},
                                                   {"SettingsOnePortraitOn", "False"}, {"SettingsTwo", "Evening"},
                                                   {"SettingsTwoFolder", folder2.toStdString()}, {"SettingsTwoTimer", "3"},
                                                   {"SettingsTwoMonitor", "Monitor 2"}, {"SettingsTwoPortraitOn", "False"}}));
        ASSERT_TRUE(startup.Commit());
    }

    // Whether one of the show's photos (3:2, each of one colour) lies whole in the middle of the
    // monitor: composed for that monitor, not for another one's size, and not cut at an edge.
    static bool centredOn(const QImage& screen, const Monitor& m, QColor colour)
    {
        const QRect box = areaOf(screen, m.rect, colour).translated(-m.rect.topLeft());
        return !box.isEmpty() && std::abs(box.center().x() - m.rect.width() / 2) <= 3
            && std::abs(box.center().y() - m.rect.height() / 2) <= 3
            && std::abs(double(box.width()) / box.height() - 1.5) <= 0.02;
    }

    // Waits until one of the colours' photos lies centred on the monitor; its colour (invalid when
    // none did in time), and the screen it was seen on.
    QColor photoCentredOn(const Monitor& m, const std::vector<QColor>& colours, int ms, QImage* seen = nullptr)
    {
        QColor found;
        waitFor([&] {
            const QImage screen = server->grab();
            for (const QColor& colour : colours)
                if (centredOn(screen, m, colour)) {
                    found = colour;
                    if (seen) *seen = screen;
                    return true;
                }
            return false;
        }, ms);
        return found;
    }

    // A step of the show on the monitor: its other photo comes, centred.
    bool stepsOn(const Monitor& m, const std::vector<QColor>& colours, QImage* seen = nullptr)
    {
        const QColor now = photoCentredOn(m, colours, kPatience);
        if (!now.isValid()) return false;
        std::vector<QColor> others;
        for (const QColor& colour : colours)
            if (colour != now) others.push_back(colour);
        return photoCentredOn(m, others, kPatience, seen).isValid();
    }

    // However busy the machine: each wait ends as soon as what it waits for is on the screens.
    static constexpr int kPatience = 30000;

    // Two photos a show, each show in colours of its own, so that each step of each can be seen.
    void twoPhotosEach(const QTemporaryDir& folder1, const QTemporaryDir& folder2)
    {
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(fixtures::writeFile(folder1.filePath(QString("one %1.jpg").arg(i)), fixtures::makeJpeg(fixtures::flat(1200, 800, show1Colours[i]))));
            ASSERT_TRUE(fixtures::writeFile(folder2.filePath(QString("two %1.jpg").arg(i)), fixtures::makeJpeg(fixtures::flat(1200, 800, show2Colours[i]))));
        }
    }
    const std::vector<QColor> show1Colours = {QColor(220, 40, 40), QColor(230, 200, 30)};
    const std::vector<QColor> show2Colours = {QColor(40, 60, 220), QColor(40, 200, 60)};

    // The show window covering the monitor ("" when none does).
    QString showWindowOn(const Monitor& m) const
    {
        for (const WindowPlace& w : hands->windows("Slide Show"))
            if (w.rect == m.rect) return w.id;
        return {};
    }

    // Whether the X server gives the keys to this window, now or soon.
    bool keysWith(const QString& id) const
    {
        return !id.isEmpty() && waitFor([&] { return hands->focused() == id; }, kPatience);
    }

    // The message box up now, waited for however busy the machine; it must lie on the operator's
    // monitor.
    std::optional<WindowPlace> messageOnOperatorsMonitor(const QString& stage)
    {
        const auto box = hands->waitWindow(kMessageBox, kPatience);
        if (!box) return std::nullopt;
        QThread::msleep(300);
        shot(stage);
        EXPECT_TRUE(kOperatorMonitor.rect.contains(box->rect))
            << stage.toStdString() << ": the box lies at " << box->rect.x() << "," << box->rect.y() << " "
            << box->rect.width() << "x" << box->rect.height();
        return box;
    }

    // Whether the message box has gone (another may have come in its place).
    bool closed(const WindowPlace& box) const
    {
        return waitFor([&] {
            const std::vector<WindowPlace> open = hands->windows(kMessageBox);
            return std::none_of(open.begin(), open.end(), [&](const WindowPlace& w) { return w.id == box.id; });
        }, kPatience);
    }
};

// Every message box and question opens on the operator's monitor, never on a projector, whichever
// show was clicked and wherever the pointer is; its keys work at once.
TEST_F(AcceptanceThreeMonitors, MessageBoxesOpenOnTheOperatorsMonitor)
{
    QTemporaryDir folder1, folder2;
    twoPhotosEach(folder1, folder2);
    lastEveningSaved(folder1.path(), folder2.path());
    // The set the saved state names has been deleted since: neither show can read it.
    const QString sets = home.filePath("Documents/Pellucarte Prefs/Pellucarte Settings.db");
    {
        platform::Database db(sets.toStdString());
        ASSERT_TRUE(db.Connect());
        ASSERT_TRUE(db.SQLExecute("DELETE FROM Setup WHERE SettingsName = ?", {"Evening"}));
        ASSERT_TRUE(db.Commit());
    }
    {
        // The pointer rests on show 2's projector.
        hands->xdotool({"mousemove", "2880", "540"});
        Program program(server->display(), home.path());
        for (const char* stage : {"restore-show-1-unreadable-set", "restore-show-2-unreadable-set"}) {
            const auto box = messageOnOperatorsMonitor(stage);
            ASSERT_TRUE(box) << program.output().toStdString();
            hands->key("Return");
            ASSERT_TRUE(closed(*box)) << stage << ": Return answers it";
        }
        ASSERT_TRUE(hands->waitWindow(kOperatorWindow, kPatience));
    }

    // The set is back: both shows run on their projectors, the controls hidden. The quit question
    // opens on the operator's monitor, with the controls hidden or brought back by a click on show
    // 2, and Return answers it.
    ASSERT_TRUE(QFile::remove(sets));
    eveningStored();
    for (const bool clickOnShow : {false, true}) {
        SCOPED_TRACE(clickOnShow ? "after a click on show 2" : "with the controls hidden");
        Program program(server->display(), home.path());
        ASSERT_TRUE(photoCentredOn(kSmallProjector, show1Colours, 2 * kPatience).isValid()) << program.output().toStdString();
        ASSERT_TRUE(photoCentredOn(kWideProjector, show2Colours, kPatience).isValid());
        if (clickOnShow) {
            hands->click(WindowPlace{"", kWideProjector.rect}, 300, 300);
            ASSERT_TRUE(hands->waitWindow(kOperatorWindow, kPatience)) << "a click on a show brings the controls back";
        } else {
            hands->moveTo(WindowPlace{"", kWideProjector.rect}, 300, 300);
            ASSERT_FALSE(hands->window(kOperatorWindow));
        }
        hands->key("ctrl+q");
        const auto box = messageOnOperatorsMonitor(clickOnShow ? "quit-question-after-a-click-on-show-2" : "quit-question-controls-hidden");
        ASSERT_TRUE(box) << "the program asks before it quits";
        hands->key("Return");
        EXPECT_TRUE(program.waitForExit(kPatience)) << "Return answers the question";
    }
}

// The keyboard is always with a window: when the controls hide, with the show started last; when
// a sheet, the wizard, the editor, the manager or a message box closes, with the window that had it
// before.
TEST_F(AcceptanceThreeMonitors, TheKeysGoBackToTheWindowThatHadThem)
{
    QTemporaryDir folder1, folder2;
    twoPhotosEach(folder1, folder2);
    lastEveningSaved(folder1.path(), folder2.path());
    Program program(server->display(), home.path());
    ASSERT_TRUE(photoCentredOn(kSmallProjector, show1Colours, 2 * kPatience).isValid()) << program.output().toStdString();
    ASSERT_TRUE(photoCentredOn(kWideProjector, show2Colours, kPatience).isValid());
    const QString show1 = showWindowOn(kSmallProjector), show2 = showWindowOn(kWideProjector);
    ASSERT_FALSE(show1.isEmpty());
    ASSERT_FALSE(show2.isEmpty());

    // Hide Controls, with the pointer left on the operator's monitor: the show started last (the
    // restore starts show 1, then show 2) takes the keys, and Space pauses it.
    hands->click(WindowPlace{"", kSmallProjector.rect}, 300, 300);
    const auto controls = hands->waitWindow(kOperatorWindow, kPatience);
    ASSERT_TRUE(controls);
    ASSERT_TRUE(keysWith(show1)) << "a click on show 1 gives it the keys";
    clickOperator("HideCommandWindowBtn");
    ASSERT_TRUE(hands->gone(kOperatorWindow, kPatience));
    EXPECT_TRUE(keysWith(show2)) << "the show started last has the keys once the controls hide";
    hands->key("space");
    {
        bool stays = false;
        settledPixel(*server, kWideProjector.rect.center(), kPastAnInterval, 2 * kPatience, &stays);
        EXPECT_TRUE(stays) << "space paused show 2";
        QImage screen;
        EXPECT_TRUE(photoCentredOn(kWideProjector, show2Colours, kPatience, &screen).isValid());
        shot("keys-after-hide-controls", screen);
        EXPECT_TRUE(stepsOn(kSmallProjector, show1Colours)) << "show 1 plays on";
    }
    hands->key("space");
    EXPECT_TRUE(stepsOn(kWideProjector, show2Colours)) << "space plays show 2 again";

    // The thumbnail sheet, cancelled: the operator window has the keys again.
    hands->click(WindowPlace{"", kWideProjector.rect}, 300, 300);
    ASSERT_TRUE(hands->waitWindow(kOperatorWindow, kPatience));
    const QString operatorWindow = controls->id;
    clickOperator("PushButton1");
    std::optional<WindowPlace> sheet;
    ASSERT_TRUE(waitFor([&] {
        for (const WindowPlace& w : hands->windows("Thumbnail Image Settings"))
            if (w.id != operatorWindow) sheet = w;
        return sheet.has_value();
    }, kPatience)) << "the sheet opens";
    ASSERT_TRUE(keysWith(sheet->id));
    hands->click(*sheet, 278 + 40, 150 + 10);   // Cancel
    EXPECT_TRUE(keysWith(operatorWindow)) << "after Cancel on the sheet";

    // The wizard's exit question: No gives the wizard its keys back; Yes closes the wizard and
    // gives them to the operator window.
    clickOperator("PushButton2");
    const auto wizard = hands->waitWindow("Pellucarte Settings", kPatience);
    ASSERT_TRUE(wizard);
    // Its Cancel keeps 37 pixels (the laid-out 487 less its top 450) from the lower edge.
    const QPoint wizardCancel(510 + 40, wizard->rect.height() - 37 + 10);
    hands->click(*wizard, wizardCancel.x(), wizardCancel.y());
    auto question = messageOnOperatorsMonitor("wizard-exit-question");
    ASSERT_TRUE(question);
    hands->key("Escape");
    ASSERT_TRUE(closed(*question));
    EXPECT_TRUE(keysWith(wizard->id)) << "after No on the exit question";
    hands->click(*wizard, wizardCancel.x(), wizardCancel.y());
    question = messageOnOperatorsMonitor("wizard-exit-question-again");
    ASSERT_TRUE(question);
    hands->key("Return");
    ASSERT_TRUE(hands->gone("Pellucarte Settings", kPatience));
    EXPECT_TRUE(keysWith(operatorWindow)) << "after Yes on the exit question";

    // The manager, then the editor it opens: when the editor closes, the operator window has them.
    auto openManager = [&] {
        clickOperator("SettingsPop", 0);
        ASSERT_TRUE(waitFor([&] { return hands->listOpen(); }, kPatience));
        hands->key("Down");   // from the restored set to "Add/Remove..."
        hands->key("Return");
    };
    openManager();
    auto manager = hands->waitWindow("Manage Slideshow Settings", kPatience);
    ASSERT_TRUE(manager);
    hands->click(*manager, 12 + 16, 134 + 11);   // "+"
    const auto editor = hands->waitWindow("Preferences Window", kPatience);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(keysWith(editor->id));
    // Its picture choosers, pressed with the pointer carried onto show 2's projector before the
    // release: each opens over the editor, on the operator's monitor, and Escape gives the editor
    // its keys back.
    hands->click(*editor, 10 + 493 / 2, 7 + 13);   // the middle tab, "Backgrounds"
    for (const int buttonTop : {90, 166}) {         // "Set Background", "Set Holding Image"
        SCOPED_TRACE(buttonTop == 90 ? "the background" : "the holding picture");
        hands->pressAndReleaseAt(*editor, 32 + 64, buttonTop + 11, kWideProjector.rect.center());
        const auto chooser = hands->waitWindow(kFileChooser, kPatience);
        ASSERT_TRUE(chooser) << "the chooser opens";
        ASSERT_TRUE(keysWith(chooser->id));
        shot(buttonTop == 90 ? "editor-background-chooser" : "editor-holding-picture-chooser");
        EXPECT_TRUE(kOperatorMonitor.rect.contains(chooser->rect))
            << "the chooser lies at " << chooser->rect.x() << "," << chooser->rect.y();
        EXPECT_TRUE(editor->rect.intersects(chooser->rect)) << "over the editor";
        hands->key("Escape");
        ASSERT_TRUE(hands->gone(kFileChooser, kPatience));
        EXPECT_TRUE(keysWith(editor->id)) << "after Escape in the chooser";
    }
    hands->click(*editor, 156, 7 + 13);   // the first tab, where Cancel lies
    hands->click(*editor, 302 + 40, 558 + 10);   // Cancel
    ASSERT_TRUE(hands->gone("Preferences Window", kPatience));
    EXPECT_TRUE(keysWith(operatorWindow)) << "after Cancel in the editor";
    openManager();
    manager = hands->waitWindow("Manage Slideshow Settings", kPatience);
    ASSERT_TRUE(manager);
    hands->click(*manager, 173 + 40, 134 + 10);   // Ok
    ASSERT_TRUE(hands->gone("Manage Slideshow Settings", kPatience));
    EXPECT_TRUE(keysWith(operatorWindow)) << "after Ok in the manager";

    // About and Help, chosen in the operator window's Help menu with the pointer then carried onto a
    // projector, the keys first with the operator window or with show 2: each opens on the
    // operator's monitor; About closed with a click and Help closed by the window manager give the
    // keys back to the window that had them when it opened (the click on the menu gave them to the
    // operator window, as the window system does with any click).
    const struct { const char* what; bool showHadKeys; int item; bool byWindowManager; } helpItems[] = {
        {"About, from the operator window's keys", false, 1, false},
        {"Help, from show 2's keys", true, 2, true},
    };
    for (const auto& c : helpItems) {
        SCOPED_TRACE(c.what);
        const auto controlsNow = hands->waitWindow(kOperatorWindow, kPatience);
        ASSERT_TRUE(controlsNow);
        if (c.showHadKeys) hands->click(WindowPlace{"", kWideProjector.rect}, 300, 300);
        else hands->click(*controlsNow, controlsNow->rect.width() / 2, controlsNow->rect.height() - 8);
        ASSERT_TRUE(keysWith(c.showHadKeys ? show2 : operatorWindow));
        hands->click(*controlsNow, 95, 9);   // "Help" in its menu bar
        ASSERT_TRUE(keysWith(operatorWindow)) << "the click on its menu gives the operator window the keys";
        hands->moveTo(WindowPlace{"", kWideProjector.rect}, 300, 300);
        for (int i = 0; i < c.item; ++i) hands->key("Down");
        hands->key("Return");
        std::optional<WindowPlace> opened;
        ASSERT_TRUE(waitFor([&] {
            const QString id = hands->focused();
            if (id == operatorWindow || !hands->programsWindows().contains(id)) return false;
            return (opened = hands->placeOf(id)).has_value();
        }, kPatience)) << "the window opens with the keys";
        shot(c.item == 1 ? "about-from-the-menu" : "help-from-the-menu");
        EXPECT_TRUE(kOperatorMonitor.rect.contains(opened->rect))
            << "it lies at " << opened->rect.x() << "," << opened->rect.y();
        if (c.byWindowManager) server->askToClose(opened->id);
        else hands->click(*opened, opened->rect.width() / 2, opened->rect.height() / 2);
        EXPECT_TRUE(keysWith(operatorWindow)) << "once closed";
    }
}

TEST_F(AcceptanceThreeMonitors, ShowsKeepToTheirMonitorsThroughAnUnplugAndAReplug)
{
    QTemporaryDir folder1, folder2;
    twoPhotosEach(folder1, folder2);
    const std::vector<QColor>& show1 = show1Colours;
    const std::vector<QColor>& show2 = show2Colours;
    lastEveningSaved(folder1.path(), folder2.path());

    Program program(server->display(), home.path());
    QImage screen;
    ASSERT_TRUE(photoCentredOn(kSmallProjector, show1, 2 * kPatience).isValid()) << program.output().toStdString();
    ASSERT_TRUE(photoCentredOn(kWideProjector, show2, kPatience, &screen).isValid());
    shot("three-monitors-both-shows", screen);

    // The wide projector's cable comes loose: show 2 goes to the main screen, show 1 stays, and
    // the next step of each is made for the monitor it is on.
    ASSERT_TRUE(server->unplug(kWideProjector));
    EXPECT_TRUE(photoCentredOn(kOperatorMonitor, show2, kPatience).isValid()) << "show 2 falls back to the main screen";
    EXPECT_TRUE(stepsOn(kOperatorMonitor, show2, &screen)) << "show 2 steps on the main screen";
    shot("three-monitors-wide-unplugged", screen);
    EXPECT_TRUE(stepsOn(kSmallProjector, show1)) << "show 1 steps on its own monitor";

    // Plugged back, it is listed last (monitor 3 now): each show is on its own monitor again and
    // composes for it, now and at the next steps.
    ASSERT_TRUE(server->plug(kWideProjector));
    ASSERT_TRUE(photoCentredOn(kWideProjector, show2, kPatience, &screen).isValid()) << "show 2 returns to its monitor";
    shot("three-monitors-wide-plugged-back", screen);
    EXPECT_TRUE(stepsOn(kWideProjector, show2, &screen)) << "show 2 steps on its monitor";
    shot("three-monitors-next-step", screen);
    EXPECT_TRUE(stepsOn(kSmallProjector, show1)) << "show 1 steps on its monitor";

    // A click on a show brings the operator window back; a stop and a start of each show puts it
    // on the monitor its list names, apart from the other.
    hands->click(WindowPlace{"", kSmallProjector.rect}, 100, 100);
    ASSERT_TRUE(hands->waitWindow(kOperatorWindow, kPatience)) << "a click on a show brings the controls back";
    const struct { const char* button; const Monitor& monitor; const std::vector<QColor>& colours; } shows[] = {
        {"StartSlideshowBtn", kSmallProjector, show1},
        {"StartSlideshowBtn1", kWideProjector, show2},
    };
    for (const auto& s : shows) {
        SCOPED_TRACE(s.button);
        for (int press = 0; press < 2; ++press) {
            const auto w = hands->waitWindow(kOperatorWindow, kPatience);
            ASSERT_TRUE(w);
            const QPoint p = operatorPoint(*w, s.button);
            hands->click(*w, p.x(), p.y());
            if (press == 0)
                ASSERT_TRUE(waitFor([&] { return mostlyBlack(server->grab(), s.monitor.rect); }, kPatience)) << "stopped";
        }
        ASSERT_TRUE(photoCentredOn(s.monitor, s.colours, kPatience).isValid()) << "started again on its own monitor";
    }
    ASSERT_TRUE(photoCentredOn(kSmallProjector, show1, kPatience).isValid());
    ASSERT_TRUE(photoCentredOn(kWideProjector, show2, kPatience, &screen).isValid());
    shot("three-monitors-stopped-and-started", screen);
}

// One 1920 x 1080 screen: the operator window lies under the show once it starts.
class AcceptanceOneScreen : public Acceptance {
protected:
    AcceptanceOneScreen() { monitors = {kOnlyMonitor}; }

    static inline const Monitor kOnlyMonitor{"PEL-1", QRect(0, 0, 1920, 1080)};

    QRgb settled(QPoint at) { return settledPixel(*server, at); }

    // The show stays on one photo past more than one interval (3 s): paused, not stopped. The key
    // may come late on a busy machine, after a step or two.
    bool pausedOn(QPoint at, const std::vector<QColor>& photos)
    {
        bool stays = false;
        const QRgb still = settledPixel(*server, at, kPastAnInterval, 60000, &stays);
        return stays && std::any_of(photos.begin(), photos.end(), [&](QColor c) { return near(still, c); });
    }

    bool changesFrom(QPoint at, QRgb before)
    {
        return waitFor([&] { return server->pixel(at) != before; }, 30000);
    }

    // The stored set chosen in panel 1, then the folder through "Select...", the sheet's Next and
    // the folder chooser.
    void setAndFolderChosen(const QString& folder)
    {
        clickOperator("SettingsPop", 0);
        ASSERT_TRUE(waitFor([&] { return hands->listOpen(); }, 30000));
        hands->key("Down");
        hands->key("Return");
        ASSERT_TRUE(waitFor([&] { return !hands->listOpen(); }, 30000));
        clickOperator("PushButton1");
        ASSERT_TRUE(hands->waitWindow("Thumbnail Image Settings", 30000));
        hands->key("Return");
        const auto chooser = hands->waitWindow(kFolderChooser);
        ASSERT_TRUE(chooser);
        ASSERT_TRUE(waitFor([&] { return hands->focused() == chooser->id; }, 30000)) << "the chooser has the keys";
        hands->type(folder);
        hands->key("Return");
        ASSERT_TRUE(hands->waitWindow("Slideshow Controls", 30000)) << "the folder is chosen";
    }

    // The program started on the test's home with the set "Evening" stored, panel 1 given it and a
    // folder of three photos, and its show started: the first photo is on the screen.
    void showStarted(const QTemporaryDir& photos, std::unique_ptr<Program>& program)
    {
        threePhotos(photos);
        eveningStored();
        program = std::make_unique<Program>(server->display(), home.path());
        ASSERT_TRUE(hands->waitWindow(kOperatorWindow, 60000)) << program->output().toStdString();
        setAndFolderChosen(photos.path());
        // The show covers the screen and the operator window under it; the pointer rests where
        // Start was.
        clickOperator("StartSlideshowBtn");
        const QPoint centre = kOnlyMonitor.rect.center();
        ASSERT_TRUE(waitFor([&] { return near(server->pixel(centre), kColours[0]); }, 30000)) << "the show started";
    }

    // Three photos of flat colours, one a screen.
    void threePhotos(const QTemporaryDir& photos)
    {
        for (size_t i = 0; i < kColours.size(); ++i)
            ASSERT_TRUE(fixtures::writeFile(photos.filePath(QString("photo %1.jpg").arg(i + 1)),
                                            fixtures::makeJpeg(fixtures::flat(1200, 800, kColours[i]))));
    }
    const std::vector<QColor> kColours = {QColor(220, 40, 40), QColor(40, 60, 220), QColor(230, 200, 30)};
};

// The keys of a show work from its start, after a click on it, and after a restore; no key pressed
// for the show reaches the operator window underneath.
TEST_F(AcceptanceOneScreen, AShowsKeysWorkFromItsStart)
{
    QTemporaryDir photos;
    std::unique_ptr<Program> program;
    ASSERT_NO_FATAL_FAILURE(showStarted(photos, program));
    const std::vector<QColor>& colours = kColours;
    // A key pressed before the program has taken the keys would go elsewhere, however right the
    // program would have been a moment later.
    auto keysWithTheShow = [&] {
        const auto show = hands->window("Slide Show");
        return show && waitFor([&] { return hands->focused() == show->id; }, 30000);
    };

    // Space pauses the show, the right arrow steps it, Page Down plays it again.
    const QPoint centre = kOnlyMonitor.rect.center();
    ASSERT_TRUE(keysWithTheShow()) << "the show has the keys from its start";
    hands->key("space");
    EXPECT_TRUE(pausedOn(centre, colours)) << "space pauses the show, it does not stop it";
    shot("keys-paused-after-start");
    const QRgb paused = server->pixel(centre);
    hands->key("Right");
    EXPECT_TRUE(changesFrom(centre, paused)) << "the right arrow steps the paused show";
    const QRgb stepped = settled(centre);
    hands->key("Next");
    EXPECT_TRUE(changesFrom(centre, stepped)) << "Page Down plays it again";
    shot("keys-playing-again");

    // A click on the show brings the operator window forward over it; the keys still go to the show.
    hands->click(WindowPlace{"", kOnlyMonitor.rect}, 300, 300);
    const auto controls = hands->waitWindow(kOperatorWindow, 30000);
    ASSERT_TRUE(controls);
    // A corner of the operator window, away from its preview of the show.
    const QPoint corner = controls->rect.bottomLeft() + QPoint(5, -5);
    ASSERT_TRUE(waitFor([&] {
        const QRgb c = server->pixel(corner);
        return !near(c, Qt::black, 10) && std::none_of(colours.begin(), colours.end(), [&](QColor p) { return near(c, p); });
    }, 30000)) << "the operator window is in front";
    // On the photo, just left of the operator window.
    const QPoint beside(controls->rect.left() - 100, centre.y());
    ASSERT_TRUE(keysWithTheShow());
    hands->key("space");
    EXPECT_TRUE(pausedOn(beside, colours)) << "space after a click on the show pauses it";
    hands->key("space");
    EXPECT_TRUE(changesFrom(beside, server->pixel(beside))) << "and plays it again";

    // The operator window used: a click in its interval field gives it the keyboard, and the arrows
    // move in the field; the show plays on.
    clickOperator("SlideSpeedText");
    hands->key("Right");
    hands->key("Left");
    EXPECT_TRUE(changesFrom(beside, settled(beside))) << "the show plays on";
    shot("keys-in-the-operator-window");

    // A click on the show gives it the keyboard back.
    hands->click(WindowPlace{"", kOnlyMonitor.rect}, 300, 300);
    ASSERT_TRUE(keysWithTheShow());
    hands->key("space");
    EXPECT_TRUE(pausedOn(beside, colours)) << "space after a click on the show pauses it";
    shot("keys-after-a-click-on-the-show");
    hands->key("space");

    // Quit, saving: the next start restores the show by itself, and its keys work too.
    {
        const auto w = hands->window(kOperatorWindow);
        ASSERT_TRUE(w);
        hands->click(*w, w->rect.width() / 2, w->rect.height() - 8);
    }
    hands->key("ctrl+q");
    ASSERT_TRUE(hands->waitWindow(kMessageBox)) << "the program asks before it quits";
    QThread::msleep(300);
    hands->key("Return");
    ASSERT_TRUE(program->waitForExit(30000));
    Program again(server->display(), home.path());
    ASSERT_TRUE(waitFor([&] {
        const QRgb c = server->pixel(centre);
        return std::any_of(colours.begin(), colours.end(), [&](QColor p) { return near(c, p); })
            && !hands->window(kOperatorWindow);
    }, 30000)) << again.output().toStdString();
    ASSERT_TRUE(keysWithTheShow()) << "the restored show has the keys";
    hands->key("space");
    EXPECT_TRUE(pausedOn(centre, colours)) << "space pauses the restored show";
    shot("keys-restored-show-paused");
}

// On one screen the operator window, brought over the show by a click on it, stays over the show
// while its sheet and the folder chooser are open; when they close, it has the keys again.
TEST_F(AcceptanceOneScreen, TheOperatorWindowStaysOverTheShowWhileItsSheetAndChooserAreOpen)
{
    QTemporaryDir photos;
    std::unique_ptr<Program> program;
    ASSERT_NO_FATAL_FAILURE(showStarted(photos, program));
    const auto show = hands->window("Slide Show");
    ASSERT_TRUE(show);

    hands->click(WindowPlace{"", kOnlyMonitor.rect}, 300, 300);
    const auto controls = hands->waitWindow(kOperatorWindow, 30000);
    ASSERT_TRUE(controls);
    ASSERT_TRUE(waitFor([&] { return server->above(controls->id, show->id); }, 30000)) << "a click on the show brings the controls over it";
    auto operatorOverShow = [&](const char* stage) {
        // Watched for a while: the show steps meanwhile.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3500) {
            if (!server->above(controls->id, show->id)) {
                shot(stage);
                return false;
            }
            QThread::msleep(100);
        }
        return true;
    };
    clickOperator("PushButton1");
    std::optional<WindowPlace> sheet;
    ASSERT_TRUE(waitFor([&] {
        for (const WindowPlace& w : hands->windows("Thumbnail Image Settings"))
            if (w.id != controls->id) sheet = w;
        return sheet.has_value();
    }, 30000)) << "the sheet opens";
    EXPECT_TRUE(operatorOverShow("sheet-open")) << "the operator window lies under the show while its sheet is open";
    hands->key("Return");   // Next
    const auto chooser = hands->waitWindow(kFolderChooser);
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(operatorOverShow("chooser-open")) << "the operator window lies under the show while the chooser is open";
    {
        // The chooser opens over the operator window, which is seen around it: not a photo of the
        // show where neither the chooser nor the sheet covers it.
        QThread::msleep(300);
        const QImage screen = shot("chooser-over-the-operator-window");
        int inView = 0, photo = 0;
        for (int y = controls->rect.top(); y <= controls->rect.bottom(); y += 4)
            for (int x = controls->rect.left(); x <= controls->rect.right(); x += 4) {
                const QPoint p(x, y);
                if (chooser->rect.contains(p) || sheet->rect.contains(p)) continue;
                ++inView;
                if (std::any_of(kColours.begin(), kColours.end(), [&](QColor c) { return near(screen.pixel(p), c); })) ++photo;
            }
        EXPECT_GE(inView, 200) << "some of the operator window lies beside its chooser";
        EXPECT_EQ(photo, 0) << "the show covers the operator window";
    }
    hands->key("Escape");
    ASSERT_TRUE(hands->gone(kFolderChooser));
    EXPECT_TRUE(operatorOverShow("chooser-cancelled")) << "the operator window lies under the show after the chooser";
    EXPECT_TRUE(waitFor([&] { return hands->focused() == sheet->id; }, 30000)) << "the sheet has the keys again";
    hands->click(*sheet, 278 + 40, 150 + 10);   // Cancel
    EXPECT_TRUE(waitFor([&] { return hands->focused() == controls->id; }, 30000)) << "the operator window has the keys again";
}
