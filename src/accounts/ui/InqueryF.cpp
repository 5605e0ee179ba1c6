/*
 * Runs a modal search dialog for accounts, products or packages, with a criteria page (page 0) and
 * a results page (page 1) in one stack. The first OK saves the check lists and runs a scan, which
 * steps an InquiryScan while events are processed, so F6 or Esc can stop it. The rows found are
 * sorted into the list. One row is chosen at once, and no rows close a dialog started at once. OK
 * on the results page turns the chosen items into m_chosen and accepts, and choose returns them.
 * done stops any scan and saves the dialog's placement to the history file.
 */
#include "InqueryF.h"

#include "shell/IniFile.h"
#include "shell/ui/FormStyle.h"
#include "shell/ui/WorkBitBtn.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");

// Return and keypad Enter count as the same key.
bool isEnter(const QKeyEvent *k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

QListWidget *checkList(QWidget *parent, const QStringList &items)
{
    auto *list = new QListWidget(parent);
    for (const QString &text : items) {
        auto *item = new QListWidgetItem(text, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // The list is sized to show every item without scrolling: rows of 20 pixels, 2 items and a
    // frame of 1 give 40 + 2 + 4 = 46.
    list->setMaximumHeight(list->sizeHintForRow(0) * int(items.size()) + 2 * list->frameWidth() + 4);
    return list;
}

} // namespace

TInqueryF::TInqueryF(Shell &shell, const InquiryCriteria &criteria, bool multiSelect, bool startAtOnce,
                     QWidget *parent)
    : TDefForm(shell, parent)
    , m_criteria(criteria)
    , m_multi(multiSelect)
    , m_startAtOnce(startAtOnce)
{
    setObjectName(QStringLiteral("InqueryF"));
    setWindowTitle(QStringLiteral("Information"));
    // Modal: choose blocks in exec until OK or Cancel.
    setModal(true);

    m_pages = new QStackedWidget(this);
    buildCriteria();
    buildResults();

    QHBoxLayout *buttons = nullptr;
    QFrame *bar = newButtonBar(&buttons);
    m_ok = new TWorkBitBtn(TWorkBtnType::btOk, bar);
    m_ok->setObjectName(QStringLiteral("OkB"));
    m_cancel = new TWorkBitBtn(TWorkBtnType::btCancel, bar);
    m_cancel->setObjectName(QStringLiteral("CancelB"));
    for (TWorkBitBtn *b : {m_ok, m_cancel})
        b->setArabic(arabic());
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    m_ok->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TInqueryF::okClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pages, 1);
    layout->addWidget(bar);

    resize(460, 400);
    // Saved size and position replace the 460 by 400 default.
    loadPlacement();
    applyLanguage();
}

TInqueryF::~TInqueryF() = default;

void TInqueryF::buildCriteria()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("CriteriaP"));
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(10, 10, 10, 10);
    const bool accounts = m_criteria.source == InquirySource::Accounts;

    // Builds a "Find Way" box and returns its two radios through begin and contain. The button
    // group keeps them exclusive, and the given way picks which starts checked.
    auto wayBox = [page](const char *name, QRadioButton **begin, QRadioButton **contain, FindWay way) {
        auto *box = new QGroupBox(QStringLiteral("Find Way"), page);
        box->setObjectName(QString::fromLatin1(name));
        *begin = new QRadioButton(QStringLiteral("Begin With   (F5) "), box);
        *contain = new QRadioButton(QStringLiteral("Contain        (F3)"), box);
        auto *l = new QVBoxLayout(box);
        l->setContentsMargins(6, 2, 6, 2);
        l->addWidget(*begin);
        l->addWidget(*contain);
        auto *group = new QButtonGroup(box);
        group->addButton(*begin);
        group->addButton(*contain);
        (way == FindWay::BeginWith ? *begin : *contain)->setChecked(true);
        return box;
    };

    int row = 0;
    auto *codeL = new QLabel(QStringLiteral("Code :"), page);
    m_codeE = new QLineEdit(m_criteria.code, page);
    m_codeE->setObjectName(QStringLiteral("CodeE"));
    m_codeE->setMaxLength(9);
    style::setTag(m_codeE, style::kTagLeftToRight1);
    grid->addWidget(codeL, row, 0);
    grid->addWidget(m_codeE, row, 1);
    // The way box shares the code row, and row++ moves on only after it is placed.
    grid->addWidget(wayBox("CodeWayG", &m_codeBegin, &m_codeContain, m_criteria.codeWay), row++, 2);

    auto *nameL = new QLabel(QStringLiteral("Name :"), page);
    m_nameE = new QLineEdit(m_criteria.name, page);
    m_nameE->setObjectName(QStringLiteral("NameE"));
    m_nameE->setMaxLength(50);
    grid->addWidget(nameL, row, 0);
    grid->addWidget(m_nameE, row, 1);
    grid->addWidget(wayBox("NameWayG", &m_nameBegin, &m_nameContain, m_criteria.nameWay), row++, 2);

    if (accounts) {
        auto *with = new QGroupBox(QStringLiteral("Search With..."), page);
        with->setObjectName(QStringLiteral("SearchWithG"));
        m_withCode = new QRadioButton(QStringLiteral("Code"), with);
        m_withNumber = new QRadioButton(QStringLiteral("Account No"), with);
        auto *l = new QHBoxLayout(with);
        l->addWidget(m_withCode);
        l->addWidget(m_withNumber);
        (m_criteria.byNumber ? m_withNumber : m_withCode)->setChecked(true);
        grid->addWidget(with, row++, 0, 1, 3);

        auto *typeL = new QLabel(QStringLiteral("Type :"), page);
        m_typeC = new QComboBox(page);
        m_typeC->setObjectName(QStringLiteral("TypeC"));
        m_typeC->addItem(QStringLiteral("All Types"));
        m_typeC->addItems(accountTypeNames());
        // Index 0 is "All Types", so a type of -1 selects it; criteriaOnScreen subtracts 1 back.
        m_typeC->setCurrentIndex(m_criteria.type + 1);
        grid->addWidget(typeL, row, 0);
        grid->addWidget(m_typeC, row++, 1, 1, 2);

        // Set from the editor, not remembered: no name, so no check-list memory.
        m_accKinds = checkList(page, accountKindNames());
        // Items 0 and 1 stand for atMain and atPartial, the same mapping criteriaOnScreen reads
        // back.
        m_accKinds->item(0)->setCheckState(m_criteria.kinds.testFlag(atMain) ? Qt::Checked : Qt::Unchecked);
        m_accKinds->item(1)->setCheckState(m_criteria.kinds.testFlag(atPartial) ? Qt::Checked : Qt::Unchecked);
        grid->addWidget(m_accKinds, row++, 1, 1, 2);
    } else if (m_criteria.source == InquirySource::Products || m_criteria.source == InquirySource::Packages) {
        // Item i of this list stands for the product kind bit 1 << i.
        m_prodKinds = checkList(page, prodKindNames());
        m_prodKinds->setObjectName(QStringLiteral("ProdKinds"));
        grid->addWidget(m_prodKinds, row++, 1, 1, 2);
    }
    // Hidden, yet still carried: criteriaOnScreen copies their states into the criteria.
    m_inactive = new QCheckBox(QStringLiteral("Inactive"), page);
    m_inactive->setChecked(m_criteria.allowInactive);
    m_inactive->hide();
    m_sets = new QCheckBox(QStringLiteral("Sets"), page);
    m_sets->setChecked(m_criteria.sets);
    m_sets->hide();
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    // findChildren is recursive, so the radios inside the group boxes are filtered too, for Enter,
    // F3, F5, F6 and Esc.
    for (QWidget *w : page->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QRadioButton *>(w)
            || qobject_cast<QListWidget *>(w))
            w->installEventFilter(this);
    m_pages->addWidget(page);
}

