/*
 * Builds and runs the Security window: a user combo with New and Delete, two password boxes, a
 * Private box, and three linked check lists. The lists are groups, the items of the current group,
 * and the operations of the current item. All three edit m_work, a working copy of the chosen
 * user's Permissions. Choosing a user reloads m_work and refills the lists from the top down
 * (fillGroups, then fillItems, then fillOperations). A check the user changes reaches m_work
 * through storeCheck only while m_filling is zero, since a nonzero m_filling marks a refill made
 * by the code. saveUser passes m_work, the boxes and the password state to users::saveUser and
 * closes the window when that succeeds.
 */
#include "UsersF.h"

#include "FormStyle.h"
#include "WorkBitBtn.h"
#include "shell/Rights.h"
#include "shell/Users.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

// kRightRole holds the right number of every entry. kGroupRole has two meanings: the group index
// on group entries, and the hasOperations flag on item entries, which fillOperations reads.
constexpr int kRightRole = Qt::UserRole;
constexpr int kGroupRole = Qt::UserRole + 1;

QListWidget *makeList(QWidget *parent, const char *name)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setMinimumSize(190, 260);
    return l;
}

// Every entry is user-checkable and carries its right. Callers build entries inside an m_filling
// bracket, so the itemChanged signal that setCheckState raises is not stored as a user's change.
QListWidgetItem *checkItem(QListWidget *list, const QString &text, int right, bool checked)
{
    auto *item = new QListWidgetItem(text, list);
    item->setData(kRightRole, right);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

TUsersF::TUsersF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    setObjectName(QStringLiteral("UsersF"));
    setWindowTitle(QStringLiteral("Security"));

    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("UserNameE"));
    m_user->setEditable(true);
    // Names typed into the combo are never added to its list; delete and save read the typed name
    // from currentText.
    m_user->setInsertPolicy(QComboBox::NoInsert);
    m_user->setMinimumWidth(200);
    m_new = new TWorkBitBtn(TWorkBtnType::btNew, this);
    m_new->setObjectName(QStringLiteral("NewB"));
    m_delete = new TWorkBitBtn(TWorkBtnType::btDelete, this);
    m_delete->setObjectName(QStringLiteral("DeleteB"));

    m_password1 = new QLineEdit(this);
    m_password1->setObjectName(QStringLiteral("Password1E"));
    m_password2 = new QLineEdit(this);
    m_password2->setObjectName(QStringLiteral("Password2E"));
    for (QLineEdit *e : {m_password1, m_password2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(50);
    }
    m_private = new QCheckBox(QString::fromLatin1(kPrivateCaption), this);
    m_private->setObjectName(QStringLiteral("PrivateC"));

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("User Name :"), this), 0, 0);
    top->addWidget(m_user, 0, 1, 1, 2);
    auto *userButtons = new QHBoxLayout;
    userButtons->addWidget(m_new);
    userButtons->addWidget(m_delete);
    userButtons->addStretch();
    top->addLayout(userButtons, 0, 3);
    top->addWidget(new QLabel(QStringLiteral("Password :"), this), 1, 0);
    top->addWidget(m_password1, 1, 1);
    top->addWidget(m_password2, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Security Level :"), this), 2, 0);
    top->addWidget(m_private, 2, 1);
    top->setColumnStretch(3, 1);

    m_groups = makeList(this, "GroupsL");
    m_items = makeList(this, "ItemsL");
    m_operations = makeList(this, "OperationsL");
    m_operations->setMinimumWidth(130);
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_groups, 2);
    lists->addWidget(m_items, 3);
    lists->addWidget(m_operations, 1);
    // The filter lets the numeric pad's plus and minus keys check or uncheck entries in all three
    // lists.
    for (QListWidget *l : {m_groups, m_items, m_operations})
        l->installEventFilter(this);

    m_full = new TWorkBitBtn(TWorkBtnType::btCustom, this);
    m_full->setObjectName(QStringLiteral("FullB"));
    m_full->setText(QStringLiteral("Get full Permissions"));
    m_clear = new TWorkBitBtn(TWorkBtnType::btCustom, this);
    m_clear->setObjectName(QStringLiteral("ClearB"));
    m_clear->setText(QStringLiteral("Clear Permission"));
    m_save = new TWorkBitBtn(TWorkBtnType::btSave, this);
    m_save->setObjectName(QStringLiteral("SaveB"));
    auto *close = new TWorkBitBtn(TWorkBtnType::btClose, this);
    close->setObjectName(QStringLiteral("CloseB"));

    QHBoxLayout *buttons = nullptr;
    QFrame *bottom = newButtonBar(&buttons);
    buttons->addWidget(m_full);
    buttons->addWidget(m_clear);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addWidget(bottom);
    resize(760, 520);

    applyLanguage();

    // textActivated fires only on user action, which is why refreshUsers calls chooseUser itself
    // after setCurrentIndex.
    connect(m_user, &QComboBox::textActivated, this, &TUsersF::chooseUser);
    connect(m_new, &QPushButton::clicked, this, &TUsersF::newUser);
    connect(m_delete, &QPushButton::clicked, this, &TUsersF::deleteUser);
    connect(m_save, &QPushButton::clicked, this, &TUsersF::saveUser);
    connect(m_full, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(m_clear, &QPushButton::clicked, this, [this] { setAll(false); });
    // Changing the current group refills the items, and changing the current item refills the
    // operations, so the three lists stay in step.
    connect(m_groups, &QListWidget::currentRowChanged, this, [this] { fillItems(); });
    connect(m_items, &QListWidget::currentRowChanged, this, [this] { fillOperations(); });
    // itemChanged also fires for checks set by code; storeCheck ignores those through m_filling.
    for (QListWidget *l : {m_groups, m_items, m_operations})
        connect(l, &QListWidget::itemChanged, this, &TUsersF::storeCheck);
    // clear() in chooseUser also raises textChanged; the m_filling guard keeps that from counting
    // as typing.
    for (QLineEdit *e : {m_password1, m_password2})
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (m_filling == 0)
                m_passwordTyped = true;
        });

    fillGroups();
    // Opens on the logged-in user when that name is in the list.
    refreshUsers(books().userName());
}

