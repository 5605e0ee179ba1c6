#pragma once

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

namespace orv::test {

// The text of a PDF (pdftotext); empty when the tool is missing.
inline QString pdfText(const QString &pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return QString();
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A field of pdfinfo's report ("Pages", "Page size"); empty when the tool is missing.
inline QString pdfInfo(const QString &pdf, const QString &field)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (tool.isEmpty())
        return QString();
    QProcess p;
    p.start(tool, {pdf});
    p.waitForFinished();
    const QRegularExpression re(QStringLiteral("^") + QRegularExpression::escape(field) + QStringLiteral(":\\s*(.*)$"),
                                QRegularExpression::MultilineOption);
    return re.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).trimmed();
}

// How many dark pixels page n (from 1) shows at 100 dpi; -1 when the tool
// is missing or the page cannot be drawn.
inline int pdfPageInk(const QString &pdf, int page)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return -1;
    const QString prefix = pdf + QStringLiteral("-page");
    QProcess p;
    p.start(tool, {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"), QString::number(page),
                   QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                   pdf, prefix});
    p.waitForFinished();
    const QImage image(prefix + QStringLiteral(".png"));
    if (image.isNull())
        return -1;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

} // namespace orv::test
