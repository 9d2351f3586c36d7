#pragma once
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testsupport {

// A settings database of its own in a temporary folder, scripted message boxes and file dialogs,
// no set being edited; afterwards every editor, wizard, keyboard and operator window is closed.
class EditorStoreTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QTemporaryDir dir;
};

}
