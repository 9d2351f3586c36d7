#pragma once
#include <QString>
#include <QStringList>

namespace testsupport {

// Keeps every warning logged while it lives (from any thread), instead of printing it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    // The warnings that contain every one of the texts.
    int count(const QStringList& texts) const;
    void clear();
};

}
