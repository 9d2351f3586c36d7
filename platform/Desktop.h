#pragma once
#include <functional>
#include <string>

namespace platform {

// Opens a URL (http, mailto, file) with the desktop's handler. Returns false when none took it.
bool ShowURL(const std::string& url);

// Tests capture the URLs instead of opening them: while a hook is set, ShowURL only calls it.
void setShowURLHook(std::function<void(const std::string&)> hook);

// Hides the mouse pointer until the mouse next moves.
void HidePointerUntilMove();
bool pointerHidden();

}