void TInqueryF::buildResults()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("ResultsP"));
    m_list = new QTreeWidget(page);
    m_list->setObjectName(QStringLiteral("ResultList"));
    m_list->setColumnCount(2);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    // Several rows can be selected only in multi-select mode.
    m_list->setSelectionMode(m_multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    m_list->setStyleSheet(QStringLiteral("QTreeWidget { gridline-color: silver; }"
                                         "QTreeWidget::item:selected { background: navy; color: white; }"
                                         "QTreeWidget::item:focus { border: 1px solid #e0c000; }"));
    m_list->installEventFilter(this);
    // In single-select mode a double-click chooses the row, but not while a scan is filling the
    // list.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!m_multi && !m_scanning)
            okClick();
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Only multi-select shows the selected count; single-select shows the total instead.
        if (m_multi && !m_scanning)
            updateCount();
    });
    m_countL = new QLabel(page);
    m_countL->setObjectName(QStringLiteral("CountL"));
    style::setTag(m_countL, style::kTagUntranslated + 1); // composed at run time
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(6, 6, 6, 6);
    l->addWidget(m_list, 1);
    l->addWidget(m_countL);
    m_pages->addWidget(page);
}

QVector<InquiryRow> TInqueryF::choose(Shell &shell, const InquiryCriteria &criteria, bool multiSelect,
                                      bool startAtOnce, QWidget *parent)
{
    // Closed books, or a cancelled dialog, give an empty result.
    if (!shell.books.isOpen())
        return {};
    TInqueryF f(shell, criteria, multiSelect, startAtOnce, parent);
    if (f.exec() != QDialog::Accepted)
        return {};
    return f.chosen();
}

