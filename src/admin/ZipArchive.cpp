/*
 * Wraps libzip to write new archives and read existing ones. write builds every entry from a file
 * or an in-memory buffer and sets deflate level 1, plus AES-256 when a password is given. Nothing
 * reaches disk until zip_close, which runs progress and cancel callbacks that share one Progress
 * state. Reader::open lists each entry's name, declared size and encryption up front, and read and
 * extract both go through stream, which enforces the limit and the declared size. Secret wipes its
 * bytes when destroyed or overwritten, and each copy owns its own buffer.
 */
#include "ZipArchive.h"

#include <QDir>
#include <QFile>

#include <sodium.h>
#include <zip.h>

namespace orv::zip {

namespace {

// Reader stores the handle as void* so its header needs no libzip include; this casts it back.
zip_t *handle(void *p) { return static_cast<zip_t *>(p); }

// zip_open reports failure only as a code, with no archive to hold an error, so the code is turned
// into text here. The text is copied before zip_error_fini releases the struct that owns the
// string.
QString codeText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

// Always returns false so callers can write `return failWith(...)`; error may be null.
bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Shared by both callbacks: onProgress records a false from the caller, and onCancel passes that
// on to libzip. report points at the caller's function, which must outlive zip_close.
struct Progress {
    const std::function<bool(double)> *report = nullptr;
    bool stopped = false;
};

void onProgress(zip_t *, double done, void *state)
{
    auto *p = static_cast<Progress *>(state);
    // An empty std::function means no progress was asked for, so the close is never stopped from
    // here.
    if (*p->report && !(*p->report)(done))
        p->stopped = true;
}

int onCancel(zip_t *, void *state)
{
    // A nonzero return makes libzip abandon the close.
    return static_cast<Progress *>(state)->stopped ? 1 : 0;
}

} // namespace

Secret::Secret(const QString &text)
    : m_bytes(text.toUtf8())
{
}

Secret::~Secret()
{
    if (!m_bytes.isEmpty())
        sodium_memzero(m_bytes.data(), size_t(m_bytes.size()));
}

// detach forces a deep copy, so each Secret zeroes only its own buffer and never one still shared
// with another copy.
Secret::Secret(const Secret &o)
    : m_bytes(o.m_bytes)
{
    m_bytes.detach();
}

Secret &Secret::operator=(const Secret &o)
{
    if (this != &o) {
        // The old password bytes are zeroed before the buffer is given up.
        if (!m_bytes.isEmpty())
            sodium_memzero(m_bytes.data(), size_t(m_bytes.size()));
        m_bytes = o.m_bytes;
        m_bytes.detach();
    }
    return *this;
}

bool write(const QString &target, const QVector<NewEntry> &entries, const Secret &password,
           const std::function<bool(double)> &progress, QString *error)
{
    const QString shown = QDir::toNativeSeparators(target);
    // Checked before zip_open, so a build without AES fails before any archive is opened.
    if (!password.isEmpty() && !zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        return failWith(error, QStringLiteral("This build of libzip cannot encrypt archives"));
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(target).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za)
        return failWith(error, QStringLiteral("Cannot write %1: %2").arg(shown, codeText(code)));
    // zip_discard drops the archive without writing it, so the target keeps its previous content.
    // The message is formatted before za is freed.
    auto discard = [&](const QString &why) {
        const QString text = QStringLiteral("Cannot write %1: %2").arg(shown, why);
        zip_discard(za);
        return failWith(error, text);
    };
    for (const NewEntry &e : entries) {
        // The buffer source neither copies nor frees the bytes, and the file source (length -1,
        // meaning the whole file) is read only at zip_close. Both must therefore stay valid until
        // the close.
        zip_source_t *src = e.file.isEmpty()
                                ? zip_source_buffer(za, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0)
                                : zip_source_file(za, QFile::encodeName(e.file).constData(), 0, -1);
        if (!src)
            return discard(QString::fromLocal8Bit(zip_strerror(za)));
        // With ZIP_FL_OVERWRITE, a repeated name replaces the earlier entry instead of failing.
        const zip_int64_t idx = zip_file_add(za, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // A source that zip_file_add did not accept still belongs to the caller, so it is freed
        // here.
        if (idx < 0) {
            zip_source_free(src);
            return discard(QString::fromLocal8Bit(zip_strerror(za)));
        }
        // Level 1 is the fastest deflate level.
        if (zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1) < 0
            || (!password.isEmpty()
                && zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_AES_256, password.data()) < 0))
            return discard(QString::fromLocal8Bit(zip_strerror(za)));
    }
    Progress state{&progress};
    // A precision of 0.01 calls onProgress at each change of about one percent.
    zip_register_progress_callback_with_state(za, 0.01, onProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(za, onCancel, nullptr, &state);
    // libzip writes a temporary file beside the target and renames it over
    // the target only when the archive is whole.
    if (zip_close(za) < 0) {
        // After a failed zip_close, za is still open, so discard frees it. stopped tells a
        // caller's stop apart from a libzip failure.
        const QString why = state.stopped ? QStringLiteral("stopped") : QString::fromLocal8Bit(zip_strerror(za));
        return discard(why);
    }
    return true;
}

Reader::Reader() = default;

Reader::~Reader()
{
    if (m_zip)
        zip_discard(handle(m_zip));
}

bool Reader::open(const QString &file, QString *error)
{
    const QString shown = QDir::toNativeSeparators(file);
    int code = 0;
    // ZIP_CHECKCONS asks libzip for extra consistency checks of the archive while opening it.
    zip_t *za = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) {
        // Sorts the failure so a caller can tell a non-zip file from an unreadable one and from a
        // damaged archive.
        switch (code) {
        case ZIP_ER_NOZIP:
            m_openError = ReadError::NotZip;
            break;
        case ZIP_ER_NOENT:
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
        case ZIP_ER_MEMORY:
            m_openError = ReadError::Io;
            break;
        default:
            m_openError = ReadError::Damaged;
        }
        return failWith(error, QStringLiteral("Cannot read %1: %2").arg(shown, codeText(code)));
    }
    // m_zip is stored before the listing, so the destructor still discards the archive when an
    // entry fails below.
    m_zip = za;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Both name and size must be known, because find matches names and stream relies on the
        // declared size.
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) < 0 || !(st.valid & ZIP_STAT_NAME)
            || !(st.valid & ZIP_STAT_SIZE)) {
            m_openError = ReadError::Damaged;
            return failWith(error, QStringLiteral("%1: entry %2 cannot be read").arg(shown).arg(i));
        }
        EntryInfo e;
        e.name = QString::fromUtf8(st.name);
        e.size = st.size;
        e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        m_entries << e;
    }
    return true;
}

