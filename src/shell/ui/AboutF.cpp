/*
 * Builds the "About" dialog and the start-up splash. The dialog is laid out once in its
 * constructor: an icon beside the title and a "Version" row, with the OK button, which accepts the
 * dialog, at the bottom right. The splash is a frameless, always-on-top window with no child
 * widgets; paintEvent draws all of it from kProgramTitle and kProgramVersion. showSplash places it
 * on the primary screen and shows it.
 */
#include "AboutF.h"

#include "FormStyle.h"
#include "WorkBitBtn.h"
#include "shell/StartUp.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace orv {

TAboutF::TAboutF(Shell &shell, QWidget *parent)
    : TDefForm(shell, parent)
{
    setObjectName(QStringLiteral("AboutF"));
    setWindowTitle(QStringLiteral("About"));

    auto *icon = new QLabel(this);
    // The platform's information icon, drawn at 48 by 48 pixels.
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    auto *title = new QLabel(QString::fromUtf8(kProgramTitle), this);
    title->setObjectName(QStringLiteral("TitleL"));
    title->setFont(style::systemFont(14, true));
    style::setTag(title, style::kTagLeftToRight1); // the program's name is never translated
    auto *word = new QLabel(QStringLiteral("Version"), this);
    word->setObjectName(QStringLiteral("VersionWordL"));
    m_version = new QLabel(QString::fromLatin1(kProgramVersion), this);
    m_version->setObjectName(QStringLiteral("VersionL"));
    style::setTag(m_version, style::kTagLeftToRight1);

    auto *ok = new TWorkBitBtn(TWorkBtnType::btOk, this);
    ok->setObjectName(QStringLiteral("OkB"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *versionRow = new QHBoxLayout;
    versionRow->addWidget(word);
    versionRow->addWidget(m_version);
    versionRow->addStretch();
    auto *text = new QVBoxLayout;
    text->addWidget(title);
    text->addLayout(versionRow);
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 12);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(row);
    // The dialog takes the size its contents ask for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Called after every label exists, so the language applied reaches all of them.
    applyLanguage();
}

// ---- TSplachF ---------------------------------------------------------------------------

TSplachF::TSplachF(Shell &shell, QWidget *parent)
    : TLangForm(shell, parent)
{
    setObjectName(QStringLiteral("SplachF"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Showing the splash does not take focus from the window that has it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(420, 200);
}

void TSplachF::showSplash()
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centred across, with its bottom edge 80 pixels above the middle of the screen. On a 1920
        // by 1080 screen the 420 by 200 splash goes to x = (1920 - 420) / 2 = 750 and y = 540 -
        // 200 - 80 = 260.
        move(area.left() + (area.width() - width()) / 2, area.top() + area.height() / 2 - height() - 80);
    }
    show();
    // Lets the splash paint now, before the caller goes on with start-up work that would hold the
    // event loop.
    QApplication::processEvents();
}

void TSplachF::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(Qt::LeftToRight); // a picture: never mirrored
    QLinearGradient back(0, 0, 0, height());
    back.setColorAt(0, style::kDarkPanel.lighter(170));
    back.setColorAt(1, style::kDarkPanel);
    p.fillRect(rect(), back);
    p.setPen(QPen(style::kButton, 3));
    p.drawRect(rect().adjusted(1, 1, -2, -2));
    // A gold ring as the program's picture.
    const QRect ring(28, (height() - 96) / 2, 96, 96);
    // Radius 48 is half the ring's 96-pixel square, so the gradient spans the whole ring.
    QRadialGradient gold(ring.center(), 48);
    gold.setColorAt(0.6, QColor(255, 223, 120));
    gold.setColorAt(1.0, QColor(184, 134, 11));
    p.setPen(QPen(QBrush(gold), 14));
    // The pen runs along an ellipse inset by 8, and its width of 14 reaches from 1 to 15 pixels
    // inside the square, so the stroke never leaves it.
    p.drawEllipse(ring.adjusted(8, 8, -8, -8));
    p.setPen(Qt::white);
    p.setFont(style::systemFont(20, true));
    // The text area starts 24 pixels right of the ring: ring.right() is 28 + 96 - 1 = 123, so x =
    // 147 and the width is 420 - 123 - 40 = 257, ending 16 pixels short of the right edge.
    const QRect text(ring.right() + 24, 0, width() - ring.right() - 40, height());
    p.drawText(text.adjusted(0, 50, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8(kProgramTitle));
    p.setFont(style::systemFont(10));
    p.setPen(style::kButton);
    // Only the word "Version" goes through the translator; the number and the title stay as they
    // are.
    p.drawText(text.adjusted(0, 100, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               t(QStringLiteral("Version")) + QLatin1Char(' ') + QString::fromLatin1(kProgramVersion));
}

} // namespace orv
