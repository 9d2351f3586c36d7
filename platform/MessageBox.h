#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class BoxButtons { OK, OKCancel, YesNo };
enum class BoxIcon { None, Caution, Question, Note, Stop };
enum class BoxAnswer { OK, Cancel, Yes, No };

// A modal message box; the text is shown as plain text. Yes is the default button of a Yes/No box,
// OK of the others. Returns the button pressed (closing the box answers Cancel or No). It opens
// over the dialog owner (DialogOwner.h); once answered, the window that had the keys has them again.
BoxAnswer MessageBox(const std::string& text, BoxButtons buttons = BoxButtons::OK, BoxIcon icon = BoxIcon::None);

// The framework's plain message: OK only.
void MsgBox(const std::string& text);

// What a scripted box was asked to show.
struct ShownBox {
    std::string text;
    BoxButtons buttons;
    BoxIcon icon;
};

// While scripting is on, no box is shown: each is recorded and answered from the queue, else by
// the handler, else with its default button. Tests turn it on so that no test waits on a box.
class MessageBoxScript {
public:
    static void enable(bool on);
    static bool enabled();

    // Answers given in order to the next boxes.
    static void queue(BoxAnswer answer);
    // Asked when the queue is empty; answering nullopt takes the default button.
    static void setHandler(std::function<std::optional<BoxAnswer>(const ShownBox&)> handler);

    static const std::vector<ShownBox>& shown();
    static std::vector<std::string> shownTexts();
    // Forgets the shown boxes, the queue and the handler.
    static void clear();
};

}
