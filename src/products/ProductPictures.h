#pragma once

#include <QImage>
#include <QString>

namespace orv {

class Books;

// A product's picture as the product card shows it.
struct ProductPicture {
    QString photoFile; // in the photo folder; empty when there is none to name
    QString shownFile; // the local copy, or the photo file when no copy could be made
    QImage image;      // null when there is no picture or it cannot be read
};

// Product pictures: a file in the photo folder (setting "Directory :", a
// relative folder taken from the data folder) named by the product's code
// and the extension setting "Ext. :" ("jpg" when empty), its bytes kept in
// FileProdImg under the product's Seq, and a local copy under the program
// folder in "Pictures/" + the data folder's name, which the card shows so a
// shared photo folder is read again only when the picture changed.
//
// A code names a file inside the photo folder only: one with a path
// separator, a drive colon, a character Windows refuses in file names, or
// that is "." or "..", has no picture, and Change Picture refuses it.
class ProductPictures {
public:
    // programFolder: the folder that holds "Pictures"; empty for the
    // program's own folder.
    explicit ProductPictures(Books &books, const QString &programFolder = QString());

    static bool isPictureCode(const QString &code);

    QString photoFolder() const; // empty when not set
    QString extension() const;   // without the dot; empty when it cannot end a file name
    // Empty when the folder is not set or the code cannot name a file in it.
    QString photoFile(const QString &code) const;
    // Created when missing; empty when it cannot be.
    QString localFolder() const;
    QString localFile(const QString &code) const;

    // The picture of a product for the card. The local copy is made again
    // when missing or of another size than the photo file. A photo file that
    // is missing while FileProdImg holds the product's image is written back
    // from it ("Image lost and recoverd from database") when the photo folder
    // exists, else "Photo directory does not exist to recover photo." and
    // the product has no picture. prodSeq 0: an unsaved product.
    ProductPicture load(int prodSeq, const QString &code);

    // Change Picture: copies chosenFile into the photo folder as the code
    // with the chosen file's extension, and with a saved product (prodSeq
    // above 0) stores its bytes in FileProdImg in one save. Nothing without
    // a code. "This code cannot name a picture file.", "The picture file
    // could not be changed." or the save's "Error in save record" refuse it.
    bool change(int prodSeq, const QString &code, const QString &chosenFile);

    // Delete Picture, for a saved product, after "Are you sure Delete ?":
    // its FileProdImg row in one save, then the photo file and the local
    // copy. False when declined or when something stayed.
    bool remove(int prodSeq, const QString &code);

private:
    bool recover(int prodSeq, const QString &photoFile);
    bool storeImage(int prodSeq, const QByteArray &bytes);

    Books &m_books;
    QString m_programFolder;
};

} // namespace orv
