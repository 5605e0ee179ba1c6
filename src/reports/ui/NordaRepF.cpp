/*
 * Shows a filled report in a table window. NordaRepModel holds only row and column counts and
 * reads every cell from the shared TNordaRep on demand, so sync or resetAll must follow any change
 * to the report. RuleDelegate draws rules and frames over the cells from each line's Kind and
 * Color. TNordaRepF builds the title panel, grid and button bar; Execute hides the owner and calls
 * run, which hooks OnLinesAdded so linesAdded keeps the grid in step while prepare fills the
 * report, then syncs, shows the titles and fits the columns. Print, preview and export hand the
 * same report to ReportPrinter and the export helpers, with tr2 translating titles.
 */
#include "NordaRepF.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>

#include "reports/ReportExport.h"
#include "reports/ReportPrinter.h"
#include "shell/ui/FormStyle.h"
#include "shell/ui/WorkBitBtn.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace orv {

namespace {

const QColor kMaroon(128, 0, 0);
const QColor kSelected(255, 255, 225); // light yellow

// Maps a line's Color code to its text colour; codes not listed, such as 7 or 8, give an invalid
// QColor, which data() turns into no foreground so the view's default applies.
QColor textColour(int code)
{
    switch (code) {
    case 1: return Qt::black;
    case 2: return Qt::blue;
    case 3: return QColor(0, 128, 0);
    case 4:
    case 9: return Qt::gray;
    case 5: return QColor(0, 0, 128);
    case 6: return QColor(255, 0, 255);
    case 10: return kMaroon;
    default: return QColor();
    }
}

// Rules between rows: on top of a row after a ruled-off line, under a row
// followed by a coloured total, and a full black frame on rows of colour 5
// and 10.
class RuleDelegate : public QStyledItemDelegate {
public:
    // The model is not owned; it is read to look at the lines around the painted row.
    RuleDelegate(NordaRepModel *model, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A selected row gets a light-yellow background and black text instead of the style's
        // highlight: the flag is removed from the copy so the base paint draws no selection of its
        // own.
        QStyleOptionViewItem o = option;
        if (o.state & QStyle::State_Selected) {
            p->fillRect(o.rect, kSelected);
            o.state &= ~QStyle::State_Selected;
            o.palette.setColor(QPalette::Text, Qt::black);
            o.backgroundBrush = QBrush(kSelected);
        }
        QStyledItemDelegate::paint(p, o, index);
        const int row = index.row();
        const TLine *line = m_model->lineAt(row);
        if (!line)
            return;
        p->save();
        p->setPen(QPen(Qt::black, 1));
        const QRect r = option.rect;
        // lineAt returns nullptr outside the rows, so the first row has no rule above and the last
        // row no rule below.
        const TLine *before = m_model->lineAt(row - 1);
        const TLine *after = m_model->lineAt(row + 1);
        if (before && before->Kind == lkRuleAfter)
            p->drawLine(r.topLeft(), r.topRight());
        // The -1 adjustment keeps the 1-pixel frame inside the cell; drawRect would otherwise
        // reach one pixel past its right and bottom edges.
        if (line->Color == 5 || line->Color == 10)
            p->drawRect(r.adjusted(0, 0, -1, -1));
        // A row before a line of colour 6 or 9 also gets a line at its bottom, though those rows
        // get no frame of their own.
        if (after && (after->Color == 5 || after->Color == 6 || after->Color == 9 || after->Color == 10))
            p->drawLine(r.bottomLeft(), r.bottomRight());
        p->restore();
    }

private:
    NordaRepModel *m_model;
};

} // namespace

// ---- model -------------------------------------------------------------------

NordaRepModel::NordaRepModel(const TNordaRep &rep, std::function<QString(const QString &)> tr, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rep(rep)
    , m_tr(std::move(tr))
{
}

int NordaRepModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: child indices never have rows or columns.
    return parent.isValid() ? 0 : m_rows;
}

int NordaRepModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

