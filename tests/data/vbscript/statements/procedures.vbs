' Functions and Subs: ByRef by default, ByVal on request, Exit, Call, recursion, AddCode replacement.
Function Twice(v)
    Twice = v * 2
End Function
Twice(21)                ' expect: 42
Sub Bump(n)
    n = n + 1
End Sub
Sub BumpCopy(ByVal n)
    n = n + 1
End Sub
counter = 1
Bump counter
Call Bump(counter)
BumpCopy counter
counter                  ' expect: 3
Bump (counter)
counter                  ' expect: 3
Function Convert(ByRef value)
    value = CLng(value)
    Convert = True
End Function
Function Outer(value)
    Outer = Convert(value)
End Function
text = "12"
ok = Outer(text)
TypeName(text)           ' expect: Long
Function Early(v)
    Early = "before"
    If v Then Exit Function
    Early = "after"
End Function
Early(True) & " " & Early(False)    ' expect: before after
Function Fact(n)
    If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)
End Function
Fact(10)                 ' expect: 3628800
Function NoResult()
End Function
IsEmpty(NoResult())      ' expect: True
Function UsesLocal()
    Dim local
    local = 5
    shared = "set inside"
    UsesLocal = local
End Function
Dim shared
UsesLocal() & " " & shared & " " & IsEmpty(local)    ' expect: 5 set inside True
Function Twice(v)
    Twice = v * 3
End Function
Twice(2)                 ' expect: 6
Fact(3)                  ' expect: 6
x = Twice(1, 2)          ' error: Wrong number of arguments
x = Missing(1)           ' error: Sub or Function not defined: 'missing'
shadowed = "global"
Function Shadows()
    Dim shadowed
    shadowed = "local"
    Shadows = shadowed
End Function
Shadows() & " " & shadowed    ' expect: local global
Function LateDim()
    LateDim = shadowed
    Dim shadowed
    shadowed = "late"
    LateDim = LateDim & " " & shadowed
End Function
LateDim() & " " & shadowed    ' expect: global late global
Function ExecutesIntoLocals(v)
    Dim result
    Execute "result = v & ""!"" : made = 1"
    ExecutesIntoLocals = result & made
End Function
ExecutesIntoLocals("a") & IsEmpty(made)    ' expect: a!1True
Function PassesLocal()
    Dim n
    n = 1
    Bump n
    PassesLocal = n
End Function
PassesLocal()            ' expect: 2
Function Depth(n)
    Dim mine
    mine = n
    If n > 0 Then Depth = Depth(n - 1) & mine Else Depth = "|"
End Function
Depth(3)                 ' expect: |123
' An operand is read before the other one is evaluated, even when that changes the variable.
Function Change(v)
    v = "changed"
    Change = "!"
End Function
Function Joined()
    Dim s
    s = "kept"
    Joined = s & Change(s) & s
End Function
Joined()                 ' expect: kept!changed
Function Lent()
    Dim s
    s = "kept"
    Lent = Replace(s, "e", Change(s)) & " " & s
End Function
Lent()                   ' expect: k!pt changed
