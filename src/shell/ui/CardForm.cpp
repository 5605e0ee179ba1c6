/*
 * Runs card windows: the fields show one record of a CardTable, and a button bar walks the records
 * and creates, adds, modifies and deletes them. The table opens on first use and stays open once
 * open succeeds. After each record is shown or cleared, the field values are copied; isModified
 * compares against that copy, and every step that would lose typing first goes through
 * checkPendingChanges. m_seq is 0 for a new record: it decides whether Modify and Delete are
 * enabled and whether pending changes are saved as an add or a modify. An event filter on each
 * field handles Alt+arrows and Enter.
 */
#include "CardForm.h"

#include "FormStyle.h"
#include "shell/Rights.h"
#include "shell/SaveChanges.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv {

TCardForm::TCardForm(Shell &shell, const CardSpec &config, QWidget *parent)
    : TDefForm(shell, parent)
    , m_spec(config)
{
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("cardContent"));

    QHBoxLayout *bar = nullptr;
    // newButtonBar sets bar through the pointer to the layout of the frame it returns, and the
    // buttons below go into that layout.
    m_buttonBar = newButtonBar(&bar);

    auto make = [this](TWorkBtnType kind, const char *name) {
        auto *b = new TWorkBitBtn(kind, m_buttonBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setArabic(arabic());
        return b;
    };
    m_first = make(TWorkBtnType::btDown, "FirstB");
    m_prior = make(TWorkBtnType::btLeft, "PriorB");
    m_next = make(TWorkBtnType::btRight, "NextB");
    m_last = make(TWorkBtnType::btUp, "LastB");
    m_new = make(TWorkBtnType::btNew, "NewB");
    m_add = make(TWorkBtnType::btAdd, "AddB");
    m_modify = make(TWorkBtnType::btModify, "ModifyB");
    m_delete = make(TWorkBtnType::btDelete, "DeleteB");
    m_close = make(TWorkBtnType::btClose, "CloseB");

    bar->setContentsMargins(6, 6, 6, 6);
    // The navigation buttons sit on the left and the record actions on the right, with a stretch
    // between them.
    for (TWorkBitBtn *b : {m_first, m_prior, m_next, m_last})
        bar->addWidget(b);
    bar->addStretch();
    for (TWorkBitBtn *b : {m_new, m_add, m_modify, m_delete, m_close})
        bar->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The content takes all the extra height; the button bar keeps its own.
    layout->addWidget(m_content, 1);
    layout->addWidget(m_buttonBar);

    connect(m_first, &QPushButton::clicked, this, [this] { navigate(CardTable::Move::First); });
    connect(m_prior, &QPushButton::clicked, this, [this] { navigate(CardTable::Move::Prior); });
    connect(m_next, &QPushButton::clicked, this, [this] { navigate(CardTable::Move::Next); });
    connect(m_last, &QPushButton::clicked, this, [this] { navigate(CardTable::Move::Last); });
    connect(m_new, &QPushButton::clicked, this, [this] { newRecord(); });
    connect(m_add, &QPushButton::clicked, this, [this] { addRecord(); });
    connect(m_modify, &QPushButton::clicked, this, [this] { modifyRecord(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteRecord(); });

    // No stored record is shown yet, so Modify and Delete start disabled.
    setRecordShown(false);
}

TCardForm::~TCardForm() = default;

bool TCardForm::ensureTable()
{
    // The table is only kept after a successful open, so a failed open shows its error and is
    // tried again on the next call.
    if (m_table)
        return true;
    if (!books().isOpen())
        return false;
    auto table = std::make_unique<CardTable>(books(), m_spec.table, m_spec.keyField, m_spec.keyIndex);
    if (!m_spec.navIndex.isEmpty())
        table->setNavigation(m_spec.navIndex, m_spec.navRange);
    QString error;
    if (!table->open(&error)) {
        prompt().error(error);
        return false;
    }
    m_table = std::move(table);
    return true;
}

bool TCardForm::openCard(const QVariant &key)
{
    // Without the view right the window is not shown, and false comes back with no message.
    if (m_spec.viewRight >= 0 && !books().hasRight(m_spec.viewRight))
        return false;
    if (!ensureTable())
        return false;
    applyLanguage();
    show();
    raise();
    activateWindow();
    // An invalid key, or one whose text is empty, starts a new record without searching.
    if (key.isValid() && !key.toString().isEmpty() && m_table->find(key))
        showCurrent();
    else
        startNew();
    return true;
}

bool TCardForm::showKey(const QVariant &key)
{
    if (!ensureTable() || !m_table->find(key))
        return false;
    showCurrent();
    return true;
}

void TCardForm::addField(QWidget *field)
{
    m_fields << field;
    // Only fills an empty slot, so a setKeyWidget made before the first addField is kept.
    if (!m_keyWidget)
        m_keyWidget = field;
    field->installEventFilter(this);
    // An editable combo box's own line edit also gets the filter, since the keys go to it.
    if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
}

QVariant TCardForm::keyOnScreen() const
{
    return fieldValue(m_keyWidget);
}

QVariant TCardForm::fieldValue(const QWidget *field)
{
    if (auto *e = qobject_cast<const QLineEdit *>(field))
        return e->text();
    if (auto *c = qobject_cast<const QComboBox *>(field))
        return c->isEditable() ? QVariant(c->currentText()) : QVariant(c->currentIndex());
    if (auto *c = qobject_cast<const QCheckBox *>(field))
        return c->isChecked();
    if (auto *s = qobject_cast<const QSpinBox *>(field))
        return s->value();
    if (auto *s = qobject_cast<const QDoubleSpinBox *>(field))
        return s->value();
    if (auto *d = qobject_cast<const QDateTimeEdit *>(field))
        return d->dateTime();
    if (auto *t = qobject_cast<const QPlainTextEdit *>(field))
        return t->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(field))
        return t->toPlainText();
    return field ? field->property("value") : QVariant();
}