const TLine *NordaRepModel::lineAt(int row) const
{
    // Checked against both the model's count and the report's, as they can differ until the next
    // sync; for example, after the report shrinks to 5 lines while m_rows is still 8, rows 5 to 7
    // give nullptr and show empty.
    return row >= 0 && row < m_rows && row < m_rep.lineCount() ? &m_rep.lines()[row] : nullptr;
}

QVariant NordaRepModel::data(const QModelIndex &index, int role) const
{
    const TLine *line = lineAt(index.row());
    if (!line || index.column() >= m_cols)
        return QVariant();
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        // Picture columns show the image through DecorationRole, so the path text is hidden; band
        // lines still show text, and the tooltip always keeps the path.
        if (m_rep.col(col).ColKind == kPictureColumn && line->Kind != lkBand)
            return QVariant(); // the picture, not its path
        return m_rep.shownCell(*line, col);
    case Qt::ToolTipRole:
        return m_rep.shownCell(*line, col);
    case Qt::DecorationRole: {
        if (m_rep.col(col).ColKind != kPictureColumn || line->Kind == lkBand)
            return QVariant();
        const QString file = m_rep.shownCell(*line, col);
        QPixmap picture;
        // Pixmaps are cached under their file path, scaled to kPictureRowHeight minus 4 so they
        // fit the rows pictureRows enlarges; an empty path or an unreadable file gives no
        // decoration, and a file that fails to load is not cached.
        if (!file.isEmpty() && !QPixmapCache::find(file, &picture)) {
            if (QImage image(file); !image.isNull()) {
                picture = QPixmap::fromImage(image.scaledToHeight(kPictureRowHeight - 4, Qt::SmoothTransformation));
                QPixmapCache::insert(file, picture);
            }
        }
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    case Qt::TextAlignmentRole: {
        // Band lines follow the report's direction; other cells use the column's Align, 1 for
        // right, 2 for centre and anything else for left.
        if (line->Kind == lkBand)
            return int(Qt::AlignVCenter | (m_rep.Arabic ? Qt::AlignRight : Qt::AlignLeft));
        const int a = m_rep.col(col).Align;
        return int(Qt::AlignVCenter | (a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft));
    }
    case Qt::ForegroundRole:
        // Highlight and band lines always have white text over their maroon or dark-panel
        // background, whatever their Color.
        if (line->Kind == lkHighlight || line->Kind == lkBand)
            return QColor(Qt::white);
        if (const QColor c = textColour(line->Color); c.isValid())
            return c;
        return QVariant();
    case Qt::BackgroundRole:
        if (line->Kind == lkHighlight)
            return kMaroon;
        if (line->Kind == lkBand)
            return style::kDarkPanel;
        return QVariant();
    case Qt::FontRole:
        if (line->Kind == lkBand || line->Kind == lkTotal) {
            QFont f = style::systemFont();
            f.setBold(true);
            return f;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant NordaRepModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Column titles pass through the translator given to the constructor, and sections past the
    // known columns fall back to the base class.
    if (orientation == Qt::Horizontal && section < m_cols) {
        if (role == Qt::DisplayRole)
            return m_tr(m_rep.col(section).Title);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QVariant();
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Re-reads both counts inside a model reset so the view drops every row and column before taking
// the report's current ones.
void NordaRepModel::resetAll()
{
    beginResetModel();
    m_rows = m_rep.lineCount();
    m_cols = m_rep.colCount();
    endResetModel();
}

void NordaRepModel::sync()
{
    const int lines = m_rep.lineCount();
    // A changed column count, a shrinking report or a change at a line already shown needs a full
    // reset; when the report only grew, the new rows are appended. For example, with 10 rows
    // shown, 14 lines and changedFrom 10, rows 10 to 13 are inserted; with changedFrom 7 the model
    // is reset.
    if (m_cols != m_rep.colCount() || lines < m_rows || m_rep.changedFrom() < m_rows) {
        resetAll();
        return;
    }
    if (lines > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, lines - 1);
        m_rows = lines;
        endInsertRows();
    }
}

// ---- window ------------------------------------------------------------------

TNordaRepF::TNordaRepF(Shell &shell, TNordaRep &rep, QWidget *parent)
    : TDefForm(shell, parent)
    , m_rep(rep)
{
    setObjectName(QStringLiteral("NordaRepF"));
    setWindowTitle(QStringLiteral("Reports..."));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("TitleP"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAutoFillBackground(true);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::Window, style::kDarkPanel);
    pal.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(pal);
    m_title->setStyleSheet(QStringLiteral("QLabel#TitleP { background: %1; color: white; }").arg(style::kDarkPanel.name()));
    m_title->setFont(style::systemFont(11, true));
    style::setTag(m_title, style::kTagUntranslated + 1); // the titles are the report's own
    root->addWidget(m_title);

    // The model translates titles through tr2, and the window parents it.
    m_model = new NordaRepModel(m_rep, [this](const QString &s) { return tr2(s); }, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setModel(m_model);
    // The delegate is parented to the grid and gets the model to look at neighbouring lines.
    m_grid->setItemDelegate(new RuleDelegate(m_model, m_grid));
    // Mirroring is done by reversing the columns: the grid itself always
    // runs left to right, so the first logical column lands at the right.
    m_grid->setLayoutDirection(Qt::LeftToRight);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->setWordWrap(false);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->setStyleSheet(QStringLiteral("QTableView { background: white; gridline-color: #c0c0c0; }"
                                         "QHeaderView::section { background: %1; color: white; font-weight: bold;"
                                         " border: 1px solid #808080; padding: 2px; }")
                              .arg(style::kDarkPanel.name()));
    // The filter sees the Menu and Escape keys before the grid itself handles them.
    m_grid->installEventFilter(this);
    root->addWidget(m_grid, 1);

    connect(m_grid, &QTableView::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Clicks outside any row open nothing; a row hit is selected first so the highlighted row
        // is the one the menu acts on.
        const QModelIndex at = m_grid->indexAt(pos);
        if (!at.isValid())
            return;
        m_grid->selectRow(at.row());
        popupAt(at.row(), m_grid->viewport()->mapToGlobal(pos));
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        // CurrentLine is set before the report's own handler runs, so the handler reads the row
        // double-clicked.
        m_rep.CurrentLine = index.row();
        if (m_rep.OnDblClick)
            m_rep.OnDblClick(m_rep);
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_rep.CurrentLine = current.isValid() ? current.row() : -1; });

    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    // The helper captures bar and buttons by reference, so it is used only after newButtonBar has
    // set them.
    auto button = [&](const QString &caption, const char *name) {
        auto *b = new TWorkBitBtn(TWorkBtnType::btCustom, bar);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        buttons->addWidget(b);
        return b;
    };
    TWorkBitBtn *exitB = button(QStringLiteral("&Exit"), "ExitB");
    TWorkBitBtn *previewB = button(QStringLiteral("Previe&w"), "PreviewB");
    TWorkBitBtn *printB = button(QStringLiteral("&Print"), "PrintB");
    TWorkBitBtn *setupB = button(QStringLiteral("Printer Setting"), "PrinterSetB");
    TWorkBitBtn *excelB = button(QStringLiteral("Ex&cel"), "ExcelB");
    TWorkBitBtn *refreshB = button(QStringLiteral("&Refresh"), "RefreshB");
    buttons->addStretch(1);
    m_search = new QLineEdit(bar);
    m_search->setObjectName(QStringLiteral("SearchE"));
    m_search->setPlaceholderText(QStringLiteral("Search here."));
    m_search->setToolTip(QStringLiteral("Search here."));
    m_search->setMinimumWidth(180);
    buttons->addWidget(m_search);
    root->addWidget(bar);

    // The Excel button opens a menu for the format; exportFile(true) writes CSV, false writes
    // xlsx.
    auto *excelMenu = new QMenu(excelB);
    excelMenu->addAction(QStringLiteral("Excel file (.xlsx)"), this, [this] { exportFile(false); });
    excelMenu->addAction(QStringLiteral("CSV file (.csv)"), this, [this] { exportFile(true); });
    excelB->setMenu(excelMenu);

    connect(exitB, &QPushButton::clicked, this, &QDialog::close);
    connect(previewB, &QPushButton::clicked, this, &TNordaRepF::preview);
    connect(printB, &QPushButton::clicked, this, &TNordaRepF::print);
    connect(setupB, &QPushButton::clicked, this, &TNordaRepF::printerSetting);
    connect(refreshB, &QPushButton::clicked, this, &TNordaRepF::refresh);
    // textEdited, unlike textChanged, does not fire on the clear() in Execute, so only typing
    // searches; each edit moves to the next match.
    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) { findNext(text); });

    resize(900, 600);
}

TNordaRepF::~TNordaRepF()
{
    // The fill is stopped and the callback that captures this window is cleared, so the report
    // never calls into a window being destroyed.
    m_rep.stop();
    m_rep.OnLinesAdded = nullptr;
}

QString TNordaRepF::tr2(const QString &text) const
{
    return t(text);
}

void TNordaRepF::setLineMenu(int id, QMenu *menu)
{
    // Menus are held by QPointer, so a menu deleted elsewhere becomes null and popupAt shows
    // nothing.
    m_menus.insert(id, menu);
}

void TNordaRepF::Execute(QWidget *owner)
{
    // The owner stays disabled and hidden until closeEvent gives it back; m_owner turns null if
    // the owner is deleted meanwhile.
    m_owner = owner;
    if (owner) {
        owner->setEnabled(false);
        owner->hide();
    }
    applyLanguage();
    // The window takes the report's direction; the grid is set back to left to right because the
    // columns themselves carry the mirroring.
    setLayoutDirection(m_rep.Arabic ? Qt::RightToLeft : Qt::LeftToRight);
    m_grid->setLayoutDirection(Qt::LeftToRight);
    m_search->clear();
    showMaximized();
    run();
}

void TNordaRepF::run()
{
    // The callback is hooked before prepare so rows appear while the fill runs; applyColumns first
    // resets the model so rows from an earlier run are dropped.
    m_rep.OnLinesAdded = [this](TNordaRep &) { linesAdded(); };
    m_filling = true;
    applyColumns();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_rep.prepare();
    QApplication::restoreOverrideCursor();
    m_filling = false;
    // The final sync catches lines added after the last callback; titles and widths are then
    // fitted to the finished report.
    m_model->sync();
    showTitles();
    fitColumns();
}

void TNordaRepF::linesAdded()
{
    // Columns can appear during the fill; applyColumns resets the model, which takes the current
    // line count, so the sync after it adds nothing.
    if (m_appliedColumns != m_rep.colCount())
        applyColumns();
    // The first row whose height may need setting: with 20 rows shown, changedFrom 20 and 35
    // lines, only rows 20 to 34 are checked after the sync.
    const int from = std::min(m_model->rowCount(), m_rep.changedFrom());
    m_model->sync();
    pictureRows(from);
    // Let the user read, scroll or close while the report fills.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void TNordaRepF::pictureRows(int from)
{
    // Only visible picture columns count; with none, no row height changes.
    QVector<int> pictures;
    for (int c = 0; c < m_rep.colCount(); ++c)
        if (m_rep.col(c).ColKind == kPictureColumn && m_rep.col(c).Visible)
            pictures << c;
    if (pictures.isEmpty())
        return;
    // A row with a picture is 150 pixels high; one without keeps its height.
    for (int row = std::max(from, 0); row < m_model->rowCount(); ++row)
        for (int c : std::as_const(pictures))
            if (QFile::exists(m_rep.shownCell(m_rep.lines()[row], c))) {
                // One existing file in any picture column is enough; a row whose cells name no
                // existing file, or an empty path, keeps its height.
                m_grid->setRowHeight(row, kPictureRowHeight);
                break;
            }
}

void TNordaRepF::applyColumns()
{
    m_model->resetAll();
    // Remembers how many columns the grid was built for, so linesAdded can tell when the report
    // added more.
    m_appliedColumns = m_rep.colCount();
    showTitles();
    fitColumns();
}

void TNordaRepF::refresh()
{
    // The row number, not the line, is remembered; after the fill runs again the same number is
    // selected only if that many rows still exist.
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    run();
    if (row >= 0 && row < m_model->rowCount())
        m_grid->selectRow(row);
}

void TNordaRepF::showTitles()
{
    const QStringList &titles = m_rep.titles();
    m_title->setVisible(!titles.isEmpty());
    const QString text = titles.join(QLatin1Char('\n'));
    // Numbers are isolated only in Arabic titles.
    m_title->setText(m_rep.Arabic ? isolateNumbers(text) : text);
    const int lineHeight = m_title->fontMetrics().height();
    // Room for every title line plus two; with 2 titles and 17-pixel lines the panel is 68 pixels
    // high. The panel is hidden when there are no titles.
    m_title->setFixedHeight(lineHeight * (int(titles.size()) + 2));
}

void TNordaRepF::fitColumns()
{
    // The viewport width plus 25 is used once the viewport is wider than 50 pixels; otherwise the
    // whole grid's width.
    const int width = m_grid->viewport()->width() > 50 ? m_grid->viewport()->width() + 25 : m_grid->width();
    const QVector<int> widths =
        ReportPrinter::readableWidths(m_rep, width, m_grid->font(), [this](const QString &t) { return tr2(t); });
    // Bounded by both counts in case fewer widths come back than columns; a hidden column keeps
    // its old width.
    for (int i = 0; i < m_rep.colCount() && i < widths.size(); ++i) {
        const bool hidden = !m_rep.col(i).Visible;
        m_grid->setColumnHidden(i, hidden);
        if (!hidden)
            m_grid->setColumnWidth(i, widths[i]);
    }
    // A band line runs across the row.
    m_grid->clearSpans();
    // Spans are rebuilt from scratch on each fit; a one-column report needs none.
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (const TLine *l = m_model->lineAt(r); l && l->Kind == lkBand && m_rep.colCount() > 1)
            m_grid->setSpan(r, 0, 1, m_rep.colCount());
}

void TNordaRepF::resizeEvent(QResizeEvent *event)
{
    TDefForm::resizeEvent(event);
    // Columns are fitted again to the new width.
    fitColumns();
}

void TNordaRepF::closeEvent(QCloseEvent *event)
{
    // A running fill ends at its next record.
    m_rep.stop();
    // The base class may refuse the close; the owner is shown again and closed emitted only when
    // it is accepted, though the fill is stopped either way.
    TDefForm::closeEvent(event);
    if (event->isAccepted()) {
        if (m_owner) {
            m_owner->setEnabled(true);
            m_owner->show();
        }
        emit closed();
    }
}

void TNordaRepF::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window rather than going to the base class.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TDefForm::keyPressEvent(event);
}

bool TNordaRepF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Menu) {
            const int row = m_grid->currentIndex().row();
            if (row >= 0) {
                const QRect r = m_grid->visualRect(m_model->index(row, 0));
                // The Menu key opens the current row's popup under its first cell, at the
                // viewport's left edge, or its right edge for Arabic; the key is consumed even
                // when no row is current.
                const int x = m_rep.Arabic ? m_grid->viewport()->width() - 1 : 0;
                popupAt(row, m_grid->viewport()->mapToGlobal(QPoint(x, r.bottom())));
            }
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return TDefForm::eventFilter(watched, event);
}

