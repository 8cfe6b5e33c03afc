' Numeric functions and type tests.
Int(3.7) & " " & Int(-3.7)       ' expect: 3 -4
Fix(3.7) & " " & Fix(-3.7)       ' expect: 3 -3
TypeName(Int(5))                 ' expect: Long
Int("4.5")                       ' expect: 4
Abs(-5) & " " & Abs(-2.5)        ' expect: 5 2.5
Round(2.5) & " " & Round(3.5)    ' expect: 2 4
Round(1.2345, 2)                 ' expect: 1.23
Round(-1.5)                      ' expect: -2
Sgn(-3) & Sgn(0) & Sgn(9)        ' expect: -101
Sqr(16)                          ' expect: 4
Hex(255) & " " & Hex(-1)         ' expect: FF FFFFFFFF
IsNumeric("12")                  ' expect: True
IsNumeric(" -1.5e3 ")            ' expect: True
IsNumeric("12a")                 ' expect: False
IsNumeric("")                    ' expect: False
IsNumeric(Empty)                 ' expect: True
IsNumeric(Null)                  ' expect: False
IsNumeric("&HFF")                ' expect: True
IsNumeric("inf")                 ' expect: False
IsDate("1/15/1980")              ' expect: True
IsDate("02/30/1980")             ' expect: False
IsDate("13/01/1980")             ' expect: False
IsDate("1980")                   ' expect: False
IsDate("01/05/2024 14:30")       ' expect: True
IsDate(12)                       ' expect: False
IsDate(#1/1/2000#)               ' expect: True
IsEmpty(Empty) & IsEmpty("")     ' expect: TrueFalse
IsNull(Null)                     ' expect: True
IsArray(Split("a")) & IsArray("a")    ' expect: TrueFalse
VarType("a") & " " & VarType(1)  ' expect: 8 3
vbTrue & " " & vbFalse           ' expect: -1 0
