#pragma once

#include <QString>

#include <functional>

class AppError;
class Dialogs;

// The support address named at the end of every failure message.
inline const QString SupportEmail = QStringLiteral("support@marvetta.example");

// The text of the standard failure message: description, CR LF, location (which ends with a
// blank), "at line ", the number, CR CR, and the request to e-mail a screenshot.
QString ApplicationErrorText(const QString& location, int line, const QString& description);

// Shows the standard failure message ("Application Error", OK, warning icon) and returns when the
// user has closed it.
void ShowApplicationError(Dialogs& dialogs, const QString& location, int line,
                          const QString& description);

// The error trap of one invocation of a handler. Each numbered statement runs through run(): a
// failure escaping it (from the statement itself or from anything it calls that has no trap of
// its own) is shown with the handler's location and the statement's number, and the handler goes
// on with its next statement. A failure that carries its own statement number (AppError::line)
// is reported with that number.
class ErrorTrap {
public:
    // How a failure is reported: where, at which statement, and what failed.
    using Report =
        std::function<void(const QString& location, int line, const QString& description)>;

    // Failures are shown as the standard failure message (ShowApplicationError).
    ErrorTrap(Dialogs& dialogs, QString location);
    // Failures go to report, which words them itself.
    ErrorTrap(Report report, QString location);

    // Runs one numbered statement. Returns true when it ran without failure; false when it failed
    // (and was reported) or when the handler has been ended by a special case.
    bool run(int line, const std::function<void()>& statement);

    // A handler for particular failures, asked before the standard message. When it returns true
    // the failure counts as handled and the handler ends: later run() calls do nothing.
    void setSpecialCase(std::function<bool(const AppError&)> handler);

    int line() const { return m_line; }
    bool ended() const { return m_ended; }
    const QString& location() const { return m_location; }

private:
    void report(const AppError& error);

    Report m_report;
    QString m_location;
    int m_line = 0;
    bool m_ended = false;
    std::function<bool(const AppError&)> m_specialCase;
};

// Location texts of the trapped handlers.
namespace TrapLocation {
QString form1(const char* procedure);     // "in Paginor2021/08/31.Form1.<procedure> "
QString addFolder(const char* procedure); // "in Tolvane2021/08/31.AddFolder.<procedure> "
} // namespace TrapLocation
