/*
 * Edits the translator's dictionary in a grid with Source, English and Arabic columns. reload()
 * copies every entry into the grid with Source read-only. Edited rows are collected in m_changed
 * through itemChanged, while m_filling keeps the grid's own filling from counting as edits.
 * search() hides the rows that do not match. save() writes the changed rows through the
 * translator, and canClose() offers to save pending edits.
 */
#include "LangDicF.h"

#include "FormStyle.h"
#include "WorkBitBtn.h"
#include "shell/SaveChanges.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv {

namespace {
// Columns follows the three real columns, so it is 3; it serves as both the column count and the
// loop bound.
enum Column { Source, English, Arabic, Columns };
}

TLangDicF::TLangDicF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    setObjectName(QStringLiteral("LangDicF"));
    setWindowTitle(QStringLiteral("Dictionary"));

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("SearchE"));
    m_search->setClearButtonEnabled(true);
    auto *searchLabel = new QLabel(QStringLiteral("Search :"), this);
    searchLabel->setBuddy(m_search);

    m_grid = new QTableWidget(0, Columns, this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Source"), QStringLiteral("English"), QStringLiteral("Arabic")});
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Source and English read left-to-right; Arabic follows the window's direction.
    style::setColumnLeftToRight(m_grid, Source);
    style::setColumnLeftToRight(m_grid, English);

    m_save = new TWorkBitBtn(TWorkBtnType::btSave, this);
    m_save->setObjectName(QStringLiteral("SaveB"));
    auto *close = new TWorkBitBtn(TWorkBtnType::btClose, this);
    close->setObjectName(QStringLiteral("CloseB"));

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search, 1);
    QHBoxLayout *buttons = nullptr;
    // newButtonBar() sets buttons through its out parameter, so it must run before buttons is
    // used.
    QFrame *bottom = newButtonBar(&buttons);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_grid, 1);
    layout->addWidget(bottom);
    resize(900, 600);

    // The captions and header labels are translated here, once; this also keeps the first show
    // from translating again.
    applyLanguage();
    reload();

    connect(m_search, &QLineEdit::textChanged, this, &TLangDicF::search);
    connect(m_save, &QPushButton::clicked, this, &TLangDicF::save);
    // itemChanged also fires for setItem() during reload(), hence the m_filling check; a row
    // edited several times is stored once in the set.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_filling)
            m_changed.insert(item->row());
    });
}

void TLangDicF::reload()
{
    m_filling = true;
    const QVector<Translator::Entry> entries = shell().translator.entries();
    // Items set into existing cells replace the old ones, which the table deletes.
    m_grid->setRowCount(int(entries.size()));
    for (int r = 0; r < entries.size(); ++r) {
        const Translator::Entry &e = entries[r];
        auto *source = new QTableWidgetItem(e.source);
        // Source is the dictionary key passed to setEntry(), so it is kept read-only.
        source->setFlags(source->flags() & ~Qt::ItemIsEditable);
        auto *english = new QTableWidgetItem(e.english);
        auto *arabicText = new QTableWidgetItem(e.arabic);
        m_grid->setItem(r, Source, source);
        m_grid->setItem(r, English, english);
        m_grid->setItem(r, Arabic, arabicText);
    }
    // Reloading drops any unsaved edits, because rows edited before the reload no longer match
    // what is now shown.
    m_changed.clear();
    m_filling = false;
    // Reapplies the current filter to the new rows.
    search(m_search->text());
}

void TLangDicF::search(const QString &text)
{
    // Blank or whitespace-only text shows every row. For example, " tab " matches "Tab" in any
    // column.
    const QString needle = text.trimmed();
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        bool show = needle.isEmpty();
        for (int c = 0; !show && c < Columns; ++c)
            show = m_grid->item(r, c)->text().contains(needle, Qt::CaseInsensitive);
        m_grid->setRowHidden(r, !show);
    }
}

bool TLangDicF::save()
{
    // Rows are written in the set's unspecified order. On the first failure it returns with
    // m_changed intact, so isModified() stays true; rows already written stay in the set and are
    // written again on the next save.
    for (int r : std::as_const(m_changed)) {
        QString error;
        if (!shell().translator.setEntry(m_grid->item(r, Source)->text(), m_grid->item(r, English)->text(),
                                         m_grid->item(r, Arabic)->text(), &error)) {
            prompt().error(t(QStringLiteral("Error in save record")) + QLatin1Char('\n') + error);
            return false;
        }
    }
    m_changed.clear();
    return true;
}

bool TLangDicF::canClose()
{
    // With no changed rows the window closes without asking.
    if (!isModified())
        return true;
    // The choice is left to AskSaveChanges, which is given save() as the action to run for saving.
    return AskSaveChanges(books(), [this] { return save(); });
}

} // namespace orv