void TNordaRepF::popupAt(int row, const QPoint &globalPos)
{
    const TLine *line = m_model->lineAt(row);
    // Menu 0 means the row has no popup; CurrentLine is set before the popup so its actions read
    // this row.
    if (!line || line->Menu == 0)
        return;
    m_rep.CurrentLine = row;
    const QPointer<QMenu> menu = m_menus.value(line->Menu);
    if (menu)
        menu->popup(globalPos);
}

int TNordaRepF::findNext(const QString &text)
{
    // searchNext decides the match; -1, or a row not yet in the model, leaves the selection where
    // it is.
    const int found = m_rep.searchNext(text);
    if (found >= 0 && found < m_model->rowCount()) {
        m_grid->selectRow(found);
        m_grid->scrollTo(m_model->index(found, 0));
    }
    return found;
}

QPrinter *TNordaRepF::printer()
{
    // One high-resolution A4 printer with 6.35 mm margins is made per window and kept, so settings
    // from the setup dialog last; the orientation is taken from the report on every call.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setPageSize(QPageSize(QPageSize::A4));
        m_printer->setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
    }
    m_printer->setPageOrientation(m_rep.orientation == TNordaRep::Orientation::Landscape ? QPageLayout::Landscape
                                                                                          : QPageLayout::Portrait);
    return m_printer.get();
}

