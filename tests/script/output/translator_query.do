translator query tmcl2txt
translator set txt2ps pagesize a4
translator set txt2ps headertext "Q1 report"
translator query txt2ps
transmap query
printer query
