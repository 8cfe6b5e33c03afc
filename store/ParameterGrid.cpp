/*
 * Holds the nine parameter texts and emits changed only when a setter really alters them, so
 * rewriting equal values wakes no listener.
 */
#include "store/ParameterGrid.h"

const QStringList& ParameterGrid::headers()
{
    static const QStringList names = {"Height (Inches)",    "Weight (lbs)",    "Urine Vol (ml)",
                                      "Creatinine (Serum)", "Pregnancy Weeks", "Diabetic",
                                      "Previous Abortions", "Previous Labors", "Multiple Pregnancy"};
    return names;
}

void ParameterGrid::setValue(int row, const QString& value)
{
    if (row < 0 || row >= kRows || m_values[row] == value)
        return;
    m_values[row] = value;
    emit changed();
}

// Pads or cuts the input to exactly nine entries: a list of three fills rows 0 to 2 and leaves the
// other six as empty texts.
void ParameterGrid::setValues(const QStringList& values)
{
    QStringList next;
    for (int row = 0; row < kRows; ++row)
        next.append(values.value(row));
    if (next == m_values)
        return;
    m_values = next;
    emit changed();
}
