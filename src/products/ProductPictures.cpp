/*
 * Finds, recovers, shows, replaces and deletes a product's picture. The picture file is named
 * after the product code with the books' extension and lives in the photo folder from the
 * settings. A copy is kept in a local folder under the program folder and shown instead when its
 * size matches. The same bytes are kept in FileProdImg keyed by the product's Seq, so load()
 * rewrites a missing photo file from the database through recover(). change() writes a chosen file
 * into the photo folder, drops the local copy and stores the bytes; remove() deletes the row, then
 * both files.
 */
#include "ProductPictures.h"

#include "shell/Books.h"
#include "shell/ProgramFolder.h"
#include "store/Cursor.h"
#include "store/Prompt.h"
#include "store/SaveGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace orv {

namespace {

const QString kImageTable = QStringLiteral("FileProdImg");
const QString kImage = QStringLiteral("Image");

// A name that stays one file name on every platform the folder may be shared
// with.
bool isFileName(const QString &s)
{
    // "." and ".." would name the folder itself or its parent rather than a file in it.
    if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(".."))
        return false;
    // Both platforms' path separators, the drive colon and the characters Windows refuses in
    // names; control characters are refused as well.
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c))
            return false;
    return true;
}

// folder/name, or empty when that would not be a file directly inside folder.
QString fileInside(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || !isFileName(name))
        return QString();
    // Both sides are made absolute and cleaned, so a trailing slash or "." segment in the folder
    // cannot make the parent comparison below fail.
    const QString dir = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(dir + QLatin1Char('/') + name);
    return QFileInfo(path).absolutePath() == dir ? path : QString();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old picture in place.
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

bool sameFile(const QString &a, const QString &b)
{
    // canonicalFilePath is empty for a file that does not exist, so a missing file never counts as
    // the same; links and relative paths resolve to one path.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

ProductPictures::ProductPictures(Books &books, const QString &programFolder)
    : m_books(books)
    , m_programFolder(programFolder)
{
}

bool ProductPictures::isPictureCode(const QString &code)
{
    return isFileName(code.trimmed());
}

QString ProductPictures::photoFolder() const
{
    // The setting is written with backslashes wherever the books were kept.
    QString folder = m_books.settings().ProdPicPath.trimmed();
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.isEmpty())
        return QString();
    // A relative folder is taken from the data path ("Pics" with data path /books/Shop gives
    // /books/Shop/Pics); an absolute one is kept.
    return QDir::cleanPath(QDir(m_books.dataPath()).absoluteFilePath(folder));
}

