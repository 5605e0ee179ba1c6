#pragma once

#include "reports/NordaRep.h"
#include "shell/ui/LangForm.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>

class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QTableView;

namespace orv {

class TWorkBitBtn;

// The grid's view of a report: rows appear as the fill announces them.
class NordaRepModel : public QAbstractTableModel {
    Q_OBJECT
public:
    NordaRepModel(const TNordaRep &rep, std::function<QString(const QString &)> tr, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Catches up with the report's lines (new rows, or a reset when lines
    // before the shown ones changed).
    void sync();
    void resetAll();
    const TLine *lineAt(int row) const;

private:
    const TNordaRep &m_rep;
    std::function<QString(const QString &)> m_tr;
    int m_rows = 0;
    int m_cols = 0;
};

// The report window: title panel, grid, button bar with the search box. One
// per report; a criteria window owns it and calls Execute.
class TNordaRepF : public TDefForm {
    Q_OBJECT
public:
    TNordaRepF(Shell &shell, TNordaRep &rep, QWidget *parent = nullptr);
    ~TNordaRepF() override;

    TNordaRep &report() { return m_rep; }
    // Hides the owner, shows the window maximized and fills it.
    void Execute(QWidget *owner);
    // Runs the fill again and selects the same row number when it is still there.
    void refresh();

    // The popup of the rows whose Menu is id.
    void setLineMenu(int id, QMenu *menu);

    // The buttons' work, reachable for tests.
    bool exportTo(const QString &file, QString *error);
    bool printTo(QPrinter *printer, QString *error);
    int findNext(const QString &text);

    QTableView *grid() const { return m_grid; }
    NordaRepModel *model() const { return m_model; }
    QLabel *titlePanel() const { return m_title; }
    QLineEdit *searchBox() const { return m_search; }

signals:
    void closed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void run();
    void pictureRows(int from);
    void linesAdded();
    void showTitles();
    void fitColumns();
    void applyColumns();
    void popupAt(int row, const QPoint &globalPos);
    void preview();
    void print();
    void printerSetting();
    void exportFile(bool csv);
    QPrinter *printer();
    QString tr2(const QString &text) const;

    TNordaRep &m_rep;
    NordaRepModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_title = nullptr;
    QLineEdit *m_search = nullptr;
    QPointer<QWidget> m_owner;
    QHash<int, QPointer<QMenu>> m_menus;
    std::unique_ptr<QPrinter> m_printer;
    bool m_filling = false;
    int m_appliedColumns = -1;
};

} // namespace orv
