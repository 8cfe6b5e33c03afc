' On Error Resume Next, the Err object, and errors raised in called procedures.
Function Safe(v)
    On Error Resume Next
    Safe = CLng(v)
    If Err.Number <> 0 Then Safe = "failed " & Err.Number & ": " & Err.Description
End Function
Safe("12")               ' expect: 12
Safe("x")                ' expect: failed 13: Type mismatch: 'CLng'
Function Raises()
    Err.Raise 5000, "rules", "custom failure"
    Raises = "not reached"
End Function
Function Catches()
    On Error Resume Next
    r = Raises()
    Catches = Err.Number & " " & Err.Description & " " & IsEmpty(r)
    Err.Clear
    Catches = Catches & " " & Err.Number
End Function
Catches()                ' expect: 5000 custom failure True 0
Function Resumes()
    On Error Resume Next
    x = 1 / 0
    Resumes = "went on"
    On Error GoTo 0
End Function
Resumes()                ' expect: went on
Function Stops()
    On Error Resume Next
    On Error GoTo 0
    x = 1 / 0
    Stops = "went on"
End Function
x = Stops()              ' error: Division by zero
Function BadExecute()
    On Error Resume Next
    Execute "y = ("
    BadExecute = Err.Number <> 0
End Function
BadExecute()             ' expect: True
Err.Raise 13             ' error: Type mismatch
