/*
 * Builds the shared look of the system's windows. Each style sheet is a Qt style sheet whose %N
 * slots are filled from the colour table through rgb(). A delegate forces chosen cells to be drawn
 * and edited left-to-right. tag() and setTag() read and write the "tag" dynamic property, which
 * the style sheet selectors and the language code both key on. icon() and systemFont() give the
 * program's own icons and its font with fallbacks.
 */
#include "FormStyle.h"

#include <QAbstractItemView>
#include <QVariant>
#include <QWidget>

namespace orv::style {

namespace {
QString rgb(const QColor &c)
{
    // Only red, green and blue are written and alpha is dropped; for example, kWindow becomes
    // "rgb(251,253,218)".
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}
} // namespace

LeftToRightDelegate::LeftToRightDelegate(QObject *parent, Qt::Alignment edge)
    : QStyledItemDelegate(parent)
    , m_edge(edge)
{
}

void LeftToRightDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base fills text, icon and state from the index first; the two overrides below must come
    // after it, or the base would set direction and alignment back from the view.
    QStyledItemDelegate::initStyleOption(option, index);
    option->direction = Qt::LeftToRight;
    // AlignAbsolute makes AlignLeft mean the physical left even in a right-to-left view; without
    // it the edge would flip to the right in Arabic.
    option->displayAlignment = m_edge | Qt::AlignAbsolute | Qt::AlignVCenter;
}

QWidget *LeftToRightDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    // The base can return no editor, so the direction is set only on a real one; this keeps the
    // typed text unmirrored like the drawn text.
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor)
        editor->setLayoutDirection(Qt::LeftToRight);
    return editor;
}

void setColumnLeftToRight(QAbstractItemView *view, int column)
{
    // The view parents and so owns the delegate, which replaces any delegate set earlier for that
    // column; the edge stays the default AlignLeft.
    view->setItemDelegateForColumn(column, new LeftToRightDelegate(view));
}

int tag(const QWidget *w)
{
    // A null widget, or a widget without the property, gives an invalid QVariant, so the result is
    // 0.
    return w ? w->property("tag").toInt() : 0;
}

void setTag(QWidget *w, int tag)
{
    // Property selectors are matched when a widget is polished, so a tag set after the style sheet
    // has taken effect may need a repolish to show.
    w->setProperty("tag", tag);
}

// One multi-argument arg() fills the slots in a single pass, so every %2 gets the text colour: %1
// window, %3 dark panel, %4 button, %5 a button border darker by 130, %6 grid band.
QString formStyleSheet()
{
    // Selectors on the "tag" and "arrow" properties reach the dark panels and
    // the arrow buttons; everything else takes the window colours.
    return QStringLiteral(
               "QDialog, QWidget#cardContent { background-color: %1; }"
               "QLabel, QGroupBox, QRadioButton, QCheckBox { color: %2; }"
               "QFrame[tag=\"666\"] { background-color: %3; }"
               "QFrame[tag=\"666\"] QLabel, QFrame[tag=\"666\"] QCheckBox { color: white; }"
               "QPushButton { background-color: %4; color: %2; border: 1px solid %5;"
               " border-radius: 2px; padding: 3px 10px; min-height: 20px; }"
               "QPushButton:hover { border-color: %2; }"
               "QPushButton:default { border: 2px solid %2; }"
               "QPushButton:focus { border: 2px solid %2; }"
               "QPushButton:disabled { color: rgb(160,150,120); }"
               "QPushButton[arrow=\"true\"] { background-color: %3; border-color: %3; padding: 3px 6px; }"
               "QTableView, QTableWidget, QListWidget, QTreeWidget { background-color: %6;"
               " alternate-background-color: %1; }"
               "QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit { background-color: white; }")
        .arg(rgb(kWindow), rgb(kText), rgb(kDarkPanel), rgb(kButton), rgb(kButton.darker(130)), rgb(kGridBand));
}

QIcon icon(const char *name)
{
    // For example, "go-next" loads ":/icons/go-next.svg" from the compiled resources.
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

QString sideBarStyleSheet()
{
    // %1 is the main panel, %2 the dark main colour for headers and hover, %3 text, %4 a header
    // border darker by 120, and %5 the selected header in the button colour.
    return QStringLiteral(
               "QToolBox { background-color: %1; }"
               "QToolBox::tab { background-color: %2; color: %3; font-weight: bold; border: 1px solid %4;"
               " border-radius: 3px; padding: 4px; }"
               "QToolBox::tab:selected { background-color: %5; }"
               "QToolBox QScrollArea, QToolBox QScrollArea > QWidget > QWidget { background-color: %1; border: none; }"
               "QToolBox QToolButton { border: none; padding: 4px; color: %3; }"
               "QToolBox QToolButton:hover { background-color: %2; border-radius: 3px; }"
               "QToolBox QToolButton:disabled { color: rgb(130,140,150); }")
        .arg(rgb(kMainPanel), rgb(kMainDarkPanel), rgb(kText), rgb(kMainDarkPanel.darker(120)),
             rgb(kButton));
}

QString messageStyleSheet()
{
    return QStringLiteral(
               "QDialog { background-color: %1; }"
               "QLabel#message { color: white; font-weight: bold; }"
               "QPushButton { background-color: %2; color: %3; border: 1px solid %4; border-radius: 2px;"
               " padding: 3px 12px; min-width: 64px; min-height: 20px; }"
               "QPushButton:default, QPushButton:focus { border: 2px solid %3; }")
        .arg(rgb(kMessageBack), rgb(kMessageButton), rgb(kText), rgb(kMessageButton.darker(130)));
}

QFont systemFont(int pointSize, bool bold)
{
    QFont f;
    // setFamilies gives an ordered fallback list, so the first family that is installed is used.
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

} // namespace orv::style
