#pragma once

#include "LangForm.h"
#include "WorkBitBtn.h"
#include "shell/CardTable.h"

#include <QVariant>
#include <memory>

class QFrame;
class QKeyEvent;

namespace orv {

// What a card window is over: its table, key field and index, its view
// right v (Add v+1, Modify v+2, Delete v+3; -1 for none) and the messages
// refusing an empty or a taken key.
struct CardSpec {
    QString table;
    QString keyField;
    QString keyIndex;
    int viewRight = -1;
    QString emptyKeyMessage;
    QString duplicateKeyMessage;
    // First/Prior/Next/Last walk this index instead of keyIndex, within the
    // range its leading fields take from navRange (CardTable::setNavigation).
    QString navIndex = QString();
    QVariantList navRange = QVariantList();
};

// The card-window protocol, one base for every card and document window: a
// card only lays out its fields in content(), registers them, and reads,
// writes and checks its record.
class TCardForm : public TDefForm {
    Q_OBJECT
public:
    TCardForm(Shell &shell, const CardSpec &config, QWidget *parent = nullptr);
    ~TCardForm() override;

    // Only with the view right: shows the window, then the record with this
    // key, or a new record when there is none (or no key was given).
    bool openCard(const QVariant &key = QVariant());

    const CardSpec &config() const { return m_spec; }
    CardTable &table() { return *m_table; }
    // Seq of the record shown, 0 for a new one.
    int currentSeq() const { return m_seq; }
    // Any registered field differs from the record as read (or the defaults).
    bool isModified() const;
    QWidget *content() const { return m_content; }

    TWorkBitBtn *newButton() const { return m_new; }
    TWorkBitBtn *addButton() const { return m_add; }
    TWorkBitBtn *modifyButton() const { return m_modify; }
    TWorkBitBtn *deleteButton() const { return m_delete; }
    TWorkBitBtn *closeButton() const { return m_close; }
    TWorkBitBtn *firstButton() const { return m_first; }
    TWorkBitBtn *priorButton() const { return m_prior; }
    TWorkBitBtn *nextButton() const { return m_next; }
    TWorkBitBtn *lastButton() const { return m_last; }

    // The operations behind the buttons; each true when it went through.
    // A card whose saves run through its own document logic replaces the
    // last four.
    bool navigate(CardTable::Move move);
    bool newRecord();
    virtual bool addRecord();
    virtual bool modifyRecord();
    virtual bool deleteRecord();
    // "Save changes ?" when the fields changed: true when the action may go on.
    virtual bool checkPendingChanges();

    bool canClose() override;

protected:
    // Fields in the order Enter walks them; the first one is the key field
    // unless setKeyWidget() names another.
    void addField(QWidget *field);
    void setKeyWidget(QWidget *field) { m_keyWidget = field; }
    QWidget *keyWidget() const { return m_keyWidget; }

    virtual QVariant keyOnScreen() const;
    // What the navigation index needs after its range to stand on the record
    // shown: the key on screen unless the card says more.
    virtual QVariant walkKey() const { return keyOnScreen(); }
    // Shows the stored record with this key; false when there is none.
    bool showKey(const QVariant &key);
    // Empties every registered field; cards add their defaults in setDefaults().
    virtual void clearFields();
    virtual void setDefaults() {}
    virtual void readRecord(const CardRecord &record) = 0;
    virtual bool writeRecord(CardRecord &record) = 0;
    // The card's own checks after the key checks; shows its own message.
    virtual bool validate(bool adding)
    {
        Q_UNUSED(adding);
        return true;
    }
    // Refuses (with its own message) a record that other records refer to.
    virtual bool canDelete() { return true; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The arrows with the modifier walk the records: Down First, Left Prior,
    // Right Next, Up Last. True when the key was one of them.
    bool navigationKey(QKeyEvent *key, Qt::KeyboardModifier modifier);

    static QVariant fieldValue(const QWidget *field);
    static void clearField(QWidget *field);

private:
    bool ensureTable();
    bool validateKey(bool adding);
    void showCurrent();
    void startNew();
    void snapshot();
    void moveFocus(QWidget *from, bool forward);
    void setRecordShown(bool shown);

    CardSpec m_spec;
    std::unique_ptr<CardTable> m_table;
    QWidget *m_content = nullptr;
    QFrame *m_buttonBar = nullptr;
    QList<QWidget *> m_fields;
    QWidget *m_keyWidget = nullptr;
    QVector<QVariant> m_snapshot;
    int m_seq = 0;
    TWorkBitBtn *m_new = nullptr;
    TWorkBitBtn *m_add = nullptr;
    TWorkBitBtn *m_modify = nullptr;
    TWorkBitBtn *m_delete = nullptr;
    TWorkBitBtn *m_close = nullptr;
    TWorkBitBtn *m_first = nullptr;
    TWorkBitBtn *m_prior = nullptr;
    TWorkBitBtn *m_next = nullptr;
    TWorkBitBtn *m_last = nullptr;
};

} // namespace orv
