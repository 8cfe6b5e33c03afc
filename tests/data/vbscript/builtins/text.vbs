' Text functions.
Len("abc")               ' expect: 3
Len(12345)               ' expect: 5
Len("")                  ' expect: 0
IsNull(Len(Null))        ' expect: True
Mid("abcdef", 2, 3)      ' expect: bcd
Mid("abcdef", 4)         ' expect: def
Mid("abc", 10) = ""      ' expect: True
Mid("abc", 1, 15)        ' expect: abc
Left("abcdef", 2) & Right("abcdef", 2)    ' expect: abef
InStr("abcabc", "c")     ' expect: 3
InStr(4, "abcabc", "c")  ' expect: 6
InStr("YMWDH", "W")      ' expect: 3
InStr("YT", "YT")        ' expect: 1
InStr("YT", "YES")       ' expect: 0
InStr("YN", "")          ' expect: 1
InStr("", "Y")           ' expect: 0
InStr(1, "ABC", "b", 1)  ' expect: 2
InStrRev("a/b/c", "/")   ' expect: 4
UCase("abc") & LCase("DEF")    ' expect: ABCdef
"[" & Trim("  a b  ") & "]"    ' expect: [a b]
"[" & LTrim("  a ") & "|" & RTrim(" a  ") & "]"    ' expect: [a | a]
Len(Trim(vbTab & "a"))   ' expect: 2
Replace("1 2 3", " ", "")    ' expect: 123
Replace("aXa", "a", "b")     ' expect: bXb
Replace("abcabc", "b", "", 3)    ' expect: cac
Replace("aaa", "a", "b", 1, 2)   ' expect: bba
Replace("AbA", "a", "x", 1, -1, 1)    ' expect: xbx
UBound(Split("a|b||c", "|"))     ' expect: 3
Split("a b c")(1)        ' expect: b
UBound(Split(""))        ' expect: -1
UBound(Split("a,b,c", ",", 2))   ' expect: 1
Split("a,b,c", ",", 2)(1)        ' expect: b,c
Join(Split("a b c"), "-")        ' expect: a-b-c
Chr(65) & Chr(128)       ' expect: A€
Asc("A")                 ' expect: 65
Asc("€")                 ' expect: 128
x = Asc("")              ' error: Invalid procedure call
Len(vbCrLf) & Len(vbCr) & Len(vbLf) & Len(vbTab)    ' expect: 2111
vbNullString = ""        ' expect: True
"[" & Space(3) & "]"     ' expect: [   ]
String(3, "z")           ' expect: zzz
StrReverse("abc")        ' expect: cba
StrComp("a", "B") & StrComp("a", "A", 1)    ' expect: 10
