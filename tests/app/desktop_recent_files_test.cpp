// The desktop's recently-used.xbel as other programs left it: their bookmarks survive, ours is
// added once and then updated, and a file that is not a plain bookmark list is left alone.
#include "app/desktop_recent_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <functional>
#include <map>

namespace {

// Two programs' entries, with what GLib writes: an entity in an attribute, groups, a private
// flag, a title and a program's own metadata block.
const QByteArray OthersList = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file:///home/u/notes%20today.txt" added="2026-01-02T10:00:00.000000Z" modified="2026-01-02T10:00:00.000000Z" visited="2026-01-02T10:00:00.000000Z">
    <title>Notes</title>
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:groups>
          <bookmark:group>Editors</bookmark:group>
        </bookmark:groups>
        <bookmark:applications>
          <bookmark:application name="Text Editor" exec="&apos;gnome-text-editor %u&apos;" modified="2026-01-02T10:00:00.000000Z" count="3"/>
        </bookmark:applications>
        <bookmark:private/>
      </metadata>
      <metadata owner="http://example.org/other">
        <other:thing xmlns:other="http://example.org/ns">kept &amp; unchanged</other:thing>
      </metadata>
    </info>
  </bookmark>
  <bookmark href="file:///home/u/photo.png" added="2026-01-03T10:00:00Z" modified="2026-01-03T10:00:00Z" visited="2026-01-03T10:00:00Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="image/png"/>
        <bookmark:applications>
          <bookmark:application name="Image Viewer" exec="&apos;eog %u&apos;" modified="2026-01-03T10:00:00Z" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)";

// Exec and modified are kept as the raw attribute strings; count comes from toInt, so a missing or
// non-numeric count reads as 0.
struct Application {
    QString exec, modified;
    int count = 0;
};

// A bookmark as a reader of the list sees it.
struct Bookmark {
    // The three dates are compared as the exact attribute text, not as times, so any rewrite that
    // reformats a date counts as a change.
    QString added, modified, visited, mimeType;
    // A second application element with the same name under one bookmark overwrites the first.
    std::map<QString, Application> applications;   // by name
    // Kept in document order, so two bookmarks are equal only if their titles, groups, private
    // flags and foreign metadata match in the same order.
    QStringList rest;                              // every other element, attribute and text
};

// The list's bookmarks by file path; empty when it does not parse.
std::map<QString, Bookmark> read(const QByteArray &data)
{
    // Only application elements in this namespace are read as applications; one in any other
    // namespace goes to rest instead.
    const QString bookmarks = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
    std::map<QString, Bookmark> result;
    QXmlStreamReader in(data);
    // Points into result; std::map never moves its nodes, so the pointer stays valid while later
    // bookmarks are inserted.
    Bookmark *current = nullptr;
    while (!in.atEnd()) {
        in.readNext();
        if (in.isStartElement()) {
            const auto attribute = [&](const char *name) {
                return in.attributes().value(QLatin1String(name)).toString();
            };
            // Only an unprefixed bookmark element starts an entry, since the root declares no
            // default namespace; a repeated href reuses the same map slot, and the assignment
            // below resets it, so the later bookmark wins.
            if (in.name() == u"bookmark" && in.namespaceUri().isEmpty()) {
                current = &result[QUrl(attribute("href")).toLocalFile()];
                *current = {attribute("added"), attribute("modified"), attribute("visited"), {}, {}, {}};
            } else if (current && in.name() == u"mime-type") {
                // Matched by local name alone, in any namespace.
                current->mimeType = attribute("type");
            } else if (current && in.name() == u"application" && in.namespaceUri() == bookmarks) {
                current->applications[attribute("name")] = {attribute("exec"), attribute("modified"),
                                                            attribute("count").toInt()};
            } else if (current) {
                QString element = in.namespaceUri().toString() + u':' + in.name().toString();
                for (const QXmlStreamAttribute &a : in.attributes())
                    element += u' ' + a.name().toString() + u'=' + a.value().toString();
                current->rest << element;
            }
        } else if (in.isCharacters() && !in.isWhitespace() && current) {
            // Entities are already decoded here, so "kept &amp; unchanged" is recorded as "kept &
            // unchanged"; text outside any bookmark is dropped because current is still null.
            current->rest << in.text().toString();
        }
    }
    // A parse error discards everything read so far, so a broken list reads as having no bookmarks
    // at all.
    if (in.hasError())
        return {};
    return result;
}

