#include <gtest/gtest.h>

#include "platform/MessageBox.h"

using namespace platform;

namespace {

// The script is shared by the whole process, so it is cleared on both sides of each test to keep
// answers and records from leaking.
class ScriptedBoxes : public ::testing::Test {
protected:
    void SetUp() override { MessageBoxScript::clear(); }
    void TearDown() override { MessageBoxScript::clear(); }
};

}

TEST_F(ScriptedBoxes, UnscriptedBoxesTakeTheirDefaultButton)
{
    EXPECT_EQ(MessageBox("Save current settings before quit?", BoxButtons::YesNo, BoxIcon::Question), BoxAnswer::Yes);
    EXPECT_EQ(MessageBox("Proceed?", BoxButtons::OKCancel, BoxIcon::Caution), BoxAnswer::OK);
    MsgBox("There is a problem reading your settings.");
    EXPECT_EQ(MessageBoxScript::shownTexts(),
              (std::vector<std::string>{"Save current settings before quit?", "Proceed?",
                                        "There is a problem reading your settings."}));
    EXPECT_EQ(MessageBoxScript::shown()[0].icon, BoxIcon::Question);
    // MsgBox takes no button choice; its record shows a lone OK.
    EXPECT_EQ(MessageBoxScript::shown()[2].buttons, BoxButtons::OK);
}

TEST_F(ScriptedBoxes, QueuedAnswersComeFirstThenTheHandler)
{
    MessageBoxScript::queue(BoxAnswer::No);
    MessageBoxScript::setHandler([](const ShownBox& box) -> std::optional<BoxAnswer> {
        if (box.text == "second") return BoxAnswer::No;
        // An empty result passes the box on to its default, which is why "third" gets Yes.
        return std::nullopt;
    });
    EXPECT_EQ(MessageBox("first", BoxButtons::YesNo), BoxAnswer::No);
    EXPECT_EQ(MessageBox("second", BoxButtons::YesNo), BoxAnswer::No);
    EXPECT_EQ(MessageBox("third", BoxButtons::YesNo), BoxAnswer::Yes);
}

TEST_F(ScriptedBoxes, MarkupInUserTextIsRecordedAsWritten)
{
    const std::string name = "<b>Holiday</b> & \"Friends\"";
    MsgBox(name);
    EXPECT_EQ(MessageBoxScript::shownTexts().back(), name);
}
