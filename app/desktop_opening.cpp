#include "app/desktop_opening.h"

#include <QApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <utility>

namespace {

// The longest the busy cursor shows: an opener that runs the chosen program in the
// foreground ends only with it.
constexpr int BusyAtMostMs = 10000;

// The busy cursor from now until done() is first called or the object goes.
class BusyWhileOpening {
public:
    BusyWhileOpening() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~BusyWhileOpening() { done(); }
    BusyWhileOpening(const BusyWhileOpening &) = delete;
    BusyWhileOpening &operator=(const BusyWhileOpening &) = delete;
    void done()
    {
        if (std::exchange(m_busy, false))
            QApplication::restoreOverrideCursor();
    }

private:
    bool m_busy = true;
};

}   // namespace

void openWithDesktop(const QString &path, QObject *owner, const std::function<void()> &failed)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            failed();
        return;
    }
    // xdg-open may take seconds to find that no program takes the file, and may run the
    // chosen program in the foreground: it is watched, never waited for, with the busy
    // cursor meanwhile.
    auto busy = std::make_shared<BusyWhileOpening>();
    auto *process = new QProcess(owner);
    process->setProgram(opener);
    process->setArguments({path});
    process->setStandardOutputFile(QProcess::nullDevice());
    QTimer::singleShot(BusyAtMostMs, process, [busy] { busy->done(); });
    QObject::connect(process, &QProcess::finished, owner,
                     [process, failed, busy](int exitCode, QProcess::ExitStatus status) {
                         busy->done();
                         process->deleteLater();
                         if (status != QProcess::NormalExit || exitCode != 0)
                             failed();
                     });
    QObject::connect(process, &QProcess::errorOccurred, owner, [process, failed, busy](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            busy->done();
            process->deleteLater();
            failed();
        }
    });
    process->start();
}
