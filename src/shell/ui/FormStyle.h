#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <QStyledItemDelegate>

class QWidget;
class QAbstractItemView;

namespace orv::style {

// The system's colour table.
inline const QColor kWindow{251, 253, 218};
inline const QColor kDarkPanel{67, 43, 13}; // Tag 666 and "BotP" panels; their text is white
inline const QColor kText{73, 49, 12};
inline const QColor kButton{227, 211, 152};
inline const QColor kArrowButton{67, 43, 13};
inline const QColor kGridBand{244, 248, 251};
inline const QColor kMainPanel{223, 232, 240};
inline const QColor kMainDarkPanel{159, 192, 224};
inline const QColor kMessageBack{159, 192, 224};
inline const QColor kMessageButton{240, 231, 143};

// Tag values with a meaning of their own.
constexpr int kTagDarkPanel = 666;
constexpr int kTagUntranslatedItems = 888; // combo items untranslated, left-to-right
constexpr int kTagUntranslated = 990; // greater: caption untranslated
constexpr int kTagLeftToRight1 = 991;
constexpr int kTagLeftToRight2 = 992;
constexpr int kTagOwnAlignment = 999; // a label keeps its alignment

// The "Tag" of a widget (dynamic property "tag"), 0 when none.
int tag(const QWidget *w);
void setTag(QWidget *w, int tag);

// An icon of the program's own set (in its resources, whatever the
// desktop's theme), by its theme name: "document-new", "go-next".
QIcon icon(const char *name);
// Sizes that suit a counter's touch screen.
constexpr int kQuickBarIcon = 32;
constexpr int kSideBarIcon = 24;
constexpr int kSideBarButtonHeight = 40;

// The style sheet of a system window (TDefForm).
QString formStyleSheet();
// The main window's side bar: group headers on the dark main colour, items
// on the main panel colour.
QString sideBarStyleSheet();
// The style sheet of a message box.
QString messageStyleSheet();
// Cells shown and edited left-to-right (paths, numbers, English texts)
// whatever the window's direction, standing at the given edge: numbers at
// the right in both languages.
class LeftToRightDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit LeftToRightDelegate(QObject *parent, Qt::Alignment edge = Qt::AlignLeft);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Qt::Alignment m_edge;
};

// One column of a view left-to-right, at the left edge.
void setColumnLeftToRight(QAbstractItemView *view, int column);
// "Tahoma", with the fonts that stand in for it where it is missing.
QFont systemFont(int pointSize = 9, bool bold = false);

} // namespace orv::style