void TCardForm::clearField(QWidget *field)
{
    if (auto *e = qobject_cast<QLineEdit *>(field))
        e->clear();
    else if (auto *c = qobject_cast<QComboBox *>(field))
        c->isEditable() ? c->setEditText(QString()) : c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    else if (auto *c = qobject_cast<QCheckBox *>(field))
        c->setChecked(false);
    else if (auto *s = qobject_cast<QSpinBox *>(field))
        s->setValue(0);
    else if (auto *s = qobject_cast<QDoubleSpinBox *>(field))
        s->setValue(0);
    else if (auto *t = qobject_cast<QPlainTextEdit *>(field))
        t->clear();
    else if (auto *t = qobject_cast<QTextEdit *>(field))
        t->clear();
}

void TCardForm::clearFields()
{
    for (QWidget *f : std::as_const(m_fields))
        clearField(f);
}

void TCardForm::snapshot()
{
    m_snapshot.clear();
    for (QWidget *f : std::as_const(m_fields))
        m_snapshot << fieldValue(f);
}

bool TCardForm::isModified() const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (fieldValue(m_fields[i]) != m_snapshot.value(i))
            return true;
    return false;
}

void TCardForm::setRecordShown(bool shown)
{
    m_delete->setEnabled(shown);
    m_modify->setEnabled(shown);
}

void TCardForm::showCurrent()
{
    m_seq = m_table->currentSeq();
    readRecord(m_table->current());
    snapshot();
    // Modify and Delete stay disabled when the table reports seq 0.
    setRecordShown(m_seq != 0);
}

void TCardForm::startNew()
{
    m_seq = 0;
    clearFields();
    // Defaults are set before the snapshot, so a new record holding only its defaults is not seen
    // as changed.
    setDefaults();
    snapshot();
    setRecordShown(false);
    if (m_keyWidget)
        m_keyWidget->setFocus();
}

bool TCardForm::checkPendingChanges()
{
    if (!isModified())
        return true;
    // A new record is saved as "&Add" saves it; a shown one as "&Modify".
    return AskSaveChanges(books(), [this] { return m_seq != 0 ? modifyRecord() : addRecord(); });
}

bool TCardForm::navigate(CardTable::Move move)
{
    if (!ensureTable() || !checkPendingChanges())
        return false;
    // The pending changes are still dealt with first; an empty table then has nothing to walk.
    if (m_table->isEmpty())
        return false;
    if (!m_table->move(move, walkKey()))
        return false;
    showCurrent();
    return true;
}

bool TCardForm::newRecord()
{
    if (!checkPendingChanges())
        return false;
    startNew();
    return true;
}

