// A GET of an update address that follows redirects itself, one request per hop, so that
// exactly one answer's body is read: every hop is judged like the first address (an
// allowed address, never from HTTPS down to plain HTTP), at most MaxRedirects of them. The
// body is handed on block by block and stops at a byte bound, whether or not the server
// announced its length.
#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class UpdateRequest : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxRedirects = 5;

    enum class Failure { None, NotAllowed, RedirectRefused, TooManyRedirects, TooLarge, Network, Stopped };

    // Starts the GET; an address that is not allowed fails at once (finished follows from
    // the event loop). The body may bring at most `limit` bytes.
    UpdateRequest(QNetworkAccessManager &network, const QUrl &url, qint64 limit, QObject *parent = nullptr);
    ~UpdateRequest() override;

    Failure failure() const { return m_failure; }
    // The address a refused redirect pointed to, or the one that was not allowed.
    QUrl refusedUrl() const { return m_refused; }
    // The network's description of a failure of kind Network.
    QString networkError() const { return m_networkError; }
    // Ends the request with the failure; finished follows at once. Nothing more is sent once
    // it has ended.
    void stop(Failure failure = Failure::Stopped);

signals:
    void received(const QByteArray &block);
    // Body bytes so far, of the announced total (-1 when the server gave none).
    void progressed(qint64 received, qint64 total);
    // Sent once: the whole body arrived (true), or the request failed (false).
    void finished(bool ok);

private:
    void request(const QUrl &url);
    void headersArrived();
    void readBody();
    void hopFinished();
    void drop();
    void end(Failure failure);

    QNetworkAccessManager &m_network;
    QPointer<QNetworkReply> m_reply;
    QUrl m_url;
    qint64 m_limit;
    qint64 m_received = 0;
    qint64 m_total = -1;
    int m_redirects = 0;
    bool m_headersSeen = false;
    bool m_ended = false;
    Failure m_failure = Failure::None;
    QUrl m_refused;
    QString m_networkError;
};
