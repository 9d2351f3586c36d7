// A start of the program as far as its settings folder, in a process of its own, so that a test can
// start two on one home at once. Arguments: a name, a folder for the marks below, and options:
//   obey        file permissions hold although the tests run as root
//   hide-proc   the system tells nothing of its processes (/proc is empty for this process)
// Marks in the folder: once this start is in the middle of copying the settings database it makes
// "<name>.paused" and waits for "<name>.go"; a message box makes "<name>.box" (its text) and waits
// for "<name>.answer"; "<name>.screen" holds the texts of the windows on screen, kept up to date.
// Prints every message it showed; exits 0 when the start may go on, 1 when it must end, 3 when an
// option cannot be had.

#include "platform/Application.h"
#include "platform/FolderItem.h"
#include "platform/Label.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "shell/App.h"
#include "support/FilePermissions.h"

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

#include <sched.h>
#include <sys/mount.h>

namespace fs = std::filesystem;

namespace {

void waitFor(const fs::path& mark)
{
    while (!fs::exists(mark)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Written whole under a new name, then renamed, so a reader never sees half of it.
void writeMark(const fs::path& mark, const std::string& text)
{
    const fs::path part = mark.string() + ".part";
    std::ofstream(part) << text;
    fs::rename(part, mark);
}

std::string textsOnScreen()
{
    std::string texts;
    for (platform::Window* window : platform::Window::OpenWindows()) {
        if (!window->isVisible()) continue;
        for (const platform::Label* label : window->findChildren<platform::Label*>()) texts += label->Text() + "\n";
    }
    return texts;
}

// Only this process sees the empty /proc: its own mount namespace.
bool hideProc()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") == 0;
}

}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s NAME MARK-FOLDER [obey] [hide-proc]\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const fs::path marks = argv[2];
    const std::set<std::string> options(argv + 3, argv + argc);
    if (options.count("hide-proc") && !hideProc()) {
        std::fprintf(stderr, "no empty /proc to be had: %s\n", std::strerror(errno));
        return 3;
    }
    platform::Application application(argc, argv);
    std::optional<ObeyFilePermissions> obey;
    if (options.count("obey")) obey.emplace();

    platform::MessageBoxScript::enable(true);
    platform::MessageBoxScript::setHandler([&](const platform::ShownBox& box) -> std::optional<platform::BoxAnswer> {
        writeMark(marks / (name + ".box"), box.text);
        waitFor(marks / (name + ".answer"));
        return std::nullopt;
    });
    bool paused = false;
    platform::setCopyProgressHook([&](const std::string& from, int64_t) {
        if (paused || fs::path(from).filename() != "Pellucarte Settings.db") return;
        paused = true;
        std::ofstream(marks / (name + ".paused")).close();
        waitFor(marks / (name + ".go"));
    });
    std::string shown;
    QTimer screen;
    QObject::connect(&screen, &QTimer::timeout, [&] {
        if (const std::string now = textsOnScreen(); now != shown) writeMark(marks / (name + ".screen"), shown = now);
    });
    screen.start(20);

    const bool started = App().FolderCheck();
    screen.stop();
    writeMark(marks / (name + ".screen"), textsOnScreen());
    for (const std::string& text : platform::MessageBoxScript::shownTexts()) std::printf("%s\n", text.c_str());
    return started ? 0 : 1;
}
