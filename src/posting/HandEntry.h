#pragma once

#include "PostingRecords.h"

#include <QDate>
#include <QVector>

namespace orv {

class Books;

// A journal entry keyed by hand, saved as one document.
struct HandEntry {
    int EntryNum = 0; // 0: the next free number; 1: the opening entry
    QDate Date;
    QVector<TEntryRec> lines; // lines without an account take no part
};

// Saves a new hand entry in one save transaction: needs the Entry add right;
// refuses an entry that does not balance ("Entry not balanced.") and a number
// in use ("This record already exists !!"); marks every line as a hand-entry
// line (MoveEntry false, MoveType 0, Simple for a two-line entry in one
// currency) and posts each through PostEntryLine. On success entry.EntryNum
// holds the number used and each line what was stored. Nothing is written
// when it fails.
bool SaveHandEntry(Books &books, HandEntry &entry);

} // namespace orv