// A duplicated name counts as absent. For entries "a", "b", "a", a search for "a" sets found to 0,
// then meets index 2 and returns -1.
int Reader::find(const QString &name) const
{
    int found = -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name != name)
            continue;
        if (found >= 0)
            return -1; // twice: neither is trusted
        found = i;
    }
    return found;
}

ReadError Reader::stream(int index, const Secret &password, qint64 limit,
                         const std::function<bool(const char *, qint64)> &block, QString *error)
{
    if (!m_zip || index < 0 || index >= m_entries.size()) {
        failWith(error, QStringLiteral("No such entry"));
        return ReadError::Damaged;
    }
    const EntryInfo &e = m_entries[index];
    // The limit is checked against the declared size before anything is decompressed. A negative
    // limit means no limit, which is what extract passes.
    if (limit >= 0 && e.size > quint64(limit)) {
        failWith(error, QStringLiteral("%1 holds %2 bytes, more than %3").arg(e.name).arg(e.size).arg(limit));
        return ReadError::TooLarge;
    }
    zip_t *za = handle(m_zip);
    // An empty Secret passes nullptr, and libzip then reports NOPASSWD for an encrypted entry.
    zip_file_t *zf = zip_fopen_index_encrypted(za, zip_uint64_t(index), 0, password.data());
    if (!zf) {
        const int code = zip_error_code_zip(zip_get_error(za));
        failWith(error, QStringLiteral("%1: %2").arg(e.name, codeText(code)));
        // Clears the archive's error so a later call starts from a clean state.
        zip_error_clear(za);
        if (code == ZIP_ER_NOPASSWD)
            return ReadError::NoPassword;
        if (code == ZIP_ER_WRONGPASSWD)
            return ReadError::WrongPassword;
        return ReadError::Damaged;
    }
    // One 1 MiB buffer is reused for every block.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    quint64 total = 0;
    ReadError result = ReadError::None;
    for (;;) {
        const zip_int64_t got = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
        if (got < 0) {
            failWith(error, QStringLiteral("%1: %2").arg(e.name, QString::fromLocal8Bit(zip_file_strerror(zf))));
            result = ReadError::Damaged;
            break;
        }
        if (got == 0)
            break;
        total += quint64(got);
        // The declared size is the most that is ever written.
        if (total > e.size) {
            failWith(error, QStringLiteral("%1 is longer than the archive declares").arg(e.name));
            result = ReadError::Damaged;
            break;
        }
        if (!block(buffer.constData(), got)) {
            result = ReadError::Stopped;
            break;
        }
    }
    zip_fclose(zf);
    // Checked only after a clean end; a stop or a read error keeps its own result.
    if (result == ReadError::None && total != e.size) {
        failWith(error, QStringLiteral("%1 is shorter than the archive declares").arg(e.name));
        result = ReadError::Damaged;
    }
    return result;
}

ReadError Reader::read(int index, const Secret &password, qint64 limit, QByteArray *out, QString *error)
{
    // out is cleared first, but after a failure it may still hold the blocks read before it.
    out->clear();
    return stream(index, password, limit, [out](const char *data, qint64 n) {
        out->append(data, n);
        return true;
    }, error);
}

ReadError Reader::extract(int index, const Secret &password, const QString &file,
                          const std::function<void(const char *, qint64)> &sink,
                          const std::function<bool(double)> &progress, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        failWith(error, QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(file), f.errorString()));
        return ReadError::Io;
    }
    // Uses the declared size. For an entry of 4 MiB, the first 1 MiB block reports 0.25. A bad
    // index gives 0, and stream then returns Damaged.
    const double size = index >= 0 && index < m_entries.size() ? double(m_entries[index].size) : 0;
    qint64 done = 0;
    bool writeFailed = false;
    const ReadError r = stream(index, password, -1, [&](const char *data, qint64 n) {
        if (f.write(data, n) != n) {
            writeFailed = true;
            return false;
        }
        if (sink)
            sink(data, n);
        done += n;
        // When the size is zero, 1.0 is reported so there is no division by zero.
        return !progress || progress(size > 0 ? done / size : 1.0);
    }, error);
    f.close();
    // A failed write makes block return false, so stream reports Stopped; this turns it into Io
    // with the file's own error text.
    if (writeFailed) {
        failWith(error, QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(file), f.errorString()));
        return ReadError::Io;
    }
    return r;
}

} // namespace orv::zip
