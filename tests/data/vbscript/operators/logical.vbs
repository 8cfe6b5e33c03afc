' And, Or, Not, Xor are logical on Booleans and bitwise on numbers; there is no short circuit.
True And False           ' expect: False
True Or False            ' expect: True
Not True                 ' expect: False
True Xor True            ' expect: False
12 And 10                ' expect: 8
12 Or 3                  ' expect: 15
Not 0                    ' expect: -1
Not 5                    ' expect: -6
5 Xor 3                  ' expect: 6
TypeName(True And 1)     ' expect: Long
True Eqv False           ' expect: False
False Imp True           ' expect: True
Not 1 = 2                ' expect: True
1 < 2 And 2 < 3          ' expect: True
False And Null           ' expect: False
True Or Null             ' expect: True
IsNull(True And Null)    ' expect: True
"a" & 1 & True           ' expect: a1True
"a" & Null               ' expect: a
IsNull(Null & Null)      ' expect: True
1 + 2 & 3                ' expect: 33
"x" & 1 = "x1"           ' expect: True
