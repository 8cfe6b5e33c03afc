' Date functions; the clock of these cases stands at 03/15/2024 14:30:05.
Date                             ' expect: 03/15/2024
Now                              ' expect: 03/15/2024 02:30:05 PM
Time                             ' expect: 02:30:05 PM
Year(#1/15/1980#) & "-" & Month(#1/15/1980#) & "-" & Day(#1/15/1980#)    ' expect: 1980-1-15
Year("01/15/1980")               ' expect: 1980
Hour(#2:30:15 PM#) & ":" & Minute(#2:30:15 PM#) & ":" & Second(#2:30:15 PM#)    ' expect: 14:30:15
Weekday(#3/15/2024#)             ' expect: 6
Weekday(#3/17/2024#)             ' expect: 1
Weekday(#3/17/2024#, 2)          ' expect: 7
DateSerial(2024, 2, 30)          ' expect: 03/01/2024
DateSerial(2024, 13, 1)          ' expect: 01/01/2025
DateSerial(2024, 0, 1)           ' expect: 12/01/2023
DateSerial(80, 1, 15)            ' expect: 01/15/1980
TimeSerial(14, 30, 0)            ' expect: 02:30:00 PM
DateAdd("m", 1, #1/31/2024#)     ' expect: 02/29/2024
DateAdd("d", -1, #1/1/2024#)     ' expect: 12/31/2023
DateAdd("yyyy", 1, "2/29/2024")  ' expect: 02/28/2025
DateAdd("h", 3, #1/1/2024 11:00 PM#)    ' expect: 01/02/2024 02:00:00 AM
DateDiff("d", #1/1/2024#, #3/1/2024#)   ' expect: 60
DateDiff("yyyy", #12/31/2023#, #1/1/2024#)    ' expect: 1
DateDiff("m", #1/31/2024#, #2/1/2024#)  ' expect: 1
DateDiff("h", #1/1/2024 10:59 PM#, #1/1/2024 11:00 PM#)    ' expect: 1
DateDiff("d", #3/1/2024#, #1/1/2024#)   ' expect: -60
DateValue("01/05/2024 14:30")    ' expect: 01/05/2024
MonthName(2) & MonthName(2, True)    ' expect: FebruaryFeb
x = DateAdd("zz", 1, Date)       ' error: Invalid procedure call
x = DateSerial(2024, 1, 99999999)    ' error: Overflow
