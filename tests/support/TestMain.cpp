#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Desktop.h"
#include "platform/MessageBox.h"

// Picks the offscreen screen layout from the test executable's name, so one test file can
// run against one, two or three monitors: "..._onescreen", "..._threescreens", else two.
static QByteArray screenConfigFor(const QString& exeName)
{
    if (exeName.endsWith("_onescreen")) return PEL_TEST_SCREENS_ONE;
    if (exeName.endsWith("_threescreens")) return PEL_TEST_SCREENS_THREE;
    return PEL_TEST_SCREENS_TWO;
}

int main(int argc, char** argv)
{
    // Every test executable gets a home of its own: nothing may touch the real Documents folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home.path() + "/.runtime").toUtf8());
    QDir().mkpath(home.path() + "/.runtime");
    QFile::setPermissions(home.path() + "/.runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString exe = QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screenConfigFor(exe));
    }
    if (qEnvironmentVariableIsEmpty("PELLUCARTE_UPDATE_BASE"))
        qputenv("PELLUCARTE_UPDATE_BASE", "http://127.0.0.1:9");
    QDir().mkpath(PEL_TEST_ARTIFACTS);

    platform::Application app(argc, argv);
    // No test may wait on a message box or open a browser.
    platform::MessageBoxScript::enable(true);
    platform::setShowURLHook([](const std::string&) {});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
