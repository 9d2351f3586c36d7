/*
 * Builds the About window from fixed labels and connects their events to the methods below. The
 * version line is filled in when its label opens, and the picture when the window opens. A press
 * on either link is claimed by its label and acted on at the release, while a press that reaches
 * the window closes it.
 */
#include "shell/AboutDialog.h"

#include "BuildSettings.h"
#include "platform/Desktop.h"
#include "platform/Label.h"
#include "shell/App.h"

namespace {
// The function AboutDialog() hides the class of the same name, so the type has to be written with
// the word class in front.
platform::WindowSlot<class AboutDialog> slot;
using Align = platform::Label::Align;
}

class AboutDialog& AboutDialog() { return slot.get(); }
class AboutDialog* AboutDialogIfOpen() { return slot.existing(); }

std::string SupportPageURL() { return std::string("http://") + BuildSettings::SupportHost + "/support/"; }
std::string FeedbackMailURL() { return std::string("mailto:") + BuildSettings::FeedbackEmail; }

AboutDialog::AboutDialog()
{
    // The menu bar of the application stays with the operator window; this shaped box has none.
    StaticText7 = addLabel("StaticText7", 94, 400, 231, 20, "Copyright \u00A9 Pellucarte", Align::Center, 12);
    // The text given here is replaced by StaticText1_Open when the label opens.
    StaticText1 = addLabel("StaticText1", 254, 377, 161, 20, "Fill Text", Align::Right, 12);
    StaticText1->onOpen = [this] { StaticText1_Open(); };
    StaticText8 = addLabel("StaticText8", 4, 320, 59, 20, "Support:", Align::Left, 0);
    StaticText9 = addLabel("StaticText9", 75, 320, 276, 20, SupportPageURL(), Align::Left, 0);
    StaticText9->setUnderline(true);
    StaticText9->onMouseDown = [this](int x, int y) { return StaticText9_MouseDown(x, y); };
    StaticText9->onMouseUp = [this](int x, int y) { StaticText9_MouseUp(x, y); };
    // Shows the bare address; the mailto: prefix is added only in FeedbackMailURL, which the click
    // opens.
    StaticText10 = addLabel("StaticText10", 75, 345, 303, 20, BuildSettings::FeedbackEmail, Align::Left, 0);
    StaticText10->setUnderline(true);
    StaticText10->onMouseDown = [this](int x, int y) { return StaticText10_MouseDown(x, y); };
    StaticText10->onMouseUp = [this](int x, int y) { StaticText10_MouseUp(x, y); };
    StaticText11 = addLabel("StaticText11", 4, 345, 66, 20, "Feedback:", Align::Left, 0);
}

void AboutDialog::StaticText1_Open() { StaticText1->setText(VersionLine()); }

// A link claims the press, so that its release comes back to it and the window stays open.
bool AboutDialog::StaticText9_MouseDown(int, int) { return true; }
void AboutDialog::StaticText9_MouseUp(int, int) { platform::ShowURL(SupportPageURL()); }
bool AboutDialog::StaticText10_MouseDown(int, int) { return true; }
void AboutDialog::StaticText10_MouseUp(int, int) { platform::ShowURL(FeedbackMailURL()); }

bool AboutDialog::Event_MouseDown(int, int)
{
    // The window closes on the press itself, without waiting for the release.
    Close();
    return false;
}

void AboutDialog::Event_Open()
{
    // The picture is read by CheckPoint during the start-up, so the window has nothing to show if
    // it opens before that.
    copyPicture(App().AboutPageBG);
    InitSplash();
}
