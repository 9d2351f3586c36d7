#pragma once
#include <QColor>
#include <QLabel>
#include <functional>
#include <string>

#include "platform/Control.h"

namespace platform {

// A label. Its text is always shown as plain text (it is often user text: folder and set names),
// with the framework's line ends (CR) as line breaks. With onMouseDown returning true it claims
// the press and onMouseUp runs on the release, wherever that happens. A single-line label shows
// its line whole even when its height is smaller than the line, as layouts made for other fonts
// expect: it draws below its own height.
class Label : public QLabel, public Control {
public:
    enum class Align { Left, Center, Right };

    Label(QWidget* parent, const std::string& name, int left, int top, int width, int height,
          const std::string& text = {});

    std::function<bool(int x, int y)> onMouseDown;
    std::function<void(int x, int y)> onMouseUp;

    std::string Text() const { return text_; }
    void setText(const std::string& text);

    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    void setTextSize(int pixels);        // 0: the system size
    void setTextColor(const QColor& colour);
    void setAlignment(Align align);
    void setMultiline(bool on);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitLineHeight();

    std::string text_;
    bool claimed_ = false;
};

}
