#pragma once

#include "LangForm.h"

class QLabel;

namespace orv {

// "About": the program's title, the word "Version" and the version; "OK".
class TAboutF : public TDefForm {
    Q_OBJECT
public:
    explicit TAboutF(Shell &shell, QWidget *parent = nullptr);
    QLabel *versionLabel() const { return m_version; }

private:
    QLabel *m_version = nullptr;
};

// The start-up splash: centred across, its top at half the screen height
// minus its own height minus 80 pixels.
class TSplachF : public TLangForm {
    Q_OBJECT
public:
    explicit TSplachF(Shell &shell, QWidget *parent = nullptr);
    // Shows it where it belongs on the primary screen.
    void showSplash();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orv