void TUsersF::refreshUsers(const QString &select)
{
    const QVector<users::UserInfo> all = users::listUsers(books());
    m_user->clear();
    // The first user is the default selection, or -1 when there are no users. A case-insensitive
    // match on select overrides it; for example, select "admin" picks an entry named "Admin". With
    // no match, the first user stays selected.
    int index = all.isEmpty() ? -1 : 0;
    for (int i = 0; i < all.size(); ++i) {
        m_user->addItem(all[i].name);
        if (!select.isEmpty() && all[i].name.compare(select, Qt::CaseInsensitive) == 0)
            index = i;
    }
    m_user->setCurrentIndex(index);
    // With no users this passes an empty name, so chooseUser shows an empty Permissions set.
    chooseUser(index >= 0 ? all[index].name : QString());
}

void TUsersF::chooseUser(const QString &name)
{
    users::UserInfo info;
    // An empty name or a failed lookup resets m_work to an empty Permissions and unchecks Private.
    const bool found = !name.isEmpty() && users::findUser(books(), name, &info);
    m_work = found ? info.rights : Permissions();
    m_private->setChecked(found && info.isPrivate());
    // The boxes start empty; a hint says the stored password stays until
    // something is typed, so any text at all can become the new password.
    const QString hint = found && info.hasPassword ? t(QStringLiteral("(unchanged)")) : QString();
    ++m_filling;
    for (QLineEdit *e : {m_password1, m_password2}) {
        e->clear();
        e->setPlaceholderText(hint);
    }
    --m_filling;
    // Set after the bracket, so the boxes count as untouched until the user types.
    m_passwordTyped = false;
    fillGroups();
}

void TUsersF::fillGroups()
{
    // Keeps the current group across the refill; qMax turns -1 (no selection) into row 0.
    const int row = qMax(0, m_groups->currentRow());
    ++m_filling;
    m_groups->clear();
    const QVector<RightGroup> &groups = securityGroups();
    for (int g = 0; g < groups.size(); ++g) {
        const RightGroup &group = groups[g];
        // A group with a negative right is shown checked whatever m_work holds.
        QListWidgetItem *item = checkItem(m_groups, t(group.caption), group.right,
                                          group.right < 0 || m_work.has(group.right));
        item->setData(kGroupRole, g);
        if (group.right < 0) // "Security": always checked, no right of its own
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    }
    --m_filling;
    // Clamps the kept row to the new count; for example, row 5 with 3 groups selects row 2. With
    // no groups the result is -1. The explicit fillItems call covers the case where setCurrentRow
    // changes nothing and so emits no signal.
    m_groups->setCurrentRow(qMin(row, int(m_groups->count()) - 1));
    fillItems();
}

