// Fetching the update list and downloading the archive.
#include "app/updater/update_download.h"

#include "app/updater/update_request.h"
#include "platform/foundation/file_writing.h"
#include "platform/foundation/localized_strings.h"
#include "platform/foundation/plist_xml_format.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTimer>

#include <cerrno>

PropertyList fetchUpdateList(const QUrl &url, int timeoutMs)
{
    QNetworkAccessManager network;
    UpdateRequest request(network, url, MaxUpdateListSize);
    QByteArray answer;
    // `done` keeps exec from being entered once finished has already come, because a quit that
    // comes before exec does not end a later exec.
    bool ok = false, done = false;
    QEventLoop loop;
    QObject::connect(&request, &UpdateRequest::received, &loop,
                     [&answer](const QByteArray &block) { answer += block; });
    QObject::connect(&request, &UpdateRequest::finished, &loop, [&](bool success) {
        ok = success;
        done = true;
        loop.quit();
    });
    // A timeout stops the request; the loop is left only from the finished handler. With the loop
    // as its context, the timer's call is dropped once the function has returned and the loop is
    // gone.
    QTimer::singleShot(timeoutMs, &loop, [&request] { request.stop(); });
    if (!done)
        loop.exec();
    if (!ok)
        return {};
    const PropertyList list = propertyListFromXml(answer);
    // An answer that parses but is no dictionary is treated like a failed fetch.
    return list.isDictionary() ? list : PropertyList();
}

qint64 UpdateDownload::limitFor(qint64 announced, qint64 hardCap)
{
    // Compared before adding: an announced size near the largest number would overflow.
    return announced > 0 ? std::min(announced, hardCap - SizeMargin) + SizeMargin : hardCap;
}

UpdateDownload::UpdateDownload(QNetworkAccessManager &network, const QUrl &url, const QString &filePath, qint64 limit,
                               QObject *parent)
    : QObject(parent), m_file(filePath)
{
    // NewOnly fails when the path already exists. Unbuffered leaves QFile holding no bytes of its
    // own, since write sends blocks straight to the descriptor.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        m_error = localizedString(QStringLiteral("Failed to create a temporary destination."));
        // The failure is sent from the event loop, after the constructor has returned, so that the
        // caller has connected to finished by then. m_request stays null.
        QTimer::singleShot(0, this, [this] { emit finished(false); });
        return;
    }
    m_request = new UpdateRequest(network, url, limit, this);
    connect(m_request, &UpdateRequest::received, this, &UpdateDownload::write);
    connect(m_request, &UpdateRequest::progressed, this, &UpdateDownload::progressed);
    connect(m_request, &UpdateRequest::finished, this, &UpdateDownload::end);
}

UpdateDownload::~UpdateDownload()
{
    // Cancelling here means no signal of the request reaches an object that is being destroyed.
    cancel();
}

void UpdateDownload::cancel()
{
    if (UpdateRequest *request = m_request) {
        // The pointer is cleared before the request is released, so a second cancel, or one after
        // end, does nothing to it.
        m_request = nullptr;
        request->disconnect(this);
        request->deleteLater();   // it may be the sender of the signal being handled
    }
    m_file.close();
}

void UpdateDownload::write(const QByteArray &block)
{
    // Every block is hashed as it arrives; the digest is kept only if the whole download succeeds.
    m_hash.addData(block);
    // Written to the system at once and past short writes, so that the error met is the
    // system's own (a full disk fills a write part-way, and QFile then names no error).
    if (!writeAllToDescriptor(m_file.handle(), block)) {
        // errno is taken at once, before building the message makes further calls that could
        // change it.
        const int osError = errno;
        m_error =
            isNoRoomError(osError)
                ? localizedString(QStringLiteral("The disk holding the download (%1) is full."))
                      .arg(QFileInfo(m_file.fileName()).absolutePath())
                : localizedString(QStringLiteral("The download cannot be written: %1")).arg(qt_error_string(osError));
        // m_error is set before the stop, so end keeps this message instead of asking
        // reasonOfFailure.
        m_request->stop();
    }
}

QString UpdateDownload::reasonOfFailure() const
{
    // Only called from end, while m_request is still set.
    switch (m_request->failure()) {
    case UpdateRequest::Failure::NotAllowed:
        return localizedString(QStringLiteral("The download address %1 is not allowed."))
            .arg(m_request->refusedUrl().toString());
    case UpdateRequest::Failure::RedirectRefused:
        return localizedString(QStringLiteral("The download was sent on to %1, which is not allowed."))
            .arg(m_request->refusedUrl().toString());
    case UpdateRequest::Failure::TooManyRedirects:
        return localizedString(QStringLiteral("The download was sent on more than %1 times."))
            .arg(UpdateRequest::MaxRedirects);
    case UpdateRequest::Failure::TooLarge:
        return localizedString(QStringLiteral("The download is larger than the update list says."));
    case UpdateRequest::Failure::Network: return m_request->networkError();
    case UpdateRequest::Failure::Stopped:
    case UpdateRequest::Failure::None: break;
    }
    return localizedString(QStringLiteral("The download stopped."));
}

void UpdateDownload::end(bool ok)
{
    // A write error recorded earlier wins over the request's own reason.
    if (!ok && m_error.isEmpty())
        m_error = reasonOfFailure();
    m_file.close();
    if (m_error.isEmpty())
        m_sha256 = m_hash.result().toHex();
    // Nothing of the request arrives after this, whatever the receiver of finished does.
    UpdateRequest *request = m_request;
    m_request = nullptr;
    request->disconnect(this);
    request->deleteLater();
    // finished is emitted last, once the file is closed and the request can no longer call back.
    emit finished(m_error.isEmpty());
}
