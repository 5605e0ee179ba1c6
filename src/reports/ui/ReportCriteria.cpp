/*
 * Builds the widgets that the report criteria windows share: checkable lists, date boxes, begin
 * and end date rows, and choice lists filled from a name table. It also reads and writes a
 * window's remembered values in the shell's check-list ini file. Combos made by namedListCombo
 * store each row's Seq as item data, with 0 for the leading empty choice, and productClassChoice
 * reads that data back. The two open helpers pass an account code or Seq to OpenDocument and do
 * nothing for an empty code or a Seq of zero or less.
 */
#include "ReportCriteria.h"

#include "posting/OpenDocument.h"
#include "shell/Books.h"
#include "shell/IniFile.h"
#include "shell/ui/FormStyle.h"
#include "shell/ui/Shell.h"
#include "store/Cursor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>

namespace orv {

QListWidget *criteriaCheckList(QWidget *parent, const char *name, const QStringList &items)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    for (const QString &text : items) {
        auto *item = new QListWidgetItem(text, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    return list;
}

QDateEdit *criteriaDateEdit(QWidget *parent, const char *name, const QDate &date)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    e->setCalendarPopup(true);
    // An invalid date, the default argument, leaves the editor's own starting date in place.
    // Callers that pass none set the date later, as DateRangeEdits::set does.
    if (date.isValid())
        e->setDate(date);
    return e;
}

void DateRangeEdits::set(const QDate &from, const QDate &to) const
{
    begin->setDate(from);
    end->setDate(to);
}

DateRangeEdits addDateRange(QFormLayout *form, QWidget *parent)
{
    DateRangeEdits d;
    d.begin = criteriaDateEdit(parent, "BeginD");
    d.end = criteriaDateEdit(parent, "EndD");
    // The label and editor widgets are parented to parent, so Qt deletes them with it. The
    // returned struct only holds pointers to them.
    form->addRow(new QLabel(QStringLiteral("Begin Date :"), parent), d.begin);
    form->addRow(new QLabel(QStringLiteral("End Date :"), parent), d.end);
    return d;
}

namespace {
// Backspace on a choice list goes back to its first, empty choice.
class BackspaceEmpties : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Backspace is swallowed; returning true keeps the combo from handling it. Every
        // other event passes through. The cast relies on the filter being installed only on a
        // QComboBox, as namedListCombo does.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
            static_cast<QComboBox *>(watched)->setCurrentIndex(0);
            return true;
        }
        return false;
    }
};
} // namespace

QComboBox *namedListCombo(Books &books, QWidget *parent, const char *name, const QString &table)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    // Item data 0 marks the empty "any" choice, which productClassChoice returns as 0.
    box->addItem(QString(), 0);
    // The name in the interface's language, as the reports write it.
    const QString field = books.arabic() ? QStringLiteral("AName") : QStringLiteral("EName");
    Cursor rows(books.db(), table);
    // If the table cannot be opened, the box keeps only the empty choice.
    if (rows.open())
        for (bool on = rows.first(); on; on = rows.next())
            box->addItem(rows.asString(field), rows.asInt(QStringLiteral("Seq")));
    style::setTag(box, style::kTagUntranslatedItems);
    // The filter is parented to the box, so it is deleted together with the box.
    box->installEventFilter(new BackspaceEmpties(box));
    return box;
}

QComboBox *productClassCombo(Books &books, QWidget *parent, const char *name)
{
    return namedListCombo(books, parent, name, QStringLiteral("FileProdClass"));
}

int productClassChoice(const QComboBox *box)
{
    return box->currentData().toInt();
}

QString rememberedValue(Shell &shell, const QString &section, const QString &key, const QString &fallback)
{
    IniFile ini(shell.checkListFile());
    // The load result is not checked here; fallback is handed to IniFile::value for a key the file
    // does not hold.
    ini.load();
    return ini.value(section, key, fallback);
}

void rememberValue(Shell &shell, const QString &section, const QString &key, const QString &value)
{
    IniFile ini(shell.checkListFile());
    // When the file fails to load, nothing is set or saved, and the caller gets no sign of it.
    if (!ini.load())
        return;
    ini.setValue(section, key, value);
    ini.save();
}

void openAccountCardByCode(Shell &shell, const QString &code)
{
    // An empty code opens nothing.
    if (!code.isEmpty())
        OpenDocument(shell.books, int(DocumentKind::AccountCard), code);
}

void openAccountStatement(Shell &shell, int seq)
{
    // A Seq of 0 or less opens nothing.
    if (seq > 0)
        OpenDocument(shell.books, int(DocumentKind::AccountStatement), seq);
}

} // namespace orv
