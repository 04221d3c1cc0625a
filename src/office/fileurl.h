#pragma once

#include <QString>

// Converts between local paths and the office's file URLs with the SDK's own conversion, so that
// spaces, "#", "%", "?", quotes and non-ASCII names survive. Throws AppError when a path cannot
// be converted.
namespace FileUrl {
QString fromPath(const QString& path);
QString toPath(const QString& url);
} // namespace FileUrl
