translator query gph2ps
translator set Graph2eps orientation land
translator set Graph2eps cmyk on
translator set Graph2eps xsize 5.5
translator set Graph2eps scheme cust
translator set Graph2eps pagesize a4
translator set Graph2eps lmargin 2
translator query gph2eps
translator set gph2ps pagewidth 3
translator set gph2ps pagesize custom
translator set gph2ps pagewidth 3
translator set gph2ps ymag 7.5
translator set gph2ps fontface Times
translator set gph2ps fontface "Times-Roman"
translator set gph2ps scheme whitebg
translator query gph2ps
translator reset Graph2ps
translator query Graph2ps
display "`r(pagesize)' `r(scheme)' `r(fontface)'"
