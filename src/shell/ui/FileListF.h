#pragma once

#include "LangForm.h"
#include "shell/DataList.h"
#include "shell/StartUp.h"

class QLineEdit;
class QTableWidget;
class QPushButton;
class QToolButton;

namespace orv {

// "Select Database": the first 50 records of "DataList.fil" edited in
// place, a folder picker bound to the row's Path, "&Open", "&Exit" and
// "New &Folder". Whenever it closes all 100 records are written back.
class TFileListF : public TDefForm {
    Q_OBJECT
public:
    static constexpr int kRows = 50;
    enum class Mode { StartUp, Menu };

    // The list is read from shell.dataListFile() (an empty first record gets
    // the default entry); `preselect` is a database number.
    TFileListF(Shell &shell, Mode mode, int preselect, QWidget *parent = nullptr);

    // Valid after "&Open".
    const DatabaseChoice &choice() const { return m_choice; }
    const DataList &list() const { return m_list; }

    QTableWidget *grid() const { return m_grid; }
    QLineEdit *directoryEdit() const { return m_directory; }
    QPushButton *openButton() const { return m_open; }
    QPushButton *exitButton() const { return m_exit; }
    QPushButton *newFolderButton() const { return m_newFolder; }

    bool openSelected();
    bool newFolder();

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillGrid();
    void readGrid();
    void browse();
    int currentRow() const;
    void moveToNextCell();
    bool editorOpen() const;

    Mode m_mode;
    DataList m_list;
    DatabaseChoice m_choice;
    QTableWidget *m_grid = nullptr;
    QLineEdit *m_directory = nullptr;
    QToolButton *m_browse = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_exit = nullptr;
    QPushButton *m_newFolder = nullptr;
    bool m_syncing = false;
};

} // namespace orv