bool TInqueryF::inResults() const
{
    return m_pages->currentIndex() == 1;
}

InquiryCriteria TInqueryF::criteriaOnScreen() const
{
    // Starts from the given criteria, so values without a widget on this page keep their values.
    // The account and product widgets exist only for their source, hence the null tests.
    InquiryCriteria c = m_criteria;
    c.code = m_codeE->text();
    c.name = m_nameE->text();
    c.codeWay = m_codeBegin->isChecked() ? FindWay::BeginWith : FindWay::Contain;
    c.nameWay = m_nameBegin->isChecked() ? FindWay::BeginWith : FindWay::Contain;
    if (m_withNumber)
        c.byNumber = m_withNumber->isChecked();
    if (m_typeC)
        c.type = m_typeC->currentIndex() - 1;
    if (m_accKinds) {
        c.kinds = {};
        if (m_accKinds->item(0)->checkState() == Qt::Checked)
            c.kinds |= atMain;
        if (m_accKinds->item(1)->checkState() == Qt::Checked)
            c.kinds |= atPartial;
    }
    if (m_prodKinds) {
        c.prodKinds = {};
        for (int i = 0; i < m_prodKinds->count(); ++i)
            if (m_prodKinds->item(i)->checkState() == Qt::Checked)
                c.prodKinds |= TProdKindBit(1u << i);
    }
    c.allowInactive = m_inactive->isChecked();
    c.sets = m_sets->isChecked();
    return c;
}

void TInqueryF::showEvent(QShowEvent *event)
{
    TDefForm::showEvent(event);
    // The first show alone loads the check lists and starts.
    if (m_started)
        return;
    m_started = true;
    loadCheckLists();
    // Deferred until the event loop runs, so the dialog is on screen first; it still checks that
    // the dialog is visible and on the criteria page.
    if (m_startAtOnce)
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !inResults())
                okClick();
        });
    else
        m_codeE->setFocus();
}

void TInqueryF::okClick()
{
    // Ignored while a scan runs, so a second scan cannot start inside the first's event
    // processing.
    if (m_scanning)
        return;
    if (!inResults()) {
        // The check lists are saved once, before the first scan.
        if (!m_kindsSaved) {
            m_kindsSaved = true;
            saveCheckLists();
        }
        runScan();
        return;
    }
    chooseRows();
}

