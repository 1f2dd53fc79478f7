* Workbook names are resolved by namespace, not by prefix: elements and
* attributes with whatever prefix the file binds to the spreadsheet
* namespace are read, and those whose prefix is bound to another namespace
* are not (a foreign Row is no row, a foreign Index no column); the
* namespace also tells the document type.
xmluse fixtures/prefixed, doctype(excel) sheet(one) firstrow clear
display _N " " name[1] "|" age[1] "|" name[2] "|" age[2]
xmluse fixtures/prefixed, sheet(two) clear
display _N " " var1[1] " " var1[2]
