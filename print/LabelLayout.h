#pragma once

#include <QList>
#include <QString>

// What a label command stream puts where, in printer dots from the label's top-left corner.
struct LabelLayout
{
    struct Text
    {
        int x = 0;
        int y = 0;
        // One character cell of the printer font.
        int cellWidth = 0;
        int cellHeight = 0;
        QString text;
    };
    struct Barcode
    {
        int x = 0;
        int y = 0;
        int height = 0;
        // Width in dots of a narrow and of a wide bar.
        int narrow = 2;
        int wide = 4;
        QString data;
    };

    int widthDots = 0;
    QList<Text> texts;
    QList<Barcode> barcodes;
};
