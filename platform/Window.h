#pragma once
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Screens.h"

class QAction;
class QMenuBar;
class QPainter;

namespace platform {

class MenuItem;

// The framework's window. Controls are placed on content() with positions relative to it (the
// window's menu bar, when it shows one, sits above the content). Subclasses answer the events by
// overriding the Event_ methods; each runs under the exception barrier.
//
// A window is made and opened through a WindowSlot (the accessor pattern), closed with Close(),
// which runs the close handling at once and destroys the window afterwards; the next access
// builds a new one.
class Window : public QWidget {
    Q_OBJECT

public:
    enum class Kind {
        Document,       // title bar with a close box
        Sheet,          // modal to its parent window only, shown without blocking
        MovableModal,   // modal to the application, title bar without a close box
        FullScreen,     // frameless, placed over a screen's whole rectangle
        FloatingTool,   // stays above ordinary windows, not modal
        PlainBox,       // frameless, no title
    };

    explicit Window(Kind kind = Kind::Document, Window* parent = nullptr);
    ~Window() override;

    Kind kind() const { return kind_; }
    QWidget* content() const { return content_; }

    // ---- events (raised by the framework) ----
    virtual void Event_Open() {}
    virtual void Event_Close() {}
    // Before a close by the close box or by the application quitting; true keeps the window open.
    virtual bool Event_CancelClose(bool appQuitting) { (void)appQuitting; return false; }
    virtual void Event_Paint(QPainter& g) { (void)g; }
    // The typed character or the framework's key code (arrows 28-31, Return 13, Enter 3,
    // Backspace 8, Delete 127, Tab 9, Escape 27, Home 1, End 4, Page Up 11, Page Down 12);
    // true when handled.
    virtual bool Event_KeyDown(const std::string& key) { (void)key; return false; }
    // Content coordinates. MouseUp follows only a MouseDown that answered true.
    virtual bool Event_MouseDown(int x, int y) { (void)x; (void)y; return false; }
    virtual void Event_MouseUp(int x, int y) { (void)x; (void)y; }
    virtual void Event_Resized() {}

    // ---- properties ----
    int Left() const;
    int Top() const;
    int Width() const;      // of the content
    int Height() const;     // of the content
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    void setBounds(int left, int top, int width, int height);
    // Keeps the user from resizing (the content keeps this size; code can still change it).
    void setFixedContentSize(int width, int height);

    std::string Title() const;
    void setTitle(const std::string& title);

    bool Visible() const { return isVisible(); }
    void Show();            // visible, in front and active
    // Visible and in front, while the keyboard stays with the window that has it.
    void ShowWithoutActivating();
    void Hide();
    void BringToFront();

    // No control has the keyboard focus: the window's keys go to its Event_KeyDown until a click
    // or Tab gives a control the focus.
    void ClearFocus();

    // Frameless, exactly over the given screen rectangle.
    void FullScreenOver(const ScreenRect& screen);

    bool MenuBarVisible() const { return menuBarVisible_; }
    void setMenuBarVisible(bool visible);

    void setBackColor(const QColor& color);
    // Repaints the content now, not at the next turn of the event loop.
    void Refresh();

    // Runs the close handling now (Event_Close, the window's timers stop), hides the window and
    // destroys it at the next turn of the event loop. A second call does nothing.
    void Close();
    bool isClosed() const { return closed_; }

    // ---- menus ----
    // Binds this window's handler to the menu item with that name (a handler answers true when it
    // handled the item). Items are usable in this window while they are enabled and answered here.
    void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
    bool HasMenuHandler(const std::string& itemName) const;
    // As when the user chooses the item in this window (menu or shortcut): runs this window's
    // handler, or the quit item's quit. False when the item is unknown, disabled or not answered.
    bool ChooseMenuItem(const std::string& itemName);
    QAction* menuAction(const std::string& itemName) const;
    QMenuBar* qtMenuBar() const { return menuBar_; }
    // The application's menu item with that name, at any depth; null when there is none.
    MenuItem* MenuItemNamed(const std::string& itemName) const;
    void refreshMenuItems();
    static void refreshAllMenus();

    // ---- life cycle (used by WindowSlot and the application) ----
    // Runs the controls' Open handlers in creation order, then Event_Open, then shows the window
    // unless it was closed meanwhile or is set not to show on open. A window left where every
    // window starts opens at the top-left corner of the dialog owner's screen (DialogOwner.h).
    void open();
    // For the application's quit: asks Event_CancelClose(true) and closes unless refused.
    bool closeForQuit();
    // Every window made and not yet closed, oldest first.
    static std::vector<Window*> OpenWindows();

    // The window the keyboard is with, or is going to: the one last clicked, brought to the front or
    // activated (the window system makes a clicked window active a moment later, not at once). Null
    // when no window has it.
    static QWidget* WithKeys();
    // Brings the window to the front with the keyboard, when it is still shown and not closing.
    static void GiveKeysTo(QWidget* window);

protected:
    // Runs the Open handlers of the controls on the content in creation order.
    virtual void openControls();
    void setVisibleOnOpen(bool visible) { visibleOnOpen_ = visible; }

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Tab and Backtab pass over controls that lie wholly outside the content area.
    bool focusNextPrevChild(bool next) override;

private:
    friend class ContentArea;
    friend class MenuBar;
    void layoutChildren();
    int barHeight() const;
    // Whether w lies at least partly inside the content area (the user can see it).
    bool withinContent(const QWidget* w) const;
    // The focus a window takes when it becomes active with no control of its own focused.
    void takeFirstFocus();
    // A window that nothing placed goes to the top-left corner of the dialog owner's screen.
    void placeUnplaced();
    void registerMenuAction(const std::string& name, QAction* action, MenuItem* item);
    void menuChosen(const std::string& name);

    Kind kind_;
    QWidget* content_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    bool menuBarVisible_ = false;
    bool closed_ = false;
    bool opened_ = false;
    bool visibleOnOpen_ = true;
    bool mouseCaptured_ = false;
    bool passingFocus_ = false;     // focusNextPrevChild is choosing the next control
    // The window that had the keys when this one opened: it gets them back when this one closes.
    QPointer<QWidget> keysBefore_;
    // Disconnected in the destructor: QWidget's destructor still moves the focus.
    QMetaObject::Connection focusWatch_;
    std::map<std::string, std::function<bool()>> menuHandlers_;   // keyed by lower-case name
    struct BoundAction { QPointer<QAction> action; MenuItem* item; };
    std::map<std::string, BoundAction> menuActions_;              // keyed by lower-case name
};

// Holds the one open window of a kind: the accessor pattern. get() returns the open window or
// makes one, registers it (so code reached from its Open finds it), then opens it. existing()
// never makes one.
template <class W>
class WindowSlot {
public:
    template <class Make>
    W& get(Make&& make)
    {
        if (W* open = existing()) return *open;
        W* window = make();
        window_ = window;
        window->open();
        return *window;
    }
    W& get() { return get([] { return new W(); }); }

    W* existing() const
    {
        W* window = window_.data();
        return window && !window->isClosed() ? window : nullptr;
    }

private:
    QPointer<W> window_;
};

}
