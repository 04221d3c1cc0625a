/*
 * Builds and shows the standard failure message and runs a handler's numbered statements under one
 * trap. run() records each statement's number, catches AppError, std::exception and any other
 * throw, and passes every failure to report(). report() first asks the special-case handler: if it
 * claims the failure, the trap ends and later run() calls return false without running anything.
 * Otherwise the Report callback gets the trap's location and either the error's own line or the
 * last recorded one.
 */
#include "shell/errortrap.h"

#include "shell/apperror.h"
#include "shell/dialogs.h"

#include <exception>

QString ApplicationErrorText(const QString& location, int line, const QString& description)
{
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(line) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") + SupportEmail;
}

void ShowApplicationError(Dialogs& dialogs, const QString& location, int line,
                          const QString& description)
{
    dialogs.messageBox(ApplicationErrorText(location, line, description),
                       MessageFlags::OkOnly | MessageFlags::Exclamation,
                       QStringLiteral("Application Error"));
}

// The lambda captures dialogs by reference, so the Dialogs object must outlive this trap.
ErrorTrap::ErrorTrap(Dialogs& dialogs, QString location)
    : ErrorTrap(
          [&dialogs](const QString& where, int line, const QString& description) {
              ShowApplicationError(dialogs, where, line, description);
          },
          std::move(location))
{
}

ErrorTrap::ErrorTrap(Report report, QString location)
    : m_report(std::move(report))
    , m_location(std::move(location))
{
}

void ErrorTrap::setSpecialCase(std::function<bool(const AppError&)> handler)
{
    m_specialCase = std::move(handler);
}

bool ErrorTrap::run(int line, const std::function<void()>& statement)
{
    if (m_ended) {
        return false;
    }
    m_line = line;
    try {
        statement();
        return true;
    } catch (const AppError& error) {
        report(error);
    } catch (const std::exception& error) {
        // Standard exceptions are wrapped as AppError so they take the same report path; their
        // text is decoded with the local 8-bit encoding.
        report(AppError(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        report(AppError(QStringLiteral("Unexpected failure")));
    }
    return false;
}

void ErrorTrap::report(const AppError& error)
{
    if (m_specialCase && m_specialCase(error)) {
        m_ended = true;
        return;
    }
    m_report(m_location, error.hasLine() ? error.line() : m_line, error.description());
}

namespace TrapLocation {
QString form1(const char* procedure)
{
    return QStringLiteral("in Paginor2021/08/31.Form1.%1 ").arg(QLatin1String(procedure));
}

QString addFolder(const char* procedure)
{
    return QStringLiteral("in Tolvane2021/08/31.AddFolder.%1 ").arg(QLatin1String(procedure));
}
} // namespace TrapLocation
