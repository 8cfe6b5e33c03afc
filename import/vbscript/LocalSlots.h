#pragma once

#include "import/vbscript/Ast.h"

namespace vbs {

// Gives every name of a procedure's body that always means one of its locals (a parameter, the
// result of a Function, a variable of the Dim statements that open the body) the place of that
// local in the frame, so the interpreter reads it without looking the name up. Other names stay
// for look-up while running: a procedure may create locals as it goes (by assignment, by Execute).
void assignLocalSlots(FunctionDef& function);
// The same for the statements of a text that Execute runs in a frame of the procedure.
void assignLocalSlots(Program& program, const FunctionDef& function);

} // namespace vbs
