/*
 * Shared pieces for the documents that "orvanel-cli post" saves: a prompt that answers a save's
 * questions from the document's "answers" list, a guard that installs that prompt on the books for
 * one save, a reader that turns JSON members into record fields and item or account references,
 * and the JSON line printed on success. A poster reads members with Fields, builds an AnswerPrompt
 * from readAnswers, holds a PromptSwap while saving, and ends with printSaved. The prompt throws
 * Unanswered out of the save, so the save has to run inside a try block that catches it.
 */
#pragma once

// What the documents of "orvanel-cli post" share: the answers to a save's
// questions, members read into records, and the printed result.

#include "CliIo.h"
#include "CliReader.h"

#include "invoices/Invoice.h"
#include "posting/ProductCost.h"
#include "posting/StockCards.h"
#include "shell/Books.h"
#include "shell/ConsolePrompt.h"
#include "store/Cursor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

namespace orv::cli {

// Writes the object as one compact JSON line through out() and flushes at once, so whoever reads
// the output sees each result as soon as it is printed.
inline void print(const QJsonObject &o)
{
    out() << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) << '\n';
    out().flush();
}

// ---- answers ----------------------------------------------------------------

struct Unanswered {
    // The question left without a usable answer, and the reason, which the catching poster puts
    // into its refusal message.
    QString question;
    QString why;
};

// Answers every question from the document's list, in order. A question
// with no answer left, or an answer the question does not offer, stops the
// save (thrown through it, so its transaction rolls back).
class AnswerPrompt : public ConsolePrompt {
public:
    explicit AnswerPrompt(QStringList answers)
        : m_answers(std::move(answers))
    {
    }

    // Once an answer has been refused, errors the save reports while it unwinds are not shown, so
    // the only message left is the poster's refusal naming the question.
    void error(const QString &text) override
    {
        if (!m_stopped)
            ConsolePrompt::error(text);
    }
    // Questions and confirmations both accept only yes or no, and anything but yes counts as no.
    bool question(const QString &text) override
    {
        return next(text, {QStringLiteral("yes"), QStringLiteral("no")}) == QLatin1String("yes");
    }
    bool confirmation(const QString &text) override
    {
        return next(text, {QStringLiteral("yes"), QStringLiteral("no")}) == QLatin1String("yes");
    }
    // An answer that got past next is one of the three offered, so anything that is neither yes
    // nor no is cancel.
    Answer choice(const QString &text) override
    {
        const QString a = next(text, {QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("cancel")});
        return a == QLatin1String("yes") ? Answer::Yes : a == QLatin1String("no") ? Answer::No : Answer::Cancel;
    }
    AllAnswer choiceToAll(const QString &text) override
    {
        const QString a = next(text, {QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("yes to all"),
                                      QStringLiteral("no to all")});
        if (a == QLatin1String("yes"))
            return AllAnswer::Yes;
        if (a == QLatin1String("no"))
            return AllAnswer::No;
        return a == QLatin1String("yes to all") ? AllAnswer::YesToAll : AllAnswer::NoToAll;
    }

private:
    // Takes the next answer from the front of the list, trimmed and lower-cased, so " Yes "
    // matches yes. Both failures set m_stopped before throwing so that error() goes quiet. An
    // accepted answer is echoed with its question on err(), which leaves a trace of what was
    // answered.
    QString next(const QString &text, const QStringList &offered)
    {
        if (m_answers.isEmpty()) {
            m_stopped = true;
            throw Unanswered{text, QStringLiteral("no answer is left in \"answers\"")};
        }
        const QString a = m_answers.takeFirst().trimmed().toLower();
        if (!offered.contains(a)) {
            m_stopped = true;
            throw Unanswered{text, QStringLiteral("the answer \"%1\" is not one of: %2")
                                       .arg(a, offered.join(QStringLiteral(", ")))};
        }
        err() << a << ": " << text << Qt::endl;
        return a;
    }

    // Answers still unused, consumed from the front in the order the save asks.
    QStringList m_answers;
    bool m_stopped = false;
};

// The books' prompt for the time of one save.
class PromptSwap {
public:
    // m_old is bound before setPrompt replaces the books' prompt, so the destructor can put that
    // same prompt back.
    PromptSwap(Books &books, Prompt &prompt)
        : m_books(books)
        , m_old(books.prompt())
    {
        // The books translate through their prompt: keep the dictionary.
        Prompt &old = m_old;
        // The lambda captures the old prompt by reference, so the new prompt translates with the
        // books' dictionary for as long as the old prompt exists.
        prompt.setTranslator([&old](const QString &t) { return old.tr(t); });
        books.setPrompt(prompt);
    }
    // Restores the books' own prompt when the scope ends, including when Unanswered is thrown
    // through the save.
    ~PromptSwap() { m_books.setPrompt(m_old); }

private:
    Books &m_books;
    Prompt &m_old;
};

// ---- members ----------------------------------------------------------------