bool operator==(const Application &a, const Application &b)
{
    // Needed by std::map's own operator== when Bookmark compares its applications.
    return a.exec == b.exec && a.modified == b.modified && a.count == b.count;
}

bool operator==(const Bookmark &a, const Bookmark &b)
{
    return a.added == b.added && a.modified == b.modified && a.visited == b.visited && a.mimeType == b.mimeType
           && a.applications == b.applications && a.rest == b.rest;
}

// Each test gets a fresh temporary XDG_DATA_HOME, and TearDown puts the old value back, so the
// code under test writes only inside home.
class DesktopRecentFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
        // The folder is created in advance, so only the missing-list test, which points at the
        // uncreated "new/data", exercises folder creation.
        QDir().mkpath(home.filePath(QStringLiteral("data")));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_dataHome); }

    QString list() const { return home.filePath(QStringLiteral("data/recently-used.xbel")); }
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        // A missing or unreadable file yields empty bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void write(const QString &path, const QByteArray &data)
    {
        QFile file(path);
        // A fatal failure here returns only from write, not from the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // Removed with all its contents when the fixture is destroyed, including any links and folders
    // the tests made.
    QTemporaryDir home;

private:
    QByteArray m_dataHome;
};

TEST_F(DesktopRecentFiles, OthersEntriesStayAndOursIsAddedOnceThenUpdated)
{
    EXPECT_EQ(desktopRecentFilesPath(), list());
    write(list(), OthersList);
    // The other programs' entries as parsed before any write; each later reread is compared
    // against them.
    const std::map<QString, Bookmark> others = read(OthersList);
    ASSERT_EQ(others.size(), 2u);

    const QString flyer = QStringLiteral("/home/u/my flyer.vek");
    // The first add creates the bookmark, so its count is 1 and its modified date equals its added
    // date.
    ASSERT_TRUE(addToDesktopRecentFiles(flyer, QStringLiteral("application/x-vekanto")));
    std::map<QString, Bookmark> now = read(contents(list()));
    ASSERT_EQ(now.size(), 3u);
    for (const auto &[path, bookmark] : others)
        EXPECT_TRUE(now.at(path) == bookmark) << path.toStdString();
    const Bookmark added = now.at(flyer);
    EXPECT_EQ(added.mimeType, QStringLiteral("application/x-vekanto"));
    ASSERT_EQ(added.applications.size(), 1u);
    const Application ours = added.applications.at(QStringLiteral("Vekanto"));
    EXPECT_EQ(ours.count, 1);
    EXPECT_EQ(ours.exec, QStringLiteral("'vekanto %u'"));
    EXPECT_FALSE(added.added.isEmpty());
    EXPECT_EQ(added.modified, added.added);

    // Saved again: the same bookmark, counted twice, its first date kept.
    ASSERT_TRUE(addToDesktopRecentFiles(flyer, QStringLiteral("application/x-vekanto")));
    now = read(contents(list()));
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now.at(flyer).added, added.added);
    // A string comparison; it holds as long as both timestamps share one ISO format, which sorts
    // as text in time order.
    EXPECT_GE(now.at(flyer).modified, added.modified);
    EXPECT_EQ(now.at(flyer).applications.at(QStringLiteral("Vekanto")).count, 2);

    // A file another program used: our application joins its, which stays as it was, and the
    // bookmark's other content too.
    const QString notes = QStringLiteral("/home/u/notes today.txt");
    // The MIME type passed here differs from the one stored, and the check below expects the
    // stored "text/plain" to stay.
    ASSERT_TRUE(addToDesktopRecentFiles(notes, QStringLiteral("text/rtf")));
    now = read(contents(list()));
    ASSERT_EQ(now.size(), 3u);
    const Bookmark &shared = now.at(notes);
    EXPECT_EQ(shared.applications.size(), 2u);
    EXPECT_TRUE(shared.applications.at(QStringLiteral("Text Editor"))
                == others.at(notes).applications.at(QStringLiteral("Text Editor")));
    EXPECT_EQ(shared.applications.at(QStringLiteral("Vekanto")).count, 1);
    EXPECT_EQ(shared.mimeType, QStringLiteral("text/plain"));
    EXPECT_EQ(shared.rest, others.at(notes).rest);
    EXPECT_EQ(shared.added, others.at(notes).added);
    EXPECT_NE(shared.modified, others.at(notes).modified);
    EXPECT_TRUE(now.at(QStringLiteral("/home/u/photo.png")) == others.at(QStringLiteral("/home/u/photo.png")));
    // Rewritten three times, the list declares each namespace as often as it did.
    EXPECT_EQ(contents(list()).count("xmlns"), OthersList.count("xmlns"));
}

