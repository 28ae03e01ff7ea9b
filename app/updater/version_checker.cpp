// The update check, its panel and the download that follows.
#include "app/updater/version_checker.h"

#include "app/app_version.h"
#include "app/preferences.h"
#include "app/updater/file_replacement.h"
#include "app/updater/kept_download.h"
#include "app/updater/update_download.h"
#include "app/updater/update_files.h"
#include "panels/document_dialogs.h"
#include "platform/foundation/localized_strings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QThread>
#include <QVBoxLayout>

namespace {

// Key of the date from which the automatic check is due again, kept in the last states.
const QString NextDateKey = QStringLiteral("nextDate");

QString userDownloadFolder()
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The home folder stands in when the platform names no download folder or the one it names is
    // not a folder.
    return QFileInfo(downloads).isDir() ? downloads : QDir::homePath();
}

}   // namespace

const QUrl &VekVersionChecker::defaultUpdateListUrl()
{
    static const QUrl url(QStringLiteral("https://www.kestrum.org/vekanto/update.plist"));
    return url;
}

const QUrl &VekVersionChecker::homePageUrl()
{
    static const QUrl url(QStringLiteral("https://www.kestrum.org/vekanto/"));
    return url;
}

// The list address comes from updateFeedUrl, with the built-in default as fallback; the default
// terminator quits and answers true, since the program is then surely ending.
VekVersionChecker::VekVersionChecker(VekPreferences &preferences, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_preferences(preferences),
      m_listUrl(updateFeedUrl(preferences, defaultUpdateListUrl())), m_installRoot(runningInstallRoot()),
      m_keptArchiveFolder(userDownloadFolder()), m_terminate([] {
          QCoreApplication::quit();
          return true;
      })
{
    setObjectName(QStringLiteral("VCPanel"));
    setWindowTitle(localizedString(QStringLiteral("Software Update")));
    auto *layout = new QVBoxLayout(this);
    m_header = new QLabel(this);
    m_header->setTextFormat(Qt::PlainText);   // the version is the list's
    QFont bold = m_header->font();
    bold.setBold(true);
    m_header->setFont(bold);
    layout->addWidget(m_header);
    m_notes = new QTextBrowser(this);
    m_notes->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_notes, 1);
    m_autoCheck = new QCheckBox(localizedString(QStringLiteral("Check for updates automatically")), this);
    // The box shows the preference as it stood when the panel was made; each toggle writes it back
    // at once under "prefs".
    m_autoCheck->setChecked(m_preferences.userPrefsValueFor(QStringLiteral("autoCheck")) != 0);
    connect(m_autoCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_preferences.updateUserPreferences(QStringLiteral("prefs"), QStringLiteral("autoCheck"),
                                            PropertyList::fromInt(on ? 1 : 0));
    });
    layout->addWidget(m_autoCheck);
    m_downloadButton = new QPushButton(this);
    m_downloadButton->setObjectName(QStringLiteral("btnDL"));
    connect(m_downloadButton, &QPushButton::clicked, this, [this] { downloadNewVersion(); });
    layout->addWidget(m_downloadButton);
    resize(420, 320);

    // A tool window of its own, owned by the panel, shown only while a download or install runs.
    m_progressWindow = new QWidget(this, Qt::Tool);
    m_progressWindow->setWindowTitle(localizedString(QStringLiteral("Software Update")));
    auto *progressLayout = new QVBoxLayout(m_progressWindow);
    m_progressMessage = new QLabel(m_progressWindow);
    m_progress = new QProgressBar(m_progressWindow);
    auto *cancel = new QPushButton(localizedString(QStringLiteral("Cancel")), m_progressWindow);
    connect(cancel, &QPushButton::clicked, this, [this] { cancelUpdate(); });
    progressLayout->addWidget(m_progressMessage);
    progressLayout->addWidget(m_progress);
    progressLayout->addWidget(cancel);
}

VekVersionChecker::~VekVersionChecker()
{
    // Any running download is released and its temporary folder dropped before the panel goes.
    cancelUpdate();
}

bool VekVersionChecker::automaticCheckIsDue()
{
    // With the automatic check off it is never due, whatever the stored date.
    if (m_preferences.userPrefsValueFor(QStringLiteral("autoCheck")) == 0)
        return false;
    const QDateTime next = m_preferences.lastStatesForKey(NextDateKey).dateValue();
    // A missing or unreadable date counts as due, so the first run checks at once; otherwise the
    // date is compared in UTC, as handleList writes it.
    return !next.isValid() || next <= QDateTime::currentDateTimeUtc();
}

void VekVersionChecker::checkNewVersion(bool userAsked)
{
    // The fetch returns its list here, so this thread waits until the list arrives or fails.
    handleList(fetchUpdateList(m_listUrl), userAsked);
}

