#pragma once
#include <QString>

#include "platform/Window.h"

class QTextBrowser;

// The help window: the help page "index.html" of the help folder in an HTML viewer that fills the
// window. When the page is not there, the window closes itself before it shows, without a message.
class HelpWIndow : public platform::Window {
public:
    HelpWIndow();

    QTextBrowser* HTML = nullptr;

    void HTML_Open();

    // The folder "help" is looked up in: the resource folder, unless a test set another.
    static QString HelpFolderBase();
    static void setHelpFolderBaseForTest(const QString& folder);   // "" goes back

protected:
    void openControls() override;
    void Event_Resized() override;
};

// The help window, made and opened when none is open.
class HelpWIndow& HelpWIndow();
// The open help window, or null; never makes one.
class HelpWIndow* HelpWIndowIfOpen();
