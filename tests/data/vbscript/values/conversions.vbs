' The engine's conversions between subtypes.
CLng("42")               ' expect: 42
CLng(" 12 ")             ' expect: 12
CLng(2.5)                ' expect: 2
CLng(3.5)                ' expect: 4
CLng(-2.5)               ' expect: -2
CLng(3.7)                ' expect: 4
CLng(True)               ' expect: -1
CLng(Empty)              ' expect: 0
x = CLng("abc")          ' error: Type mismatch: 'CLng'
x = CLng("2147483648")   ' error: Overflow
x = CLng(Null)           ' error: Invalid use of Null
CInt("32767")            ' expect: 32767
x = CInt(32768)          ' error: Overflow
CDbl("32.1")             ' expect: 32.1
CDbl("1e2")              ' expect: 100
CDbl("&H10")             ' expect: 16
x = CDbl("1,5")          ' error: Type mismatch
CStr(12.50)              ' expect: 12.5
CStr(True)               ' expect: True
CStr(Empty) = ""         ' expect: True
CBool("true")            ' expect: True
CBool(0)                 ' expect: False
CBool("5")               ' expect: True
x = CBool("yes")         ' error: Type mismatch
CDate("1/15/1980")       ' expect: 01/15/1980
CDate("2024-01-05")      ' expect: 01/05/2024
CDate("01/05/2024 14:30")    ' expect: 01/05/2024 02:30:00 PM
CDate("3/4/24")          ' expect: 03/04/2024
CDate("3/4/30")          ' expect: 03/04/1930
CDate(1)                 ' expect: 12/31/1899
CDate(2.5)               ' expect: 01/01/1900 12:00:00 PM
' Date texts: a time alone, AM and PM, year first, blanks around; anything else is no date.
CDate("5:30 PM")                     ' expect: 05:30:00 PM
CDate(" 1/2/2003   5 pm ")           ' expect: 01/02/2003 05:00:00 PM
CDate("1999-12-31" & vbTab & "23:59:59")    ' expect: 12/31/1999 11:59:59 PM
IsDate("5 PM") & IsDate("5") & IsDate("13:00 PM") & IsDate("1/2/2003PM")    ' expect: TrueFalseFalseFalse
IsDate("1/2-2003") & IsDate("1/123/2000") & IsDate("12345/1/1") & IsDate("0099/1/1")    ' expect: FalseFalseFalseFalse
IsDate("1/2/2003 5:") & IsDate("1/2/2003 5:30:") & IsDate("1/2/03 12:00 AM")    ' expect: FalseFalseTrue
x = CDate("2/30/1980")   ' error: Type mismatch
x = CDate("hello")       ' error: Type mismatch
CDbl(#1/1/1900#)         ' expect: 2