void TUsersF::fillItems()
{
    const int row = qMax(0, m_items->currentRow());
    ++m_filling;
    m_items->clear();
    const int g = m_groups->currentRow();
    // Bounds check on the group index, because the current row is -1 when the group list is empty.
    if (g >= 0 && g < securityGroups().size()) {
        for (const RightItem &it : securityGroups()[g].items) {
            QListWidgetItem *item = checkItem(m_items, t(it.caption), it.right, m_work.has(it.right));
            item->setData(kGroupRole, it.hasOperations);
        }
    }
    --m_filling;
    // A row is selected only when items exist; otherwise currentItem is null and fillOperations
    // leaves the operations list empty.
    if (m_items->count() > 0)
        m_items->setCurrentRow(qMin(row, int(m_items->count()) - 1));
    fillOperations();
}

void TUsersF::fillOperations()
{
    ++m_filling;
    m_operations->clear();
    QListWidgetItem *item = m_items->currentItem();
    if (item && item->data(kGroupRole).toBool()) {
        // Operation rights are numbered right after their item's right. For example, an item right
        // of 40 with three captions gives 41, 42 and 43.
        const int base = item->data(kRightRole).toInt();
        const QStringList captions = operationCaptions();
        for (int i = 0; i < captions.size(); ++i)
            checkItem(m_operations, t(captions[i]), base + 1 + i, m_work.has(base + 1 + i));
    }
    --m_filling;
}

void TUsersF::storeCheck(QListWidgetItem *item)
{
    // Skips refills and non-checkable entries such as the Security group; negative rights are also
    // never stored.
    if (m_filling > 0 || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    const int right = item->data(kRightRole).toInt();
    if (right >= 0)
        m_work.set(right, item->checkState() == Qt::Checked);
}

void TUsersF::setAll(bool granted)
{
    m_work.setAll(granted);
    // Redrawing from the groups down shows the change in all three lists.
    fillGroups();
}

bool TUsersF::newUser()
{
    QString name;
    // Returns false, with nothing changed, when the name prompt is cancelled.
    if (!prompt().input(t(QStringLiteral("New User...")), t(QStringLiteral("Enter user name : ")), &name))
        return false;
    if (!users::newUser(books(), name))
        return false;
    // Selects the new user by the trimmed name.
    refreshUsers(name.trimmed());
    return true;
}

bool TUsersF::deleteUser()
{
    const QString name = m_user->currentText().trimmed();
    if (!users::deleteUser(books(), name))
        return false;
    // With no name given, the list falls back to its first user.
    refreshUsers();
    return true;
}

bool TUsersF::saveUser()
{
    users::UserEdit edit;
    edit.name = m_user->currentText().trimmed();
    edit.rights = m_work;
    edit.isPrivate = m_private->isChecked();
    edit.password1 = m_password1->text();
    edit.password2 = m_password2->text();
    edit.keepPassword = !m_passwordTyped;
    if (!users::saveUser(books(), edit))
        return false;
    // The window closes only when users::saveUser succeeds; on failure it stays open with the
    // edits intact.
    accept();
    return true;
}

bool TUsersF::eventFilter(QObject *watched, QEvent *event)
{
    // The numeric pad's "+" and "-" check and uncheck the current item.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *list = qobject_cast<QListWidget *>(watched);
        if (list && (key->modifiers() & Qt::KeypadModifier)
            && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)) {
            if (QListWidgetItem *item = list->currentItem(); item && (item->flags() & Qt::ItemIsUserCheckable))
                item->setCheckState(key->key() == Qt::Key_Plus ? Qt::Checked : Qt::Unchecked);
            // The key is consumed even when no checkable entry is current, so the list never sees
            // it.
            return true;
        }
    }
    return TDefForm::eventFilter(watched, event);
}

} // namespace orv
