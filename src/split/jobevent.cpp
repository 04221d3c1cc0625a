/*
 * Turns a JobEvent into the one-line JSON record of the command line: kindName and levelName
 * supply the strings, and JsonLine picks the fields that belong to each kind. Progress kinds
 * produce nothing, and a piece that differs is folded into a warning message. The index, count and
 * line fields never reach the JSON.
 */
#include "split/jobevent.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// This gives the "event" value, and Message and PieceDiffers share "message". The two started
// kinds get an empty string, but JsonLine returns before asking for them.
QString kindName(JobEvent::Kind kind)
{
    switch (kind) {
    case JobEvent::Kind::PieceSaved:
        return QStringLiteral("saved");
    case JobEvent::Kind::PiecePlanned:
        return QStringLiteral("planned");
    case JobEvent::Kind::PieceSkipped:
        return QStringLiteral("skipped");
    case JobEvent::Kind::Message:
    case JobEvent::Kind::PieceDiffers:
        return QStringLiteral("message");
    case JobEvent::Kind::DocumentDone:
        return QStringLiteral("document");
    case JobEvent::Kind::DocumentStarted:
    case JobEvent::Kind::PieceStarted:
        break;
    }
    return QString();
}

QString levelName(JobEvent::Level level)
{
    switch (level) {
    case JobEvent::Level::Error:
        return QStringLiteral("error");
    case JobEvent::Level::Warning:
        return QStringLiteral("warning");
    case JobEvent::Level::Info:
        return QStringLiteral("info");
    }
    // Reached only for a value outside the three levels.
    return QString();
}
} // namespace

QByteArray JsonLine(const JobEvent& event)
{
    // Progress has no record, and the empty array tells the caller to write no line.
    if (event.kind == JobEvent::Kind::DocumentStarted ||
        event.kind == JobEvent::Kind::PieceStarted) {
        return {};
    }
    QJsonObject object;
    object.insert(QStringLiteral("event"), kindName(event.kind));
    switch (event.kind) {
    case JobEvent::Kind::PieceSaved:
    case JobEvent::Kind::PiecePlanned:
    case JobEvent::Kind::PieceSkipped:
        object.insert(QStringLiteral("source"), event.source);
        object.insert(QStringLiteral("path"), event.path);
        object.insert(QStringLiteral("first"), event.first);
        object.insert(QStringLiteral("last"), event.last);
        break;
    case JobEvent::Kind::Message:
    case JobEvent::Kind::PieceDiffers:
        // A differing piece is always a warning, whatever its level field holds.
        object.insert(QStringLiteral("level"), levelName(event.kind == JobEvent::Kind::PieceDiffers
                                                             ? JobEvent::Level::Warning
                                                             : event.level));
        // Messages come with Windows line ends from the designed texts; a reader gets "\n".
        object.insert(
            QStringLiteral("text"),
            QString(event.text).replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed());
        // An empty source marks a message of the whole run and is written as null rather than "",
        // so a reader can tell the two apart.
        object.insert(QStringLiteral("source"), event.source.isEmpty()
                                                    ? QJsonValue(QJsonValue::Null)
                                                    : QJsonValue(event.source));
        break;
    case JobEvent::Kind::DocumentDone:
        object.insert(QStringLiteral("source"), event.source);
        object.insert(QStringLiteral("pieces"), event.pieces);
        object.insert(QStringLiteral("skipped"), event.skipped);
        object.insert(QStringLiteral("warnings"), event.warnings);
        object.insert(QStringLiteral("ok"), event.ok);
        break;
    case JobEvent::Kind::DocumentStarted:
    case JobEvent::Kind::PieceStarted:
        break;
    }
    // Compact output carries no trailing newline, and the keys come out sorted by name, as
    // QJsonObject orders them, not in the order they were inserted.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
