/*
 * Shows the help page in a text browser, with a narrow strip left free below it. One slot holds
 * the window for both access functions. On opening, openControls runs the base class's step and
 * then HTML_Open, which loads the page or closes the window. The Edit commands are bound by item
 * name and act on the viewer.
 */
#include "shell/HelpWIndow.h"

#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>

#include "platform/FolderItem.h"

namespace {
platform::WindowSlot<class HelpWIndow> slot;
QString baseOverride;
constexpr int StripBelowViewer = 12;
}

// The function hides the class of the same name, so the type has to be written with the class
// keyword.
class HelpWIndow& HelpWIndow() { return slot.get(); }
class HelpWIndow* HelpWIndowIfOpen() { return slot.existing(); }

QString HelpWIndow::HelpFolderBase()
{
    return baseOverride.isEmpty() ? QString::fromStdString(platform::ResourcesFolder().AbsolutePath()) : baseOverride;
}

void HelpWIndow::setHelpFolderBaseForTest(const QString& folder) { baseOverride = folder; }

HelpWIndow::HelpWIndow() : platform::Window(Kind::Document)
{
    setTitle("Pellucarte\u2122 Help");
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    setBounds(Left(), Top(), 705, 890);

    HTML = new QTextBrowser(content());
    HTML->setObjectName("HTML");
    HTML->setGeometry(0, 0, 705, 890 - StripBelowViewer);
    HTML->setFocusPolicy(Qt::StrongFocus);

    AddMenuHandler("EditCut", [this] { HTML->cut(); return true; });
    AddMenuHandler("EditCopy", [this] { HTML->copy(); return true; });
    AddMenuHandler("EditPaste", [this] { HTML->paste(); return true; });
    AddMenuHandler("EditClear", [this] {
        // Removing text through a cursor bypasses the viewer's read-only state, so that state is
        // asked first.
        if (!HTML->isReadOnly()) HTML->textCursor().removeSelectedText();
        return true;
    });
    AddMenuHandler("EditSelectAll", [this] { HTML->selectAll(); return true; });
}

void HelpWIndow::openControls()
{
    platform::Window::openControls();
    HTML_Open();
}

void HelpWIndow::HTML_Open()
{
    // A missing folder or page gives no item here, and then there is nothing to show.
    const platform::FolderItem folder(HelpFolderBase().toStdString() + "/help");
    const platform::FolderItem page = folder.Exists() ? folder.Child("index.html") : platform::FolderItem();
    if (page.isNull() || !page.Exists()) {
        if (class HelpWIndow* open = HelpWIndowIfOpen()) open->Close();
        return;
    }
    HTML->setSource(QUrl(QString::fromStdString(page.URLPath())));
}

void HelpWIndow::Event_Resized()
{
    // The viewer keeps to all four edges, with the strip below it.
    if (HTML) HTML->setGeometry(0, 0, Width(), std::max(0, Height() - StripBelowViewer));
}
