#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

namespace platform {

// The framework's timer: Mode 0 off, 1 fires once after Period (then reads 0 again), 2 fires every
// Period. The Action runs on the main thread under the exception barrier. A timer made as a
// window's child ends with the window.
class Timer : public QObject {
    Q_OBJECT

public:
    explicit Timer(QObject* parent = nullptr, int mode = 0, int periodMs = 1000);

    std::function<void()> Action;

    int Mode() const { return mode_; }
    // 1 arms a single shot from now; 2 starts repeating from now unless it already repeats; 0 stops.
    void setMode(int mode);

    int Period() const { return period_; }
    // A running timer keeps running with the new period, counted from now. Below 1 ms counts as 1.
    void setPeriod(int ms);

    // A disabled timer never fires, whatever its mode; enabling it again starts it afresh.
    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Starts the count of the current period again.
    void Reset();

    bool isRunning() const { return timer_.isActive(); }

signals:
    // The mode or the enabled state changed, by code or by a single shot spent.
    void stateChanged();

private:
    void fire();
    void apply();

    QTimer timer_;
    int mode_ = 0;
    int period_ = 1000;
    bool enabled_ = true;
};

}
