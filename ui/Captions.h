#pragma once

#include <QString>

class QLabel;
class QWidget;

// Inputs are found by their captions: the caption's label is the input's buddy, and the caption
// (without its keyboard mark) is the input's accessible name.
namespace Captions {
QLabel* captionFor(QWidget* input, const QString& caption);
// For an input whose caption is not a label of its own (a group's title, a heading).
void name(QWidget* input, const QString& caption);
} // namespace Captions
