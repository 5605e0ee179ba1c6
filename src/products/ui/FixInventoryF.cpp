/*
 * Runs a stock count window: a StockCount kept in the books' data folder collects scanned codes
 * against a snapshot of stock, and the grid redraws its counted rows after each change. The
 * constructor loads the stored files, "&Load" retakes the snapshot, each Enter in "Code :" scans
 * and saves the counts at once, and closing saves them again. "&Display" copies the criteria
 * chosen below the grid into m_running, which the report's OnPrepare hands to FillCountReport, so
 * changing the combos after a run does not alter that run's report.
 */
#include "FixInventoryF.h"

#include "accounts/Inquiry.h"
#include "reports/ReportText.h"
#include "reports/ui/NordaRepF.h"
#include "reports/ui/ReportCriteria.h"
#include "shell/BooksTables.h"
#include "shell/Rights.h"
#include "shell/ui/FormStyle.h"
#include "store/Cursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orv {

namespace {
// The right open() requires before it creates the window.
constexpr int kFixInventoryRight = 125;
} // namespace

TFixInventoryF::TFixInventoryF(Shell &shell, QWidget *parent)
    : TCashReportForm(shell, parent), m_count(shell.books.dataPath())
{
    setObjectName(QStringLiteral("FixInventoryF"));
    setWindowTitle(QStringLiteral("Fix Inventory"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    root->addLayout(form);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("CodeE"));
    m_code->setMaxLength(9);
    form->addRow(new QLabel(QStringLiteral("Code :"), this), m_code);

    m_grid = new QTableWidget(0, 4, this);
    m_grid->setObjectName(QStringLiteral("CountTbl"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("[]"), t(QStringLiteral("Code")), t(QStringLiteral("Qty")),
                                       t(QStringLiteral("Status"))});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    root->addWidget(m_grid, 1);

    auto *criteria = new QFormLayout;
    root->addLayout(criteria);
    m_check = new QLineEdit(this);
    m_check->setObjectName(QStringLiteral("CheckE"));
    criteria->addRow(new QLabel(QStringLiteral("Check :"), this), m_check);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("KindC"));
    // The last entry, "All", is picked in the constructor and read by criteria() as no kind
    // filter.
    m_kind->addItems(prodKindNames() << QStringLiteral("All"));
    criteria->addRow(new QLabel(QStringLiteral("Kind :"), this), m_kind);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("TypeC"));
    // The blank first entry carries 0, which criteria() passes on as the product class; each class
    // row follows with its Seq as data.
    m_type->addItem(QString(), 0);
    Cursor classes(books().db(), QStringLiteral("FileProdClass"));
    if (classes.open())
        for (bool on = classes.first(); on; on = classes.next()) {
            const int seq = classes.asInt(QStringLiteral("Seq"));
            m_type->addItem(ProductClassName(books(), seq), seq);
        }
    style::setTag(m_type, style::kTagUntranslatedItems);
    criteria->addRow(new QLabel(QStringLiteral("Type :"), this), m_type);
    m_carat = new QComboBox(this);
    m_carat->setObjectName(QStringLiteral("CaratC"));
    // Carat names are taken in order until the first empty one, at most 101 of them, so a combo
    // index is the carat's number; "All" goes after them.
    for (int i = 0; i <= 100; ++i) {
        const QString name = books().settings().block.carat(i).name;
        if (name.isEmpty())
            break;
        m_carat->addItem(name);
    }
    m_carat->addItem(t(QStringLiteral("All")));
    style::setTag(m_carat, style::kTagUntranslatedItems);
    criteria->addRow(new QLabel(QStringLiteral("Carat :"), this), m_carat);
    m_options = criteriaCheckList(this, "OptionsL", countOptionCaptions());
    // The first option, read by criteria() as checkedOnly, starts unchecked.
    m_options->item(0)->setCheckState(Qt::Unchecked);
    m_options->setMaximumHeight(40);
    root->addWidget(m_options);

    auto *buttons = new QHBoxLayout;
    auto *loadB = new QPushButton(QStringLiteral("&Load"), this);
    loadB->setObjectName(QStringLiteral("LoadB"));
    auto *saveB = new QPushButton(QStringLiteral("&Save"), this);
    saveB->setObjectName(QStringLiteral("SaveB"));
    buttons->addWidget(loadB);
    buttons->addWidget(saveB);
    buttons->addStretch();
    root->addLayout(buttons);
    addDisplayBar(root);
    // The Enter that ends a scan must not go on to press a button as well.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->window() == this) {
            b->setDefault(false);
            b->setAutoDefault(false);
        }

    connect(loadB, &QPushButton::clicked, this, &TFixInventoryF::load);
    connect(saveB, &QPushButton::clicked, this, &TFixInventoryF::save);
    // A scanner types the code and Enter, like the keyboard.
    connect(m_code, &QLineEdit::returnPressed, this, [this] {
        const QString code = m_code->text();
        m_code->clear();
        // The field is emptied before counting, so the next scan starts clean even when this one
        // fails.
        countCode(code);
    });
    connect(m_check, &QLineEdit::returnPressed, this, [this] { checkCode(m_check->text()); });
    // Reads m_running, not the combos, so the report follows the criteria captured by display().
    report().OnPrepare = [this](TNordaRep &r) { FillCountReport(books(), m_count, m_running, &r); };
    setDoubleClick(raItemCard);

    QString error;
    // A failed load is reported, but the window still opens and shows whatever the count holds.
    if (!m_count.loadFiles(&error))
        prompt().error(error);
    // Kind and carat start on "All", so the first report filters on neither.
    m_kind->setCurrentIndex(m_kind->count() - 1);
    m_carat->setCurrentIndex(m_carat->count() - 1);
    showCounts();
    applyLanguage();
    resize(460, 560);
    m_code->setFocus();
}

