#pragma once
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Picture.h"

class QImage;
class QKeyEvent;
class QWidget;

namespace platform {

// What every control of ours shares, beside the Qt widget it is. Positions are given and read
// relative to the window's content area, as the layouts state them, even for a control nested in
// a group box, canvas or panel page: the control converts them to its parent's coordinates.
class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Runs once, after every control of the window exists and before the window's own Open.
    std::function<void()> onOpen;

    QWidget* asWidget() const { return self_; }
    std::string Name() const;
    uint64_t creationOrder() const { return order_; }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    void setBounds(int left, int top, int width, int height);

    // The control's own flags (set them with QWidget::setVisible / setEnabled): a control inside a
    // hidden or disabled parent keeps its own value, and gets it back when the parent returns.
    bool Visible() const;
    bool Enabled() const;

    // The tooltip, shown with the framework's line ends (CR) as line breaks.
    std::string HelpTag() const;
    void setHelpTag(const std::string& tag);

protected:
    Control(QWidget* self, const std::string& name, int left, int top, int width, int height);

    // Lets the widget reach this many pixels below the control's own height, for content that
    // must show whole; Height() and the layout stay as they were given.
    void setOverhang(int pixels);

private:
    QWidget* self_;
    int overhang_ = 0;
    uint64_t order_;
    std::string helpTag_;
};

// The window-relative position of a container's (0,0): a control's own position, a panel page's
// panel, the window content itself (0,0).
QPoint windowOrigin(const QWidget* container);

// Marks a plain widget (a panel page) as sitting at (0,0) of its parent control, so that controls
// placed on it convert their coordinates through it.
void markContainer(QWidget* page);

// Runs the Open handlers of every control under root, in creation order.
void runOpenHandlers(QWidget* root);

// A picture as Qt draws it: alpha from the mask (white transparent, black opaque).
QImage drawableImage(const Picture& picture);

// The framework's key text: the typed character, or the control code of a special key
// (Return 13, keypad Enter 3, Backspace 8, Delete 127, Tab 9, Escape 27, arrows 28 to 31,
// Home 1, End 4, Page Up 11, Page Down 12).
std::string keyText(const QKeyEvent* event);

// User text as shown: a framework line end (CR, CR LF) becomes a line break.
QString displayText(std::string_view text);

inline QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
inline std::string ss(const QString& text) { return text.toStdString(); }

}
