/*
 * Tests how product pictures are named, copied, stored, shown and deleted. A picture is a file in
 * the configured photo folder, a byte copy in the product's FileProdImg row, and a local copy
 * under the program folder that the card shows. SetUp points the settings at a fresh photos folder
 * and builds ProductPictures on a separate program folder, so each test starts with no pictures.
 * Helpers write real JPEG files and read back bytes, rows and the whole file list. Tests can then
 * compare results byte for byte and show that refused codes wrote nothing anywhere.
 */
#include "posting/StockFixture.h"
#include "products/ProductPictures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace orv {
namespace {

using Kind = ScriptedPrompt::Kind;

class ProductPicturesTest : public test::StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        // Stops here when the base setup skipped or failed, so the rest does not run on a
        // half-built fixture.
        if (IsSkipped() || HasFailure())
            return;
        m_photos = m_dir->filePath(QStringLiteral("photos"));
        m_program = m_dir->filePath(QStringLiteral("program"));
        ASSERT_TRUE(QDir().mkpath(m_photos));
        // The settings are set before construction, and later tests change them again and expect
        // each call to read the current values.
        books().settings().ProdPicPath = m_photos;
        books().settings().Ext = QStringLiteral("jpg");
        // Local copies go under the program folder, in Pictures and then the data folder's name,
        // as localFolder() below computes.
        m_pictures = std::make_unique<ProductPictures>(books(), m_program);
    }

    // A JPEG of w x h pixels; its bytes.
    QByteArray jpeg(const QString &name, int w = 8, int h = 6)
    {
        // Saved through Qt's JPEG writer, so the returned bytes are what any copy must match
        // exactly; width and height let tests tell pictures apart by size.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        const QString path = m_dir->filePath(name);
        EXPECT_TRUE(image.save(path, "JPG"));
        return readAll(path);
    }
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty bytes, which no saved JPEG equals.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray storedImage(int seq)
    {
        Cursor c(books().db(), QStringLiteral("FileProdImg"));
        EXPECT_TRUE(c.open());
        // The image row is keyed by the product's Seq; an absent row gives empty bytes.
        return c.findKey({seq}) ? c.asBytes(QStringLiteral("Image")) : QByteArray();
    }
    bool hasImageRow(int seq)
    {
        Cursor c(books().db(), QStringLiteral("FileProdImg"));
        return c.open() && c.findKey({seq});
    }
    QString photo(const QString &name) const { return QDir(m_photos).filePath(name); }
    QString localFolder() const
    {
        return QDir(m_program).filePath(QStringLiteral("Pictures/") + QDir(m_books->dataPath()).dirName());
    }
    // Every file under the test's folder but the store.
    QStringList files() const
    {
        QStringList out;
        // Recursive and including hidden files; sorting makes two listings comparable with
        // equality.
        QDirIterator it(m_dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        out.sort();
        return out;
    }

    QString m_photos, m_program;
    std::unique_ptr<ProductPictures> m_pictures;
};

TEST_P(ProductPicturesTest, ThePictureIsTheCodeAndExtensionInThePhotoFolder)
{
    // The code is trimmed and joined with the extension setting.
    EXPECT_EQ(m_pictures->photoFile(QStringLiteral("DR0001")), photo(QStringLiteral("DR0001.jpg")));
    EXPECT_EQ(m_pictures->photoFile(QStringLiteral(" DR0001 ")), photo(QStringLiteral("DR0001.jpg")));
    // Leading dots are accepted when the code is more than a bare . or .. reference.
    EXPECT_EQ(m_pictures->photoFile(QStringLiteral("..DR")), photo(QStringLiteral("..DR.jpg")));
    books().settings().Ext = QStringLiteral(".JPEG");
    // A leading dot on the extension is dropped and its case kept; an empty extension falls back
    // to jpg, and one holding a path gives no file.
    EXPECT_EQ(m_pictures->photoFile(QStringLiteral("DR0001")), photo(QStringLiteral("DR0001.JPEG")));
    books().settings().Ext.clear();
    EXPECT_EQ(m_pictures->photoFile(QStringLiteral("DR0001")), photo(QStringLiteral("DR0001.jpg")));
    books().settings().Ext = QStringLiteral("../x");
    EXPECT_EQ(m_pictures->photoFile(QStringLiteral("DR0001")), QString());

    books().settings().Ext = QStringLiteral("jpg");
    const QString data = QDir::cleanPath(books().dataPath());
    books().settings().ProdPicPath = QStringLiteral("pics\\rings");
    // A relative photo folder is taken under the data path with backslashes turned into slashes,
    // so pics\rings gives the data path followed by /pics/rings.
    EXPECT_EQ(m_pictures->photoFile(QStringLiteral("R1")), data + QStringLiteral("/pics/rings/R1.jpg"));
    books().settings().ProdPicPath.clear();
    // Without a photo folder there is no picture file, and load gives a null image.
    EXPECT_EQ(m_pictures->photoFile(QStringLiteral("R1")), QString());
    EXPECT_TRUE(m_pictures->load(0, QStringLiteral("R1")).image.isNull());

    // localFolder() creates the folder as well as naming it.
    const QString local = m_pictures->localFolder();
    EXPECT_EQ(local, localFolder());
    EXPECT_TRUE(QFileInfo(local).isDir());
}

