#pragma once

#include <QString>

// What the parameter grid takes in each of its rows 1 to 9.
namespace ParameterCells {
// Rows 1 to 5 take a decimal number or nothing; rows 6 to 9 take a yes/no answer and always
// accept, turning the text into "YES", "NO" or nothing. False when the row refuses the text;
// otherwise value is what the cell keeps.
bool ParamsCellValidate(int row, QString& value);
// Why a row refused a text, for the person typing.
QString refusal(int row);
} // namespace ParameterCells
