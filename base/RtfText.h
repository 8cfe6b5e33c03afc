#pragma once

#include <QString>

// Catalogue notes come from the laboratory as rich text (RTF) or as plain text.
namespace RtfText {
// The readable text of an RTF document: paragraphs and tabs kept, formatting, font and colour
// tables, pictures and other hidden groups dropped, \'hh read as Windows-1252. A text that is not
// RTF comes back as it is.
QString plainText(const QString& text);
} // namespace RtfText