bool TNordaRepF::printTo(QPrinter *target, QString *error)
{
    ReportPrinter rp(m_rep, [this](const QString &s) { return tr2(s); });
    // The footer text is translated like the rest of the window.
    rp.setFooterText(t(QStringLiteral("Powered By Norda")));
    rp.setScreenWidths(ReportPrinter::readableWidths(m_rep, m_grid->viewport()->width(), m_grid->font(),
                                                     [this](const QString &s) { return tr2(s); }, true));
    return rp.print(target, error);
}

void TNordaRepF::preview()
{
    QPrintPreviewDialog dialog(printer(), this);
    // The dialog title is the preview button's caption without its ampersand.
    dialog.setWindowTitle(t(QStringLiteral("Previe&w")).remove(QLatin1Char('&')));
    dialog.setLayoutDirection(layoutDirection());
    // paintRequested is emitted each time the preview needs its pages, so an error can be shown
    // more than once.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) {
        QString error;
        if (!printTo(p, &error))
            prompt().error(error);
    });
    dialog.showMaximized();
    dialog.exec();
}

void TNordaRepF::print()
{
    // Without an installed printer the print is not tried.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        prompt().error(t(QStringLiteral("No printer is installed.")));
        return;
    }
    QString error;
    if (!printTo(printer(), &error))
        prompt().error(error);
}

