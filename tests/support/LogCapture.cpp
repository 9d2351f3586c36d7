/*
 * Qt's message handler is a plain function, so the captured lines and the previous handler live in
 * file-wide variables that all captures share; only one should live at a time. The mutex guards
 * the lines, since any thread may log.
 */
#include "support/LogCapture.h"

#include <QtGlobal>
#include <mutex>

namespace testsupport {

namespace {

std::mutex guard;
QStringList captured;
QtMessageHandler previous = nullptr;

void keep(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtWarningMsg) return;
    std::lock_guard<std::mutex> lock(guard);
    captured << text;
}

}

LogCapture::LogCapture()
{
    clear();
    previous = qInstallMessageHandler(keep);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous);
}

QStringList LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(guard);
    return captured;
}

int LogCapture::count(const QStringList& texts) const
{
    int n = 0;
    for (const QString& line : lines()) {
        bool all = true;
        // An empty list of texts matches every line.
        for (const QString& text : texts) all = all && line.contains(text);
        n += all ? 1 : 0;
    }
    return n;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(guard);
    captured.clear();
}

}