void TInqueryF::runScan()
{
    const InquiryCriteria criteria = criteriaOnScreen();
    // The results page is shown before scanning so the progress hint is seen.
    m_pages->setCurrentIndex(1);
    m_list->clear();
    m_list->setFocus();
    m_countL->setText(t(QStringLiteral("Press F6 to stop.")));
    m_scanning = true;
    m_stopRequested = false;
    m_ok->setEnabled(false);

    QVector<InquiryRow> rows;
    // processEvents can run code that destroys this dialog; alive then becomes null, and the
    // method returns without touching members.
    QPointer<TInqueryF> alive(this);
    InquiryScan scan(books(), criteria);
    for (;;) {
        InquiryRow row;
        // A step either ends the scan, yields a row, or yields nothing and only lets events run.
        const InquiryScan::Step s = scan.step(&row);
        if (s == InquiryScan::Step::End)
            break;
        if (s == InquiryScan::Step::Row)
            rows << row;
        // The window keeps answering, and F6 or Esc can end a long scan.
        QCoreApplication::processEvents();
        if (!alive)
            return;
        // Stopping asks the scan to end; the loop still waits for its End step.
        if (m_stopRequested)
            scan.stop();
    }
    m_scanning = false;
    m_ok->setEnabled(true);
    // Esc or Cancel during the scan hides the dialog, so no results are shown.
    if (!isVisible())
        return; // closed during the scan

    sortInquiryRows(rows);
    for (const InquiryRow &r : std::as_const(rows)) {
        auto *item = new QTreeWidgetItem(m_list, {r.key, r.name});
        // seq and package ride in user roles on column 0; chooseRows reads them back.
        item->setData(0, Qt::UserRole, r.seq);
        item->setData(0, Qt::UserRole + 1, r.package);
        item->setTextAlignment(0, Qt::AlignLeading | Qt::AlignVCenter);
    }
    fitColumns();
    if (m_list->topLevelItemCount() > 0) {
        m_list->setCurrentItem(m_list->topLevelItem(0));
        m_list->topLevelItem(0)->setSelected(true);
    }
    updateCount();

    if (rows.size() == 1) {
        // A single match ends the dialog at once through accept.
        chooseRows(); // the only one: taken without asking
        return;
    }
    // Nothing found when started at once closes the dialog as cancelled; otherwise it stays open
    // on an empty list.
    if (rows.isEmpty() && m_startAtOnce)
        reject();
}

QList<QTreeWidgetItem *> TInqueryF::rowsChosen() const
{
    // Single-select gives the current item, or nothing; multi-select gives the selected items in
    // list order.
    if (!m_multi)
        return m_list->currentItem() ? QList<QTreeWidgetItem *>{m_list->currentItem()} : QList<QTreeWidgetItem *>{};
    QList<QTreeWidgetItem *> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            out << m_list->topLevelItem(i);
    return out;
}

void TInqueryF::chooseRows()
{
    m_chosen.clear();
    for (QTreeWidgetItem *item : rowsChosen())
        m_chosen << InquiryRow{item->text(0), item->text(1), item->data(0, Qt::UserRole).toInt(),
                               item->data(0, Qt::UserRole + 1).toBool()};
    // With nothing chosen the dialog stays open.
    if (m_chosen.isEmpty())
        return;
    accept();
}

void TInqueryF::updateCount()
{
    // Multi-select counts selected rows; single-select counts all rows found.
    const int n = m_multi ? int(m_list->selectedItems().size()) : m_list->topLevelItemCount();
    m_countL->setText(QString::number(n));
}

void TInqueryF::stopScan()
{
    // A stop asked outside a scan is dropped.
    if (m_scanning)
        m_stopRequested = true;
}

void TInqueryF::selectAll()
{
    if (m_multi && inResults()) {
        m_list->selectAll();
        updateCount();
    }
}

void TInqueryF::invertSelection()
{
    if (!m_multi || !inResults())
        return;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setSelected(!m_list->topLevelItem(i)->isSelected());
    updateCount();
}

void TInqueryF::fitColumns()
{
    const int w = m_list->viewport()->width();
    // The key column takes a fifth of the viewport and the name column the rest: 400 pixels gives
    // 80 and 320.
    m_list->setColumnWidth(0, w / 5);
    m_list->setColumnWidth(1, w - w / 5);
}

