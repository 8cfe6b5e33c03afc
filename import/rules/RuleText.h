#pragma once

#include <QString>

// Trims text (blanks and control characters at both ends), then replaces every occurrence of find
// by put. put must not contain find.
QString ReplaceAll(const QString& text, const QString& find, const QString& put);