TEST_P(ProductPicturesTest, AHostileCodeCannotWriteOutsideThePhotoFolder)
{
    const int seq = product(QStringLiteral("SAFE"));
    const QByteArray bytes = jpeg(QStringLiteral("chosen.jpg"));
    const QString chosen = m_dir->filePath(QStringLiteral("chosen.jpg"));
    // The local folder exists before the snapshot, so any file a refused code wrote into it would
    // appear in files().
    ASSERT_TRUE(QDir().mkpath(localFolder()));
    const QStringList before = files();
    // Parent and current directory references, both separators, a drive prefix, an absolute path,
    // a newline, and a path climbing into the program folder.
    const QString hostile[] = {
        QStringLiteral("../evil"), QStringLiteral(".."), QStringLiteral("."), QStringLiteral("a/b"),
        QStringLiteral("a\\b"), QStringLiteral("C:evil"), QStringLiteral("/tmp/evil"), QStringLiteral("x\ny"),
        QStringLiteral("../../program/Pictures/x"),
    };
    for (const QString &code : hostile) {
        // Cleared each round so the error check sees only this code's single message.
        m_prompt.clear();
        EXPECT_FALSE(ProductPictures::isPictureCode(code)) << code.toStdString();
        EXPECT_EQ(m_pictures->photoFile(code), QString()) << code.toStdString();
        EXPECT_EQ(m_pictures->localFile(code), QString()) << code.toStdString();
        EXPECT_FALSE(m_pictures->change(seq, code, chosen)) << code.toStdString();
        EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("This code cannot name a picture file.")});
        EXPECT_TRUE(m_pictures->load(seq, code).image.isNull());
    }
    EXPECT_EQ(files(), before);
    EXPECT_FALSE(hasImageRow(seq));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil.jpg")));
    // No code, no change and no message.
    m_prompt.clear();
    // A blank code returns false with no error, unlike a code that cannot name a file.
    EXPECT_FALSE(m_pictures->change(seq, QStringLiteral("  "), chosen));
    EXPECT_TRUE(m_prompt.allTexts().isEmpty());
    EXPECT_EQ(files(), before);
}

