#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

namespace orv {

// The zip files the system writes and reads (backups, the invoice exchange
// file), through libzip. Entry names are only ever compared with the names
// a caller knows: nothing here turns an entry name into a path.
namespace zip {

// The password of an encrypted archive: kept out of logs and wiped when
// dropped.
class Secret {
public:
    Secret() = default;
    explicit Secret(const QString &text);
    ~Secret();
    Secret(const Secret &o);
    Secret &operator=(const Secret &o);
    bool isEmpty() const { return m_bytes.isEmpty(); }
    // For libzip only; nullptr when empty.
    const char *data() const { return m_bytes.isEmpty() ? nullptr : m_bytes.constData(); }

private:
    QByteArray m_bytes;
};

// One entry to write: from a file on disk, or bytes held in memory.
struct NewEntry {
    QString name;
    QString file;      // written from this file when set
    QByteArray bytes;  // else these bytes
};

// Writes `entries` into a new archive at `target`, replacing it only once
// the archive is complete. Deflate at its fastest level; every entry
// AES-256 encrypted when `password` is set. progress(0..1) false stops.
bool write(const QString &target, const QVector<NewEntry> &entries, const Secret &password,
           const std::function<bool(double)> &progress, QString *error);

// What a reader learns of an entry before reading it.
struct EntryInfo {
    QString name;
    quint64 size = 0; // as the archive declares it
    bool encrypted = false;
};

enum class ReadError {
    None,
    NotZip,        // not a zip archive at all
    Damaged,       // a zip whose structure or data does not hold
    NoPassword,    // an encrypted entry and no password
    WrongPassword, // the password does not open it
    TooLarge,      // an entry larger than its limit
    Stopped,
    Io,            // the destination could not be written
};

// A zip archive opened for reading.
class Reader {
public:
    Reader();
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    bool open(const QString &file, QString *error);
    const QVector<EntryInfo> &entries() const { return m_entries; }
    // Index of the one entry of that exact name; -1 when absent.
    int find(const QString &name) const;

    // Reads a whole entry of at most `limit` bytes into memory.
    ReadError read(int index, const Secret &password, qint64 limit, QByteArray *out, QString *error);
    // Streams an entry into `file`, never more than its declared size;
    // sink(bytes) sees every block (a checksum). progress(0..1) false stops.
    ReadError extract(int index, const Secret &password, const QString &file,
                      const std::function<void(const char *, qint64)> &sink,
                      const std::function<bool(double)> &progress, QString *error);
    ReadError openError() const { return m_openError; }

private:
    ReadError stream(int index, const Secret &password, qint64 limit,
                     const std::function<bool(const char *, qint64)> &block, QString *error);

    void *m_zip = nullptr;
    QVector<EntryInfo> m_entries;
    ReadError m_openError = ReadError::None;
};

} // namespace zip
} // namespace orv
