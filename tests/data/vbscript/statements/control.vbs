' If in both forms, loops, Select Case; statements joined by ":" and continued by " _".
Dim a, b : a = 5 : b = ""
If a > 3 Then b = "big" Else b = "small"
b                        ' expect: big
If a > 10 Then b = "x" Else b = "y" : a = a + 1
b & a                    ' expect: y6
If a = 1 Then
    b = "one"
ElseIf a = 6 Then
    b = "six"
Else
    b = "other"
End If
b                        ' expect: six
If Null Then b = "null is true" Else b = "null is false"
b                        ' expect: null is false
total = 0
For i = 1 To 10 Step 3
    total = total + i
Next
total & "/" & i          ' expect: 22/13
total = 0
For i = 10 To 1 Step -2 : total = total + i : Next
total                    ' expect: 30
For i = 1 To 0
    total = -1
Next
total                    ' expect: 30
n = 0
Do While n < 5
    n = n + 1
Loop
n                        ' expect: 5
Do
    n = n - 1
Loop Until n <= 2
n                        ' expect: 2
Do
    n = n + 1
    If n = 7 Then Exit Do
Loop
n                        ' expect: 7
While n > 0
    n = n - 3
Wend
n                        ' expect: -2
s = ""
For Each part In Split("a,b,c", ",")
    s = s & UCase(part)
Next
s                        ' expect: ABC
For i = 1 To 100
    If i = 4 Then Exit For
Next
i                        ' expect: 4
Function Kind(v)
    Select Case v
        Case 1, 2
            Kind = "small"
        Case "10"
            Kind = "ten"
        Case Else
            Kind = "other"
    End Select
End Function
Kind(2) & " " & Kind(10) & " " & Kind(3)    ' expect: small ten other
longSum = 1 + _
          2 + _
          3
longSum                  ' expect: 6
REM a comment
DIM MixedCase : mixedcase = "names ignore case"
MIXEDCASE                ' expect: names ignore case
Const Limit = 12, Name = "n"
Limit * 2 & Name         ' expect: 24n