TFixInventoryF *TFixInventoryF::open(Shell &shell)
{
    // Without the right no window is created and the caller gets nullptr.
    if (!requireRight(shell.books, kFixInventoryRight))
        return nullptr;
    auto *f = new TFixInventoryF(shell, shell.mainWindow);
    f->show();
    return f;
}

void TFixInventoryF::load()
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // The answer is passed to takeSnapshot as whether the collected data is cleared.
    const bool clear = prompt().question(t(QStringLiteral("Are you sure you want to clear collected data ?.")));
    m_count.takeSnapshot(books(), clear);
    QApplication::restoreOverrideCursor();
    showCounts();
    prompt().information(t(QStringLiteral("Inventory updated.")));
}

void TFixInventoryF::save()
{
    // An earlier saved snapshot is overwritten only after the user confirms; with none saved the
    // save runs without asking.
    if (m_count.snapshotSaved() &&
        !prompt().question(t(QStringLiteral("There is already saved file.")) + QLatin1Char('\n') +
                           t(QStringLiteral("Are you sure?"))))
        return;
    QString error;
    if (!m_count.saveSnapshot(&error))
        prompt().error(error);
}

void TFixInventoryF::countCode(const QString &code)
{
    // Blank or all-space input is ignored, so a stray Enter neither reports an error nor saves.
    if (code.trimmed().isEmpty())
        return;
    // An unknown code shows an error and neither saves nor redraws.
    if (!m_count.scan(code)) {
        prompt().error(t(QStringLiteral("Item not found.")));
        return;
    }
    // Saved at once: a crash or power cut keeps every scan.
    QString error;
    if (!m_count.saveCounts(&error))
        prompt().error(error);
    showCounts();
}

void TFixInventoryF::checkCode(const QString &code)
{
    // A negative quantity shows nothing; zero and above are reported.
    const int qty = m_count.countedQty(code);
    if (qty >= 0)
        prompt().information(t(QStringLiteral("Available Qty :")) + QLatin1Char(' ') + QString::number(qty));
}

void TFixInventoryF::showCounts()
{
    const QVector<CountRow> &rows = m_count.counts();
    // The grid is rebuilt whole from counts() on each call; the first column numbers the rows from
    // 1.
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList cells{QString::number(r + 1), rows[r].Code, QString::number(rows[r].Qty),
                                QString::number(rows[r].Status)};
        for (int c = 0; c < 4; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Rows whose Status is 1 are painted red across all four cells.
            if (rows[r].Status == 1)
                item->setBackground(Qt::red);
            m_grid->setItem(r, c, item);
        }
    }
    // Keeps the grid's last row in view.
    if (!rows.isEmpty())
        m_grid->scrollToBottom();
}

CountReportCriteria TFixInventoryF::criteria() const
{
    CountReportCriteria c;
    // The last entry of each combo is "All" and maps to -1; e.g. with three kinds plus "All",
    // index 3 gives -1 while index 1 gives 1.
    c.kind = m_kind->currentIndex() == m_kind->count() - 1 ? -1 : m_kind->currentIndex();
    // The blank type entry gives 0.
    c.productClass = m_type->currentData().toInt();
    c.carat = m_carat->currentIndex() == m_carat->count() - 1 ? -1 : m_carat->currentIndex();
    c.checkedOnly = m_options->item(0)->checkState() == Qt::Checked;
    return c;
}

bool TFixInventoryF::display()
{
    // Captured before execute(), because OnPrepare reads m_running while the report is prepared.
    m_running = criteria();
    DeclareCountReport(books(), &report());
    execute();
    return true;
}

void TFixInventoryF::closeEvent(QCloseEvent *event)
{
    QString error;
    // Counts are saved on every close; a failure is shown, but the window still closes.
    if (!m_count.saveCounts(&error))
        prompt().error(error);
    TCashReportForm::closeEvent(event);
}

TCashReportForm::RowData TFixInventoryF::rowData(const QString &lineText) const
{
    RowData d;
    d.itemKind = 102; // the product card
    // The line's first field is taken as the product code to open on a double click.
    d.itemCode = TNordaRep::field(TLine{lineText}, 0);
    return d;
}

} // namespace orv
