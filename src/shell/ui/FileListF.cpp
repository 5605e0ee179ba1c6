/*
 * A database picker over a fixed number of data list entries. The list file is loaded and defaults
 * are filled in, then the list is shown in an editable grid. The Directory edit mirrors the
 * current row's Path cell both ways, and m_syncing stops each side from echoing the other. Open
 * reads the grid back and records the chosen entry. Every close saves the list to the data list
 * file. Enter steps from cell to cell, through the event filter when no editor is open and through
 * the delegates' closeEditor when one is.
 */
#include "FileListF.h"

#include "FormStyle.h"
#include "WorkBitBtn.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {
// Column indexes in the order of the header labels. Columns is the column count.
enum Column { Alias, Path, Year, Name, Columns };
}

TFileListF::TFileListF(Shell &shell, Mode mode, int preselect, QWidget *parent)
    : TDefForm(shell, parent)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("FileListF"));
    setWindowTitle(QStringLiteral("Select Database"));
    m_list.load(shell.dataListFile());
    m_list.fillDefault(shell.programFolder, QDate::currentDate().year());

    m_grid = new QTableWidget(kRows, Columns, this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Alias"), QStringLiteral("Path"), QStringLiteral("Year"), QStringLiteral("Name")});
    m_grid->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    m_grid->setColumnWidth(Alias, 110);
    m_grid->setColumnWidth(Path, 300);
    m_grid->setColumnWidth(Year, 60);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any trigger, including typing, starts editing a cell.
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    // The filter sees the grid's key presses before the grid does.
    m_grid->installEventFilter(this);
    style::setColumnLeftToRight(m_grid, Path);
    style::setColumnLeftToRight(m_grid, Year);
    fillGrid();

    auto *dirLabel = new QLabel(QStringLiteral("Directory :"), this);
    m_directory = new QLineEdit(this);
    m_directory->setObjectName(QStringLiteral("DirectoryE"));
    m_directory->setProperty("pathEdit", true);
    m_directory->setMaxLength(DataList::kPathWidth - 1);
    dirLabel->setBuddy(m_directory);
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("BrowseB"));
    m_browse->setText(QStringLiteral("..."));
    style::setTag(m_browse, style::kTagUntranslated + 1);

    m_open = new TWorkBitBtn(TWorkBtnType::btCustom, this);
    m_open->setObjectName(QStringLiteral("OpenB"));
    m_open->setText(QStringLiteral("&Open"));
    m_open->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    // Because the grid's filter swallows Enter, the default button only fires from other widgets,
    // such as the Directory edit.
    m_open->setDefault(true);
    m_exit = new TWorkBitBtn(TWorkBtnType::btCustom, this);
    m_exit->setObjectName(QStringLiteral("ExitB"));
    m_exit->setText(QStringLiteral("&Exit"));
    m_exit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_newFolder = new TWorkBitBtn(TWorkBtnType::btCustom, this);
    m_newFolder->setObjectName(QStringLiteral("NewFolderB"));
    m_newFolder->setText(QStringLiteral("New &Folder"));
    m_newFolder->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));

    auto *dirRow = new QHBoxLayout;
    dirRow->addWidget(dirLabel);
    dirRow->addWidget(m_directory, 1);
    dirRow->addWidget(m_browse);

    QHBoxLayout *buttons = nullptr;
    QFrame *bottom = newButtonBar(&buttons);
    buttons->addWidget(m_newFolder);
    buttons->addStretch();
    buttons->addWidget(m_open);
    buttons->addWidget(m_exit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(dirRow);
    layout->addWidget(bottom);
    resize(820, 520);

    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The guard stops the textChanged handler from writing this text back into the cell.
        m_syncing = true;
        m_directory->setText(m_grid->item(row, Path) ? m_grid->item(row, Path)->text() : QString());
        m_syncing = false;
    });
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Only Path edits on the current row are mirrored. fillGrid sets m_syncing, so loading the
        // grid does not reach the edit.
        if (item->column() == Path && item->row() == currentRow() && !m_syncing) {
            m_syncing = true;
            m_directory->setText(item->text());
            m_syncing = false;
        }
    });
    connect(m_directory, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_syncing)
            return;
        m_syncing = true;
        // Typing, browsing or a new folder in the Directory edit all land here and write the
        // current row's Path cell.
        m_grid->item(currentRow(), Path)->setText(text);
        m_syncing = false;
    });
    // Enter in a cell's editor commits it and moves on as well.
    QSet<QAbstractItemDelegate *> delegates{m_grid->itemDelegate()};
    for (int c = 0; c < Columns; ++c)
        if (QAbstractItemDelegate *d = m_grid->itemDelegateForColumn(c))
            delegates << d;
    for (QAbstractItemDelegate *d : std::as_const(delegates))
        connect(d, &QAbstractItemDelegate::closeEditor, this, [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
            // An editor closed by Enter sends SubmitModelCache, so only Enter triggers the move to
            // the next cell.
            if (hint == QAbstractItemDelegate::SubmitModelCache)
                moveToNextCell();
        });
    connect(m_browse, &QToolButton::clicked, this, &TFileListF::browse);
    connect(m_open, &QPushButton::clicked, this, &TFileListF::openSelected);
    connect(m_newFolder, &QPushButton::clicked, this, &TFileListF::newFolder);
    connect(m_exit, &QPushButton::clicked, this, &TFileListF::reject);

    // preselect is a 1-based entry number. Out of range it falls back to the first row. For
    // example, preselect 3 selects row 2.
    const int row = preselect >= 1 && preselect <= kRows ? preselect - 1 : 0;
    m_grid->setCurrentCell(row, Alias);
    applyLanguage();
}

