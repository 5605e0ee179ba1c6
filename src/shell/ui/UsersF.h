#pragma once

#include "LangForm.h"
#include "store/Codecs.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace orv {

// "Security": the users of the folder and their rights. The three check
// lists edit a working copy of the chosen user's rights; "&Save" hands it to
// the core with the password boxes and the "Private" box.
class TUsersF : public TDefForm {
    Q_OBJECT
public:
    explicit TUsersF(Shell &shell, QWidget *parent = nullptr);

    QComboBox *userCombo() const { return m_user; }
    QLineEdit *password1() const { return m_password1; }
    QLineEdit *password2() const { return m_password2; }
    QCheckBox *privateBox() const { return m_private; }
    QListWidget *groupList() const { return m_groups; }
    QListWidget *itemList() const { return m_items; }
    QListWidget *operationList() const { return m_operations; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *fullButton() const { return m_full; }
    QPushButton *clearButton() const { return m_clear; }

    const Permissions &working() const { return m_work; }

    void refreshUsers(const QString &select = QString());
    void chooseUser(const QString &name);
    bool newUser();
    bool deleteUser();
    bool saveUser();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillGroups();
    void fillItems();
    void fillOperations();
    void storeCheck(QListWidgetItem *item);
    void setAll(bool granted);

    QComboBox *m_user = nullptr;
    QLineEdit *m_password1 = nullptr;
    QLineEdit *m_password2 = nullptr;
    QCheckBox *m_private = nullptr;
    QListWidget *m_groups = nullptr;
    QListWidget *m_items = nullptr;
    QListWidget *m_operations = nullptr;
    QPushButton *m_new = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_full = nullptr;
    QPushButton *m_clear = nullptr;
    Permissions m_work;
    int m_filling = 0; // lists being filled: their changes are not the user's
    bool m_passwordTyped = false; // since the user was chosen: empty boxes then remove the password
};

} // namespace orv
