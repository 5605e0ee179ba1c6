#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orv {

class Books;

// "Ref" of "Check Files": a text file of product code, tab, reference per
// line sets the reference of each finished product it names.
struct ReferenceImportReport {
    int lines = 0;      // lines read, blank ones left out
    int set = 0;        // products whose reference changed
    int unchanged = 0;  // products that held the reference already
    QStringList notFound; // codes of no finished product
    QStringList messages; // lines that could not be used, and why
    bool stopped = false;
    // "12 references set, 1 unchanged, 2 codes not found"
    QString summary() const;
};

// The file the window asks the user to save the references in.
QString referenceFilePath(Books &books);

// Reads `file` whole before anything is written, then sets the references in
// one transaction with an audit row per product: a failure or a stop leaves
// every product as it was. progress gets "Product : N%"; false stops.
bool ImportReferences(Books &books, const QString &file, const std::function<bool(const QString &)> &progress,
                      ReferenceImportReport *report);

} // namespace orv
