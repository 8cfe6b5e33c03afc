#pragma once

#include "print/LabelLayout.h"

#include <QImage>

// A picture of a label at the printer's 200 dots per inch, one pixel per dot, for people who
// would rather look at a layout than read its commands. Needs a QGuiApplication (fonts).
class LabelPreview
{
public:
    static constexpr int kDotsPerInch = 200;
    // The specimen labels are 1.25 inches long; what lies below is lost at the printer too.
    static constexpr int kLabelLengthDots = 250;

    // Throws a FieldpostError when the stream cannot be read or a barcode cannot be drawn.
    static QImage render(const QString& labelStream);
    static QImage render(const LabelLayout& layout);
};
