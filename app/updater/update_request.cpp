// Following an update address's redirects one request at a time.
#include "app/updater/update_request.h"

#include "app/updater/update_offer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>

namespace {

bool isRedirect(const QNetworkReply &reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply counts as a redirect only with one of these five status codes and a Location header;
    // any other answer, 3xx or not, has its body read as the result.
    return (status == 301 || status == 302 || status == 303 || status == 307 || status == 308)
           && reply.hasRawHeader("Location");
}

}   // namespace

UpdateRequest::UpdateRequest(QNetworkAccessManager &network, const QUrl &url, qint64 limit, QObject *parent)
    : QObject(parent), m_network(network), m_limit(limit)
{
    if (isAllowedUpdateUrl(url)) {
        request(url);
    } else {
        m_refused = url;
        // The failure is sent from the event loop, so the caller can connect to finished first;
        // the timer is tied to this object and never fires after its destruction.
        QTimer::singleShot(0, this, [this] { end(Failure::NotAllowed); });
    }
}

UpdateRequest::~UpdateRequest()
{
    drop();
}

void UpdateRequest::stop(Failure failure)
{
    end(failure);
}

void UpdateRequest::request(const QUrl &url)
{
    m_url = url;
    m_headersSeen = false;
    QNetworkRequest request(url);
    // Redirects are followed here, so that only the last answer's body is ever read.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateRequest::headersArrived);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateRequest::readBody);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateRequest::hopFinished);
}

void UpdateRequest::headersArrived()
{
    // Reached both on metaDataChanged and at the head of readBody, so the headers are judged
    // before the first body byte is counted, whichever signal comes first.
    if (m_headersSeen || !m_reply)
        return;
    m_headersSeen = true;
    if (isRedirect(*m_reply)) {
        // A relative Location is taken against the current hop's address.
        const QUrl target = m_url.resolved(QUrl::fromEncoded(m_reply->rawHeader("Location")));
        drop();   // its body is never read
        // Counted before the target is judged: with MaxRedirects at 5, the sixth redirect ends the
        // request.
        if (++m_redirects > MaxRedirects) {
            end(Failure::TooManyRedirects);
        } else if (!isAllowedUpdateUrl(target)
                   || (m_url.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https"))) {
            m_refused = target;
            end(Failure::RedirectRefused);
        } else {
            request(target);
        }
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // Without Content-Length the total stays -1, below any non-negative limit, so only the running
    // count in readBody holds the bound then.
    m_total = length.isValid() ? length.toLongLong() : -1;
    if (m_total > m_limit)
        end(Failure::TooLarge);
}

void UpdateRequest::readBody()
{
    headersArrived();
    // m_ended is checked on each pass because a handler of received or progressed may call stop.
    while (!m_ended && m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray block = m_reply->read(std::min<qint64>(m_reply->bytesAvailable(), 1 << 20));
        m_received += block.size();
        // Checked before the block is sent: with a limit of 100 and blocks of 60, the second block
        // brings the count to 120 and ends the request unsent.
        if (m_received > m_limit) {
            end(Failure::TooLarge);
            return;
        }
        emit received(block);
        if (!m_ended)
            emit progressed(m_received, m_total);
    }
}

void UpdateRequest::hopFinished()
{
    // After readBody, m_reply is null or, after a redirect, the next hop's unfinished reply;
    // either way the checks below return.
    readBody();   // a redirect here starts the next hop, and this reply is gone
    if (m_ended || !m_reply || !m_reply->isFinished())
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        m_networkError = m_reply->errorString();
        end(Failure::Network);
    } else {
        end(Failure::None);
    }
}

// Lets go of the current hop's reply: none of its signals arrives after this.
void UpdateRequest::drop()
{
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        // Disconnected before abort so that the aborted reply's finished never reaches
        // hopFinished; deleted later because drop may run inside one of that reply's own signals.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void UpdateRequest::end(Failure failure)
{
    // Only the first call counts: its failure stays and finished is sent once.
    if (m_ended)
        return;
    m_ended = true;
    m_failure = failure;
    drop();
    emit finished(failure == Failure::None);
}