void TFileListF::fillGrid()
{
    m_syncing = true;
    // Row r shows entry r + 1. An empty entry with year 0 shows a blank year instead of "0".
    for (int r = 0; r < kRows; ++r) {
        const DataListEntry e = m_list.entry(r + 1);
        const QString texts[Columns] = {e.alias, e.path, e.isEmpty() && e.year == 0 ? QString() : QString::number(e.year),
                                        e.name};
        for (int c = 0; c < Columns; ++c) {
            m_grid->setItem(r, c, new QTableWidgetItem(texts[c]));
        }
    }
    m_syncing = false;
}

void TFileListF::readGrid()
{
    // The current cell is restored afterwards. The change also fires currentCellChanged, which
    // resyncs the Directory edit.
    if (const QModelIndex cell = m_grid->currentIndex(); cell.isValid()) {
        // Leaving the cell commits an open editor.
        m_grid->setCurrentIndex(QModelIndex());
        m_grid->setCurrentIndex(cell);
    }
    for (int r = 0; r < kRows; ++r) {
        DataListEntry e;
        // Alias and name are cut to fit but not trimmed. The path is trimmed and cut. A year that
        // is not a number reads as 0.
        e.alias = m_grid->item(r, Alias)->text().left(DataList::kAliasWidth - 1);
        e.path = m_grid->item(r, Path)->text().trimmed().left(DataList::kPathWidth - 1);
        e.year = m_grid->item(r, Year)->text().trimmed().toInt();
        e.name = m_grid->item(r, Name)->text().left(DataList::kNameWidth - 1);
        m_list.setEntry(r + 1, e);
    }
}

bool TFileListF::editorOpen() const
{
    const QWidget *focus = m_grid->focusWidget();
    // An open editor is a focused descendant of the grid other than the grid itself.
    return focus && focus != m_grid && m_grid->isAncestorOf(focus);
}

void TFileListF::moveToNextCell()
{
    int row = m_grid->currentRow();
    int col = m_grid->currentColumn() + 1;
    // After the last column the move goes to column 0 of the next row. The last row wraps to its
    // own first column.
    if (col >= Columns) {
        col = 0;
        row = qMin(row + 1, kRows - 1);
    }
    m_grid->setCurrentCell(row, col);
}

int TFileListF::currentRow() const
{
    // Gives row 0 when no cell is current (-1).
    return qMax(0, m_grid->currentRow());
}

void TFileListF::browse()
{
    // Starts in the typed directory, or in the program folder when it is empty.
    const QString start = m_directory->text().isEmpty() ? shell().programFolder : m_directory->text();
    const QString dir = QFileDialog::getExistingDirectory(this, t(QStringLiteral("Directory :")), start);
    if (!dir.isEmpty())
        m_directory->setText(QDir::toNativeSeparators(dir));
}

bool TFileListF::openSelected()
{
    readGrid();
    // Entries are 1-based, and a row with an empty path cannot be opened.
    const int number = currentRow() + 1;
    const DataListEntry e = m_list.entry(number);
    if (e.path.isEmpty()) {
        prompt().error(t(QStringLiteral("Select path.")));
        return false;
    }
    m_choice.number = number;
    m_choice.entry = e;
    accept();
    return true;
}

bool TFileListF::newFolder()
{
    QString name;
    if (!prompt().input(t(QStringLiteral("New Folder...")), t(QStringLiteral("Enter new folder name : ")), &name))
        return false;
    name = name.trimmed();
    if (name.isEmpty())
        return false;
    const QString base = m_directory->text().trimmed().isEmpty() ? shell().programFolder : m_directory->text();
    // The new folder goes under the typed directory, or under the program folder when none is
    // typed. mkpath also creates any missing parent folders.
    const QString path = QDir(base).filePath(name);
    if (!QDir().mkpath(path)) {
        prompt().error(t(QStringLiteral("Can not create folder.")) + QLatin1Char('\n') + QDir::toNativeSeparators(path));
        return false;
    }
    // Setting the edit also writes the path into the current row through the textChanged handler.
    m_directory->setText(QDir::toNativeSeparators(QDir::cleanPath(path)));
    return true;
}

void TFileListF::done(int result)
{
    // "&Open" closes with OK; any other way out at start-up ends the program.
    if (result != QDialog::Accepted && m_mode == Mode::StartUp
        && !prompt().question(t(QStringLiteral("Close program ?"))))
        return;
    // Reached on every close, including Exit. A failed save is reported, but the dialog still
    // closes.
    readGrid();
    QString error;
    if (!m_list.save(shell().dataListFile(), &error))
        prompt().error(error);
    TDefForm::done(result);
}

bool TFileListF::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves to the next cell, from the last column to the next row;
    // in an open editor the delegate's close does it.
    if (watched == m_grid && event->type() == QEvent::KeyPress && !editorOpen()) {
        // Returning true swallows Enter, so the grid does not act on the key itself.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            moveToNextCell();
            return true;
        }
    }
    return TDefForm::eventFilter(watched, event);
}

} // namespace orv