QString ProductPictures::extension() const
{
    QString ext = m_books.settings().Ext.trimmed();
    // Leading dots are stripped so the "." added by callers is not doubled: ".JPG" becomes "JPG".
    while (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (ext.isEmpty())
        ext = QStringLiteral("jpg");
    // An unusable extension gives empty, which makes photoFile() empty too.
    return isFileName(ext) ? ext : QString();
}

QString ProductPictures::photoFile(const QString &code) const
{
    const QString ext = extension();
    if (ext.isEmpty() || !isPictureCode(code))
        return QString();
    return fileInside(photoFolder(), code.trimmed() + QLatin1Char('.') + ext);
}

QString ProductPictures::localFolder() const
{
    // An empty program folder given to the constructor means the running program's folder.
    const QString base = m_programFolder.isEmpty() ? programFolder() : m_programFolder;
    QString name = QDir(m_books.dataPath()).dirName();
    // A data path whose last part cannot be a file name, such as a root, falls back to "Data".
    if (!isFileName(name))
        name = QStringLiteral("Data");
    const QString dir = QDir::cleanPath(QDir(base).absoluteFilePath(QStringLiteral("Pictures/") + name));
    // The folder is created on each call; empty when it cannot be.
    return QDir().mkpath(dir) ? dir : QString();
}

QString ProductPictures::localFile(const QString &code) const
{
    const QString photo = photoFile(code);
    return photo.isEmpty() ? QString() : fileInside(localFolder(), QFileInfo(photo).fileName());
}

bool ProductPictures::recover(int prodSeq, const QString &photoFile)
{
    if (prodSeq <= 0 || !m_books.isOpen())
        return false;
    Cursor c(m_books.db(), kImageTable);
    if (!c.open() || !c.findKey({prodSeq}))
        return false;
    // No row or an empty Image leaves nothing to recover.
    const QByteArray bytes = c.asBytes(kImage);
    if (bytes.isEmpty())
        return false;
    // The folder is checked first, as QSaveFile does not create directories.
    if (!QFileInfo(photoFolder()).isDir()) {
        m_books.prompt().error(m_books.tr(QStringLiteral("Photo directory does not exist to recover photo.")));
        return false;
    }
    if (!writeFile(photoFile, bytes)) {
        m_books.prompt().error(m_books.tr(QStringLiteral("The picture file could not be changed.")));
        return false;
    }
    m_books.prompt().information(m_books.tr(QStringLiteral("Image lost and recoverd from database")));
    return true;
}

ProductPicture ProductPictures::load(int prodSeq, const QString &code)
{
    ProductPicture p;
    p.photoFile = photoFile(code);
    if (p.photoFile.isEmpty())
        return p;
    const QFileInfo photo(p.photoFile);
    // When the file is missing and cannot be recovered, the result has a photoFile but no
    // shownFile or image.
    if (!photo.isFile() && !recover(prodSeq, p.photoFile))
        return p;
    p.shownFile = p.photoFile;
    const QString local = localFile(code);
    if (!local.isEmpty()) {
        const QFileInfo copy(local);
        // A local copy of the photo's size counts as current; otherwise a stale copy is replaced.
        // When neither works, the photo folder's file is shown.
        if (copy.isFile() && copy.size() == QFileInfo(p.photoFile).size())
            p.shownFile = local;
        else if ((!copy.exists() || QFile::remove(local)) && QFile::copy(p.photoFile, local))
            p.shownFile = local;
    }
    QImage image;
    if (image.load(p.shownFile))
        p.image = image;
    return p;
}

bool ProductPictures::storeImage(int prodSeq, const QByteArray &bytes)
{
    Database &db = m_books.db();
    return runSave(db, m_books.prompt(), [&] {
        Cursor c(db, kImageTable);
        if (!c.open())
            return false;
        // The existing row is edited, or a new one is inserted with its Seq, inside one runSave.
        if (c.findKey({prodSeq})) {
            if (!c.edit())
                return false;
        } else if (!c.insert() || !c.setValue(QStringLiteral("Seq"), prodSeq)) {
            return false;
        }
        return c.setValue(kImage, bytes) && c.post();
    });
}

bool ProductPictures::change(int prodSeq, const QString &code, const QString &chosenFile)
{
    if (code.trimmed().isEmpty())
        return false;
    Prompt &prompt = m_books.prompt();
    if (!isPictureCode(code)) {
        prompt.error(m_books.tr(QStringLiteral("This code cannot name a picture file.")));
        return false;
    }
    // The target keeps the chosen file's suffix; the configured extension is used only when it has
    // none.
    QString suffix = QFileInfo(chosenFile).suffix();
    if (suffix.isEmpty())
        suffix = extension();
    const QString target = fileInside(photoFolder(), code.trimmed() + QLatin1Char('.') + suffix);
    QFile in(chosenFile);
    if (target.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        prompt.error(m_books.tr(QStringLiteral("The picture file could not be changed.")));
        return false;
    }
    const QByteArray bytes = in.readAll();
    in.close();
    // A chosen file that already is the target is not written onto itself.
    if (!sameFile(chosenFile, target) && !writeFile(target, bytes)) {
        prompt.error(m_books.tr(QStringLiteral("The picture file could not be changed.")));
        return false;
    }
    // A copy of the same size would otherwise be kept as current.
    const QString local = localFile(code);
    if (!local.isEmpty())
        QFile::remove(local);
    // A product not yet stored (Seq 0 or less) only gets the file.
    return prodSeq <= 0 || storeImage(prodSeq, bytes);
}

bool ProductPictures::remove(int prodSeq, const QString &code)
{
    if (prodSeq <= 0 || !m_books.isOpen())
        return false;
    Prompt &prompt = m_books.prompt();
    if (!prompt.question(m_books.tr(QStringLiteral("Are you sure Delete ?"))))
        return false;
    Database &db = m_books.db();
    const bool removed = runSave(db, prompt, [&] {
        Cursor c(db, kImageTable);
        if (!c.open())
            return false;
        // A missing row counts as removed.
        return !c.findKey({prodSeq}) || c.remove();
    });
    if (!removed)
        return false;
    bool gone = true;
    // The files go only after the row is deleted; a file that cannot be removed gives false
    // although the row is already gone.
    for (const QString &file : {photoFile(code), localFile(code)})
        if (!file.isEmpty() && QFileInfo::exists(file) && !QFile::remove(file))
            gone = false;
    if (!gone)
        prompt.error(m_books.tr(QStringLiteral("The picture file could not be changed.")));
    return gone;
}

} // namespace orv
