' Errors name what failed and where.
x = (1 + 2               ' error: Expected ')' at column 11 in: x = (1 + 2
x = "open                ' error: Unterminated string constant at column 5
x = 1 $ 2                ' error: Invalid character '$' at column 7
If x Then                ' error: Expected 'End'
x = Len()                ' error: Wrong number of arguments: 'Len'
x = Mid("abc", 0)        ' error: Invalid procedure call or argument: 'Mid' at column 5
x = Err.Foo              ' error: doesn't support this property or method: 'Err.foo'
x = y.Count              ' error: Object required: 'y'
Dim arr(2)
arr(3) = 1               ' error: Subscript out of range
x = arr(5)               ' error: Subscript out of range
Function Deep(n)
    Deep = Deep(n + 1)
End Function
x = Deep(1)              ' error: Out of stack space
Sub Inner : Function Nested() : End Function : End Sub    ' error: cannot be declared inside
