#pragma once

#include "LangForm.h"

class QLineEdit;
class QTableWidget;
class QPushButton;

namespace orv {

// "Dictionary": every source text with its English and Arabic display texts,
// a search box, and "&Save" writing the changed lines to the dictionary.
class TLangDicF : public TDefForm {
    Q_OBJECT
public:
    explicit TLangDicF(Shell &shell, QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    QLineEdit *searchEdit() const { return m_search; }
    QPushButton *saveButton() const { return m_save; }

    void reload();
    // Rows that do not hold the text (in any column, letter case ignored) are hidden.
    void search(const QString &text);
    bool save();
    bool isModified() const { return !m_changed.isEmpty(); }
    bool canClose() override;

private:
    QLineEdit *m_search = nullptr;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_save = nullptr;
    QSet<int> m_changed;
    bool m_filling = false;
};

} // namespace orv
