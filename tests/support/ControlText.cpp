/*
 * Reads widgets back for tests: a control is looked up by name, then its text or picture is taken
 * by trying the control kinds in turn, and pictures are compared by their pixels against the
 * project's own.
 */
#include "support/ControlText.h"

#include <gtest/gtest.h>

#include "platform/BevelButton.h"
#include "platform/Canvas.h"
#include "platform/CheckBox.h"
#include "platform/GroupBox.h"
#include "platform/Label.h"
#include "platform/PopupMenu.h"
#include "platform/PushButton.h"
#include "platform/TextField.h"
#include "shell/ProjectPictures.h"

namespace testsupport {

platform::Control* findControl(const QWidget* root, std::string_view name)
{
    // Several widgets may share the name, so those that are not a Control are passed over.
    for (QWidget* w : root->findChildren<QWidget*>(platform::qs(name)))
        if (auto* c = dynamic_cast<platform::Control*>(w)) return c;
    return nullptr;
}

std::string shownText(const platform::Control* c)
{
    // A null control fails every cast and gives "", the same as a kind without text.
    if (auto* b = dynamic_cast<const platform::PushButton*>(c)) return b->Caption();
    if (auto* b = dynamic_cast<const platform::BevelButton*>(c)) return b->Caption();
    if (auto* b = dynamic_cast<const platform::CheckBox*>(c)) return b->Caption();
    if (auto* l = dynamic_cast<const platform::Label*>(c)) return l->Text();
    if (auto* f = dynamic_cast<const platform::TextField*>(c)) return f->Text();
    if (auto* p = dynamic_cast<const platform::PopupMenu*>(c)) return p->Text();
    if (auto* g = dynamic_cast<const platform::GroupBox*>(c)) return g->Caption();
    return "";
}

const platform::Picture* shownPicture(const platform::Control* c)
{
    if (auto* b = dynamic_cast<const platform::BevelButton*>(c)) return &b->Icon();
    if (auto* v = dynamic_cast<const platform::Canvas*>(c)) return &v->Backdrop();
    return nullptr;
}

const platform::Picture& projectPicture(std::string_view name)
{
    for (const ProjectPictures::Entry& e : ProjectPictures::all())
        if (name == e.accessor) return e.get();
    // ADD_FAILURE lets the test run on, so a reference is still needed; the static picture
    // outlives the call.
    ADD_FAILURE() << "no project picture " << name;
    static const platform::Picture none;
    return none;
}

bool samePicture(const platform::Picture& a, const platform::Picture& b)
{
    // Two null pictures do not count as the same, so a missing picture cannot match another
    // missing one.
    return !a.isNull() && a.image() == b.image();
}

std::string asShown(std::string_view text)
{
    return platform::displayText(text).toStdString();
}

}
