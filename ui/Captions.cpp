/*
 * Ties an input to its caption: captionFor creates a buddy label, and both functions set the
 * input's accessible name from the caption.
 */
#include "ui/Captions.h"

#include <QLabel>

namespace Captions {

void name(QWidget* input, const QString& caption)
{
    // Every '&' is removed, so "&Name:" becomes the name "Name:".
    input->setAccessibleName(QString(caption).remove(u'&').trimmed());
}

QLabel* captionFor(QWidget* input, const QString& caption)
{
    auto* label = new QLabel(caption);
    label->setBuddy(input);
    name(input, caption);
    return label;
}

} // namespace Captions