void VekVersionChecker::checkInBackground()
{
    // The thread gets a copy of the address and a guarded pointer, never the checker's members;
    // the result is posted back to the application's thread, where the pointer is checked, so a
    // checker destroyed during the fetch receives nothing.
    QThread *thread = QThread::create([checker = QPointer<VekVersionChecker>(this), url = m_listUrl] {
        const PropertyList list = fetchUpdateList(url);
        QMetaObject::invokeMethod(
            qApp,
            [checker, list] {
                if (checker) {
                    checker->handleList(list, false);
                    emit checker->backgroundCheckDone();
                }
            },
            Qt::QueuedConnection);
    });
    // The thread object deletes itself once its function returns.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void VekVersionChecker::handleList(const PropertyList &list, bool userAsked)
{
    // Cleared first, so a failed or not-newer check leaves no earlier offer for downloadNewVersion
    // to act on.
    m_offer.reset();
    const auto offer = updateOfferFromList(list);
    if (!offer) {
        // The two messages tell a list that was not fetched at all from one that was fetched but
        // held no usable offer.
        if (userAsked)
            documentDialogs().showAlert(this, localizedString(QStringLiteral("The version check was unsuccessful.")),
                                        localizedString(list.isAbsent()
                                                            ? QStringLiteral("MessageForUnsuccessfulVersionCheck")
                                                            : QStringLiteral("MessageForUnsuccessfulVersionCheck2")));
        return;
    }
    if (!isNewerVersion(offer->version, VekAppVersion)) {
        // An automatic check stays silent when the running version is current.
        if (userAsked)
            documentDialogs().showAlert(this, localizedString(QStringLiteral("Your Vekanto is up to date.")),
                                        localizedString(QStringLiteral("No update is available for now.")));
    } else {
        m_offer = offer;
        m_header->setText(QStringLiteral("Vekanto v.%1").arg(offer->version));
        // A long text is cut: laying out a huge one (a single word above all) would hold the
        // window for many seconds.
        const QString notes = offer->releaseNotes.size() > MaxShownNotes
                                  ? offer->releaseNotes.left(MaxShownNotes) + QChar(0x2026)
                                  : offer->releaseNotes;
        // Notes longer than MaxShownNotes are cut: 25,000 characters show as the first 20,000 and
        // an ellipsis.
        m_notes->setPlainText(notes);
        const bool inPlace = canInstallInPlace(m_installRoot);
        m_downloadButton->setText(
            localizedString(inPlace ? QStringLiteral("Download and Install") : QStringLiteral("Visit Home Page")));
        // Installing in place needs an allowed download address and a published SHA-256, since
        // installDownloaded compares the archive with it; the home-page button is always enabled.
        m_downloadButton->setEnabled(!inPlace || (isAllowedUpdateUrl(offer->downloadUrl) && !offer->sha256.isEmpty()));
        show();
        raise();
    }
    // Reached whenever an offer was read, newer or not, so the next automatic check waits a month;
    // a list that gave no offer returned above and leaves the date, so the check is due again next
    // time.
    m_preferences.updateLastStates(PropertyList::fromDate(QDateTime::currentDateTimeUtc().addMonths(1)), NextDateKey);
}

void VekVersionChecker::openHP()
{
    hide();
    if (!QDesktopServices::openUrl(homePageUrl()))
        documentDialogs().showAlert(this, localizedString(QStringLiteral("Failed to connect.")),
                                    localizedString(QStringLiteral("Please try again later.")));
}

void VekVersionChecker::downloadNewVersion()
{
    // Hidden first; with no newer version on offer nothing else happens.
    hide();
    if (!m_offer)
        return;
    // Judged again at click time, since setInstallRoot may have changed the root after the check.
    if (!canInstallInPlace(m_installRoot)) {
        openHP();
        return;
    }
    // A download still running is dropped before a fresh temporary folder is made.
    cancelUpdate();
    m_downloadFolder = std::make_unique<DownloadFolder>();
    // An empty path means no temporary folder could be made.
    if (m_downloadFolder->path().isEmpty()) {
        cancelUpdate();
        documentDialogs().showAlert(this, localizedString(QStringLiteral("Error by downloading")),
                                    localizedString(QStringLiteral("Failed to create a temporary destination.")));
        return;
    }
    // The archive's name is the program's: the address's last part names nothing here.
    m_archivePath = m_downloadFolder->path() + QStringLiteral("/update-archive");
    // Made on the first download and kept for later ones.
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    // The byte bound is derived from the size the list gives, through UpdateDownload::limitFor.
    m_download = std::make_unique<UpdateDownload>(*m_network, m_offer->downloadUrl, m_archivePath,
                                                  UpdateDownload::limitFor(m_offer->size));
    // A range of 0 to 0 shows a busy bar until a total is known.
    m_progress->setRange(0, 0);
    m_progressMessage->setText(localizedString(QStringLiteral("Downloading...")));
    m_progressWindow->show();
    connect(m_download.get(), &UpdateDownload::progressed, this, [this](qint64 received, qint64 total) {
        // Counted in KiB: a total of 5,000,000 bytes gives a range up to 4,883 (4,882 plus one);
        // the +1 keeps the maximum above 0 for totals under 1 KiB.
        if (total > 0)
            m_progress->setRange(0, int(total / 1024) + 1);
        m_progress->setValue(int(received / 1024));
        // An unknown total of -1 is shown as 0k.
        m_progressMessage->setText(QStringLiteral("%1k / %2k downloaded")
                                       .arg(QString::number(double(received) / 1024, 'f', 0),
                                            QString::number(double(std::max<qint64>(total, 0)) / 1024, 'f', 0)));
        emit downloadProgressed(received, total);
    });
    connect(m_download.get(), &UpdateDownload::finished, this, &VekVersionChecker::downloadFinished);
}

void VekVersionChecker::downloadFinished(bool ok)
{
    if (!ok) {
        // The reason is read before failUpdate, whose cancelUpdate releases the download.
        const QString reason = m_download->errorString();
        failUpdate(
            reason,
            localizedString(QStringLiteral("MessageForUnsuccessfulUpdate")).arg(reason, homePageUrl().toString()));
        return;
    }
    installDownloaded();
}

void VekVersionChecker::installDownloaded()
{
    const QString tryAgain = localizedString(QStringLiteral("Please try again later or visit the home page at %1"))
                                 .arg(homePageUrl().toString());
    // Nothing is unpacked unless it is exactly the archive the update list names.
    if (m_download->sha256() != m_offer->sha256) {
        failUpdate(localizedString(QStringLiteral("Error by downloading")),
                   localizedString(QStringLiteral("The downloaded file is not the published update."))
                       + QLatin1Char('\n') + tryAgain);
        return;
    }
    m_progressMessage->setText(localizedString(QStringLiteral("Extracting...")));
    // Unpacked beside the archive, in the same temporary folder.
    const QString unpacked = m_downloadFolder->path() + QStringLiteral("/unpacked");
    QString error;
    if (!extractUpdateArchive(m_archivePath, unpacked, &error)) {
        failUpdate(localizedString(QStringLiteral("Error by extracting")), error + QLatin1Char('\n') + tryAgain);
        return;
    }
    m_progressMessage->setText(localizedString(QStringLiteral("Installing...")));
    const QString newRoot = findNewProgramRoot(unpacked);
    // No program tree among the unpacked files counts as a failure, not a refusal, so the archive
    // is not kept for the user.
    const ReplaceOutcome outcome = newRoot.isEmpty() ? ReplaceOutcome::Failed
                                                     : replaceInstalledFiles(m_installRoot, newRoot, &error);
    if (outcome == ReplaceOutcome::Refused) {
        // A refusal left every installed file as it was, so the archive goes to the user instead
        // of being thrown away.
        keepDownload(error);
        return;
    }
    if (outcome == ReplaceOutcome::Failed) {
        failUpdate(localizedString(QStringLiteral("Error by installing")), error + QLatin1Char('\n') + tryAgain);
        return;
    }
    // The temporary files go and the progress window hides before the question comes up.
    cancelUpdate();
    // Answer 0 is Restart. The terminator runs whichever button was chosen; the relaunch starts
    // only when it reports the program ending and Restart was chosen, from the install root's bin
    // folder.
    const int answer = documentDialogs().askQuestion(this,
                                                     localizedString(QStringLiteral("Update successfully completed.")),
                                                     localizedString(QStringLiteral("Vekanto needs to be restarted.")),
                                                     {QStringLiteral("Restart"), QStringLiteral("Just Quit")});
    // The new program starts only once this one ends: a document kept open by the user keeps
    // the program running as it was, and no second one starts beside it.
    if (m_terminate() && answer == 0)
        startRelaunch(m_installRoot + QStringLiteral("/bin/vekanto"));
}

// The program cannot replace its files safely: the download stays with the user, who can
// install it by hand.
void VekVersionChecker::keepDownload(const QString &reason)
{
    QString notKept;
    // Kept before cancelUpdate, which would take the archive away with the temporary folder; an
    // empty result means keeping failed, with the reason in notKept.
    const QString kept = keepArchiveInFolder(m_archivePath, m_keptArchiveFolder, m_offer->version, &notKept);
    cancelUpdate();
    const QString where =
        !kept.isEmpty()
            ? localizedString(QStringLiteral("The update was downloaded to %1; install it from there.")).arg(kept)
            : localizedString(QStringLiteral("The update could not be kept in %1: %2"))
                  .arg(m_keptArchiveFolder, notKept);
    documentDialogs().showAlert(this, localizedString(QStringLiteral("Vekanto cannot update itself here.")),
                                reason + QLatin1Char('\n') + localizedString(QStringLiteral("No file was changed."))
                                    + QLatin1Char('\n') + where);
}

void VekVersionChecker::failUpdate(const QString &title, const QString &message)
{
    cancelUpdate();
    // The second button, at index 1, opens the home page once the progress window is gone.
    if (documentDialogs().askQuestion(this, title, message,
                                      {QStringLiteral("OK"), localizedString(QStringLiteral("Visit Home Page"))})
        == 1)
        openHP();
}

void VekVersionChecker::cancelUpdate()
{
    m_progressWindow->hide();
    // The download may be the sender of the signal being handled: it goes once that is done.
    if (UpdateDownload *download = m_download.release()) {
        download->cancel();
        download->deleteLater();
    }
    // With the folder gone and the path cleared, a later downloadNewVersion starts afresh.
    m_downloadFolder.reset();
    m_archivePath.clear();
}