TEST_P(ProductPicturesTest, ChangePictureCopiesTheFileAndKeepsItsBytes)
{
    const int seq = product(QStringLiteral("DR0001"));
    const QByteArray bytes = jpeg(QStringLiteral("chosen.jpg"), 12, 9);
    // change copies the chosen file into the photo folder under the code and stores the same bytes
    // in the product's image row.
    ASSERT_TRUE(m_pictures->change(seq, QStringLiteral("DR0001"), m_dir->filePath(QStringLiteral("chosen.jpg"))));
    EXPECT_EQ(readAll(photo(QStringLiteral("DR0001.jpg"))), bytes);
    EXPECT_EQ(storedImage(seq), bytes);

    // load reports the photo path, the local copy it shows from, and the decoded image at the
    // chosen file's 12 by 9 size.
    const ProductPicture p = m_pictures->load(seq, QStringLiteral("DR0001"));
    EXPECT_EQ(p.photoFile, photo(QStringLiteral("DR0001.jpg")));
    EXPECT_EQ(p.shownFile, localFolder() + QStringLiteral("/DR0001.jpg"));
    EXPECT_EQ(readAll(p.shownFile), bytes);
    EXPECT_EQ(p.image.size(), QSize(12, 9));

    // The chosen file's extension names the copy; an unsaved product keeps no row.
    const QByteArray other = jpeg(QStringLiteral("other.jpeg"));
    ASSERT_TRUE(m_pictures->change(0, QStringLiteral("NEW1"), m_dir->filePath(QStringLiteral("other.jpeg"))));
    // Compared byte for byte, so the file is copied as it is, not re-encoded.
    EXPECT_EQ(readAll(photo(QStringLiteral("NEW1.jpeg"))), other);
    EXPECT_TRUE(m_prompt.allTexts().isEmpty()) << allTexts();

    // A file that cannot be read changes nothing.
    EXPECT_FALSE(m_pictures->change(seq, QStringLiteral("DR0001"), m_dir->filePath(QStringLiteral("missing.jpg"))));
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("The picture file could not be changed.")});
    // After the failed change, the row still holds the first picture's bytes.
    EXPECT_EQ(storedImage(seq), bytes);
}

TEST_P(ProductPicturesTest, TheLocalCopyIsMadeAgainWhenMissingOrOfAnotherSize)
{
    const int seq = product(QStringLiteral("G1"));
    jpeg(QStringLiteral("small.jpg"), 4, 4);
    // A 4 by 4 picture makes the first local copy.
    ASSERT_TRUE(m_pictures->change(seq, QStringLiteral("G1"), m_dir->filePath(QStringLiteral("small.jpg"))));
    const QString local = m_pictures->localFile(QStringLiteral("G1"));
    EXPECT_EQ(m_pictures->load(seq, QStringLiteral("G1")).image.size(), QSize(4, 4));

    // Replaced in the photo folder behind the card's back.
    const QByteArray large = jpeg(QStringLiteral("large.jpg"), 40, 30);
    // QFile::copy does not overwrite, so the photo is removed before the larger file takes its
    // name.
    QFile::remove(photo(QStringLiteral("G1.jpg")));
    ASSERT_TRUE(QFile::copy(m_dir->filePath(QStringLiteral("large.jpg")), photo(QStringLiteral("G1.jpg"))));
    // load sees the 40 by 30 photo and refreshes the local copy with its bytes.
    EXPECT_EQ(m_pictures->load(seq, QStringLiteral("G1")).image.size(), QSize(40, 30));
    EXPECT_EQ(readAll(local), large);

    ASSERT_TRUE(QFile::remove(local));
    // With the local copy deleted, load makes it again at the same path.
    EXPECT_EQ(m_pictures->load(seq, QStringLiteral("G1")).shownFile, local);
    EXPECT_EQ(readAll(local), large);
}

TEST_P(ProductPicturesTest, ALostPictureIsRecoveredFromTheStoreWhenThePhotoFolderExists)
{
    const int seq = product(QStringLiteral("DR0002"));
    const QByteArray bytes = jpeg(QStringLiteral("chosen.jpg"));
    ASSERT_TRUE(m_pictures->change(seq, QStringLiteral("DR0002"), m_dir->filePath(QStringLiteral("chosen.jpg"))));
    // The photo file is gone but the image row remains.
    ASSERT_TRUE(QFile::remove(photo(QStringLiteral("DR0002.jpg"))));

    // load writes the row's bytes back into the photo folder and says so once.
    const ProductPicture p = m_pictures->load(seq, QStringLiteral("DR0002"));
    EXPECT_EQ(m_prompt.texts(Kind::Information), QStringList{QStringLiteral("Image lost and recoverd from database")});
    EXPECT_EQ(readAll(photo(QStringLiteral("DR0002.jpg"))), bytes);
    EXPECT_FALSE(p.image.isNull());

    // Without the photo folder there is nowhere to put it back.
    m_prompt.clear();
    // load does not create a missing photo folder; it shows an error and gives no image.
    ASSERT_TRUE(QDir(m_photos).removeRecursively());
    const ProductPicture none = m_pictures->load(seq, QStringLiteral("DR0002"));
    EXPECT_EQ(m_prompt.texts(Kind::Error), QStringList{QStringLiteral("Photo directory does not exist to recover photo.")});
    EXPECT_TRUE(none.image.isNull());
    EXPECT_FALSE(QFileInfo::exists(m_photos));

    // A product without a stored image has no picture, and nothing is said.
    m_prompt.clear();
    // The folder is made again, so the next case fails only for lack of a row.
    ASSERT_TRUE(QDir().mkpath(m_photos));
    const int bare = product(QStringLiteral("DR0003"));
    EXPECT_TRUE(m_pictures->load(bare, QStringLiteral("DR0003")).image.isNull());
    EXPECT_TRUE(m_prompt.allTexts().isEmpty()) << allTexts();
    EXPECT_FALSE(QFileInfo::exists(photo(QStringLiteral("DR0003.jpg"))));
}

