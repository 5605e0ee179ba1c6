/*
 * Collects an audit filter (date range, user, document kind) and shows the matching trail rows in
 * a report window. display() checks the filter, stores it in m_running, declares the report's
 * layout and runs the report window. The report's OnPrepare callback fills the rows from the
 * database using m_running rather than the live widgets, so a refresh keeps the filter that was in
 * force when Display was pressed. The row popup's "Open" and a double-click both go to
 * openCurrent(), which reads the kind and number columns of the current row and opens the matching
 * card.
 */
#include "AuditLogF.h"

#include "admin/AuditReport.h"
#include "posting/OpenDocument.h"
#include "reports/ui/NordaRepF.h"
#include "shell/Rights.h"
#include "shell/ui/FormStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace orv {

namespace {

// One id ties two calls together: it goes to setLineMenu() and to FillAuditReport(), so the filled
// rows get the "Open" popup.
constexpr int kAuditMenu = 1;
// Field indexes into a report row; openCurrent() reads AcKind and AcNumber by these positions, so
// they assume the column order the report is laid out with.
enum AuditColumn { AcSeq, AcTime, AcStation, AcUser, AcAction, AcKind, AcNumber, AcSummary };

// The documents a row can open, by the trail's kind: cards by code,
// invoices and payments by Seq are not in the row, so only cards and
// statements open.
bool openerOf(const QString &kind, DocumentKind *out)
{
    // Only four trail kinds map to a card; any other kind, such as kInvoice, returns false and
    // leaves *out unwritten.
    if (kind == QLatin1String(audit::kProduct))
        *out = DocumentKind::ProductCard;
    else if (kind == QLatin1String(audit::kGold))
        *out = DocumentKind::GoldCard;
    else if (kind == QLatin1String(audit::kItem))
        *out = DocumentKind::ItemCard;
    else if (kind == QLatin1String(audit::kAccount))
        *out = DocumentKind::AccountCard;
    else
        return false;
    return true;
}

} // namespace

TAuditLogF::TAuditLogF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    setObjectName(QStringLiteral("AuditLogF"));
    setWindowTitle(QStringLiteral("Audit Log"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_allDates = new QCheckBox(QStringLiteral("All dates"), this);
    m_allDates->setObjectName(QStringLiteral("AllDatesC"));
    // "All dates" starts checked, so both date edits start disabled; the toggled handler below
    // keeps them in step afterwards.
    m_allDates->setChecked(true);
    m_from = new QDateEdit(books().today(), this);
    m_from->setObjectName(QStringLiteral("FromE"));
    m_to = new QDateEdit(books().today(), this);
    m_to->setObjectName(QStringLiteral("ToE"));
    for (QDateEdit *d : {m_from, m_to}) {
        d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        d->setCalendarPopup(true);
        d->setEnabled(false);
    }
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("UserE"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("KindC"));
    // "All" carries a null QString as its data, while every other item carries its trail kind as
    // both text and data, so filter().kind is either empty or one of these kinds.
    m_kind->addItem(QStringLiteral("All"), QString());
    for (const char *k : {audit::kEntry, audit::kPayment, audit::kInvoice, audit::kGold, audit::kItem, audit::kProduct,
                          audit::kAccount, audit::kSettings, audit::kUser})
        m_kind->addItem(QString::fromLatin1(k), QString::fromLatin1(k));
    form->addRow(m_allDates);
    form->addRow(new QLabel(QStringLiteral("From :"), this), m_from);
    form->addRow(new QLabel(QStringLiteral("To :"), this), m_to);
    form->addRow(new QLabel(QStringLiteral("User :"), this), m_user);
    form->addRow(new QLabel(QStringLiteral("Document :"), this), m_kind);
    root->addLayout(form);
    root->addStretch(1);

    root->addWidget(newDisplayBar([this] { display(); }));
    connect(m_allDates, &QCheckBox::toggled, this, [this](bool all) {
        m_from->setEnabled(!all);
        m_to->setEnabled(!all);
    });

    m_reportF = new TNordaRepF(shell, m_rep, this);
    m_rowMenu = new QMenu(m_reportF);
    m_rowMenu->addAction(t(QStringLiteral("Open")), this, [this] { openCurrent(); });
    m_reportF->setLineMenu(kAuditMenu, m_rowMenu);
    // Runs each time the report is prepared, so it reads m_running. An error is shown only when
    // the fill fails and gives a message. The titles are reset after filling because the fill is
    // passed the same report.
    m_rep.OnPrepare = [this](TNordaRep &r) {
        QString error;
        if (!FillAuditReport(books().db(), m_running, &r, &error, kAuditMenu) && !error.isEmpty())
            prompt().error(error);
        r.ClearTitles();
        r.AddTitle(t(QStringLiteral("Audit Log")));
    };
    m_rep.OnDblClick = [this](TNordaRep &) { openCurrent(); };
    applyLanguage();
    resize(420, 260);
}

TAuditLogF::~TAuditLogF()
{
    // Stops the report before the members go, since its OnPrepare and OnDblClick callbacks capture
    // this.
    m_rep.stop();
}

TAuditLogF *TAuditLogF::open(Shell &shell)
{
    // Returns null when no books are open or the user lacks the Users right; otherwise each call
    // makes a new top-level window that deletes itself on close.
    if (!shell.books.isOpen() || !requireRight(shell.books, right::Users))
        return nullptr;
    auto *f = new TAuditLogF(shell, shell.mainWindow);
    f->setWindowFlag(Qt::Window);
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->show();
    return f;
}

AuditFilter TAuditLogF::filter() const
{
    AuditFilter f;
    // With "All dates" checked, from and to stay default-constructed (an invalid QDate), and
    // display() relies on that to skip the range check.
    if (!m_allDates->isChecked()) {
        f.from = m_from->date();
        f.to = m_to->date();
    }
    f.user = m_user->text().trimmed();
    f.kind = m_kind->currentData().toString();
    return f;
}

bool TAuditLogF::display()
{
    const AuditFilter f = filter();
    // The order check applies only when a range was set; for example, from 10-05 and to 01-05
    // gives the error, and m_running keeps the previous filter.
    if (f.from.isValid() && f.to < f.from) {
        prompt().error(t(QStringLiteral("The end date is before the begin date.")));
        return false;
    }
    m_running = f;
    m_rep.Arabic = arabic();
    DeclareAuditReport(&m_rep);
    m_rep.ClearTitles();
    m_rep.AddTitle(t(QStringLiteral("Audit Log")));
    // The popup follows the form's layout direction, so it mirrors in Arabic like the report.
    m_rowMenu->setLayoutDirection(layoutDirection());
    m_reportF->Execute(this);
    return true;
}

bool TAuditLogF::openCurrent()
{
    const int line = m_rep.CurrentLine;
    // CurrentLine can be negative or past the end when no row is selected; either case returns
    // false.
    if (line < 0 || line >= m_rep.lineCount())
        return false;
    const TLine &row = m_rep.lines()[line];
    const QString number = TNordaRep::field(row, AcNumber);
    DocumentKind kind;
    // A row whose kind has no card, or whose number field is empty, opens nothing.
    if (!openerOf(TNordaRep::field(row, AcKind), &kind) || number.isEmpty())
        return false;
    return OpenDocument(books(), int(kind), number);
}

} // namespace orv
