' Execute runs in the scope of the running procedure, ExecuteGlobal at the top; Eval evaluates.
Function Run(statement)
    Dim Rettt, Field
    Field = 10
    Execute statement
    Run = Rettt
End Function
Run("Rettt=Field*2")     ' expect: 20
IsEmpty(Rettt)           ' expect: True
ExecuteGlobal "Function Added(v) : Added = v & ""!"" : End Function"
Added("hi")              ' expect: hi!
Execute "made = 3"
made                     ' expect: 3
Eval("1 + 2")            ' expect: 3
Function Local()
    Dim z
    z = 4
    Local = Eval("z * z")
End Function
Local()                  ' expect: 16
Eval("made = 3")         ' expect: True
x = Eval("1 +")          ' error: Expected expression
' A procedure that replaces itself while it runs finishes its own body; the next call runs the new one.
Function Swap(v)
    ExecuteGlobal "Function Swap(v) : Swap = ""new "" & v : End Function"
    Dim after
    after = "old " & v
    Swap = after
End Function
Swap(1) & " / " & Swap(2)  ' expect: old 1 / new 2
' One text run in procedures whose variables lie in other places reads each one's own.
Function First(a, b)
    Dim c
    c = a + b
    Execute "Result = c * 10"
    First = Result
End Function
Function Second(c)
    Execute "Result = c * 10"
    Second = Result
End Function
Function Third()
    Execute "c = 7 : Result = c * 10"
    Third = Result
End Function
First(1, 2) & " " & Second(5) & " " & Third() & " " & First(2, 2)  ' expect: 30 50 70 40
IsEmpty(c) And IsEmpty(Result)  ' expect: True
c = 6
Execute "Result = c * 10"
Result                   ' expect: 60
' A parameter passed by reference is the caller's variable inside an executed text too.
Sub Bump(n)
    Execute "n = n + 1"
End Sub
counter = 1
Bump counter
Bump counter
counter                  ' expect: 3
