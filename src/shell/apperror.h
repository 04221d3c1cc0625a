#pragma once

#include <QString>

#include <stdexcept>

// The one failure type the program throws. It carries the failure number and description that the
// error trap shows, and, when a routine that has no trap of its own wants its own statement number
// reported (the split engine's steps), that number.
class AppError : public std::runtime_error {
public:
    static constexpr int NoLine = -1;

    explicit AppError(const QString& description, int number = 0, int line = NoLine)
        : std::runtime_error(description.toStdString())
        , m_description(description)
        , m_number(number)
        , m_line(line)
    {
    }

    const QString& description() const { return m_description; }
    int number() const { return m_number; }
    int line() const { return m_line; }
    bool hasLine() const { return m_line != NoLine; }

private:
    QString m_description;
    int m_number;
    int m_line;
};

// Failure numbers the program gives and tests for.
namespace ErrorNumber {
constexpr int InvalidCall = 5;
constexpr int TypeMismatch = 13;
constexpr int FileNotFound = 53;
constexpr int PermissionDenied = 70;
constexpr int PathNotFound = 76;
constexpr int FileDialogBufferTooSmall = 20476;
// A step the office could not carry out.
constexpr int Automation = 440;
} // namespace ErrorNumber
