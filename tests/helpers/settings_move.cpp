// A start of the program as far as its settings folder, in a process of its own, so that a test can
// start two on one home at once. Arguments: a name, and a folder where this start, once it is in
// the middle of copying the settings database, makes "<name>.paused" and waits for "<name>.go".
// Prints every message it would show; exits 0 when the start may go on, 1 when it must end.

#include "platform/FolderItem.h"
#include "platform/MessageBox.h"
#include "shell/App.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s NAME MARK-FOLDER\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    const fs::path marks = argv[2];
    platform::MessageBoxScript::enable(true);

    bool paused = false;
    platform::setCopyProgressHook([&](const std::string& from, int64_t) {
        if (paused || fs::path(from).filename() != "Pellucarte Settings.db") return;
        paused = true;
        std::ofstream(marks / (name + ".paused")).close();
        while (!fs::exists(marks / (name + ".go"))) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    const bool started = App().FolderCheck();
    for (const std::string& text : platform::MessageBoxScript::shownTexts()) std::printf("%s\n", text.c_str());
    return started ? 0 : 1;
}
