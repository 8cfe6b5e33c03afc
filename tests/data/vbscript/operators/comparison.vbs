' Comparisons: numbers, texts by character code, numeric texts against numbers, Empty, Null.
1 < 2                    ' expect: True
"a" < "b"                ' expect: True
"B" < "a"                ' expect: True
"abc" = "ABC"            ' expect: False
"10" > 9                 ' expect: True
"10" = 10                ' expect: True
" 5 " = 5                ' expect: True
"abc" > 99999            ' expect: True
1 < "abc"                ' expect: True
Empty = 0                ' expect: True
Empty = ""               ' expect: True
Empty < 1                ' expect: True
IsNull(Null = Null)      ' expect: True
IsNull(1 < Null)         ' expect: True
True = -1                ' expect: True
#1/2/2020# > #1/1/2020#  ' expect: True
1.0 = 1                  ' expect: True
1 <> 2                   ' expect: True
3 >= 3                   ' expect: True
"" < "a"                 ' expect: True