TEST_F(DesktopRecentFiles, AMissingListIsStartedInTheDataHomeAndARelativeDataHomeIsIgnored)
{
    // The folder does not exist yet, so the add has to create it.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("new/data")).toLocal8Bit());
    ASSERT_TRUE(addToDesktopRecentFiles(QStringLiteral("/tmp/a.vek"), QStringLiteral("application/x-vekanto")));
    const auto made = read(contents(home.filePath(QStringLiteral("new/data/recently-used.xbel"))));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.begin()->first, QStringLiteral("/tmp/a.vek"));

    // A relative value is not used; the path falls back to the home directory's .local/share.
    qputenv("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(desktopRecentFilesPath(), QDir::homePath() + QStringLiteral("/.local/share/recently-used.xbel"));
}

// What is not a plain bookmark list stays byte for byte as it was.
TEST_F(DesktopRecentFiles, WhatIsNotABookmarkListIsLeftAlone)
{
    const QString elsewhere = home.filePath(QStringLiteral("elsewhere"));
    // Each case puts something at the list's path; the loop checks that the add fails and leaves
    // that thing as it was.
    const struct {
        const char *what;
        std::function<void()> make;
    } cases[] = {
        {"broken XML", [&] { write(list(), QByteArray(OthersList).chopped(30)); }},
        {"another root", [&] { write(list(), "<?xml version=\"1.0\"?><html><body/></html>"); }},
        {"a dangling link", [&] { QFile::link(elsewhere + QStringLiteral("/gone.xbel"), list()); }},
        {"a link to a folder",
         [&] {
             QDir().mkpath(elsewhere);
             QFile::link(elsewhere, list());
         }},
        {"a folder", [&] { QDir().mkpath(list()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const QFileInfo before(list());
        // For links and folders isFile is false (QFileInfo follows links), so no byte comparison
        // is made for them.
        const QByteArray data = before.isFile() ? contents(list()) : QByteArray();
        EXPECT_FALSE(addToDesktopRecentFiles(QStringLiteral("/tmp/a.vek"), QStringLiteral("application/x-vekanto")));
        const QFileInfo after(list());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        if (after.isFile()) {
            EXPECT_EQ(contents(list()), data);
        }
        EXPECT_FALSE(QFileInfo::exists(elsewhere + QStringLiteral("/gone.xbel")));
        // Clears the case's leftovers, whether file, link or folder, so the next case starts from
        // an empty path.
        QFile::remove(list());
        QDir(list()).removeRecursively();
        QDir(elsewhere).removeRecursively();
    }
}

// A list kept elsewhere behind a link: the link stays, the file it leads to is replaced with
// the same permissions.
TEST_F(DesktopRecentFiles, AListBehindALinkIsUpdatedWhereItLies)
{
    const QString kept = home.filePath(QStringLiteral("dotfiles/recently-used.xbel"));
    QDir().mkpath(home.filePath(QStringLiteral("dotfiles")));
    write(kept, OthersList);
    QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QFile::link(kept, list()));

    ASSERT_TRUE(addToDesktopRecentFiles(QStringLiteral("/tmp/b.vek"), QStringLiteral("application/x-vekanto")));
    EXPECT_TRUE(QFileInfo(list()).isSymLink());
    EXPECT_EQ(QFileInfo(list()).symLinkTarget(), kept);
    EXPECT_EQ(read(contents(kept)).size(), 3u);
    // For a file owned by the current user, Qt reports the User bits the same as the Owner bits,
    // so both appear.
    EXPECT_EQ(QFile::permissions(kept), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Hidden files are listed too, so this also catches a leftover temporary or backup file next
    // to the list.
    EXPECT_EQ(QDir(home.filePath(QStringLiteral("dotfiles"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

}   // namespace