void TNordaRepF::printerSetting()
{
    QPageSetupDialog dialog(printer(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_rep.orientation = printer()->pageLayout().orientation() == QPageLayout::Landscape
                                ? TNordaRep::Orientation::Landscape
                                : TNordaRep::Orientation::Portrait;
}

bool TNordaRepF::exportTo(const QString &file, QString *error)
{
    const TitleTranslator tr = [this](const QString &s) { return tr2(s); };
    // The extension picks the format, in any case; any name not ending in .csv is written as xlsx.
    return file.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? exportCsv(m_rep, file, tr, error)
                                                                      : exportXlsx(m_rep, file, tr, error);
}

void TNordaRepF::exportFile(bool csv)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The Documents folder is created when missing; when it has no path or cannot be made, the
    // temporary folder is used.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    // The file name carries the time to the second, so exports made at different seconds get
    // different names.
    const QString file =
        QDir(folder).filePath(QStringLiteral("Report %1.%2")
                                  .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")),
                                       csv ? QStringLiteral("csv") : QStringLiteral("xlsx")));
    QString error;
    if (!exportTo(file, &error)) {
        prompt().error(error);
        return;
    }
    // The file is opened with the system's default program; when none opens it, the user is told
    // where it was saved.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        prompt().information(t(QStringLiteral("The report was saved as")) + QLatin1Char(' ') +
                             QDir::toNativeSeparators(file));
}

} // namespace orv
