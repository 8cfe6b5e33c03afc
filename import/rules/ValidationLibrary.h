#pragma once

namespace vbs {
class Engine;
}

// The validation library: the script functions every rule and the direct calls of the HL7 import
// run against (iff, YN, between, VErr, valid_int, valid_num, valid_str, valid_date, check_param,
// CheckName, SerialDate, SerialDateDT, valid). VALID.CODE may replace any of them. Installed into
// an engine with the native helpers it calls.
void installValidationLibrary(vbs::Engine& engine);