bool TCardForm::validateKey(bool adding)
{
    const QVariant key = keyOnScreen();
    if (key.toString().trimmed().isEmpty()) {
        prompt().error(t(m_spec.emptyKeyMessage));
        if (m_keyWidget)
            m_keyWidget->setFocus();
        return false;
    }
    // holder is the seq of the record already holding this key, 0 for none. Adding refuses any
    // holder. Modifying refuses only another record: with seq 7 shown, a key held by 7 passes and
    // one held by 3 is refused.
    const int holder = m_table->seqOfKey(key);
    if (holder != 0 && (adding || holder != m_seq)) {
        prompt().error(t(m_spec.duplicateKeyMessage));
        if (m_keyWidget)
            m_keyWidget->setFocus();
        return false;
    }
    return validate(adding);
}

bool TCardForm::addRecord()
{
    if (!ensureTable())
        return false;
    // The right is checked before the key checks, so a user without it sees no message about the
    // key.
    if (m_spec.viewRight >= 0 && !requireRight(books(), right::addOf(m_spec.viewRight)))
        return false;
    if (!validateKey(true))
        return false;
    if (!m_table->add([this](CardRecord &r) { return writeRecord(r); }))
        return false;
    // After a successful add the window is cleared for the next record rather than showing the one
    // added.
    startNew();
    return true;
}

bool TCardForm::modifyRecord()
{
    if (!ensureTable() || m_seq == 0)
        return false;
    if (m_spec.viewRight >= 0 && !requireRight(books(), right::modifyOf(m_spec.viewRight)))
        return false;
    if (!validateKey(false))
        return false;
    if (!m_table->modify(m_seq, [this](CardRecord &r) { return writeRecord(r); }))
        return false;
    // Reads the record back, so the snapshot matches what was stored.
    showCurrent();
    return true;
}

bool TCardForm::deleteRecord()
{
    if (!ensureTable() || m_seq == 0)
        return false;
    if (m_spec.viewRight >= 0 && !requireRight(books(), right::deleteOf(m_spec.viewRight)))
        return false;
    // The card's own refusal comes before the confirmation, so a record that cannot go is never
    // asked about.
    if (!canDelete())
        return false;
    if (!prompt().confirmation(t(QStringLiteral("Are you sure Delete ?"))))
        return false;
    if (!m_table->remove(m_seq))
        return false;
    startNew();
    return true;
}

bool TCardForm::canClose()
{
    // With no table open the window never showed a record, so it closes without asking.
    return !m_table || checkPendingChanges();
}

void TCardForm::moveFocus(QWidget *from, bool forward)
{
    const int n = int(m_fields.size());
    int i = int(m_fields.indexOf(from));
    if (i < 0)
        return;
    for (int step = 0; step < n; ++step) {
        // Stepping back adds n - 1, which is -1 modulo n: with 4 fields, back from field 0 lands
        // on field 3. Disabled, hidden and unfocusable fields are skipped. The last of the n steps
        // lands on `from` again, so focus stays there when no other field qualifies.
        i = (i + (forward ? 1 : n - 1)) % n;
        QWidget *w = m_fields[i];
        if (w->isEnabled() && w->isVisibleTo(this) && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->selectAll();
            return;
        }
    }
}

bool TCardForm::navigationKey(QKeyEvent *key, Qt::KeyboardModifier modifier)
{
    // The keypad flag is ignored so keypad arrows count, but the other modifiers must equal
    // `modifier` exactly: Alt+Shift+Down is not a navigation key.
    if ((key->modifiers() & ~Qt::KeypadModifier) != modifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Down: navigate(CardTable::Move::First); return true;
    case Qt::Key_Left: navigate(CardTable::Move::Prior); return true;
    case Qt::Key_Right: navigate(CardTable::Move::Next); return true;
    case Qt::Key_Up: navigate(CardTable::Move::Last); return true;
    default: return false;
    }
}

void TCardForm::keyPressEvent(QKeyEvent *event)
{
    // Alt+arrows that reach the window itself rather than a field.
    if (!navigationKey(event, Qt::AltModifier))
        TDefForm::keyPressEvent(event);
}

bool TCardForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Before the field: a combo box would open its list on Alt+Down.
        if (navigationKey(key, Qt::AltModifier))
            return true;
        // Enter without Ctrl or Alt moves to the next field, and Shift+Enter to the previous one.
        // Enter with Ctrl or Alt, or a widget that is not a field, passes on to the base class.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QWidget *field = qobject_cast<QWidget *>(watched);
            if (field && !m_fields.contains(field))
                field = field->parentWidget(); // a combo box's own edit
            if (m_fields.contains(field)) {
                moveFocus(field, !(key->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
    }
    return TDefForm::eventFilter(watched, event);
}

} // namespace orv
