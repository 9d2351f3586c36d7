/*
 * Tries a lock held by another copy of the program about ten times a second until the answer is
 * something other than "held". Between tries an event loop runs, so the note that appears after a
 * second can paint and respond. The note is closed before the result goes back to the caller.
 */
#include "shell/SettingsMoveWait.h"

#include "platform/Label.h"
#include "platform/LockFile.h"
#include "platform/Screens.h"
#include "platform/TextOutputStream.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>

namespace {

// A wait shorter than this is not worth a window.
constexpr int NoteAfterMs = 1000;
// How often the lock is tried while the window stays answerable.
constexpr int TryEveryMs = 100;
constexpr int NoteWidth = 440;
constexpr int NoteHeight = 110;

}

SettingsMoveWait::SettingsMoveWait(const platform::FolderItem& settingsFolder) : platform::Window(Kind::MovableModal)
{
    setTitle("Pellucarte\u2122");
    setFixedContentSize(NoteWidth, NoteHeight);
    const std::string E = platform::EndOfLine;
    Message = new platform::Label(content(), "Message", 20, 16, NoteWidth - 40, NoteHeight - 32,
                                  "Another copy of Pellucarte is moving your settings to \"" +
                                      settingsFolder.AbsolutePath() + "\"." + E + E +
                                      "This copy waits for it and opens as soon as the move is done.");
    Message->setMultiline(true);
    // Without a screen the window keeps the position it has. On a screen 1920 wide starting at 0,
    // the left edge is (1920 - 440) / 2 = 740.
    if (const auto screen = platform::Screen(0)) {
        setLeft(screen->Left + (screen->Width - NoteWidth) / 2);
        setTop(screen->Top + (screen->Height - NoteHeight) / 2);
    }
}

int WaitForOtherSettingsMove(platform::LockFile& lock, const platform::FolderItem& settingsFolder)
{
    qWarning("Another copy of the program is moving the settings to \"%s\"; this one waits for it.",
             settingsFolder.AbsolutePath().c_str());
    QElapsedTimer waited;
    waited.start();
    SettingsMoveWait* note = nullptr;
    int code;
    // Only EWOULDBLOCK means that another holder has the lock. Success and every other error end
    // the loop at once, so the caller must check the code.
    while ((code = lock.take()) == EWOULDBLOCK) {
        if (!note && waited.elapsed() >= NoteAfterMs && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            note = new SettingsMoveWait(settingsFolder);
            note->open();
        }
        // A local loop that the timer quits after one interval; a plain sleep would leave the note
        // unpainted.
        QEventLoop pause;
        QTimer::singleShot(TryEveryMs, &pause, &QEventLoop::quit);
        pause.exec();
    }
    if (note) {
        note->Close();
        // Gone from the screen now, not only once the start has reached the event loop.
        QCoreApplication::processEvents();
    }
    return code;
}