TEST_P(ProductPicturesTest, APictureThatCannotBeReadLeavesThePictureEmpty)
{
    const int seq = product(QStringLiteral("BAD1"));
    // A photo file whose bytes do not decode as an image.
    QFile f(photo(QStringLiteral("BAD1.jpg")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
    f.close();
    const ProductPicture p = m_pictures->load(seq, QStringLiteral("BAD1"));
    // Decoding fails without a message: the image is null while the local path is still filled in.
    EXPECT_TRUE(p.image.isNull());
    EXPECT_FALSE(p.shownFile.isEmpty());
    EXPECT_TRUE(m_prompt.allTexts().isEmpty()) << allTexts();
}

TEST_P(ProductPicturesTest, DeletePictureRemovesTheFileTheCopyAndTheRow)
{
    const int seq = product(QStringLiteral("DR0004"));
    const int other = product(QStringLiteral("DR0005"));
    jpeg(QStringLiteral("chosen.jpg"));
    const QString chosen = m_dir->filePath(QStringLiteral("chosen.jpg"));
    ASSERT_TRUE(m_pictures->change(seq, QStringLiteral("DR0004"), chosen));
    // Both products get copies of the same chosen file, so removing one must leave the other's
    // file and row.
    ASSERT_TRUE(m_pictures->change(other, QStringLiteral("DR0005"), chosen));
    const QString local = m_pictures->load(seq, QStringLiteral("DR0004")).shownFile;
    ASSERT_TRUE(QFileInfo::exists(local));

    // No: everything stays.
    m_prompt.queueAnswer(false);
    // Answering no returns false after the one question and leaves the file and the row.
    EXPECT_FALSE(m_pictures->remove(seq, QStringLiteral("DR0004")));
    EXPECT_EQ(m_prompt.texts(Kind::Question), QStringList{QStringLiteral("Are you sure Delete ?")});
    EXPECT_TRUE(QFileInfo::exists(photo(QStringLiteral("DR0004.jpg"))));
    EXPECT_TRUE(hasImageRow(seq));

    m_prompt.clear();
    m_prompt.queueAnswer(true);
    // Yes removes the photo file, the local copy and the row, and leaves no transaction open.
    EXPECT_TRUE(m_pictures->remove(seq, QStringLiteral("DR0004")));
    EXPECT_FALSE(QFileInfo::exists(photo(QStringLiteral("DR0004.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(local));
    EXPECT_FALSE(hasImageRow(seq));
    EXPECT_FALSE(books().db().inTransaction());
    // Nothing of the other product goes, and nothing comes back on load.
    EXPECT_TRUE(hasImageRow(other));
    EXPECT_TRUE(QFileInfo::exists(photo(QStringLiteral("DR0005.jpg"))));
    // With the row gone, load has nothing to recover from, so no photo file reappears.
    EXPECT_TRUE(m_pictures->load(seq, QStringLiteral("DR0004")).image.isNull());
    EXPECT_FALSE(QFileInfo::exists(photo(QStringLiteral("DR0004.jpg"))));

    // Only a saved product's picture is deleted, and without asking otherwise.
    m_prompt.clear();
    // Seq 0 returns false before any question, and the file of that code stays.
    EXPECT_FALSE(m_pictures->remove(0, QStringLiteral("DR0005")));
    EXPECT_TRUE(m_prompt.allTexts().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(photo(QStringLiteral("DR0005.jpg"))));
}

ORV_BOTH_BACKENDS(ProductPicturesTest);

} // namespace
} // namespace orv
