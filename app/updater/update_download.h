// The network side of an update: the update list's fetch, and the archive's download,
// streamed to its file while it is hashed and stopped at its size bound. Both go through
// UpdateRequest, which follows redirects under the same rules as the first address.
#pragma once

#include "platform/foundation/property_list.h"

#include <QCryptographicHash>
#include <QFile>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class UpdateRequest;

// The most the update list may bring.
inline constexpr qint64 MaxUpdateListSize = qint64(1) << 20;

// Fetches and reads the update list (XML property list, at most MaxUpdateListSize bytes);
// absent when the address is not allowed, the fetch fails or times out, the list is larger,
// or the answer is no property list.
PropertyList fetchUpdateList(const QUrl &url, int timeoutMs = 20000);

class UpdateDownload : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 HardCap = qint64(512) << 20;
    static constexpr qint64 SizeMargin = qint64(64) << 10;
    // The most a download may bring: the announced size (-1 for none) and a small margin,
    // never above the hard cap.
    static qint64 limitFor(qint64 announced, qint64 hardCap = HardCap);

    // Starts downloading into the file (created new; the caller's folder is its own).
    UpdateDownload(QNetworkAccessManager &network, const QUrl &url, const QString &filePath, qint64 limit,
                   QObject *parent = nullptr);
    ~UpdateDownload() override;

    // The SHA-256 (lower-case hexadecimal) of what arrived; valid once finished well.
    QByteArray sha256() const { return m_sha256; }
    // Why the download failed; empty when it succeeded or was cancelled.
    QString errorString() const { return m_error; }
    // Stops the download; finished is not sent.
    void cancel();

signals:
    void progressed(qint64 received, qint64 total);
    // The file is complete and closed (true), or the download failed (false).
    void finished(bool ok);

private:
    void write(const QByteArray &block);
    void end(bool ok);
    QString reasonOfFailure() const;

    UpdateRequest *m_request = nullptr;   // a child; nothing of it arrives once cancelled
    QFile m_file;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
    QByteArray m_sha256;
    QString m_error;
};
