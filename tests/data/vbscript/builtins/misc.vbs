' Arrays, message boxes and Eval.
Dim list(2)
list(0) = "a" : list(2) = "c"
UBound(list) & LBound(list)      ' expect: 20
IsEmpty(list(1))                 ' expect: True
copy = list
copy(0) = "changed"
list(0)                          ' expect: a
ReDim Preserve list(3)
list(2) & UBound(list)           ' expect: c3
Join(Array(1, "b", True), ",")   ' expect: 1,b,True
MsgBox("hello", 0, "Title")      ' expect: 1
x = UBound("a")                  ' error: Type mismatch
