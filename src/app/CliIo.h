#pragma once

#include <QString>
#include <QTextStream>

namespace orv::cli {

// One stream per standard channel for every command, so output keeps its order.
inline QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

inline QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// Reports on standard error and gives the exit code.
inline int fail(const QString &message, int code = 1)
{
    err() << message << Qt::endl;
    return code;
}

} // namespace orv::cli
