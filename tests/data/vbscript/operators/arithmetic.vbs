' Arithmetic with the engine's widening and its treatment of texts, Empty, Null and True.
1 + 2 * 3                ' expect: 7
(1 + 2) * 3              ' expect: 9
2 ^ 3 ^ 2                ' expect: 64
-2 ^ 2                   ' expect: -4
2 ^ -1                   ' expect: 0.5
7 / 2                    ' expect: 3.5
7 \ 2                    ' expect: 3
-7 \ 2                   ' expect: -3
7.5 \ 2                  ' expect: 4
7 Mod 3                  ' expect: 1
-7 Mod 3                 ' expect: -1
5.5 Mod 3                ' expect: 0
"3" + 4                  ' expect: 7
"3" + "4"                ' expect: 34
"3" * "4"                ' expect: 12
Empty + 5                ' expect: 5
Empty + "a"              ' expect: a
Empty + Empty            ' expect: 0
True + True              ' expect: -2
IsNull(Null + 1)         ' expect: True
2147483647 + 1           ' expect: 2147483648
TypeName(2147483647 + 1) ' expect: Double
TypeName(2 * 3)          ' expect: Long
TypeName(6 / 3)          ' expect: Double
#1/31/2024# + 1          ' expect: 02/01/2024
#3/1/2024# - #2/1/2024#  ' expect: 29
x = "abc" + 1            ' error: Type mismatch
x = 1 / 0                ' error: Division by zero
x = 1 \ 0                ' error: Division by zero
x = 5 Mod 0              ' error: Division by zero
x = (-8) ^ 0.5           ' error: Invalid procedure call
x = 1E+308 * 10          ' error: Overflow
x = 1E+308 + 1E+308      ' error: Overflow
x = -1E+308 - 1E+308     ' error: Overflow
x = 1E+308 / 1E-10       ' error: Overflow
x = CDbl("1E+308") * 10  ' error: Overflow
1E+308 * 1               ' expect: 1E+308
