' Literals and the text each value shows.
42                       ' expect: 42
TypeName(42)             ' expect: Long
TypeName(3000000000)     ' expect: Double
3000000000               ' expect: 3000000000
1.5                      ' expect: 1.5
.25                      ' expect: 0.25
1e3                      ' expect: 1000
1.5E+20                  ' expect: 1.5E+20
0.00001                  ' expect: 1E-05
0.1 + 0.2                ' expect: 0.3
-0.000123 & " " & 123456789012.25 & " " & 2.5E-7 & " " & 12345671.25E+9    ' expect: -0.000123 123456789012.25 2.5E-07 1.234567125E+16
1 / 3                    ' expect: 0.333333333333333
&HFF                     ' expect: 255
&HFFFFFFFF               ' expect: -1
&O17                     ' expect: 15
"say ""hi"""             ' expect: say "hi"
""                       ' expect:
True                     ' expect: True
TypeName(Empty)          ' expect: Empty
Empty                    ' expect: <Empty>
Null                     ' expect: <Null>
#1/15/1980#              ' expect: 01/15/1980
#1/5/2024 2:30 PM#       ' expect: 01/05/2024 02:30:00 PM
#14:30#                  ' expect: 02:30:00 PM
TypeName(#1/15/1980#)    ' expect: Date
neverAssigned            ' expect: <Empty>
9223372036854774784      ' expect: 9.22337203685477E+18
x = 9223372036854775808  ' error: Overflow
x = 99999999999999999999 ' error: Overflow
