#include "ReportCriteria.h"

#include "posting/OpenDocument.h"
#include "shell/IniFile.h"
#include "shell/ui/Shell.h"

#include <QDateEdit>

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
    if (date.isValid())
        e->setDate(date);
    return e;
}

QString rememberedValue(Shell &shell, const QString &section, const QString &key, const QString &fallback)
{
    IniFile ini(shell.checkListFile());
    ini.load();
    return ini.value(section, key, fallback);
}

void rememberValue(Shell &shell, const QString &section, const QString &key, const QString &value)
{
    IniFile ini(shell.checkListFile());
    if (!ini.load())
        return;
    ini.setValue(section, key, value);
    ini.save();
}

void openAccountCardByCode(Shell &shell, const QString &code)
{
    if (!code.isEmpty())
        OpenDocument(shell.books, int(DocumentKind::AccountCard), code);
}

void openAccountStatement(Shell &shell, int seq)
{
    if (seq > 0)
        OpenDocument(shell.books, int(DocumentKind::AccountStatement), seq);
}

} // namespace orv
