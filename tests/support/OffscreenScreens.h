#pragma once
#include <QRect>
#include <QString>
#include <vector>

namespace testsupport {

// One monitor of the offscreen platform.
struct TestScreen {
    QString name;
    QRect rect;
};

// Replaces the offscreen platform's screens while the program runs, as when monitors are plugged
// in or out: screens missing from the list are removed, new ones are added after the others, and
// the first is the main screen. Qt reports the changes at once; the program's handlers run at the
// next turn of the event loop.
void setOffscreenScreens(const std::vector<TestScreen>& screens);

// One monitor pulled out, alone: Qt reports its removal and nothing else (setOffscreenScreens may
// also remove and add back the screens listed after it, to keep their order).
void unplugOffscreenScreen(const QString& name);

// The screens the test executable started with.
std::vector<TestScreen> startingScreens();

// The rectangle of the program's screen i (0 the main one), empty when there is none.
QRect screenRect(int index);

}