void TInqueryF::resizeEvent(QResizeEvent *event)
{
    TDefForm::resizeEvent(event);
    fitColumns();
}

void TInqueryF::keyPressEvent(QKeyEvent *event)
{
    // The keypad modifier is dropped, so keypad Enter with Ctrl matches the main Enter.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F6) {
        stopScan();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // The stop flag makes a running scan end, after which runScan finds the dialog hidden and
        // returns.
        m_stopRequested = true;
        reject();
        return;
    }
    // Ctrl+Enter runs OK from either page.
    if (isEnter(event) && mods == Qt::ControlModifier) {
        okClick();
        return;
    }
    // Plain Enter chooses on the results page and moves between fields on the criteria page,
    // backwards with Shift.
    if (isEnter(event)) {
        if (inResults())
            okClick();
        else
            focusNextPrevChild(!(mods & Qt::ShiftModifier));
        return;
    }
    TDefForm::keyPressEvent(event);
}

bool TInqueryF::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TDefForm::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    if (watched == m_list) {
        // In the list, Ctrl+A or plain F5 selects all, and Ctrl+T inverts the selection; both
        // apply only in multi-select mode.
        if ((key->key() == Qt::Key_A && mods == Qt::ControlModifier) || (key->key() == Qt::Key_F5 && mods == 0)) {
            selectAll();
            return true;
        }
        if (key->key() == Qt::Key_T && mods == Qt::ControlModifier) {
            invertSelection();
            return true;
        }
    }
    if (watched == m_codeE || watched == m_nameE) {
        const bool code = watched == m_codeE;
        // In the code or name field, F5 and F3 pick Begin With or Contain for that field, as the
        // radio captions show.
        if (key->key() == Qt::Key_F5 && mods == 0) {
            (code ? m_codeBegin : m_nameBegin)->setChecked(true);
            return true;
        }
        if (key->key() == Qt::Key_F3 && mods == 0) {
            (code ? m_codeContain : m_nameContain)->setChecked(true);
            return true;
        }
    }
    // Enter, F6 and Esc from any filtered child go to the dialog's own key handling, so the child
    // never uses them.
    if (isEnter(key) || key->key() == Qt::Key_F6 || key->key() == Qt::Key_Escape) {
        keyPressEvent(key);
        return true;
    }
    return TDefForm::eventFilter(watched, event);
}

void TInqueryF::loadPlacement()
{
    IniFile ini(shell().programFolder + QLatin1String(kHistoryFile));
    if (!ini.load())
        return;
    const QString section = QLatin1String(kHistorySection);
    bool okL = false, okT = false, okW = false, okH = false;
    const int left = ini.value(section, kLeft).toInt(&okL);
    const int top = ini.value(section, kTop).toInt(&okT);
    const int width = ini.value(section, kWidth).toInt(&okW);
    const int height = ini.value(section, kHeight).toInt(&okH);
    // Size and position are applied separately; a size of 100 or less is ignored.
    if (okW && okH && width > 100 && height > 100)
        resize(width, height);
    if (okL && okT) {
        // Only where it can still be seen.
        const QRect wanted(left, top, width > 0 ? width : this->width(), height > 0 ? height : this->height());
        // The dialog moves only when the centre of the wanted rectangle lies on some screen.
        const QScreen *screen = QGuiApplication::screenAt(wanted.center());
        if (screen)
            move(left, top);
    }
}

void TInqueryF::savePlacement()
{
    IniFile ini(shell().programFolder + QLatin1String(kHistoryFile));
    // Nothing is saved when the history file does not load.
    if (!ini.load())
        return;
    const QString section = QLatin1String(kHistorySection);
    ini.setValue(section, kLeft, QString::number(x()));
    ini.setValue(section, kTop, QString::number(y()));
    ini.setValue(section, kWidth, QString::number(width()));
    ini.setValue(section, kHeight, QString::number(height()));
    ini.save();
}

void TInqueryF::done(int result)
{
    // Every accept or reject also ends a running scan and saves the placement.
    m_stopRequested = true;
    savePlacement();
    TDefForm::done(result);
}

} // namespace orv
