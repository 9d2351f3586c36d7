/*
 * Fetches one URL synchronously by running a local event loop until the reply finishes. The size
 * checks and the deadline both end the transfer through abort(), which also makes the reply
 * finish, so the loop has one way out and the outcome is judged after it.
 */
#include "platform/Http.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace platform {

std::string httpGet(const std::string& url, std::chrono::milliseconds timeout, long long maxBytes)
{
    const QUrl address(QString::fromStdString(url));
    if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https")) return {};

    QNetworkAccessManager client;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    std::unique_ptr<QNetworkReply> reply(client.get(request));
    // Never buffers more than one byte past the bound, whether or not the length was announced.
    reply->setReadBufferSize(maxBytes + 1);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool tooLong = false;
    // An announced length is refused before the body arrives; otherwise the buffered bytes are
    // compared. With maxBytes 10 the buffer can hold 11, enough to tell a body that is too long
    // from one of exactly 10.
    auto refuseBeyond = [&](qint64 size) {
        if (size <= maxBytes || tooLong) return;
        tooLong = true;
        reply->abort();
    };
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(),
                     [&] { refuseBeyond(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] { refuseBeyond(reply->bytesAvailable()); });
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    deadline.start(timeout);
    // A reply that has already finished emits nothing more that could end the loop.
    if (!reply->isFinished()) loop.exec();

    if (tooLong || reply->error() != QNetworkReply::NoError) return {};
    const QByteArray body = reply->readAll();
    return std::string(body.constData(), size_t(body.size()));
}

}