class Fields : public JsonReader {
public:
    using JsonReader::JsonReader;
    // The plain-pointer forms read a member into a variable. The templated forms below read into
    // the record member of the same name.
    void text(const char *name, QString *out, int maxChars) { string(name, out, maxChars); }
    void whole(const char *name, int *out, qint64 lo, qint64 hi) { integer(name, out, lo, hi); }
    void flag(const char *name, bool *out) { boolean(name, out); }
    template <typename R>
    void text(R &rec, const char *name, int maxChars)
    {
        string(rec, name, maxChars);
    }
    template <typename R>
    void whole(R &rec, const char *name, qint64 lo, qint64 hi)
    {
        integer(rec, name, lo, hi);
    }
    template <typename R>
    void flag(R &rec, const char *name)
    {
        boolean(rec, name);
    }
    template <typename R>
    void account(R &rec, const char *name)
    {
        // Reads only when field finds an int member of that name in the record.
        if (int *p = field<int>(rec, name))
            account(name, p);
    }
    template <typename R>
    void item(R &rec, const char *name, int itemsType)
    {
        if (int *p = field<int>(rec, name))
            item(name, itemsType, p);
    }

    // Documents take partial accounts only.
    void account(const char *name, int *out) { JsonReader::account(name, out, Accounts::PartialOnly); }
    // A gold card (items type 0), diamond card (1), product (2) or product
    // under construction (3), by Seq or by code.
    void item(const char *name, int itemsType, int *out)
    {
        // A missing or null member leaves *out as it was.
        const QJsonValue v = value(name);
        if (v.isUndefined() || v.isNull())
            return;
        static const char *const what[] = {"gold card", "item card", "product", "product under construction"};
        // qBound keeps the index inside the four names, so an out-of-range itemsType still gets a
        // label for its message.
        const QString kind = QLatin1String(what[qBound(0, itemsType, 3)]);
        // A string is a code looked up on CodeIdx. When isProductItems holds, the lookup goes to
        // FilePrd, whose first key part tells products under construction (itemsType 3) from the
        // rest. Gold cards use FileGld and every other type uses FileDmd.
        if (v.isString()) {
            const bool product = isProductItems(itemsType);
            Cursor c(m_books.db(), product ? QStringLiteral("FilePrd") : itemsType == 0 ? QStringLiteral("FileGld")
                                                                                     : QStringLiteral("FileDmd"),
                     QStringLiteral("CodeIdx"));
            const QVariantList key = product ? QVariantList{itemsType == 3, v.toString()} : QVariantList{v.toString()};
            if (!c.open() || !c.findKey(key))
                return bad(name, QStringLiteral("names no %1: none has the code %2").arg(kind, v.toString()));
            *out = c.asInt(QStringLiteral("Seq"));
            return;
        }
        // Otherwise the value must be a Seq from 1 up to the 32-bit maximum. The record is read to
        // show that it exists. For products, UndCons must also match itemsType 3, so a finished
        // product's Seq given for type 3 is refused.
        int seq = 0;
        whole(name, &seq, 1, std::numeric_limits<qint32>::max());
        if (!ok())
            return;
        TGoldRec g;
        TDiamondRec d;
        TProdRec p;
        const bool found = itemsType == 0   ? ReadGold(m_books, seq, &g)
                           : itemsType == 1 ? ReadDiamond(m_books, seq, &d)
                                            : ReadProduct(m_books, &p, seq) && p.UndCons == (itemsType == 3);
        if (!found)
            return bad(name, QStringLiteral("names no %1: none has the Seq %2").arg(kind).arg(seq));
        *out = seq;
    }
};

// Missing or null answers give an empty list, which means the first question the save asks stops
// it. Elements are appended even after a non-text one; the false result tells the caller to drop
// them. A non-array gives an empty loop and false.
inline bool readAnswers(const QJsonObject &doc, QStringList *out, QString *error)
{
    const QJsonValue v = doc.value(QStringLiteral("answers"));
    if (v.isUndefined() || v.isNull())
        return true;
    bool ok = v.isArray();
    for (const QJsonValue &a : v.toArray()) {
        ok = ok && a.isString();
        *out << a.toString();
    }
    if (!ok)
        *error = QStringLiteral("answers must be a list of texts: \"yes\", \"no\", \"cancel\", \"yes to all\" "
                                "or \"no to all\"");
    return ok;
}

// The members of a record the command line keeps: every member its
// binding names but those a document may give.
inline QStringList keptMembers(const QStringList &all, const QStringList &given)
{
    // Example: with all = Seq, Kind, Num, Amount and given = Kind, Num, the kept list is Seq,
    // Amount.
    QStringList kept;
    for (const QString &name : all)
        if (!given.contains(name))
            kept << name;
    return kept;
}

// The document's answer: what was saved, with the named members of the record.
template <typename R>
void printSaved(const char *document, const QString &action, const R &rec, const QStringList &members)
{
    // The binding writes only the listed members, and then document and action are inserted,
    // replacing any member with either name.
    QJsonObject o = bindingOf<R>().toJson(rec, members);
    o.insert(QStringLiteral("document"), QLatin1String(document));
    o.insert(QStringLiteral("action"), action);
    print(o);
}

} // namespace orv::cli
